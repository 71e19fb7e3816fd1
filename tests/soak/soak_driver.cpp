// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/soak/soak_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <iostream>
#include <sstream>

#include "tests/soak/soak_checks.h"
#include "tests/support/mouse_events.h"
#include "tests/support/sprite_probe.h"

namespace soak {

using modSettings::WinnerRecord;
using sprite_probe::CellOrigin;

Driver::Driver(uint64_t seed, uint64_t maxEvents, int64_t maxMilliseconds)
    : seed_(seed),
      maxEvents_(maxEvents),
      maxMilliseconds_(maxMilliseconds),
      rng_(seed_),
      timeOfDay_(static_cast<std::mt19937::result_type>(seed_ ^ (seed_ >> 32))) {
    std::cout << "[ soak     ] seed " << seed_ << " (MINEVKA_SOAK_SEED=" << seed_ << " replays it)"
              << std::endl;
    // Mines land where the program's own source puts them, from a time of day that
    // follows the seed.
    window_ = std::make_unique<game::frmGame>(
        settings_,
        game::frmGame::Services{
            store_, random_,
            [this] { return std::uniform_real_distribution<float>(0.0f, 86400.0f)(timeOfDay_); },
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

Driver::~Driver() {
    modalWatch_.stop();
    window_.reset();
}

// ---- The walk ----

void Driver::Run() {
    QElapsedTimer wall;
    wall.start();
    Check("start");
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
            if (!PaintsBackBuffer(*client_, *window_)) {
                Problem("the client paints something other than the back buffer");
            }
            Report("paint");
        }
    }
    // Leave no button held.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton}) {
        if (!failed_ && (held_ & b)) {
            Release(b, pos_);
        }
    }
    std::cout << "[ soak     ] " << events_ << " events in " << wall.elapsed() << " ms: " << games_
              << " games, " << wins_ << " won, " << losses_ << " lost, " << denseGames_
              << " at the densest allowed, " << dialogs_
              << " through the size dialog, clock at 999 " << clockAt999_ << " times, "
              << presetWins_ << " won at a preset rank, " << records_ << " records, " << equalTimes_
              << " wins in a record's time" << std::endl;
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

void Driver::Step() {
    // Per mille; new games come seldom enough that most games end in a win or a loss.
    const int pick = Int(0, 999);
    if (held_ == Qt::NoButton) {
        if (model_.over && Chance(0.25)) {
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

void Driver::NewGameOfAnyKind() {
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

Qt::MouseButton Driver::PickButton() {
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

Qt::MouseButton Driver::PickHeld() {
    std::vector<Qt::MouseButton> buttons;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton}) {
        if (held_ & b) {
            buttons.push_back(b);
        }
    }
    return buttons[static_cast<size_t>(Int(0, static_cast<int>(buttons.size()) - 1))];
}

// A point in the cell: its centre, any pixel of it, or a pixel on its edge, sometimes
// between pixels. The hit box lies a pixel right of and below the painted square, so
// an edge point may hit a neighbour; an aimed point stays well inside.
QPointF Driver::PointIn(Cell cell, bool aimed) {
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

// A closed cell with or without a mine, if there is one.
std::optional<Cell> Driver::ClosedCell(bool mined) {
    std::vector<Cell> cells;
    for (int r = 1; r <= model_.rows; ++r) {
        for (int c = 1; c <= model_.columns; ++c) {
            if (model_.CoverAt(r, c) == kClosed && model_.MineAt(r, c) == mined) {
                cells.push_back({r, c});
            }
        }
    }
    if (cells.empty()) {
        return std::nullopt;
    }
    return cells[static_cast<size_t>(Int(0, static_cast<int>(cells.size()) - 1))];
}

QPointF Driver::FacePoint() {
    // The hit box and one pixel around it.
    return QPointF(model_.FaceLeftTwips() / 15 + Int(-1, 25), 225 / 15 + Int(-1, 25));
}

QPointF Driver::AnywhereOnClient() {
    return QPointF(Int(0, client_->width() - 1), Int(0, client_->height() - 1));
}

// While a button is held the client keeps getting the pointer off its edges.
QPointF Driver::AnywhereNear() {
    return QPointF(Int(-40, client_->width() + 40), Int(-40, client_->height() + 40));
}

QPointF Driver::PickPressPoint(Qt::MouseButton button) {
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

QPointF Driver::PickReleasePoint() {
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

QPointF Driver::PickMovePoint() {
    const int pick = Int(0, 99);
    if (pick < 50) {
        if (const std::optional<Cell> at = model_.CellHit(pos_)) {
            const Cell next{std::clamp(at->row + Int(-1, 1), 1, model_.rows),
                            std::clamp(at->column + Int(-1, 1), 1, model_.columns)};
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

Qt::KeyboardModifiers Driver::PickModifiers() {
    if (!Chance(0.1)) {
        return Qt::NoModifier;
    }
    const std::array<Qt::KeyboardModifiers, 3> choices{Qt::ShiftModifier, Qt::ControlModifier,
                                                       Qt::ShiftModifier | Qt::AltModifier};
    return choices[static_cast<size_t>(Int(0, 2))];
}

QString Driver::PickName() {
    const std::array<const char*, 6> names{"Вася", "", "Иванов, Пётр", " с пробелами ", "x", "Аня"};
    return QString::fromUtf8(names[static_cast<size_t>(Int(0, 5))]);
}

// ---- Events ----

namespace {

const char* ButtonName(Qt::MouseButton b) {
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

}  // namespace

void Driver::Send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                  const std::string& what) {
    std::ostringstream text;
    text << what << " at (" << at.x() << ", " << at.y() << ")";
    if (const std::optional<Cell> cell = model_.CellHit(at)) {
        text << " cell " << cell->row << "," << cell->column;
    }
    Log(text.str());
    mouse::Send(client_, type, at, button, held_, mods);
    pos_ = at;
}

// As Qt's platform layer does: a press or release elsewhere comes after a move there.
void Driver::MoveFirst(QPointF at) {
    if (at != pos_) {
        TellMove(at);
        Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoModifier, "move");
        AfterEvent();
    }
}

// Only the left button alone moves the pressed look; a button without a code in the
// game (back) does not count.
void Driver::TellMove(QPointF at) {
    const Qt::MouseButtons coded = held_ & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
    if (coded == Qt::LeftButton) {
        model_.LeftMove(at);
    }
}

void Driver::Press(Qt::MouseButton button, QPointF at, bool doubleClick) {
    MoveFirst(at);
    if (failed_) {
        return;
    }
    if (button == Qt::LeftButton) {
        downAt_ = at;
        model_.LeftPress(at);
    } else if (button == Qt::RightButton || button == Qt::MiddleButton) {
        model_.OtherPress(at);
    }
    held_ |= button;
    Send(doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at, button,
         PickModifiers(),
         std::string(doubleClick ? "double-click " : "press ") + ButtonName(button));
    AfterEvent();
}

void Driver::Release(Qt::MouseButton button, QPointF at) {
    MoveFirst(at);
    if (failed_) {
        return;
    }
    soak::Release release;
    if (button == Qt::LeftButton) {
        release = model_.LeftRelease(downAt_, at);
    }
    recordExpected_ = false;
    if (release.opening) {
        ExpectRecordFlow(*release.opening);
    }
    const int rang = settings_.Params.Rang;
    seenDialogs_.clear();
    held_ &= ~Qt::MouseButtons(button);
    Send(QEvent::MouseButtonRelease, at, button, PickModifiers(),
         std::string("release ") + ButtonName(button));
    if (release.newGame) {
        NewGameExpected();
    } else if (release.opening) {
        model_.OpenCell(*release.opening);
        if (model_.over) {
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
        table_[static_cast<size_t>(rang)] = {static_cast<int16_t>(model_.seconds),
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

// A win coming at a preset rank: mostly the table is set so that this time just beats
// it, just equals it or just misses it; the first such win under 999 seconds beats it,
// the second equals it.
void Driver::ExpectRecordFlow(Cell opening) {
    const int rang = settings_.Params.Rang;
    if (!model_.WouldWin(opening) || rang > 2) {
        return;
    }
    const int seconds = model_.seconds;
    WinnerRecord& best = table_[static_cast<size_t>(rang)];
    ++presetWins_;
    // A time of 999 never becomes a record, whatever the table.
    if (seconds < 999 && (++beatableWins_ <= 2 || Chance(0.8))) {
        const int pick = beatableWins_ == 1 ? 0 : beatableWins_ == 2 ? 6 : Int(0, 9);
        const int time = seconds + (pick < 6 ? 1 : pick < 8 ? 0 : -1);
        best.Time = static_cast<int16_t>(std::clamp(time, 0, 999));
        settings_.Records[static_cast<size_t>(rang)].Time = best.Time;
    }
    equalTimes_ += seconds == best.Time ? 1 : 0;
    recordExpected_ = seconds < best.Time;
    if (recordExpected_) {
        typedName_ = PickName();
    }
}

void Driver::Move(QPointF at) {
    TellMove(at);
    Send(QEvent::MouseMove, at, Qt::NoButton, PickModifiers(), "move");
    AfterEvent();
}

void Driver::AdvanceClock() {
    const int seconds = Chance(0.9) ? Int(1, 3) : Int(50, 1000);
    Log("clock +" + std::to_string(seconds) + "s");
    clock_.Advance(seconds);
    if (model_.clockRunning) {
        model_.Advance(seconds);
        clockAt999_ += model_.seconds == 999 ? 1 : 0;
    }
    AfterEvent();
}

void Driver::KeyF2() {
    Log("F2");
    NewGameExpected();
    QTest::keyClick(window_.get(), Qt::Key_F2);
    AfterEvent();
}

void Driver::MenuNewGame() {
    Log("menu: new game");
    NewGameExpected();
    window_->NewGameItem()->trigger();
    AfterEvent();
}

void Driver::PresetRank(int rank) {
    Log("menu: rank " + std::to_string(rank));
    NewGameExpected();
    window_->RankItem(rank)->trigger();
    AfterEvent();
}

// A custom size set as the size dialog would, then a new game. The densest fields come
// often: every cell but a few is a mine.
void Driver::CustomFieldDirect() {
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

void Driver::CustomFieldThroughDialog() {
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
        (after.SizeY != rows || after.SizeX != columns || after.KolMines != plan.mines.toInt())) {
        Problem("the dialog's values were not taken");
    }
    if (plan.how != 0 && (after.SizeX != before.SizeX || after.SizeY != before.SizeY ||
                          after.KolMines != before.KolMines)) {
        Problem("a cancelled dialog changed the size");
    }
    AfterEvent();
}
void Driver::WatchModal() {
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
        // The dialog's own focus: offscreen, the main window may still be the active one,
        // its field holding the keys.
        QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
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
                QTest::sendKeyEvent(QTest::Click, box, static_cast<Qt::Key>(c.toUpper().unicode()),
                                    QString(c), Qt::NoModifier);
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

void Driver::GameEnded() {
    if (model_.won) {
        ++wins_;
    } else {
        ++losses_;
    }
    if (model_.mines == params::MaxMines(model_.columns, model_.rows) &&
        model_.columns * model_.rows > 64) {
        ++denseGames_;
    }
}

// ---- Checks ----

void Driver::NewGameExpected() {
    syncPending_ = true;
    ++games_;
}

// A new field: its size from the parameters, its mines from the window.
void Driver::SyncNewGame() {
    const field::Minefield& f = window_->Field();
    model_.NewField(settings_.Params.SizeX, settings_.Params.SizeY, settings_.Params.KolMines,
                    [&f](int r, int c) { return f.Content()(r, c) == field::kMine; });
    syncPending_ = false;
}

void Driver::AfterEvent() {
    ++events_;
    if (syncPending_) {
        SyncNewGame();
    }
    Check(nullptr);
}

void Driver::Check(const char* where) {
    const WindowState shown{*window_, *client_, settings_.Params, clock_.Enabled(),
                            (held_ & Qt::LeftButton) != 0};
    for (std::string& problem : Differences(model_, shown)) {
        Problem(std::move(problem));
    }
    Report(where);
}

void Driver::Log(std::string line) {
    std::ostringstream entry;
    entry << '#' << events_ << ' ' << line;
    recent_.push_back(entry.str());
    if (recent_.size() > 40) {
        recent_.pop_front();
    }
}

void Driver::Problem(std::string text) {
    if (problems_.size() < 12) {
        problems_.push_back(std::move(text));
    }
}

void Driver::Report(const char* where) {
    if (problems_.empty()) {
        return;
    }
    std::ostringstream text;
    text << "seed " << seed_ << " (MINEVKA_SOAK_SEED=" << seed_ << " replays it), event "
         << events_;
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

}  // namespace soak
