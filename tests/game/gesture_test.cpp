// SPDX-License-Identifier: GPL-3.0-or-later
// Gestures through mouse events on the client area: presses, drags and releases of each
// button, the face as a button, the pressed look and the clock.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "game/layout.h"
#include "tests/support/game_window.h"
#include "tests/support/mouse_events.h"

namespace {

using field::Face;
using field::Tile;
using testing_window::GameWindow;

// Ten mines: a wall down column 5 and two corners. No single opening wins.
const char* const kField = R"(
    *...*...
    ....*...
    ....*...
    ....*...
    ....*...
    ....*...
    ....*...
    *...*...
)";

// Drives a window through synthetic mouse events while keeping its own record of which buttons are
// down. A mouse event carries both the button that changed and the set held afterwards, so the
// helpers update that set first and then send. Tests that go through Press, Release and Move
// therefore stay consistent even when two buttons overlap.
struct Gestures : testing::Test {
    Gestures() {
        g.Load(fixture::Rows(kField));
        // No record dialog for a win in these tests.
        for (auto& record : g.settings.Records) {
            // The clock reads 1 as soon as it starts, so a win's time cannot get below a record of
            // 0.
            record.Time = 0;
        }
    }

    // The `held` parameter hides the member of the same name, so a direct call sends exactly the
    // set it is given and leaves the record of held buttons alone.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        mouse::Send(g.client, type, at, button, held);
    }
    void Press(Qt::MouseButton button, QPoint at) {
        // Added before sending: a press event's held set already includes the button being
        // pressed.
        held |= button;
        Send(QEvent::MouseButtonPress, at, button, held);
    }
    void Release(Qt::MouseButton button, QPoint at) {
        // Removed before sending: a release event's held set no longer includes the button. The
        // conversion to the flags type makes the complement a set of buttons, so other held
        // buttons survive the mask.
        held &= ~Qt::MouseButtons(button);
        Send(QEvent::MouseButtonRelease, at, button, held);
    }
    // A move is caused by no button, so the first button argument is empty and a drag shows only
    // in the held set.
    void Move(QPoint at) { Send(QEvent::MouseMove, at, Qt::NoButton, held); }
    void Click(Qt::MouseButton button, QPoint at) {
        Press(button, at);
        Release(button, at);
    }
    // Rows and columns count from 1, row first.
    static QPoint Cell(int row, int column) { return GameWindow::CellCentre(row, column); }
    static QPoint Outside() { return {2, 100}; }  // on the outer frame

    GameWindow g;
    Qt::MouseButtons held;
};

TEST_F(Gestures, PressAndReleaseOnTheFaceStartsANewGame) {
    // The flag and the opening give the new game something to undo. The flag would leave the mine
    // counter at 9, and opening (8, 8) floods columns 6 to 8 up to the mine wall and starts the
    // clock.
    Click(Qt::RightButton, Cell(5, 5));
    Click(Qt::LeftButton, Cell(8, 8));
    ASSERT_TRUE(g.clock.Enabled());
    Press(Qt::LeftButton, g.FaceCentre());
    EXPECT_EQ(g.FaceShown(), Face::Pressed);
    Release(Qt::LeftButton, g.FaceCentre());
    EXPECT_EQ(g.FaceShown(), Face::Normal);
    EXPECT_FALSE(g.clock.Enabled());
    EXPECT_EQ(g.CounterShown(1), 0);
    EXPECT_EQ(g.CounterShown(0), 10);
    EXPECT_EQ(g.TileShown(5, 5), Tile::Closed);
    // 8 × 8 = 64, so the region opened before is closed again. Flagged cells count as closed here
    // too.
    EXPECT_EQ(g.window->Field().ClosedLeft(), 64);
}

// The place of the release decides the outcome, not the place of the press: a gesture begun on the
// face can still open a cell.
TEST_F(Gestures, PressOnTheFaceReleaseOnACellOpensIt) {
    Press(Qt::LeftButton, g.FaceCentre());
    Move(Cell(4, 4));
    EXPECT_EQ(g.FaceShown(), Face::Normal) << "off the face: the face from before the press";
    EXPECT_EQ(g.TileShown(4, 4), Tile::OpenedEmpty) << "the pressed look follows the pointer";
    Move(g.FaceCentre());
    EXPECT_EQ(g.FaceShown(), Face::Pressed);
    EXPECT_EQ(g.TileShown(4, 4), Tile::Closed);
    Move(Cell(3, 8));
    Release(Qt::LeftButton, Cell(3, 8));
    // The pressed look uses this same tile. After the release it stands for an opened cell with no
    // mines around it, which holds for column 8, three columns from the wall.
    EXPECT_EQ(g.TileShown(3, 8), Tile::OpenedEmpty);
    EXPECT_TRUE(g.clock.Enabled());
    EXPECT_EQ(g.CounterShown(1), 1);
}

TEST_F(Gestures, PressOnACellReleaseOnTheFaceDoesNothing) {
    // (5, 5) is a mine in the wall, so opening it by mistake would end the game. Its pressed look
    // is the same as a safe cell's and gives nothing away.
    Press(Qt::LeftButton, Cell(5, 5));
    EXPECT_EQ(g.FaceShown(), Face::Surprised);
    EXPECT_EQ(g.TileShown(5, 5), Tile::OpenedEmpty);
    Move(g.FaceCentre());
    EXPECT_EQ(g.FaceShown(), Face::Surprised) << "the press began elsewhere";
    EXPECT_EQ(g.TileShown(5, 5), Tile::Closed);
    Release(Qt::LeftButton, g.FaceCentre());
    EXPECT_EQ(g.FaceShown(), Face::Normal);
    EXPECT_FALSE(g.clock.Enabled());
    EXPECT_EQ(g.window->Field().ClosedLeft(), 64);
}

TEST_F(Gestures, DraggingOutOfTheFieldClosesTheCellAgainAndOpensNothing) {
    Press(Qt::LeftButton, Cell(6, 2));
    // PressedRow holds the row of the cell last given the pressed look. Rows start at 1, so 0
    // means that there is none.
    EXPECT_EQ(g.window->Pointer().Press().PressedRow, 6);
    Move(Cell(6, 3));
    EXPECT_EQ(g.TileShown(6, 2), Tile::Closed);
    EXPECT_EQ(g.TileShown(6, 3), Tile::OpenedEmpty);
    Move(Outside());
    EXPECT_EQ(g.TileShown(6, 3), Tile::Closed);
    // Leaving the field redraws the cell as closed but does not forget it; only the release below
    // sets the row back to 0.
    EXPECT_EQ(g.window->Pointer().Press().PressedRow, 6) << "remembered while outside";
    // Moves outside the window keep arriving during the drag.
    Move({-40, 400});
    EXPECT_EQ(g.FaceShown(), Face::Surprised);
    Release(Qt::LeftButton, {-40, 400});
    EXPECT_EQ(g.window->Pointer().Press().PressedRow, 0);
    EXPECT_EQ(g.FaceShown(), Face::Normal);
    EXPECT_FALSE(g.clock.Enabled());
    EXPECT_EQ(g.window->Field().ClosedLeft(), 64);
}

TEST_F(Gestures, PressOnAMarkedCellShowsNoPressedLookButADragOntoAClosedOneDoes) {
    Click(Qt::RightButton, Cell(4, 4));
    Press(Qt::LeftButton, Cell(4, 4));
    EXPECT_EQ(g.FaceShown(), Face::Surprised);
    EXPECT_EQ(g.TileShown(4, 4), Tile::Flag);
    // A flagged cell takes no pressed look, so it is not remembered as pressed, although the face
    // reacts as for other presses.
    EXPECT_EQ(g.window->Pointer().Press().PressedRow, 0);
    Move(Cell(4, 5));
    EXPECT_EQ(g.TileShown(4, 5), Tile::OpenedEmpty);
    Move(Cell(4, 4));
    EXPECT_EQ(g.TileShown(4, 4), Tile::Flag);
    EXPECT_EQ(g.TileShown(4, 5), Tile::Closed);
    // Releasing over the flag opens nothing but starts the clock.
    Release(Qt::LeftButton, Cell(4, 4));
    EXPECT_EQ(g.TileShown(4, 4), Tile::Flag);
    EXPECT_TRUE(g.clock.Enabled());
    EXPECT_EQ(g.CounterShown(1), 1);
    EXPECT_EQ(g.window->Field().ClosedLeft(), 64);
}

TEST_F(Gestures, PressOffTheFieldDuringPlayShowsTheSurprisedFace) {
    Press(Qt::LeftButton, {30, 27});  // on the mine counter
    EXPECT_EQ(g.FaceShown(), Face::Surprised);
    // The face reacts to a left press anywhere here, but the clock needs a release over a cell, so
    // it stays off.
    Release(Qt::LeftButton, {30, 27});
    EXPECT_EQ(g.FaceShown(), Face::Normal);
    EXPECT_FALSE(g.clock.Enabled());
}

TEST_F(Gestures, WithLeftAndRightHeldMovesAreIgnored) {
    Press(Qt::LeftButton, Cell(5, 5));
    Press(Qt::RightButton, Cell(5, 5));
    EXPECT_EQ(g.TileShown(5, 5), Tile::Flag) << "the right press cycles the cell under the pointer";
    Move(Cell(6, 6));
    EXPECT_EQ(g.TileShown(6, 6), Tile::Closed);
    EXPECT_EQ(g.FaceShown(), Face::Surprised);
    // Releasing the right button does nothing to the cell under it; the mark was made on the press
    // at (5, 5).
    Release(Qt::RightButton, Cell(6, 6));
    // The same point as the ignored move above. With only the left button held, the move now
    // counts.
    Move(Cell(6, 6));
    EXPECT_EQ(g.TileShown(6, 6), Tile::OpenedEmpty) << "left alone again";
    Release(Qt::LeftButton, Cell(6, 6));
    // The neighbours (5, 5), (6, 5) and (7, 5) are mines, hence the 3.
    EXPECT_EQ(g.TileShown(6, 6), field::OpenedTile(3));
}

TEST_F(Gestures, AFlagSetDuringALeftDragStaysShown) {
    Press(Qt::LeftButton, Cell(3, 3));
    Press(Qt::RightButton, Cell(3, 3));
    Release(Qt::RightButton, Cell(3, 3));
    // Leaving a pressed cell normally draws it closed again. Here the cell was flagged in
    // mid-press, so what is drawn on leaving has to follow its present cover and not the one it
    // had when pressed.
    Move(Cell(3, 4));
    EXPECT_EQ(g.TileShown(3, 3), Tile::Flag) << "the flag is not painted over as closed";
    EXPECT_EQ(g.TileShown(3, 4), Tile::OpenedEmpty);
    Release(Qt::LeftButton, Outside());
    EXPECT_EQ(g.TileShown(3, 4), Tile::Closed);
}

// With both buttons down, the move out of the field is ignored and cannot clear the pressed look,
// so the left release has to do it.
TEST_F(Gestures, ALeftPressWhileRightIsHeldLeavesNoPressedLookBehind) {
    Press(Qt::RightButton, Cell(2, 2));
    Press(Qt::LeftButton, Cell(6, 7));
    EXPECT_EQ(g.TileShown(6, 7), Tile::OpenedEmpty);
    Move(Outside());  // both held: ignored
    Release(Qt::LeftButton, Outside());
    EXPECT_EQ(g.TileShown(6, 7), Tile::Closed);
    // Checked apart from the tile shown: the picture could look closed while the field itself had
    // the cell opened.
    EXPECT_EQ(g.window->Field().Cover()(6, 7), field::CoverState::Closed);
}

TEST_F(Gestures, ANewGameDuringTheFaceGestureOfALostGameShowsTheNormalFace) {
    Click(Qt::LeftButton, Cell(1, 1));
    ASSERT_EQ(g.FaceShown(), Face::Lost);
    Press(Qt::LeftButton, g.FaceCentre());
    // The face gesture began while the lost face was showing, and that is the face a drag off it
    // would bring back. The new game makes it out of date, so the gesture must end on the normal
    // face.
    g.window->NewGameItem()->trigger();
    Move(Outside());
    Release(Qt::LeftButton, Outside());
    EXPECT_EQ(g.FaceShown(), Face::Normal);
}

TEST_F(Gestures, MiddleButtonActsAsTheRightOneOnItsPress) {
    Press(Qt::MiddleButton, Cell(7, 7));
    EXPECT_EQ(g.TileShown(7, 7), Tile::Flag);
    EXPECT_EQ(g.CounterShown(0), 9);
    // Marking happens on the press alone. The release neither cycles the flag on to a question
    // mark nor starts the clock.
    Release(Qt::MiddleButton, Cell(7, 7));
    EXPECT_EQ(g.TileShown(7, 7), Tile::Flag);
    EXPECT_FALSE(g.clock.Enabled());
    EXPECT_EQ(g.FaceShown(), Face::Normal);
}

TEST_F(Gestures, RightPressOutsideTheFieldDoesNothing) {
    for (QPoint at : {g.FaceCentre(), QPoint{30, 27}, Outside()}) {
        Click(Qt::RightButton, at);
    }
    EXPECT_EQ(g.CounterShown(0), 10);
    EXPECT_EQ(g.FaceShown(), Face::Normal);
}

TEST_F(Gestures, AQuickSecondClickCountsAsAPress) {
    Click(Qt::RightButton, Cell(3, 3));
    // Qt reports the second press of a quick pair as a double click in place of a press. Unless it
    // is handled like a press, the second mark is lost and the cell stays a flag.
    Send(QEvent::MouseButtonDblClick, Cell(3, 3), Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, Cell(3, 3), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(g.TileShown(3, 3), Tile::Question);
}

TEST_F(Gestures, ClockShowsOneAtOnceTicksEachSecondAndHoldsAt999) {
    Click(Qt::LeftButton, Cell(8, 8));
    EXPECT_EQ(g.CounterShown(1), 1);
    g.clock.Advance(1);
    EXPECT_EQ(g.CounterShown(1), 2);
    // A later release does not tick again.
    Click(Qt::LeftButton, Cell(2, 8));
    EXPECT_EQ(g.CounterShown(1), 2);
    // 2 + 997 = 999, the highest value shown.
    g.clock.Advance(997);
    EXPECT_EQ(g.CounterShown(1), 999);
    // The clock stays enabled and its ticks go on arriving; it is the count that stops, in the
    // game state as well as on the display.
    g.clock.Advance(5);
    EXPECT_TRUE(g.clock.Enabled());
    EXPECT_EQ(g.CounterShown(1), 999);
    EXPECT_EQ(g.window->State().Counters().Seconds(), 999);
}

TEST_F(Gestures, LossEndsInputToTheFieldButTheFaceStillWorks) {
    Click(Qt::RightButton, Cell(3, 3));  // a wrong flag
    Click(Qt::LeftButton, Cell(1, 1));
    EXPECT_EQ(g.TileShown(1, 1), Tile::MineHit);
    EXPECT_EQ(g.TileShown(8, 1), Tile::Mine);
    EXPECT_EQ(g.TileShown(4, 5), Tile::Mine);
    // A loss uncovers the mines and the wrong flags only; a safe closed cell such as this one
    // stays closed.
    EXPECT_EQ(g.TileShown(1, 2), Tile::Closed);
    EXPECT_EQ(g.TileShown(3, 3), Tile::WrongFlag);
    EXPECT_EQ(g.FaceShown(), Face::Lost);
    EXPECT_FALSE(g.clock.Enabled());
    // Right presses and left presses in the field change nothing now.
    Click(Qt::RightButton, Cell(5, 7));
    Press(Qt::LeftButton, Cell(6, 6));
    EXPECT_EQ(g.TileShown(6, 6), Tile::Closed);
    EXPECT_EQ(g.FaceShown(), Face::Lost);
    Release(Qt::LeftButton, Cell(6, 6));
    EXPECT_EQ(g.TileShown(5, 7), Tile::Closed);
    EXPECT_EQ(g.TileShown(6, 6), Tile::Closed);
    // The face: pressed on it, off it shows the lost face, back on it pressed again.
    Press(Qt::LeftButton, g.FaceCentre());
    EXPECT_EQ(g.FaceShown(), Face::Pressed);
    Move(Cell(5, 5));
    // Leaving the face brings back the one shown before the press, which after a loss is not the
    // normal one.
    EXPECT_EQ(g.FaceShown(), Face::Lost);
    Move(g.FaceCentre());
    EXPECT_EQ(g.FaceShown(), Face::Pressed);
    Release(Qt::LeftButton, g.FaceCentre());
    EXPECT_FALSE(g.window->Field().GameOver());
    EXPECT_EQ(g.FaceShown(), Face::Normal);
}

TEST_F(Gestures, WinByTheLastOpening) {
    // Opening (8, 8) floods every safe cell: the win comes inside the flood fill.
    g.Load(fixture::Rows(R"(
        ********
        **......
        ........
        ........
        ........
        ........
        ........
        ........
    )"));
    // Ten mines leave 64 - 10 = 54 safe cells, and this one release opens them all. The clock
    // therefore starts and stops within it and keeps its first reading of 1.
    Click(Qt::LeftButton, Cell(8, 8));
    EXPECT_TRUE(g.window->Field().GameOver());
    EXPECT_EQ(g.FaceShown(), Face::Won);
    EXPECT_EQ(g.CounterShown(0), 0);
    EXPECT_FALSE(g.clock.Enabled());
    EXPECT_EQ(g.CounterShown(1), 1);
    // No cell was marked by hand: the win itself shows the mines as flags and brings the counter
    // to 0.
    for (int c = 1; c <= 8; ++c) {
        EXPECT_EQ(g.TileShown(1, c), Tile::Flag);
    }
}

// The window at the custom rank with a field of this size.
std::map<std::string, std::string> CustomField(int columns, int rows, int mines) {
    // Columns come before rows in these arguments, while cells are named row first.
    return {{"Settings/SizeX", std::to_string(columns)},
            {"Settings/SizeY", std::to_string(rows)},
            {"Settings/KolMines", std::to_string(mines)},
            {"Settings/Rang", "3"}};
}

// The field's outermost cells: press there, move out, and the cell is closed again.
struct EdgeCase {
    std::string name;
    int columns, rows;
    // Position after size, so {8, 20, 20, 8} is a field 8 wide and 20 high with the cell at row
    // 20, column 8.
    int row, column;
    friend void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }
};

// The window is built inside the test and not in a fixture, because its size comes from the
// parameter.
class EdgeCells : public testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeCells, TakeThePressedLookAndLoseItWhenThePointerLeaves) {
    const EdgeCase c = GetParam();
    GameWindow g(CustomField(c.columns, c.rows, 10));
    // Stops the test if the settings did not take effect, since the cell would then not lie on the
    // field's edge.
    ASSERT_EQ(g.window->Field().SizeX(), c.columns);
    ASSERT_EQ(g.window->Field().SizeY(), c.rows);
    const QPoint cell = GameWindow::CellCentre(c.row, c.column);
    mouse::Send(g.client, QEvent::MouseButtonPress, cell, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(g.TileShown(c.row, c.column), Tile::OpenedEmpty);
    EXPECT_EQ(g.window->Pointer().Press().PressedRow, c.row);
    EXPECT_EQ(g.window->Pointer().Press().PressedCol, c.column);
    mouse::Send(g.client, QEvent::MouseMove, QPoint(2, 100), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(g.TileShown(c.row, c.column), Tile::Closed);
    mouse::Send(g.client, QEvent::MouseButtonRelease, QPoint(2, 100), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(g.TileShown(c.row, c.column), Tile::Closed);
    EXPECT_EQ(g.window->Field().ClosedLeft(), c.columns * c.rows);
}

// The oblong fields catch rows and columns being swapped, which 8 × 8 cannot show. The names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Corners, EdgeCells,
    testing::Values(EdgeCase{"TopLeft", 8, 8, 1, 1}, EdgeCase{"TopRight", 8, 8, 1, 8},
                    EdgeCase{"BottomLeft", 8, 8, 8, 1}, EdgeCase{"BottomRight", 8, 8, 8, 8},
                    EdgeCase{"LargestTopRight", 30, 20, 1, 30},
                    EdgeCase{"LargestBottomLeft", 30, 20, 20, 1},
                    EdgeCase{"LargestBottomRight", 30, 20, 20, 30},
                    EdgeCase{"WideBottomRight", 30, 8, 8, 30},
                    EdgeCase{"TallBottomRight", 8, 20, 20, 8}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

// Middles of the four sides: of 13 columns the seventh, of 11 rows the sixth.
INSTANTIATE_TEST_SUITE_P(
    Edges, EdgeCells,
    testing::Values(EdgeCase{"TopRow", 13, 11, 1, 7}, EdgeCase{"BottomRow", 13, 11, 11, 7},
                    EdgeCase{"LeftColumn", 13, 11, 6, 1}, EdgeCase{"RightColumn", 13, 11, 6, 13}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

// Left held on the last column of a 9-column field while a new game makes it 8 × 8:
// the remembered cell lies outside the new field, and nothing is drawn for it.
TEST(FieldShrinksUnderTheButton, NothingIsDrawnWhereTheLostColumnWas) {
    struct Case {
        const char* name;
        std::function<void(GameWindow&)> shrink;
    };
    const std::vector<Case> cases{
        {"novice_from_the_menu", [](GameWindow& g) { g.window->RankItem(0)->trigger(); }},
        {"F2_after_a_new_size",
         [](GameWindow& g) {
             // The F2 below starts a new game, which takes its size from the values written here.
             g.settings.Params.SizeX = 8;
             g.settings.Params.SizeY = 8;
             g.settings.Params.KolMines = 10;
             QTest::keyClick(g.window.get(), Qt::Key_F2);
         }},
    };
    for (const Case& c : cases) {
        // Adds the case's name to failures in this pass. A failed ASSERT leaves the whole test, so
        // the later case would not run.
        SCOPED_TRACE(c.name);
        GameWindow g(CustomField(9, 8, 10));
        // 16 pixels a column and 24 for the frame: 168 for nine columns.
        ASSERT_EQ(g.client->width(), 16 * 9 + 24) << "the window is not 9 columns wide";
        g.Load(fixture::Rows(R"(
            *.......*
            ........*
            ........*
            .........
            ........*
            ........*
            ........*
            *......**
        )"));
        // (4, 9) is the cell in the last column that will vanish; the layout above keeps it free
        // of mines.
        const QPoint lastColumn = GameWindow::CellCentre(4, 9);
        mouse::Send(g.client, QEvent::MouseButtonPress, lastColumn, Qt::LeftButton, Qt::LeftButton);
        ASSERT_EQ(g.TileShown(4, 9), Tile::OpenedEmpty);
        c.shrink(g);
        ASSERT_EQ(g.window->Field().SizeX(), 8);
        // A deep copy, taken after the new game has drawn itself, so later painting in the back
        // buffer cannot alter the reference.
        const QImage fresh = g.window->Picture().BackBuffer().copy();

        // Leaving the field would normally redraw the remembered cell as closed, and returning
        // would give it the pressed look. Column 9 is gone, so neither may touch the picture.
        for (QPoint out : {QPoint(2, 100), lastColumn}) {
            mouse::Send(g.client, QEvent::MouseMove, out, Qt::NoButton, Qt::LeftButton);
            EXPECT_EQ(g.window->Picture().BackBuffer(), fresh)
                << "drawn at (" << out.x() << ", " << out.y() << ")";
        }
        // The release still has to end the press and forget the cell, without opening anything or
        // starting the clock.
        mouse::Send(g.client, QEvent::MouseButtonRelease, lastColumn, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(g.window->Picture().BackBuffer(), fresh);
        EXPECT_EQ(g.window->Pointer().Press().PressedRow, 0);
        EXPECT_EQ(g.window->Pointer().Press().PressedCol, 0);
        EXPECT_FALSE(g.clock.Enabled());
        EXPECT_EQ(g.window->Field().ClosedLeft(), 64);
    }
}

TEST(HitTests, EdgesAreInclusiveAndCellsTakeTheCeiling) {
    GameWindow g;
    const float left = layout::kFieldLeft;
    const float top = layout::kFieldTop;
    // Distances here are in units of 240 to a cell. A cell is 16 pixels wide, so 15 units make one
    // pixel.
    const float right = left + 8 * 240;
    const float bottom = top + 8 * 240;
    struct InFieldCase {
        float x, y;
        bool inside;
    };
    // The sensitive area is one pixel smaller than the grid on each side, with its edge included.
    // The outside cases miss on one side only, so a failure points to that side.
    for (const InFieldCase c : {InFieldCase{left + 15, top + 15, true},
                                {left + 14.99f, top + 100, false},
                                {right - 15, bottom - 15, true},
                                {right - 14.99f, top + 100, false},
                                {left + 100, top + 14.99f, false},
                                {left + 100, bottom - 14.99f, false}}) {
        EXPECT_EQ(g.window->Pointer().InField(c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    // The face's position depends on the number of columns. It is a square of 360 units, 225 to
    // 585 downwards, with both ends included.
    const float face = static_cast<float>(layout::FaceX(g.window->State().Field().SizeX()));
    for (const InFieldCase c : {InFieldCase{face, 225, true},
                                {face + 360, 585, true},
                                {face - 0.5f, 300, false},
                                {face + 360.5f, 300, false},
                                {face + 10, 224.9f, false},
                                {face + 10, 585.1f, false}}) {
        EXPECT_EQ(g.window->Pointer().OnFace(c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    struct CellCase {
        float dx;
        int column;
    };
    // The results are as if the distance were rounded to whole units, then divided by 240 and
    // rounded up. 240.5 goes down to 240 and stays in column 1, while 240.6 becomes 241 and falls
    // in column 2. 1905 is 8 × 240 - 15, the last position inside the field.
    for (const CellCase c : {CellCase{15, 1},
                             {240, 1},
                             {240.4f, 1},
                             {240.5f, 1},
                             {240.6f, 2},
                             {241.5f, 2},
                             {255, 2},
                             {480, 2},
                             {481, 3},
                             {1905, 8}}) {
        // PointToCell gives row first and column second. Cells are square, so one table serves
        // both directions, with the other coordinate held inside the first cell.
        EXPECT_EQ(g.window->Pointer().PointToCell(left + c.dx, top + 100).second, c.column) << c.dx;
        EXPECT_EQ(g.window->Pointer().PointToCell(left + 100, top + c.dx).first, c.column) << c.dx;
    }
}

}  // namespace
