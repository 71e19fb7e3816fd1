// SPDX-License-Identifier: GPL-3.0-or-later
// The field from the keyboard, through real key events to the focused widget: the cursor's
// moves and edges, Space and Enter as the left button, the Menu key and Shift+F10 as the
// right one, whole games won and lost with keys alone, and the cursor across new fields.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/dialogs/modal_script.h"
#include "tests/support/game_window.h"
#include "tests/support/mouse_events.h"

namespace {

using field::Face;
using field::Tile;
using testing_window::GameWindow;

// Keys as the keyboard sends them: to the widget that has the focus.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}
void KeyDown(Qt::Key key) {
    QTest::keyPress(QApplication::focusWidget(), key);
}
void KeyUp(Qt::Key key) {
    QTest::keyRelease(QApplication::focusWidget(), key);
}
// What a held key sends as the keyboard repeats it: a release and a press, both repeats.
void KeyRepeat(Qt::Key key) {
    for (QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), /*autorep=*/true);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }
}

std::pair<int, int> CursorOf(const GameWindow& g) {
    return {g.window->KeyCursor().Row(), g.window->KeyCursor().Column()};
}

// No record dialog: a time no win beats.
void NoRecords(GameWindow& g) {
    for (auto& record : g.settings.Records) {
        record.Time = 0;
    }
}

TEST(Keyboard, TheFieldHasTheKeysFromTheStart) {
    GameWindow g;
    EXPECT_EQ(QApplication::focusWidget(), g.client);
    EXPECT_EQ(CursorOf(g), std::make_pair(1, 1));
    EXPECT_FALSE(g.window->KeyCursor().Shown());
    // Tab finds nothing else to go to in the main window.
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), g.client);
}

// One key from a position, and what it leaves: the cursor, the covers, the face, the mines
// counter. Covers as in fixture::Covers: '.' closed, 'f' flag, 'q' question mark, 'o' opened.
struct KeyCase {
    const char* name;
    std::vector<std::string> field;
    std::pair<int, int> from;
    std::function<void()> keys;
    std::pair<int, int> cursor;
    std::vector<std::string> covers = {};  // empty: as they were
    int mines = -1;                        // the counter; -1: as it was
    friend void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }
};

const std::vector<std::string> kSmall = {
    // A 3 × 4 field at the custom rank; two mines.
    "*.fq",
    ".o..",
    "...*",
};

class KeyEffects : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyEffects, LeaveTheCursorAndTheField) {
    const KeyCase& c = GetParam();
    GameWindow g({{"Settings/Rang", " 3"},
                  {"Settings/SizeX", " 8"},
                  {"Settings/SizeY", " 8"},
                  {"Settings/KolMines", " 10"}});
    g.Load(c.field);
    g.window->Field().ShowCounter(field::CounterIndex::Mines, 1);
    const auto before = fixture::Covers(g.window->Field());
    // To the starting cell from the top-left corner.
    Key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 1; i < c.from.first; ++i) {
        Key(Qt::Key_Down);
    }
    for (int i = 1; i < c.from.second; ++i) {
        Key(Qt::Key_Right);
    }
    ASSERT_EQ(CursorOf(g), c.from);
    c.keys();
    EXPECT_EQ(CursorOf(g), c.cursor);
    EXPECT_EQ(fixture::Covers(g.window->Field()), c.covers.empty() ? before : c.covers);
    EXPECT_EQ(g.window->State().Counters().MinesLeft(), c.mines < 0 ? 1 : c.mines);
    EXPECT_FALSE(g.window->Keys().Holding());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyEffects,
    testing::Values(
        KeyCase{"left_at_the_first_column", kSmall, {2, 1}, [] { Key(Qt::Key_Left); }, {2, 1}},
        KeyCase{"up_at_the_first_row", kSmall, {1, 3}, [] { Key(Qt::Key_Up); }, {1, 3}},
        KeyCase{"right_at_the_last_column", kSmall, {2, 4}, [] { Key(Qt::Key_Right); }, {2, 4}},
        KeyCase{"down_at_the_last_row", kSmall, {3, 2}, [] { Key(Qt::Key_Down); }, {3, 2}},
        KeyCase{"right_and_down_one_cell",
                kSmall,
                {1, 1},
                [] {
                    Key(Qt::Key_Right);
                    Key(Qt::Key_Down);
                },
                {2, 2}},
        KeyCase{"home_to_the_rows_start", kSmall, {2, 3}, [] { Key(Qt::Key_Home); }, {2, 1}},
        KeyCase{"end_to_the_rows_end", kSmall, {2, 2}, [] { Key(Qt::Key_End); }, {2, 4}},
        KeyCase{"ctrl_end_to_the_last_cell",
                kSmall,
                {1, 2},
                [] { Key(Qt::Key_End, Qt::ControlModifier); },
                {3, 4}},
        KeyCase{"ctrl_home_to_the_first_cell",
                kSmall,
                {3, 3},
                [] { Key(Qt::Key_Home, Qt::ControlModifier); },
                {1, 1}},
        KeyCase{"space_opens_a_closed_cell",
                kSmall,
                {3, 1},
                [] { Key(Qt::Key_Space); },
                {3, 1},
                {"..fq", "ooo.", "ooo."}},
        KeyCase{"enter_opens_a_closed_cell",
                kSmall,
                {2, 3},
                [] { Key(Qt::Key_Return); },
                {2, 3},
                {"..fq", ".oo.", "...."}},
        KeyCase{"space_leaves_a_flag", kSmall, {1, 3}, [] { Key(Qt::Key_Space); }, {1, 3}},
        KeyCase{"space_leaves_a_question_mark", kSmall, {1, 4}, [] { Key(Qt::Key_Space); }, {1, 4}},
        KeyCase{"space_leaves_an_opened_cell", kSmall, {2, 2}, [] { Key(Qt::Key_Space); }, {2, 2}},
        KeyCase{"menu_flags_a_closed_cell",
                kSmall,
                {1, 2},
                [] { Key(Qt::Key_Menu); },
                {1, 2},
                {".ffq", ".o..", "...."},
                0},
        KeyCase{"shift_f10_flags_a_closed_cell",
                kSmall,
                {1, 2},
                [] { Key(Qt::Key_F10, Qt::ShiftModifier); },
                {1, 2},
                {".ffq", ".o..", "...."},
                0},
        KeyCase{"menu_turns_a_flag_into_a_question_mark",
                kSmall,
                {1, 3},
                [] { Key(Qt::Key_Menu); },
                {1, 3},
                {"..qq", ".o..", "...."},
                2},
        KeyCase{"menu_clears_a_question_mark",
                kSmall,
                {1, 4},
                [] { Key(Qt::Key_Menu); },
                {1, 4},
                {"..f.", ".o..", "...."}},
        KeyCase{"menu_leaves_an_opened_cell", kSmall, {2, 2}, [] { Key(Qt::Key_Menu); }, {2, 2}},
        KeyCase{"no_flag_beyond_the_mines_left",
                kSmall,
                {1, 2},
                [] {
                    Key(Qt::Key_Menu);
                    Key(Qt::Key_Right);
                    Key(Qt::Key_Right);
                    Key(Qt::Key_Menu);
                    Key(Qt::Key_Menu);  // the question mark back to closed
                    Key(Qt::Key_Left);
                    Key(Qt::Key_Left);
                    Key(Qt::Key_Down);
                    Key(Qt::Key_Down);
                    Key(Qt::Key_Menu);  // none left
                },
                {3, 2},
                {".ff.", ".o..", "...."},
                0},
        KeyCase{"f10_alone_marks_nothing", kSmall, {1, 2}, [] { Key(Qt::Key_F10); }, {1, 2}},
        // The keyboard repeats a held key: still one press, one opening, one mark.
        KeyCase{"a_held_space_opens_once",
                kSmall,
                {3, 1},
                [] {
                    KeyDown(Qt::Key_Space);
                    KeyRepeat(Qt::Key_Space);
                    KeyRepeat(Qt::Key_Space);
                    KeyUp(Qt::Key_Space);
                },
                {3, 1},
                {"..fq", "ooo.", "ooo."}},
        KeyCase{"a_held_menu_key_marks_once",
                kSmall,
                {1, 2},
                [] {
                    KeyDown(Qt::Key_Menu);
                    KeyRepeat(Qt::Key_Menu);
                    KeyRepeat(Qt::Key_Menu);
                    KeyUp(Qt::Key_Menu);
                },
                {1, 2},
                {".ffq", ".o..", "...."},
                0},
        // A held arrow goes on moving, to the edge.
        KeyCase{"a_held_arrow_moves_on",
                kSmall,
                {2, 1},
                [] {
                    KeyDown(Qt::Key_Right);
                    KeyRepeat(Qt::Key_Right);
                    KeyRepeat(Qt::Key_Right);
                    KeyRepeat(Qt::Key_Right);
                    KeyUp(Qt::Key_Right);
                },
                {2, 4}},
        // Space held and the cursor moved: as a drag, the release opens where it ends.
        KeyCase{"space_held_while_moving_opens_where_released",
                kSmall,
                {2, 3},
                [] {
                    KeyDown(Qt::Key_Space);
                    Key(Qt::Key_Down);
                    KeyUp(Qt::Key_Space);
                },
                {3, 3},
                {"..fq", ".o..", "..o."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Keyboard, SpaceHeldShowsTheSurprisedFaceAndThePressedLook) {
    GameWindow g;
    g.Load(fixture::Rows(R"(
        *.......
        ........
        ........
        ........
        ........
        ........
        ........
        ........
    )"));
    Key(Qt::Key_Right);
    KeyDown(Qt::Key_Space);
    EXPECT_EQ(g.FaceShown(), Face::Surprised);
    EXPECT_EQ(g.TileShown(1, 2), Tile::OpenedEmpty);
    EXPECT_FALSE(g.clock.Enabled());
    // The pressed look follows the cursor, as it follows the pointer.
    Key(Qt::Key_Down);
    EXPECT_EQ(g.TileShown(1, 2), Tile::Closed);
    EXPECT_EQ(g.TileShown(2, 2), Tile::OpenedEmpty);
    KeyUp(Qt::Key_Space);
    EXPECT_EQ(g.FaceShown(), Face::Normal);
    EXPECT_EQ(g.TileShown(2, 2), field::OpenedTile(1));
    EXPECT_TRUE(g.clock.Enabled());
    EXPECT_EQ(g.CounterShown(1), 1);
}

// The field losing the keys mid-press ends the press as a release off the field would.
TEST(Keyboard, APressEndsWhenTheFieldLosesTheKeys) {
    GameWindow g;
    KeyDown(Qt::Key_Space);
    EXPECT_EQ(g.FaceShown(), Face::Surprised);
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(g.client, &out);
    EXPECT_EQ(g.FaceShown(), Face::Normal);
    EXPECT_EQ(g.TileShown(1, 1), Tile::Closed);
    KeyUp(Qt::Key_Space);
    EXPECT_EQ(fixture::Covers(g.window->Field())[0], "........")
        << "the late release opens nothing";
    EXPECT_FALSE(g.clock.Enabled());
}

// A mouse button held: the key is no second press, and the pointer's press wins over a key's.
TEST(Keyboard, ThePointerAndTheKeysDoNotShareAPress) {
    GameWindow g;
    // (1, 1) closed among mines: no flood reaches it.
    g.Load(fixture::Rows(R"(
        .*......
        **......
        ........
        ........
        ........
        ........
        ........
        .......*
    )"));
    const QPoint at = GameWindow::CellCentre(5, 5);
    mouse::Send(g.client, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Key(Qt::Key_Space);
    EXPECT_EQ(g.window->Field().Cover()(1, 1), field::CoverState::Closed);
    EXPECT_EQ(g.window->Field().Cover()(5, 5), field::CoverState::Closed);
    mouse::Send(g.client, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(g.window->Field().Cover()(5, 5), field::CoverState::Opened);

    KeyDown(Qt::Key_Space);
    mouse::Send(g.client, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse::Send(g.client, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    KeyUp(Qt::Key_Space);
    EXPECT_EQ(g.window->Field().Cover()(1, 1), field::CoverState::Closed)
        << "the key's release after the pointer's click opens nothing";
    EXPECT_EQ(g.FaceShown(), Face::Normal);
}

const char* const kWinnable = R"(
    .*......
    **......
    ........
    ........
    ........
    ........
    ......**
    ......*.
)";

// A game at a preset rank won with the arrows, the mark key and Space and Enter alone, up to
// the new record's name typed and both dialogs closed by Enter.
TEST(KeyboardGame, WonWithKeysAloneReachesTheRecordFlow) {
    GameWindow g;
    g.Load(fixture::Rows(kWinnable));
    for (int i = 0; i < 3; ++i) {
        Key(Qt::Key_Down);
        Key(Qt::Key_Right);
    }
    Key(Qt::Key_Space);  // (4, 4): the flood opens all but the two corners and the mines
    EXPECT_EQ(g.CounterShown(1), 1);
    g.clock.Advance(56);
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Right);
    Key(Qt::Key_Menu);  // a flag on (1, 2)
    EXPECT_EQ(g.TileShown(1, 2), Tile::Flag);
    Key(Qt::Key_Left);
    Key(Qt::Key_Space);  // (1, 1): three mines around
    EXPECT_EQ(g.TileShown(1, 1), field::OpenedTile(3));
    EXPECT_FALSE(g.window->Field().GameOver());

    QString congratulation;
    dialogs_test::ModalScript script({
        [&](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), "dlgCongrat");
            congratulation = dialog.findChild<QLabel*>("Label1")->text();
            dialogs_test::Type(QStringLiteral("Клава"));
            dialogs_test::Press(Qt::Key_Return);
        },
        [&](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), "dlgWinners");
            EXPECT_EQ(dialog.findChild<QLabel*>("Label2_0")->text(), "57 сек.");
            dialogs_test::Press(Qt::Key_Return);
        },
    });
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Return);  // (8, 8): the last cell without a mine
    EXPECT_EQ(script.DialogsSeen(), 2);
    EXPECT_TRUE(congratulation.startsWith("Поздравляю Вы стали чемпионом среди новичков."));
    EXPECT_EQ(g.settings.Records[0].Time, 57);
    EXPECT_EQ(g.settings.Records[0].Name, "Клава");
    EXPECT_EQ(g.FaceShown(), Face::Won);
    EXPECT_EQ(g.CounterShown(0), 0);

    // The release of the Enter that closed the last dialog reaches the field: it restores no
    // face, and keys after the end open, mark and record nothing.
    g.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(g.window.get()));
    KeyUp(Qt::Key_Return);
    Key(Qt::Key_Space);
    Key(Qt::Key_Menu);
    Key(Qt::Key_Return);
    EXPECT_EQ(g.FaceShown(), Face::Won);
    EXPECT_EQ(g.TileShown(8, 8), field::OpenedTile(3));
    EXPECT_EQ(script.DialogsSeen(), 2);
}

// Keys that reach the field while a dialog is open, however they get there, do nothing.
TEST(KeyboardGame, KeysWhileADialogIsOpenDoNothing) {
    GameWindow g;
    g.Load(fixture::Rows(kWinnable));
    const QImage before = g.window->Picture().BackBuffer().copy();
    dialogs_test::ModalScript script({[&](QDialog&) {
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Space, Qt::Key_Menu, Qt::Key_Return}) {
            QTest::keyClick(g.client, key);
        }
        dialogs_test::Press(Qt::Key_Return);
    }});
    for (QAction* item : g.window->findChildren<QAction*>()) {
        if (item->text() == "По&бедители...") {
            item->trigger();
        }
    }
    EXPECT_EQ(script.DialogsSeen(), 1);
    EXPECT_EQ(CursorOf(g), std::make_pair(1, 1));
    EXPECT_FALSE(g.window->KeyCursor().Shown());
    EXPECT_EQ(g.window->Picture().BackBuffer(), before);
    EXPECT_EQ(fixture::Covers(g.window->Field())[0], "........");
}

TEST(KeyboardGame, LostWithKeysAndNothingOpensAfter) {
    GameWindow g;
    g.Load(fixture::Rows(kWinnable));
    NoRecords(g);
    Key(Qt::Key_Down);
    Key(Qt::Key_Space);  // (2, 1): a mine
    EXPECT_TRUE(g.window->Field().GameOver());
    EXPECT_EQ(g.FaceShown(), Face::Lost);
    EXPECT_EQ(g.TileShown(2, 1), Tile::MineHit);
    EXPECT_FALSE(g.clock.Enabled());
    const QImage lost = g.window->Picture().BackBuffer().copy();
    Key(Qt::Key_Down);
    Key(Qt::Key_Space);
    Key(Qt::Key_Right);
    Key(Qt::Key_Menu);
    KeyDown(Qt::Key_Return);
    EXPECT_EQ(g.window->Picture().BackBuffer(), lost) << "no opening, mark or face after a loss";
    KeyUp(Qt::Key_Return);
    EXPECT_EQ(g.window->Picture().BackBuffer(), lost);
    // F2 still starts a new game, with the cursor where it was.
    Key(Qt::Key_F2);
    EXPECT_FALSE(g.window->Field().GameOver());
    EXPECT_EQ(CursorOf(g), std::make_pair(3, 2));
}

std::map<std::string, std::string> Custom(int columns, int rows, int mines) {
    auto number = [](int n) { return modSettings::StoredNumber(static_cast<int16_t>(n)); };
    return {{"Settings/Rang", " 3"},
            {"Settings/SizeX", number(columns)},
            {"Settings/SizeY", number(rows)},
            {"Settings/KolMines", number(mines)}};
}

TEST(KeyboardCursor, StaysOnItsCellOrTheNearestAcrossNewFields) {
    GameWindow g;
    g.window->ApplyRank(2);  // 30 × 16
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(CursorOf(g), std::make_pair(16, 30));
    g.window->ApplyRank(1);  // 16 × 16: the nearest cell of the last row
    EXPECT_EQ(CursorOf(g), std::make_pair(16, 16));
    Key(Qt::Key_Up);
    Key(Qt::Key_Home);
    Key(Qt::Key_F2);  // the same size: the same cell
    EXPECT_EQ(CursorOf(g), std::make_pair(15, 1));
    g.window->ApplyRank(0);
    EXPECT_EQ(CursorOf(g), std::make_pair(8, 1));
    g.window->ApplyRank(2);  // larger again: it stays
    EXPECT_EQ(CursorOf(g), std::make_pair(8, 1));
    // Drawn on its new cell after a new field, and moving within it.
    EXPECT_EQ(g.window->Picture().Surface().Frame(),
              QRect(GameWindow::CellCentre(8, 1) - QPoint(8, 8), QSize(16, 16)));
    Key(Qt::Key_Right);
    EXPECT_EQ(CursorOf(g), std::make_pair(8, 2));
}

TEST(KeyboardCursor, TheCustomFieldThatStartsSmallKeepsItInside) {
    GameWindow g(Custom(9, 8, 10));
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(CursorOf(g), std::make_pair(8, 9));
}

// What the client shows on screen, cursor included.
QImage Shown(const GameWindow& g) {
    return g.client->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pictures of a game played with the mouse are the back buffer's, pixel for pixel; the
// cursor shows from the first key and hides once the pointer moves over the field.
TEST(KeyboardCursor, ShowsFromTheFirstKeyAndHidesWhenThePointerMovesOverTheField) {
    GameWindow g;
    auto plain = [&] { return Shown(g) == g.window->Picture().BackBuffer(); };
    EXPECT_TRUE(plain());
    mouse::Send(g.client, QEvent::MouseMove, GameWindow::CellCentre(3, 3), Qt::NoButton, {});
    QTest::mouseClick(g.client, Qt::RightButton, {}, GameWindow::CellCentre(3, 3));
    EXPECT_TRUE(plain());

    Key(Qt::Key_Right);
    ASSERT_TRUE(g.window->KeyCursor().Shown());
    const QImage withCursor = Shown(g);
    const QRect cell(GameWindow::CellCentre(1, 2) - QPoint(8, 8), QSize(16, 16));
    const QImage& back = g.window->Picture().BackBuffer();
    int changed = 0;
    for (int y = 0; y < back.height(); ++y) {
        for (int x = 0; x < back.width(); ++x) {
            if (withCursor.pixel(x, y) != back.pixel(x, y)) {
                ++changed;
                EXPECT_TRUE(cell.contains(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(changed, 0);

    // The pointer over the face or the frame leaves it; over the field it goes.
    mouse::Send(g.client, QEvent::MouseMove, g.FaceCentre(), Qt::NoButton, {});
    EXPECT_TRUE(g.window->KeyCursor().Shown());
    mouse::Send(g.client, QEvent::MouseMove, GameWindow::CellCentre(6, 6), Qt::NoButton, {});
    EXPECT_FALSE(g.window->KeyCursor().Shown());
    EXPECT_TRUE(plain());
}

}  // namespace
