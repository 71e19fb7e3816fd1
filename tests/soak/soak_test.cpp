// SPDX-License-Identifier: GPL-3.0-or-later
// A long random walk of gestures against the real window, offscreen: presses, moves and
// releases of every mouse button anywhere on the window (and off it while a button is
// held), F2 and the menu's new game, the face as a button, rank changes (the densest
// custom fields among them, some through the size dialog), clock ticks up to 999, wins
// and losses, new records with names typed. The walk keeps a model of its own of what
// the rules make of each event: which cell or button a position hits, what a release
// opens (the flood region from the neighbour counts it works out itself), the marks, the
// counters, the clock, and whether a win's time beats the table. After every event the
// field's state and every cell's pixels on the back buffer are checked against the model;
// from the window it reads only the mines of each new field and the pictures.
//
// The run is bounded by a number of events and by wall time, whichever ends it first:
//   MINEVKA_SOAK_SEED     replays a run; the seed is printed at the start and on failure
//   MINEVKA_SOAK_EVENTS   events to send (default 20000)
//   MINEVKA_SOAK_SECONDS  wall-time cap (default 5)
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "field/random_source.h"
#include "game/frmGame.h"
#include "support/game_window.h"
#include "support/mouse_events.h"
#include "support/sprite_probe.h"

namespace {

using field::kMine;

// The codes as the checks below count with them.
template <typename Code>
constexpr int16_t Number(Code code) {
    return static_cast<int16_t>(code);
}
constexpr int16_t kClosed = Number(field::CoverState::Closed);
constexpr int16_t kFlag = Number(field::CoverState::Flag);
constexpr int16_t kQuestion = Number(field::CoverState::Question);
constexpr int16_t kOpened = Number(field::CoverState::Opened);
using modSettings::WinnerRecord;

uint64_t EnvNumber(const char* name, uint64_t fallback) {
    bool ok = false;
    const qulonglong value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

struct Cell {
    int row = 0;
    int column = 0;
    bool operator==(const Cell&) const = default;
};

using sprite_probe::CellOrigin;

class Soak : public testing::Test {
protected:
    Soak()
        : seed_(EnvNumber("MINEVKA_SOAK_SEED",
                          static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch()))),
          maxEvents_(EnvNumber("MINEVKA_SOAK_EVENTS", 20000)),
          maxMilliseconds_(static_cast<qint64>(EnvNumber("MINEVKA_SOAK_SECONDS", 5)) * 1000),
          rng_(seed_),
          timeOfDay_(static_cast<std::mt19937::result_type>(seed_ ^ (seed_ >> 32))) {
        std::cout << "[ soak     ] seed " << seed_ << " (MINEVKA_SOAK_SEED replays it)"
                  << std::endl;
        // Mines land where the program's own source puts them, from a time of day that
        // follows the seed.
        window_ = std::make_unique<game::frmGame>(
            settings_, game::frmGame::Services{store_, random_,
                                               [this] {
                                                   return std::uniform_real_distribution<float>(
                                                       0.0f, 86400.0f)(timeOfDay_);
                                               },
                                               clock_});
        client_ = window_->Client();
        window_->show();
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        // Best times that can be beaten, so that the record dialogs open now and then.
        for (size_t i = 0; i < settings_.Records.size(); ++i) {
            settings_.Records[i] = {static_cast<int16_t>(Int(20, 400)), "Старый рекорд"};
        }
        table_ = settings_.Records;
        SyncNewGame();
        // Every modal window passes through here; the size dialog and the record dialogs
        // are answered by plan, anything else is a fault and is closed so that the run
        // never hangs.
        QObject::connect(&modalWatch_, &QTimer::timeout, [this] { WatchModal(); });
        modalWatch_.start(0);
    }

    ~Soak() override {
        modalWatch_.stop();
        window_.reset();
    }

    // ---- The walk ----

    void Run() {
        QElapsedTimer wall;
        wall.start();
        CheckAll("start");
        while (events_ < maxEvents_ && !failed_) {
            if (wall.elapsed() > maxMilliseconds_) {
                std::cout << "[ soak     ] time cap reached" << std::endl;
                break;
            }
            Step();
            if (steps_++ % 64 == 0) {
                // Let the window paint what changed.
                QCoreApplication::processEvents();
            }
            if (steps_ % 997 == 0) {
                CheckScreenMatchesBackBuffer();
            }
        }
        // Leave no button held.
        for (Qt::MouseButton b :
             {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton}) {
            if (!failed_ && (held_ & b)) {
                Release(b, pos_);
            }
        }
        std::cout << "[ soak     ] " << events_ << " events in " << wall.elapsed()
                  << " ms: " << games_ << " games, " << wins_ << " won, " << losses_ << " lost, "
                  << denseGames_ << " at the densest allowed, " << dialogs_
                  << " through the size dialog, clock at 999 " << clockAt999_ << " times, "
                  << presetWins_ << " won at a preset rank, " << records_ << " records, "
                  << equalTimes_ << " wins in a record's time" << std::endl;
        if (!failed_ && events_ >= 20000) {
            // A walk that never ends a game or reaches the limits tests little.
            EXPECT_GT(wins_, 0) << "seed " << seed_;
            EXPECT_GT(losses_, 0) << "seed " << seed_;
            EXPECT_GT(denseGames_, 0) << "seed " << seed_;
            EXPECT_GT(clockAt999_, 0) << "seed " << seed_;
            // The first win at a preset rank in less than 999 seconds is always a record.
            EXPECT_EQ(records_ > 0, beatableWins_ > 0) << "seed " << seed_;
        }
    }

    void Step() {
        // Per mille; new games come seldom enough that most games end in a win or a loss.
        const int pick = Int(0, 999);
        if (held_ == Qt::NoButton) {
            if (over_ && Chance(0.25)) {
                // An ended game takes a few gestures on its final picture, then a new one.
                NewGameOfAnyKind();
                return;
            }
            if (pick < 720) {
                const Qt::MouseButton b = PickButton();
                Press(b, PickPressPoint(b), /*doubleClick=*/Chance(0.05));
            } else if (pick < 760) {
                // Without a held button the client gets no moves; a stray one does no harm.
                Move(AnywhereOnClient());
            } else if (pick < 985) {
                AdvanceClock();
            } else {
                NewGameOfAnyKind();
            }
            return;
        }
        if (pick < 400) {
            Release(PickHeld(), PickReleasePoint());
        } else if (pick < 800) {
            Move(PickMovePoint());
        } else if (pick < 900) {
            const Qt::MouseButton b = PickButton();
            if (!(held_ & b)) {
                Press(b, PickPressPoint(b), false);
            }
        } else if (pick < 995) {
            AdvanceClock();
        } else {
            KeyF2();
        }
    }

    void NewGameOfAnyKind() {
        const int pick = Int(0, 99);
        if (pick < 25) {
            KeyF2();
        } else if (pick < 35) {
            MenuNewGame();
        } else if (pick < 60) {
            PresetRank(Chance(0.7) ? 0 : Int(1, 2));  // the novice's field is won most often
        } else if (pick < 88) {
            CustomFieldDirect();
        } else {
            CustomFieldThroughDialog();
        }
    }

    // ---- Choices ----

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    double Real(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng_);
    }

    Qt::MouseButton PickButton() {
        const int pick = Int(0, 99);
        if (pick < 65) {
            return Qt::LeftButton;
        }
        if (pick < 90) {
            return Qt::RightButton;
        }
        if (pick < 97) {
            return Qt::MiddleButton;
        }
        return Qt::BackButton;  // no game meaning: must change nothing
    }

    Qt::MouseButton PickHeld() {
        std::vector<Qt::MouseButton> buttons;
        for (Qt::MouseButton b :
             {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton}) {
            if (held_ & b) {
                buttons.push_back(b);
            }
        }
        return buttons[static_cast<size_t>(Int(0, static_cast<int>(buttons.size()) - 1))];
    }

    // A point in the cell: its centre, any pixel of it, or a pixel on its edge, sometimes
    // between pixels. The hit box lies a pixel right of and below the painted square, so
    // an edge point may hit a neighbour; an aimed point stays well inside.
    QPointF PointIn(Cell cell, bool aimed = false) {
        const QPoint origin = CellOrigin(cell.row, cell.column);
        if (aimed) {
            return QPointF(origin.x() + Int(2, 14), origin.y() + Int(2, 14));
        }
        const int pick = Int(0, 9);
        QPointF p;
        if (pick < 4) {
            p = QPointF(origin.x() + 8, origin.y() + 8);
        } else if (pick < 8) {
            p = QPointF(origin.x() + Int(0, 15), origin.y() + Int(0, 15));
        } else {
            p = QPointF(origin.x() + (Chance(0.5) ? 0 : 15), origin.y() + (Chance(0.5) ? 0 : 15));
        }
        if (Chance(0.2)) {
            p += QPointF(Real(-1.0, 1.0), Real(-1.0, 1.0));
        }
        return p;
    }

    Cell AnyCell() { return {Int(1, rows_), Int(1, columns_)}; }

    // A closed cell with or without a mine, if there is one.
    std::optional<Cell> ClosedCell(bool mined) {
        std::vector<Cell> cells;
        for (int r = 1; r <= rows_; ++r) {
            for (int c = 1; c <= columns_; ++c) {
                if (CoverAt(r, c) == kClosed && MineAt(r, c) == mined) {
                    cells.push_back({r, c});
                }
            }
        }
        if (cells.empty()) {
            return std::nullopt;
        }
        return cells[static_cast<size_t>(Int(0, static_cast<int>(cells.size()) - 1))];
    }

    QPointF FacePoint() {
        // The hit box and one pixel around it.
        return QPointF(FaceLeftTwips() / 15 + Int(-1, 25), 225 / 15 + Int(-1, 25));
    }

    QPointF AnywhereOnClient() {
        return QPointF(Int(0, client_->width() - 1), Int(0, client_->height() - 1));
    }

    // While a button is held the client keeps getting the pointer off its edges.
    QPointF AnywhereNear() {
        return QPointF(Int(-40, client_->width() + 40), Int(-40, client_->height() + 40));
    }

    QPointF PickPressPoint(Qt::MouseButton button) {
        const int pick = Int(0, 99);
        if (pick < 10) {
            return pos_;
        }
        if (pick < 16) {
            return FacePoint();
        }
        if (pick < 45 && button != Qt::LeftButton) {
            if (auto cell = ClosedCell(/*mined=*/true)) {
                return PointIn(*cell);  // a flag to set
            }
        }
        if (pick < 88) {
            return PointIn(AnyCell());
        }
        return AnywhereOnClient();
    }

    QPointF PickReleasePoint() {
        const int pick = Int(0, 99);
        if (pick < 10) {
            return pos_;
        }
        if (pick < 90) {
            if (auto cell = ClosedCell(/*mined=*/false)) {
                return PointIn(*cell, /*aimed=*/Chance(0.9));  // progress towards a win
            }
        }
        if (pick < 94) {
            return FacePoint();
        }
        if (pick < 97) {
            return PointIn(AnyCell());  // a loss, more often than not on a dense field
        }
        return AnywhereNear();
    }

    QPointF PickMovePoint() {
        const int pick = Int(0, 99);
        if (pick < 50) {
            if (const std::optional<Cell> at = CellHit(pos_)) {
                const Cell next{std::clamp(at->row + Int(-1, 1), 1, rows_),
                                std::clamp(at->column + Int(-1, 1), 1, columns_)};
                return PointIn(next);
            }
        }
        if (pick < 70) {
            return PointIn(AnyCell());
        }
        if (pick < 80) {
            return FacePoint();
        }
        return AnywhereNear();
    }

    Qt::KeyboardModifiers PickModifiers() {
        if (!Chance(0.1)) {
            return Qt::NoModifier;
        }
        const std::array<Qt::KeyboardModifiers, 3> choices{Qt::ShiftModifier, Qt::ControlModifier,
                                                           Qt::ShiftModifier | Qt::AltModifier};
        return choices[static_cast<size_t>(Int(0, 2))];
    }

    // ---- Events ----

    static const char* ButtonName(Qt::MouseButton b) {
        switch (b) {
            case Qt::LeftButton:
                return "left";
            case Qt::RightButton:
                return "right";
            case Qt::MiddleButton:
                return "middle";
            default:
                return "back";
        }
    }

    void Send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers mods,
              const std::string& what) {
        std::ostringstream text;
        text << what << " at (" << at.x() << ", " << at.y() << ")";
        if (const std::optional<Cell> cell = CellHit(at)) {
            text << " cell " << cell->row << "," << cell->column;
        }
        Log(text.str());
        mouse::Send(client_, type, at, button, held_, mods);
        pos_ = at;
    }

    // As Qt's platform layer does: a press or release elsewhere comes after a move there.
    void MoveFirst(QPointF at) {
        if (at != pos_) {
            MoveModel(at);
            Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoModifier, "move");
            AfterEvent();
        }
    }

    void Press(Qt::MouseButton button, QPointF at, bool doubleClick) {
        MoveFirst(at);
        if (failed_) {
            return;
        }
        const std::optional<Cell> cell = CellHit(at);
        if (button == Qt::LeftButton) {
            downAt_ = at;
            if (!over_) {
                pressed_ = cell && CoverAt(*cell) == kClosed ? cell : std::nullopt;
            }
        } else if ((button == Qt::RightButton || button == Qt::MiddleButton) && !over_ && cell) {
            CycleMarkModel(*cell);
        }
        held_ |= button;
        Send(doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at, button,
             PickModifiers(),
             std::string(doubleClick ? "double-click " : "press ") + ButtonName(button));
        AfterEvent();
    }

    void Release(Qt::MouseButton button, QPointF at) {
        MoveFirst(at);
        if (failed_) {
            return;
        }
        std::optional<Cell> opening;
        bool newGame = false;
        if (button == Qt::LeftButton) {
            pressed_.reset();
            if (OnFace(downAt_) && OnFace(at)) {
                newGame = true;
            } else if (!over_ && CellHit(at)) {
                if (!clockRunning_) {
                    clockRunning_ = true;
                    seconds_ = 1;
                }
                if (CoverAt(*CellHit(at)) == kClosed) {
                    opening = CellHit(at);
                }
            }
        }
        // A win coming at a preset rank: mostly the table is set so that this time just
        // beats it, just equals it or just misses it; the first such win under 999
        // seconds beats it, the second equals it.
        const int rang = settings_.Params.Rang;
        recordExpected_ = false;
        if (opening && WouldWin(*opening) && rang <= 2) {
            WinnerRecord& best = table_[static_cast<size_t>(rang)];
            ++presetWins_;
            // A time of 999 never becomes a record, whatever the table.
            if (seconds_ < 999 && (++beatableWins_ <= 2 || Chance(0.8))) {
                const int pick = beatableWins_ == 1 ? 0 : beatableWins_ == 2 ? 6 : Int(0, 9);
                const int time = seconds_ + (pick < 6 ? 1 : pick < 8 ? 0 : -1);
                best.Time = static_cast<int16_t>(std::clamp(time, 0, 999));
                settings_.Records[static_cast<size_t>(rang)].Time = best.Time;
            }
            equalTimes_ += seconds_ == best.Time ? 1 : 0;
            recordExpected_ = seconds_ < best.Time;
            if (recordExpected_) {
                typedName_ = PickName();
            }
        }
        seenDialogs_.clear();
        held_ &= ~Qt::MouseButtons(button);
        Send(QEvent::MouseButtonRelease, at, button, PickModifiers(),
             std::string("release ") + ButtonName(button));
        if (newGame) {
            NewGameExpected();
        } else if (opening) {
            OpenCellModel(*opening);
            if (over_) {
                GameEnded();
            }
        }
        const QStringList dialogs =
            recordExpected_ ? QStringList{"dlgCongrat", "dlgWinners"} : QStringList{};
        if (seenDialogs_ != dialogs) {
            Problem("the dialogs shown were \"" + seenDialogs_.join(u' ').toStdString() + "\", \"" +
                    dialogs.join(u' ').toStdString() + "\" expected");
        }
        if (recordExpected_) {
            table_[static_cast<size_t>(rang)] = {static_cast<int16_t>(seconds_),
                                                 typedName_.toStdString()};
            ++records_;
            // The window manager gives the main window the keys back; offscreen has none.
            window_->activateWindow();
            if (!QTest::qWaitForWindowActive(window_.get())) {
                Problem("the main window is not active again after the record dialogs");
            }
        }
        recordExpected_ = false;
        if (settings_.Records != table_) {
            Problem("the best times are not the table the rules call for");
        }
        AfterEvent();
    }

    // Only the left button alone moves the pressed look; a button without a code in the
    // game (back) does not count.
    void MoveModel(QPointF at) {
        const Qt::MouseButtons coded =
            held_ & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
        if (coded == Qt::LeftButton && !over_) {
            if (const std::optional<Cell> cell = CellHit(at); cell && CoverAt(*cell) == kClosed) {
                pressed_ = cell;
            }
        }
    }

    void Move(QPointF at) {
        MoveModel(at);
        Send(QEvent::MouseMove, at, Qt::NoButton, PickModifiers(), "move");
        AfterEvent();
    }

    void AdvanceClock() {
        const int seconds = Chance(0.9) ? Int(1, 3) : Int(50, 1000);
        Log("clock +" + std::to_string(seconds) + "s");
        clock_.Advance(seconds);
        if (clockRunning_) {
            seconds_ = std::min(999, seconds_ + seconds);
            clockAt999_ += seconds_ == 999 ? 1 : 0;
        }
        AfterEvent();
    }

    void KeyF2() {
        Log("F2");
        NewGameExpected();
        QTest::keyClick(window_.get(), Qt::Key_F2);
        AfterEvent();
    }

    void MenuNewGame() {
        Log("menu: new game");
        NewGameExpected();
        window_->NewGameItem()->trigger();
        AfterEvent();
    }

    void PresetRank(int rank) {
        Log("menu: rank " + std::to_string(rank));
        NewGameExpected();
        window_->RankItem(rank)->trigger();
        AfterEvent();
    }

    // A custom size set as the size dialog would, then a new game. The densest fields
    // come often: every cell but a few is a mine.
    void CustomFieldDirect() {
        params::GameParams& params = settings_.Params;
        params.SizeX = static_cast<int16_t>(Int(8, 30));
        params.SizeY = static_cast<int16_t>(Int(8, 20));
        const int most = params::MaxMines(params.SizeX, params.SizeY);
        const int pick = Int(0, 9);
        params.KolMines = static_cast<int16_t>(pick < 4 ? most : pick < 6 ? 10 : Int(10, most));
        params.Rang = 3;
        Log("custom " + std::to_string(params.SizeX) + "x" + std::to_string(params.SizeY) + " " +
            std::to_string(params.KolMines) + " mines, new game");
        NewGameExpected();
        window_->NewGame();
        AfterEvent();
    }

    struct DialogPlan {
        QString rows, columns, mines;
        int how = 0;  // 0 Enter, 1 Esc, 2 close box
    };

    void CustomFieldThroughDialog() {
        DialogPlan plan;
        const int rows = Int(8, 20);
        const int columns = Int(8, 30);
        const int most = params::MaxMines(columns, rows);
        plan.rows = QString::number(rows);
        plan.columns = QString::number(columns);
        plan.mines = QString::number(Chance(0.5) ? most : Int(10, most));
        if (Chance(0.2)) {
            // Out of range or not a number: the dialog moves it into range.
            const std::array<const char*, 5> odd{"999", "0", "-4", "abc", ""};
            plan.mines = QString::fromLatin1(odd[static_cast<size_t>(Int(0, 4))]);
        }
        plan.how = Chance(0.8) ? 0 : Int(1, 2);
        const params::GameParams before = settings_.Params;
        Log("menu: custom rank through the dialog, " + plan.rows.toStdString() + " rows " +
            plan.columns.toStdString() + " columns " + plan.mines.toStdString() + " mines, " +
            (plan.how == 0   ? "Enter"
             : plan.how == 1 ? "Esc"
                             : "close box"));
        plan_ = plan;
        NewGameExpected();
        window_->RankItem(3)->trigger();
        if (plan_) {
            Problem("the size dialog did not open");
            plan_.reset();
        }
        ++dialogs_;
        // The window manager gives the main window the keys back; offscreen has none.
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_.get())) {
            Problem("the main window is not active again after the size dialog");
        }
        const params::GameParams& after = settings_.Params;
        if (after.Rang != 3) {
            Problem("the custom rank is not selected after the dialog");
        }
        const bool typedInRange = plan.mines.toInt() >= 10 && plan.mines.toInt() <= most;
        if (plan.how == 0 && typedInRange &&
            (after.SizeY != rows || after.SizeX != columns ||
             after.KolMines != plan.mines.toInt())) {
            Problem("the dialog's values were not taken");
        }
        if (plan.how != 0 && (after.SizeX != before.SizeX || after.SizeY != before.SizeY ||
                              after.KolMines != before.KolMines)) {
            Problem("a cancelled dialog changed the size");
        }
        AfterEvent();
    }

    void WatchModal() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return;
        }
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (plan_ && dialog != nullptr && dialog->objectName() == QLatin1String("dlgRazmer")) {
            const DialogPlan plan = *plan_;
            plan_.reset();
            const std::array<std::pair<const char*, QString>, 3> boxes{
                {{"Text1", plan.rows}, {"Text2", plan.columns}, {"Text3", plan.mines}}};
            for (const auto& [name, text] : boxes) {
                auto* box = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
                if (box == nullptr) {
                    Problem(std::string("the size dialog has no ") + name);
                    continue;
                }
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(box, Qt::Key_Delete);
                QTest::keyClicks(box, text);
            }
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
            if (plan.how == 0) {
                QTest::keyClick(focus, Qt::Key_Return);
            } else if (plan.how == 1) {
                QTest::keyClick(focus, Qt::Key_Escape);
            } else {
                dialog->close();
            }
            return;
        }
        if (dialog != nullptr && recordExpected_ && !seenDialogs_.contains(dialog->objectName())) {
            seenDialogs_ << dialog->objectName();
            if (dialog->objectName() == QLatin1String("dlgCongrat")) {
                auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
                if (box == nullptr) {
                    Problem("the congratulation has no name box");
                    dialog->close();
                    return;
                }
                // The default name is selected: typing replaces it, a backspace clears it.
                QTest::keyClick(box, Qt::Key_Backspace);
                for (QChar c : typedName_) {
                    QTest::sendKeyEvent(QTest::Click, box,
                                        static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                                        Qt::NoModifier);
                }
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            if (dialog->objectName() == QLatin1String("dlgWinners")) {
                QTest::keyClick(dialog, Qt::Key_Return);
                return;
            }
        }
        seenDialogs_ << modal->objectName();
        Problem("an unexpected modal window opened: " + modal->objectName().toStdString());
        modal->close();
    }

    QString PickName() {
        const std::array<const char*, 6> names{"Вася",          "",  "Иванов, Пётр",
                                               " с пробелами ", "x", "Аня"};
        return QString::fromUtf8(names[static_cast<size_t>(Int(0, 5))]);
    }

    // ---- The model: what the events should have done ----

    // The field as the rules leave it: covers, mines from the new field, counts worked
    // out here.
    int16_t CoverAt(int r, int c) const {
        return cover_[static_cast<size_t>(r * (columns_ + 2) + c)];
    }
    int16_t CoverAt(Cell cell) const { return CoverAt(cell.row, cell.column); }
    void SetCover(int r, int c, int16_t value) {
        cover_[static_cast<size_t>(r * (columns_ + 2) + c)] = value;
    }
    bool MineAt(int r, int c) const {
        return mine_[static_cast<size_t>(r * (columns_ + 2) + c)] != 0;
    }
    bool MineAt(Cell cell) const { return MineAt(cell.row, cell.column); }

    int Count(int r, int c) const {
        int n = 0;
        for (int rr = r - 1; rr <= r + 1; ++rr) {
            for (int cc = c - 1; cc <= c + 1; ++cc) {
                n += (rr != r || cc != c) && rr >= 1 && rr <= rows_ && cc >= 1 && cc <= columns_ &&
                     MineAt(rr, cc);
            }
        }
        return n;
    }

    int Flags() const {
        int n = 0;
        for (int r = 1; r <= rows_; ++r) {
            for (int c = 1; c <= columns_; ++c) {
                n += CoverAt(r, c) == kFlag;
            }
        }
        return n;
    }

    // The face box: (240·S + 345) \ 2 − 180 twips from the left, 225 from the top.
    int FaceLeftTwips() const { return (240 * columns_ + 345) / 2 - 180; }

    bool OnFace(QPointF at) const {
        const float x = static_cast<float>(at.x() * 15);
        const float y = static_cast<float>(at.y() * 15);
        const int left = FaceLeftTwips();
        return x >= left && x <= left + 360 && y >= 225 && y <= 225 + 360;
    }

    // The cell a position hits: the field starts at (180, 825) twips, and a cell reaches
    // from just past one multiple of 240 to the next one, both measured in whole twips
    // rounded to the nearest, ties to even. Nothing within 15 twips of the field's edge.
    std::optional<Cell> CellHit(QPointF at) const {
        const float x = static_cast<float>(at.x() * 15);
        const float y = static_cast<float>(at.y() * 15);
        if (x < 180 + 15 || x > 180 + 240 * columns_ - 15 || y < 825 + 15 ||
            y > 825 + 240 * rows_ - 15) {
            return std::nullopt;
        }
        auto index = [](float d) {
            const long k = std::lrint(d);  // the default rounding: to nearest, ties to even
            return static_cast<int>(k / 240 + (k % 240 > 0 ? 1 : 0));
        };
        return Cell{index(y - 825.0f), index(x - 180.0f)};
    }

    // A new field: its size from the parameters, its mines from the window.
    void SyncNewGame() {
        const field::Minefield& f = window_->Field();
        columns_ = settings_.Params.SizeX;
        rows_ = settings_.Params.SizeY;
        mines_ = settings_.Params.KolMines;
        const size_t cells = static_cast<size_t>((rows_ + 2) * (columns_ + 2));
        cover_.assign(cells, kClosed);
        mine_.assign(cells, 0);
        for (int r = 1; r <= rows_; ++r) {
            for (int c = 1; c <= columns_; ++c) {
                mine_[static_cast<size_t>(r * (columns_ + 2) + c)] = f.Content()(r, c) == kMine;
            }
        }
        for (int r = 0; r <= rows_ + 1; ++r) {
            SetCover(r, 0, 0);
            SetCover(r, columns_ + 1, 0);
        }
        for (int c = 0; c <= columns_ + 1; ++c) {
            SetCover(0, c, 0);
            SetCover(rows_ + 1, c, 0);
        }
        closedLeft_ = rows_ * columns_;
        over_ = false;
        won_ = false;
        pressed_.reset();
        syncPending_ = false;
    }

    void NewGameExpected() {
        clockRunning_ = false;
        seconds_ = 0;
        hit_.reset();
        syncPending_ = true;
        ++games_;
    }

    void CycleMarkModel(Cell cell) {
        switch (CoverAt(cell)) {
            case kClosed:
                if (mines_ - Flags() >= 1) {
                    SetCover(cell.row, cell.column, kFlag);
                }
                break;
            case kFlag:
                SetCover(cell.row, cell.column, kQuestion);
                break;
            case kQuestion:
                SetCover(cell.row, cell.column, kClosed);
                break;
            default:
                break;
        }
    }

    void OpenOne(int r, int c) {
        SetCover(r, c, kOpened);
        --closedLeft_;
        if (closedLeft_ == mines_ && !won_) {
            won_ = over_ = true;
            for (int rr = 1; rr <= rows_; ++rr) {
                for (int cc = 1; cc <= columns_; ++cc) {
                    if (CoverAt(rr, cc) != kOpened) {
                        SetCover(rr, cc, kFlag);
                    }
                }
            }
        }
    }

    // A release on a closed cell: a mine loses; otherwise the cell opens, and a cell
    // without mined neighbours opens every closed cell next to any opened cell without
    // mined neighbours, until there are no more. Marked cells are neither opened nor
    // passed through.
    void OpenCellModel(Cell cell) {
        if (MineAt(cell)) {
            over_ = true;
            hit_ = cell;
            return;
        }
        OpenOne(cell.row, cell.column);
        if (Count(cell.row, cell.column) != 0) {
            return;
        }
        for (bool more = true; more;) {
            more = false;
            for (int r = 1; r <= rows_; ++r) {
                for (int c = 1; c <= columns_; ++c) {
                    if (CoverAt(r, c) != kOpened || Count(r, c) != 0) {
                        continue;
                    }
                    for (int rr = r - 1; rr <= r + 1; ++rr) {
                        for (int cc = c - 1; cc <= c + 1; ++cc) {
                            if (rr >= 1 && rr <= rows_ && cc >= 1 && cc <= columns_ &&
                                CoverAt(rr, cc) == kClosed) {
                                OpenOne(rr, cc);
                                more = true;
                            }
                        }
                    }
                }
            }
        }
    }

    // Whether opening the cell wins the game, worked out on a copy of the model.
    bool WouldWin(Cell cell) {
        const std::vector<int16_t> cover = cover_;
        const int closedLeft = closedLeft_;
        const bool over = over_;
        const bool won = won_;
        const std::optional<Cell> hit = hit_;
        OpenCellModel(cell);
        const bool wins = won_;
        cover_ = cover;
        closedLeft_ = closedLeft;
        over_ = over;
        won_ = won;
        hit_ = hit;
        return wins;
    }

    void GameEnded() {
        clockRunning_ = false;
        if (won_) {
            ++wins_;
        } else {
            ++losses_;
        }
        if (mines_ == params::MaxMines(columns_, rows_) && columns_ * rows_ > 64) {
            ++denseGames_;
        }
    }

    // ---- Checks ----

    void Log(std::string line) {
        std::ostringstream entry;
        entry << '#' << events_ << ' ' << line;
        recent_.push_back(entry.str());
        if (recent_.size() > 40) {
            recent_.pop_front();
        }
    }

    void Problem(std::string text) {
        if (problems_.size() < 12) {
            problems_.push_back(std::move(text));
        }
    }

    void AfterEvent() {
        ++events_;
        if (syncPending_) {
            SyncNewGame();
        }
        CheckAll(nullptr);
    }

    static std::string At(int row, int column) {
        std::ostringstream text;
        text << '(' << row << ',' << column << ')';
        return text.str();
    }

    int TileShown(int row, int column) const {
        return sprite_probe::TileShown(window_->Picture().BackBuffer(),
                                       window_->Picture().CellSheet(), row, column);
    }

    // The mine counter's first digit at (255, 240) twips, the clock's at (240·S − 480, 240).
    bool CounterShows(int index, int value) const {
        const QPoint at(index == 0 ? 255 / 15 : (240 * columns_ - 480) / 15, 240 / 15);
        return sprite_probe::CounterShows(window_->Picture().BackBuffer(),
                                          window_->Picture().DigitSheet(), at, value);
    }

    // The face image one pixel inside its box.
    bool FaceShows(int face) const {
        const QPoint at((FaceLeftTwips() + 15) / 15, (225 + 15) / 15);
        return sprite_probe::FaceShown(window_->Picture().BackBuffer(),
                                       window_->Picture().FaceSheet(), at) == face;
    }

    void CheckAll(const char* where) {
        const field::Minefield& f = window_->Field();
        const params::GameParams& params = settings_.Params;
        const int R = rows_;
        const int S = columns_;

        if (f.SizeX() != S || f.SizeY() != R || f.KolMines() != mines_ || params.SizeX != S ||
            params.SizeY != R || params.KolMines != mines_) {
            Problem("the field is not of the current parameters");
            Report(where);
            return;
        }
        if (S < 8 || S > 30 || R < 8 || R > 20 || mines_ < 10 || mines_ > params::MaxMines(S, R) ||
            params.Rang < 0 || params.Rang > 3) {
            Problem("parameters out of range");
        }
        // The outer frame is 16·S + 23 by 16·R + 66 pixels (151 × 194 for 8 × 8); its
        // bevel's last line lies one pixel further.
        const QSize clientSize(16 * S + 24, 16 * R + 67);
        if (client_->size() != clientSize || window_->Picture().BackBuffer().size() != clientSize) {
            Problem("the client area is not the size of the field's layout");
        }

        for (int r = 0; r <= R + 1; ++r) {
            for (int c = 0; c <= S + 1; ++c) {
                const int16_t cover = Number(f.Cover()(r, c));
                if (cover != CoverAt(r, c)) {
                    Problem("cell " + At(r, c) + " has cover " + std::to_string(cover) + ", " +
                            std::to_string(CoverAt(r, c)) + " expected");
                }
                if ((f.Content()(r, c) == kMine) != MineAt(r, c)) {
                    Problem("cell " + At(r, c) + " changed its mine");
                }
            }
        }
        if (f.ClosedLeft() != closedLeft_) {
            Problem("ClosedLeft " + std::to_string(f.ClosedLeft()) + ", " +
                    std::to_string(closedLeft_) + " expected");
        }
        if (f.GameOver() != over_) {
            Problem(std::string("the game is ") + (f.GameOver() ? "over" : "not over"));
        }

        const bool lost = over_ && !won_;
        const int minesLeft = won_ ? 0 : mines_ - Flags();
        if (!CounterShows(0, minesLeft)) {
            Problem("the mine counter does not show " + std::to_string(minesLeft));
        }
        if (!CounterShows(1, seconds_)) {
            Problem("the clock does not show " + std::to_string(seconds_));
        }
        if (clock_.Enabled() != clockRunning_) {
            Problem(std::string("the clock is ") + (clock_.Enabled() ? "running" : "stopped"));
        }
        // The face follows only the left button; with it up the face shows the game's state.
        if (!(held_ & Qt::LeftButton)) {
            const int face = won_   ? Number(field::Face::Won)
                             : lost ? Number(field::Face::Lost)
                                    : Number(field::Face::Normal);
            if (!FaceShows(face)) {
                Problem("the face does not show " + std::to_string(face));
            }
        }

        const bool leftHeld = (held_ & Qt::LeftButton) != 0;
        for (int r = 1; r <= R; ++r) {
            for (int c = 1; c <= S; ++c) {
                const int16_t cover = CoverAt(r, c);
                const bool mine = MineAt(r, c);
                int expected = cover == kFlag       ? Number(field::Tile::Flag)
                               : cover == kQuestion ? Number(field::Tile::Question)
                                                    : Number(field::Tile::Closed);
                if (cover == kOpened) {
                    expected = 15 - Count(r, c);
                } else if (lost) {
                    if (hit_ && *hit_ == Cell{r, c}) {
                        expected = Number(field::Tile::MineHit);
                    } else if (mine && cover != kFlag) {
                        expected = Number(field::Tile::Mine);
                    } else if (!mine && cover == kFlag) {
                        expected = Number(field::Tile::WrongFlag);
                    }
                }
                if (sprite_probe::CellShows(window_->Picture().BackBuffer(),
                                            window_->Picture().CellSheet(), r, c, expected)) {
                    continue;
                }
                // The cell under a held left button may show the pressed look.
                const bool pressedLook = !over_ && leftHeld && cover == kClosed && pressed_ &&
                                         *pressed_ == Cell{r, c} &&
                                         TileShown(r, c) == Number(field::Tile::OpenedEmpty);
                if (!pressedLook) {
                    Problem("cell " + At(r, c) + " shows tile " + std::to_string(TileShown(r, c)) +
                            ", tile " + std::to_string(expected) + " expected (cover " +
                            std::to_string(cover) + (mine ? ", a mine)" : ", no mine)"));
                }
            }
        }
        Report(where);
    }

    // What the client paints is the back buffer.
    void CheckScreenMatchesBackBuffer() {
        QCoreApplication::processEvents();
        const QImage shown = client_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (shown != window_->Picture().BackBuffer()) {
            Problem("the client paints something other than the back buffer");
        }
        Report("paint");
    }

    void Report(const char* where) {
        if (problems_.empty()) {
            return;
        }
        std::ostringstream text;
        text << "seed " << seed_ << ", event " << events_;
        if (where != nullptr) {
            text << " (" << where << ")";
        }
        text << ":\n";
        for (const auto& problem : problems_) {
            text << "  " << problem << "\n";
        }
        text << "last events:\n";
        for (const auto& line : recent_) {
            text << "  " << line << "\n";
        }
        ADD_FAILURE() << text.str();
        problems_.clear();
        failed_ = true;
    }

    const uint64_t seed_;
    const uint64_t maxEvents_;
    const qint64 maxMilliseconds_;
    std::mt19937_64 rng_;
    std::mt19937 timeOfDay_;

    testing_window::MemoryStore store_;
    modSettings::Settings settings_;
    field::TwisterRandom random_;
    game::ManualClock clock_;
    std::unique_ptr<game::frmGame> window_;
    QWidget* client_ = nullptr;
    QTimer modalWatch_;
    std::optional<DialogPlan> plan_;

    // Pointer state, as the hardware has it.
    Qt::MouseButtons held_;
    QPointF pos_{-1, -1};
    QPointF downAt_{-1, -1};

    // What the game should be showing.
    bool clockRunning_ = false;
    int seconds_ = 0;
    std::optional<Cell> hit_;
    int columns_ = 0, rows_ = 0, mines_ = 0;
    std::vector<int16_t> cover_;  // with the ring, row by row
    std::vector<char> mine_;
    int closedLeft_ = 0;
    bool over_ = false;
    bool won_ = false;
    bool syncPending_ = false;
    std::optional<Cell> pressed_;  // the cell that may show the pressed look
    // The best times the rules call for, and the record flow of the current release.
    std::array<modSettings::WinnerRecord, 3> table_;
    bool recordExpected_ = false;
    QString typedName_;
    QStringList seenDialogs_;
    int records_ = 0, equalTimes_ = 0, presetWins_ = 0, beatableWins_ = 0;

    uint64_t events_ = 0;
    uint64_t steps_ = 0;
    bool failed_ = false;
    std::vector<std::string> problems_;
    std::deque<std::string> recent_;
    int games_ = 0, wins_ = 0, losses_ = 0, denseGames_ = 0, dialogs_ = 0, clockAt999_ = 0;
};

TEST_F(Soak, RandomGesturesKeepStateAndPictureInStep) {
    Run();
}

}  // namespace
