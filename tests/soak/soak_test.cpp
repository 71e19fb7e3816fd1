// A long random walk of gestures against the real window, offscreen: presses, moves and
// releases of every mouse button anywhere on the window (and off it while a button is
// held), F2 and the menu's new game, the face as a button, rank changes (the densest
// custom fields among them, some through the size dialog), clock ticks up to 999, wins
// and losses. After every event the whole state and every cell's pixels on the back
// buffer are checked against what the state calls for.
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

#include "desktop/twips.h"
#include "field/random_source.h"
#include "game/frmGame.h"
#include "game/layout.h"
#include "support/game_window.h"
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
        // No win is a record, so the record dialogs never open.
        for (auto& record : settings_.Records) {
            record.Time = 0;
        }
        // Every modal window passes through here; the size dialog is answered by plan,
        // anything else is a fault and is closed so that the run never hangs.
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
                  << " through the size dialog, clock at 999 " << clockAt999_ << " times"
                  << std::endl;
        if (!failed_ && events_ >= 20000) {
            // A walk that never ends a game or reaches the limits tests little.
            EXPECT_GT(wins_, 0) << "seed " << seed_;
            EXPECT_GT(losses_, 0) << "seed " << seed_;
            EXPECT_GT(denseGames_, 0) << "seed " << seed_;
            EXPECT_GT(clockAt999_, 0) << "seed " << seed_;
        }
        for (const auto& record : settings_.Records) {
            EXPECT_EQ(record.Time, 0) << "seed " << seed_;
        }
    }

    void Step() {
        // Per mille; new games come seldom enough that most games end in a win or a loss.
        const int pick = Int(0, 999);
        if (held_ == Qt::NoButton) {
            if (window_->Field().GameOver() && Chance(0.25)) {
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
            PresetRank(Int(0, 2));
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

    Cell AnyCell() {
        const auto& f = window_->Field();
        return {Int(1, f.SizeY()), Int(1, f.SizeX())};
    }

    // A closed cell with or without a mine, if there is one.
    std::optional<Cell> ClosedCell(bool mined) {
        const auto& f = window_->Field();
        std::vector<Cell> cells;
        for (int r = 1; r <= f.SizeY(); ++r) {
            for (int c = 1; c <= f.SizeX(); ++c) {
                if (Number(f.Cover()(r, c)) == kClosed && (f.Content()(r, c) == kMine) == mined) {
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
        const int x = twips::ToPixels(window_->Picture().FaceX());
        const int y = twips::ToPixels(layout::kFaceY);
        // The hit box and one pixel around it.
        return QPointF(x + Int(-1, 25), y + Int(-1, 25));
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
        if (pick < 50 && window_->InField(Twips(pos_.x()), Twips(pos_.y()))) {
            const auto [row, column] = window_->PointToCell(Twips(pos_.x()), Twips(pos_.y()));
            const auto& f = window_->Field();
            Cell next{std::clamp(row + Int(-1, 1), 1, static_cast<int>(f.SizeY())),
                      std::clamp(column + Int(-1, 1), 1, static_cast<int>(f.SizeX()))};
            return PointIn(next);
        }
        if (pick < 70) {
            return PointIn(AnyCell());
        }
        if (pick < 80) {
            return FacePoint();
        }
        return AnywhereNear();
    }

    static float Twips(double pixels) { return twips::FromPixels(pixels); }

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
        if (window_->InField(Twips(at.x()), Twips(at.y()))) {
            const auto [row, column] = window_->PointToCell(Twips(at.x()), Twips(at.y()));
            text << " cell " << row << "," << column;
        }
        Log(text.str());
        QMouseEvent event(type, at, client_->mapToGlobal(at), button, held_, mods);
        QApplication::sendEvent(client_, &event);
        pos_ = at;
    }

    // As Qt's platform layer does: a press or release elsewhere comes after a move there.
    void MoveFirst(QPointF at) {
        if (at != pos_) {
            Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoModifier, "move");
            AfterEvent();
        }
    }

    void Press(Qt::MouseButton button, QPointF at, bool doubleClick) {
        MoveFirst(at);
        if (failed_) {
            return;
        }
        if (button == Qt::LeftButton) {
            downAt_ = at;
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
        const bool wasOver = window_->Field().GameOver();
        std::optional<Cell> opening;
        if (button == Qt::LeftButton) {
            const float x = Twips(at.x());
            const float y = Twips(at.y());
            if (window_->OnFace(Twips(downAt_.x()), Twips(downAt_.y())) && window_->OnFace(x, y)) {
                NewGameExpected();
            } else if (!wasOver && window_->InField(x, y)) {
                if (!clockRunning_) {
                    clockRunning_ = true;
                    seconds_ = 1;
                }
                const auto [row, column] = window_->PointToCell(x, y);
                if (Number(window_->Field().Cover()(row, column)) == kClosed) {
                    opening = Cell{row, column};
                }
            }
        }
        held_ &= ~Qt::MouseButtons(button);
        Send(QEvent::MouseButtonRelease, at, button, PickModifiers(),
             std::string("release ") + ButtonName(button));
        if (!wasOver && window_->Field().GameOver()) {
            GameEnded(opening);
        }
        AfterEvent();
    }

    void Move(QPointF at) {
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
        const int most = modSettings::MaxMines(params.SizeX, params.SizeY);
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
        const int most = modSettings::MaxMines(columns, rows);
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
        Problem("an unexpected modal window opened: " + modal->objectName().toStdString());
        modal->close();
    }

    // ---- The model: what the events should have done ----

    void NewGameExpected() {
        clockRunning_ = false;
        seconds_ = 0;
        hit_.reset();
        ++games_;
    }

    void GameEnded(std::optional<Cell> opening) {
        clockRunning_ = false;
        const auto& f = window_->Field();
        if (f.ClosedLeft() == f.KolMines()) {
            ++wins_;
        } else {
            ++losses_;
            hit_ = opening;
            if (!opening) {
                Problem("the game was lost by a release that opened nothing");
            }
        }
        if (f.KolMines() == modSettings::MaxMines(f.SizeX(), f.SizeY()) &&
            f.SizeX() * f.SizeY() > 64) {
            ++denseGames_;
        }
    }

    // ---- Checks ----

    void Log(std::string line) {
        recent_.push_back("#" + std::to_string(events_) + " " + std::move(line));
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
        CheckAll(nullptr);
    }

    static std::string At(int row, int column) {
        return "(" + std::to_string(row) + "," + std::to_string(column) + ")";
    }

    int TileShown(int row, int column) const {
        return sprite_probe::TileShown(window_->Picture().BackBuffer(),
                                       window_->Picture().CellSheet(), row, column);
    }

    bool CounterShows(int index, int value) const {
        const game::CounterDisplay& counter =
            window_->Picture().Counter(static_cast<field::CounterIndex>(index));
        return sprite_probe::CounterShows(
            window_->Picture().BackBuffer(), window_->Picture().DigitSheet(),
            {twips::ToPixels(counter.X), twips::ToPixels(counter.Y)}, value);
    }

    bool FaceShows(int face) const {
        return sprite_probe::FaceShown(window_->Picture().BackBuffer(),
                                       window_->Picture().FaceSheet(),
                                       {twips::ToPixels(window_->Picture().FaceX() + 15),
                                        twips::ToPixels(layout::kFaceY + 15)}) == face;
    }

    void CheckAll(const char* where) {
        const field::Minefield& f = window_->Field();
        const params::GameParams& params = settings_.Params;
        const int R = f.SizeY();
        const int S = f.SizeX();

        if (f.SizeX() != params.SizeX || f.SizeY() != params.SizeY ||
            f.KolMines() != params.KolMines) {
            Problem("the field is not of the current parameters");
        }
        if (S < 8 || S > 30 || R < 8 || R > 20 || f.KolMines() < 10 ||
            f.KolMines() > modSettings::MaxMines(S, R) || params.Rang < 0 || params.Rang > 3) {
            Problem("parameters out of range");
        }
        const QSize clientSize(twips::ToPixels(layout::OuterFrameWidth(S)) + 1,
                               twips::ToPixels(layout::OuterFrameHeight(R)) + 1);
        if (client_->size() != clientSize || window_->Picture().BackBuffer().size() != clientSize) {
            Problem("the client area is not the size of the field's layout");
        }

        int notOpened = 0;
        int flags = 0;
        int mines = 0;
        for (int r = 0; r <= R + 1; ++r) {
            for (int c = 0; c <= S + 1; ++c) {
                const int16_t cover = Number(f.Cover()(r, c));
                const int16_t content = f.Content()(r, c);
                if (r == 0 || c == 0 || r == R + 1 || c == S + 1) {
                    if (cover != 0) {
                        Problem("ring cell " + At(r, c) + " has cover " + std::to_string(cover));
                    }
                    if (content == kMine) {
                        Problem("ring cell " + At(r, c) + " holds a mine");
                    }
                    continue;
                }
                if (cover < kClosed || cover > kOpened) {
                    Problem("cell " + At(r, c) + " has cover " + std::to_string(cover));
                }
                notOpened += cover != kOpened;
                flags += cover == kFlag;
                mines += content == kMine;
                if (cover == kOpened && content == kMine) {
                    Problem("opened cell " + At(r, c) + " holds a mine");
                }
            }
        }
        if (notOpened != f.ClosedLeft()) {
            Problem("ClosedLeft " + std::to_string(f.ClosedLeft()) + " but " +
                    std::to_string(notOpened) + " cells are not opened");
        }
        if (mines != f.KolMines()) {
            Problem(std::to_string(mines) + " mines on a field of " + std::to_string(f.KolMines()));
        }

        const bool won = f.GameOver() && f.ClosedLeft() == f.KolMines();
        const bool lost = f.GameOver() && !won;
        const int minesLeft = f.KolMines() - flags;
        if (window_->Picture().Counter(field::CounterIndex::Mines).Value != minesLeft ||
            !CounterShows(0, minesLeft)) {
            Problem("the mine counter holds " +
                    std::to_string(window_->Picture().Counter(field::CounterIndex::Mines).Value) +
                    ", " + std::to_string(minesLeft) + " expected (" + std::to_string(flags) +
                    " flags)");
        }
        const int seconds = window_->Picture().Counter(field::CounterIndex::Clock).Value;
        if (seconds < 0 || seconds > 999 || seconds != seconds_ || !CounterShows(1, seconds_)) {
            Problem("the clock holds " + std::to_string(seconds) + ", " + std::to_string(seconds_) +
                    " expected");
        }
        if (clock_.Enabled() != clockRunning_) {
            Problem(std::string("the clock is ") + (clock_.Enabled() ? "running" : "stopped"));
        }
        // The face follows only the left button; with it up the face shows the game's state.
        if (!(held_ & Qt::LeftButton)) {
            const int face = won    ? Number(field::Face::Won)
                             : lost ? Number(field::Face::Lost)
                                    : Number(field::Face::Normal);
            if (Number(window_->Picture().FaceState()) != face || !FaceShows(face)) {
                Problem("the face is " + std::to_string(Number(window_->Picture().FaceState())) +
                        ", " + std::to_string(face) + " expected");
            }
        }

        const bool leftHeld = (held_ & Qt::LeftButton) != 0;
        for (int r = 1; r <= R; ++r) {
            for (int c = 1; c <= S; ++c) {
                const int16_t cover = Number(f.Cover()(r, c));
                const int16_t content = f.Content()(r, c);
                int expected = cover == kFlag       ? Number(field::Tile::Flag)
                               : cover == kQuestion ? Number(field::Tile::Question)
                                                    : Number(field::Tile::Closed);
                if (cover == kOpened) {
                    expected = Number(field::OpenedTile(content));
                } else if (won) {
                    expected = Number(field::Tile::Flag);
                    if (cover != kFlag) {
                        Problem("cell " + At(r, c) + " is not flagged after the win");
                    }
                } else if (lost) {
                    if (hit_ && *hit_ == Cell{r, c}) {
                        expected = Number(field::Tile::MineHit);
                    } else if (content == kMine && cover != kFlag) {
                        expected = Number(field::Tile::Mine);
                    } else if (content != kMine && cover == kFlag) {
                        expected = Number(field::Tile::WrongFlag);
                    }
                }
                if (sprite_probe::CellShows(window_->Picture().BackBuffer(),
                                            window_->Picture().CellSheet(), r, c, expected)) {
                    continue;
                }
                // The cell under a held left button may show the pressed look.
                const bool pressedLook = !f.GameOver() && leftHeld && cover == kClosed &&
                                         r == window_->Press().PressedRow &&
                                         c == window_->Press().PressedCol &&
                                         TileShown(r, c) == Number(field::Tile::OpenedEmpty);
                if (!pressedLook) {
                    Problem("cell " + At(r, c) + " shows tile " + std::to_string(TileShown(r, c)) +
                            ", tile " + std::to_string(expected) + " expected (cover " +
                            std::to_string(cover) + ", content " + std::to_string(content) + ")");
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
