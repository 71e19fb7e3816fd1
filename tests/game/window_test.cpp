// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: layout of each rank, drawing on the back buffer, the menu and new games.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include "desktop/twips.h"
#include "game/layout.h"
#include "game/modRegistry.h"
#include "tests/support/game_window.h"

namespace {

using field::Face;
using field::Tile;
using testing_window::GameWindow;

// Bevels are drawn in these two colours. qRgb sets alpha to 255, so a pixel of the back buffer has
// to match them in full, not just nearly.
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kDarkGrey = qRgb(128, 128, 128);

// Initialised by position, so the order of the fields matters. The expected sizes follow from the
// field: client width is 16 * columns + 24 and height 16 * rows + 67, so 8 x 8 gives 152 x 195.
// The face box, 26 pixels wide, sits in the middle: (152 - 26) / 2 = 63. The clock frame starts 57
// pixels before the right edge: 152 - 57 = 95.
struct RankLayout {
    const char* name;
    int rank;
    int columns, rows, mines;
    QSize client;        // the whole layout, frame lines included
    int faceBoxLeft;     // pixels
    int clockFrameLeft;  // pixels
};

class RankLayoutTest : public testing::TestWithParam<RankLayout> {};

TEST_P(RankLayoutTest, WindowShowsTheWholeLayoutAndNothingMore) {
    const RankLayout l = GetParam();
    GameWindow g;
    g.window->ApplyRank(static_cast<int16_t>(l.rank));
    EXPECT_EQ(g.settings.Params.SizeX, l.columns);
    EXPECT_EQ(g.settings.Params.SizeY, l.rows);
    EXPECT_EQ(g.settings.Params.KolMines, l.mines);
    EXPECT_EQ(g.client->size(), l.client);
    EXPECT_EQ(g.window->Picture().BackBuffer().size(), l.client);
    const int menuBar = g.window->menuBar()->sizeHint().height();
    // The menu bar takes its height from the window, not from the client, so the window is taller
    // than the client by exactly that much and no wider.
    EXPECT_EQ(g.window->size(), l.client + QSize(0, menuBar));
    EXPECT_EQ(g.client->geometry().top(), menuBar);

    const QImage& image = g.window->Picture().BackBuffer();
    // The outer frame's last lines are the client's last column and row.
    EXPECT_EQ(image.pixel(l.client.width() - 1, 5), kDarkGrey);
    EXPECT_EQ(image.pixel(5, l.client.height() - 1), kDarkGrey);
    EXPECT_EQ(image.pixel(0, 0), kWhite);
    // Face box, clock frame and field at their pixels.
    EXPECT_EQ(twips::ToPixels(layout::FaceX(g.window->State().Field().SizeX())), l.faceBoxLeft);
    EXPECT_EQ(image.pixel(l.faceBoxLeft, 20), kDarkGrey);
    // The box is 26 pixels wide, so its last column is the left one plus 25. Rows 20 and 40 both
    // cross the box's side lines.
    EXPECT_EQ(image.pixel(l.faceBoxLeft + 25, 40), kDarkGrey);
    EXPECT_EQ(image.pixel(l.clockFrameLeft, 20), kDarkGrey);
    EXPECT_EQ(g.FaceShown(), Face::Normal);
    EXPECT_EQ(g.CounterShown(0), l.mines);
    EXPECT_EQ(g.CounterShown(1), 0);
    // Cells count from 1, row first and column second. ASSERT stops at the first wrong tile; on
    // the specialist field the loop could otherwise report 480 failures.
    for (int r = 1; r <= l.rows; ++r) {
        for (int c = 1; c <= l.columns; ++c) {
            ASSERT_EQ(g.TileShown(r, c), Tile::Closed) << r << "," << c;
        }
    }
    EXPECT_TRUE(g.window->RankItem(l.rank)->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Presets, RankLayoutTest,
                         testing::Values(RankLayout{"novice", 0, 8, 8, 10, {152, 195}, 63, 95},
                                         RankLayout{"amateur", 1, 16, 16, 40, {280, 323}, 127, 223},
                                         RankLayout{
                                             "specialist", 2, 30, 16, 99, {504, 323}, 239, 447}),
                         [](const auto& info) { return std::string(info.param.name); });

// Positions are in twips, 15 to a pixel. Every further column moves the face by half a cell, 120
// twips: 952 + 120 * (16 - 8) = 1912. 952 / 15 is 63.47, which ToPixels turns into the 63 that the
// novice layout expects.
TEST(Layout, FacePositionForEachWidth) {
    EXPECT_EQ(layout::FaceX(8), 952);
    EXPECT_EQ(layout::FaceX(16), 1912);
    EXPECT_EQ(layout::FaceX(30), 3592);
}

// The metric is text holding a negative number of twips, and its size is added to the height: for
// "-270" and 8 rows, 1395 + 270 + 240 * 8 = 3585. Empty or unreadable text counts as zero instead
// of failing. A row is 240 twips, 16 pixels.
TEST(Layout, WindowHeightAddsTheMenuBarMetric) {
    struct Case {
        const char* value;
        int rows;
        double height;
    };
    for (const Case c : {Case{"-270", 8, 1665 + 240 * 8}, Case{"", 8, 1395 + 240 * 8},
                         Case{"-270", 20, 1665 + 240 * 20}, Case{"junk", 16, 1395 + 240 * 16}}) {
        EXPECT_EQ(layout::WindowHeight(c.rows, c.value), c.height) << c.value;
    }
}

// The registry gets the menu bar's height in pixels from the function passed in and answers in
// negative twips: 19 * 15 = 285, hence "-285", the form WindowHeight takes. The other three
// queries differ from the first in one argument apiece (value name, root key, path), and a
// mismatch in any of them gives an empty string.
TEST(Registry, AnswersTheMenuBarHeightAndNothingElse) {
    const modRegistry::Registry registry([] { return 19; });
    EXPECT_EQ(registry.QueryRegString(modRegistry::HKEY_CURRENT_USER,
                                      "Control Panel\\Desktop\\WindowMetrics", "MenuHeight"),
              "-285");
    EXPECT_EQ(registry.QueryRegString(modRegistry::HKEY_CURRENT_USER,
                                      "Control Panel\\Desktop\\WindowMetrics", "MenuWidth"),
              "");
    EXPECT_EQ(
        registry.QueryRegString(0x80000002u, "Control Panel\\Desktop\\WindowMetrics", "MenuHeight"),
        "");
    EXPECT_EQ(registry.QueryRegString(modRegistry::HKEY_CURRENT_USER, "Software", "MenuHeight"),
              "");
}

TEST(Window, IsCentredOnTheScreenAtEveryNewGame) {
    GameWindow g;
    const QRect screen = g.window->screen()->geometry();
    // The frame is read again at every call, because a new rank changes the window's size.
    auto expectCentred = [&] {
        const QRect frame = g.window->frameGeometry();
        // Half of the screen and half of the frame are taken in whole twips, and their difference
        // is cut to whole pixels. A screen 800 wide and a frame 152 wide give (6000 - 1140) / 15 =
        // 324. Keep this order of divisions, since odd sizes lose their fractions at these steps.
        EXPECT_EQ(frame.left(), (screen.width() * 15 / 2 - frame.width() * 15 / 2) / 15);
        EXPECT_EQ(frame.top(), (screen.height() * 15 / 2 - frame.height() * 15 / 2) / 15);
    };
    expectCentred();
    // Moved off centre first, otherwise the check after F2 would pass even if a new game left the
    // window where it was.
    g.window->move(10, 10);
    QTest::keyClick(g.window.get(), Qt::Key_F2);
    expectCentred();
    g.window->ApplyRank(1);
    expectCentred();
}

// Each bevel case draws on a cleared buffer; the picture lists what each pixel shows:
// 'w' white, 'g' dark grey, '.' untouched.
TEST(DrawBevel, PaintsItsRingsPixelByPixel) {
    // Positions and sizes are in twips, and both end lines belong to the bevel: x 15 and width 60
    // cover pixels 1 to 5, y 15 and height 45 cover pixels 1 to 4. The light and dark lines leave
    // the top-right and bottom-left corner of a ring unpainted, which the pictures show as dots.
    struct Case {
        const char* name;
        int x, y, width, height, rings, style;
        std::vector<std::string> pixels;  // from (x/15 - 1, y/15 - 1), one pixel margin
    };
    // Two rings lie one inside the other, the inner one pixel in on every side and with its own
    // two open corners. A ring count of zero or below paints nothing, and a style outside the enum
    // is drawn as raised.
    const std::vector<Case> cases{
        {"raised_one_ring",
         15,
         15,
         60,
         45,
         1,
         0,
         {"......", ".wwww.", ".w...g", ".w...g", "..gggg", "......"}},
        {"sunken_one_ring",
         15,
         15,
         60,
         45,
         1,
         1,
         {"......", ".gggg.", ".g...w", ".g...w", "..wwww", "......"}},
        {"style_outside_range_is_raised",
         15,
         15,
         60,
         45,
         1,
         5,
         {"......", ".wwww.", ".w...g", ".w...g", "..gggg", "......"}},
        {"two_rings",
         15,
         15,
         90,
         75,
         2,
         0,
         {".........", ".wwwwww..", ".wwwww.g.", ".ww...gg.", ".ww...gg.", ".w.ggggg.", "..gggggg.",
          "........."}},
        {"no_rings",
         15,
         15,
         60,
         45,
         0,
         0,
         {"......", "......", "......", "......", "......", "......"}},
        {"negative_rings",
         15,
         15,
         60,
         45,
         -1,
         1,
         {"......", "......", "......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameWindow g;
        // Untouched pixels are compared with this picture and not with a fixed colour, so whatever
        // the new window has already drawn there does not matter. Qt shares the pixels until one
        // side is written, so the bevel does not show up here.
        const QImage before = g.window->Picture().BackBuffer();
        g.window->Picture().DrawBevel(c.x, c.y, c.width, c.height, static_cast<int16_t>(c.rings),
                                      static_cast<game::BevelStyle>(c.style));
        const QImage& after = g.window->Picture().BackBuffer();
        for (size_t row = 0; row < c.pixels.size(); ++row) {
            for (size_t col = 0; col < c.pixels[row].size(); ++col) {
                // The picture starts one pixel left of and above the bevel. With x and y at 15
                // this is 15 / 15 - 1 = 0, so the picture's columns and rows are the buffer's own.
                const int px = c.x / 15 - 1 + static_cast<int>(col);
                const int py = c.y / 15 - 1 + static_cast<int>(row);
                const char want = c.pixels[row][col];
                const QRgb got = after.pixel(px, py);
                if (want == 'w') {
                    EXPECT_EQ(got, kWhite) << px << "," << py;
                } else if (want == 'g') {
                    EXPECT_EQ(got, kDarkGrey) << px << "," << py;
                } else {
                    EXPECT_EQ(got, before.pixel(px, py)) << px << "," << py;
                }
            }
        }
    }
}

TEST(DrawBevel, CounterFrameEnclosesExactlyThreeDigits) {
    GameWindow g;
    g.window->Picture().DrawBevel(240, 225, 600, 360, 1, game::BevelStyle::Sunken);
    const QImage& image = g.window->Picture().BackBuffer();
    // 41 x 25 pixels from (16, 15); the inside, 39 x 23 from (17, 16), is the digits.
    EXPECT_EQ(image.pixel(16, 15), kDarkGrey);
    EXPECT_EQ(image.pixel(55, 15), kDarkGrey);
    EXPECT_NE(image.pixel(56, 15), kWhite) << "top-right corner stays unpainted";
    EXPECT_EQ(image.pixel(56, 16), kWhite);
    EXPECT_EQ(image.pixel(56, 39), kWhite);
    EXPECT_EQ(image.pixel(17, 39), kWhite);
    EXPECT_EQ(image.pixel(16, 38), kDarkGrey);
    EXPECT_EQ(twips::ToPixels(layout::kMinesCounterLeft), 17);
    EXPECT_EQ(twips::ToPixels(layout::kCounterTop), 16);
    // The digits start at 17 and three of them take 39 pixels, so the first column after them is
    // 17 + 39 = 56, where the frame's right line stands.
    EXPECT_EQ(twips::ToPixels(layout::kMinesCounterLeft + 3 * layout::kDigitWidth), 56);
}

TEST(ShowCounter, ShowsThreeDigitsAndIgnoresAThousand) {
    struct Case {
        int index, value, shown, stored;
    };
    // An ignored value leaves what a new window has. The cases of 1000 and more therefore use the
    // clock, which starts at 0; the mines counter starts at 10.
    for (const Case c : {Case{0, 7, 7, 7}, Case{0, 0, 0, 0}, Case{1, 999, 999, 999},
                         Case{0, 551, 551, 551}, Case{1, 1000, 0, 0}, Case{1, 32000, 0, 0}}) {
        GameWindow g;
        const auto index = static_cast<field::CounterIndex>(c.index);
        g.window->Field().ShowCounter(index, static_cast<int16_t>(c.value));
        EXPECT_EQ(g.CounterShown(c.index), c.shown) << c.value;
        EXPECT_EQ(g.window->State().Counters().Value(index), c.stored) << c.value;
    }
}

TEST(ShowCounter, AThousandAfter999ChangesNothing) {
    GameWindow g;
    g.window->Field().ShowCounter(field::CounterIndex::Clock, 999);
    // A deep copy, so that later drawing in the window's buffer cannot change the picture it is
    // compared with.
    const QImage before = g.window->Picture().BackBuffer().copy();
    g.window->Field().ShowCounter(field::CounterIndex::Clock, 1000);
    EXPECT_EQ(g.window->Picture().BackBuffer(), before);
    EXPECT_EQ(g.window->State().Counters().Seconds(), 999);
}

TEST(ShowFace, StoresAndRedrawsEveryTime) {
    GameWindow g;
    // Normal comes twice in a row, so showing the face that is already there is covered too.
    for (Face face :
         {Face::Pressed, Face::Won, Face::Lost, Face::Surprised, Face::Normal, Face::Normal}) {
        g.window->Field().ShowFace(face);
        EXPECT_EQ(g.window->State().FaceState(), face);
        EXPECT_EQ(g.FaceShown(), face);
    }
    // A dark grey frame of 26 x 26 pixels around the face.
    const QImage& image = g.window->Picture().BackBuffer();
    const int left = twips::ToPixels(layout::FaceX(g.window->State().Field().SizeX()));
    const int top = twips::ToPixels(layout::kFaceY);
    // Steps 0 to 25 take in all four corners: unlike a bevel, this frame is closed.
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(image.pixel(left + i, top), kDarkGrey);
        EXPECT_EQ(image.pixel(left + i, top + 25), kDarkGrey);
        EXPECT_EQ(image.pixel(left, top + i), kDarkGrey);
        EXPECT_EQ(image.pixel(left + 25, top + i), kDarkGrey);
    }
}

// DrawCell changes the picture alone. After sixteen tiles drawn over one cell, its cover is still
// Closed, and the neighbours to the left and above show that a tile stays inside its own 16 x 16
// pixels.
TEST(DrawCell, PaintsTheTileAndLeavesTheCellsState) {
    GameWindow g;
    for (int16_t code = 0; code < 16; ++code) {
        const auto tile = static_cast<Tile>(code);
        g.window->Picture().DrawCell(3, 5, tile);
        EXPECT_EQ(g.TileShown(3, 5), tile);
    }
    EXPECT_EQ(g.window->Field().Cover()(3, 5), field::CoverState::Closed);
    EXPECT_EQ(g.TileShown(3, 4), Tile::Closed);
    EXPECT_EQ(g.TileShown(2, 5), Tile::Closed);
}

TEST(Menu, HasTheWholeTreeWithAccessKeysAndShortcut) {
    GameWindow g;
    const QList<QAction*> top = g.window->menuBar()->actions();
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), "&Игра");
    EXPECT_EQ(top[1]->text(), "О...");
    QStringList items;
    for (QAction* a : top[0]->menu()->actions()) {
        items << (a->isSeparator() ? "-" : a->text());
    }
    EXPECT_EQ(items, (QStringList{"Новая &игра", "-", "Н&овичок", "&Любитель", "С&пециалист",
                                  "&Другой...", "-", "По&бедители...", "-", "В&ыход"}));
    EXPECT_EQ(g.window->NewGameItem()->shortcut(), QKeySequence(Qt::Key_F2));
    // The four rank items are the three presets and the custom one. A bool adds 0 or 1, so the sum
    // is the number of check marks, and it has to be one.
    int checked = 0;
    for (int i = 0; i < 4; ++i) {
        checked += g.window->RankItem(i)->isChecked();
    }
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(g.window->RankItem(0)->isChecked());
}

TEST(Menu, RankItemsSetThePresetAndMoveTheCheckMark) {
    GameWindow g;
    g.window->RankItem(2)->trigger();
    EXPECT_EQ(g.settings.Params.Rang, 2);
    EXPECT_EQ(g.settings.Params.SizeX, 30);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g.window->RankItem(i)->isChecked(), i == 2) << i;
    }
    // The checked rank again: still checked, and a new game all the same.
    g.window->Field().CycleMark(1, 1);
    g.window->RankItem(2)->trigger();
    EXPECT_TRUE(g.window->RankItem(2)->isChecked());
    EXPECT_EQ(g.window->Field().Cover()(1, 1), field::CoverState::Closed);
    EXPECT_EQ(g.CounterShown(0), 99);
}

// Everything a new game resets is first moved away from its starting value, so that no check
// passes merely because the window was new. The expected numbers are the novice ones: 10 mines and
// 8 * 8 = 64 closed cells.
TEST(NewGame, ResetsTheGameAndStopsTheClock) {
    GameWindow g;
    g.clock.SetEnabled(true);
    g.window->Field().ShowCounter(field::CounterIndex::Clock, 57);
    g.window->Field().CycleMark(2, 2);
    g.window->Field().ShowFace(field::Face::Lost);
    g.window->NewGame();
    EXPECT_FALSE(g.clock.Enabled());
    EXPECT_EQ(g.CounterShown(1), 0);
    EXPECT_EQ(g.CounterShown(0), 10);
    EXPECT_EQ(g.FaceShown(), Face::Normal);
    EXPECT_EQ(g.window->Field().ClosedLeft(), 64);
    EXPECT_FALSE(g.window->Field().GameOver());
    EXPECT_EQ(g.TileShown(2, 2), Tile::Closed);
    int mines = 0;
    for (int r = 1; r <= 8; ++r) {
        for (int c = 1; c <= 8; ++c) {
            mines += g.window->Field().Content()(r, c) == field::kMine;
        }
    }
    EXPECT_EQ(mines, 10);
}

TEST(Load, StoredRankDecidesTheField) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> stored;
        int columns, rows, mines, checked;
    };
    // Numbers are stored with a leading space. Ranks 0 to 2 take their size and mines from the
    // preset, whatever the store says: rank 1 with a stored 20 x 20 and 50 mines still gives 16 x
    // 16 and 40. Rank 3 keeps the stored values, and an empty store means novice.
    const std::vector<Case> cases{
        {"empty_store", {}, 8, 8, 10, 0},
        {"preset_replaces_stored_size",
         {{"Settings/Rang", " 1"},
          {"Settings/SizeX", " 20"},
          {"Settings/SizeY", " 20"},
          {"Settings/KolMines", " 50"}},
         16,
         16,
         40,
         1},
        {"custom_keeps_stored_size",
         {{"Settings/Rang", " 3"},
          {"Settings/SizeX", " 25"},
          {"Settings/SizeY", " 12"},
          {"Settings/KolMines", " 60"}},
         25,
         12,
         60,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameWindow g(c.stored);
        EXPECT_EQ(g.settings.Params.SizeX, c.columns);
        EXPECT_EQ(g.settings.Params.SizeY, c.rows);
        EXPECT_EQ(g.settings.Params.KolMines, c.mines);
        // The layout formula holds for custom fields as well: 25 x 12 gives 424 x 259.
        EXPECT_EQ(g.client->size(), QSize(16 * c.columns + 24, 16 * c.rows + 67));
        EXPECT_EQ(g.CounterShown(0), c.mines);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(g.window->RankItem(i)->isChecked(), i == c.checked) << i;
        }
        EXPECT_EQ(g.store.writes, 0) << "loading writes nothing";
    }
}

TEST(Unload, ClosingWritesAllTenValuesOnce) {
    // The stored width of 20 does not survive loading, since rank 1 sets 16, and closing writes
    // that 16 back.
    GameWindow g({{"Settings/Rang", " 1"}, {"Settings/SizeX", " 20"}});
    // A record is its time, then its name. The spaces around the name have to come back unchanged,
    // while the time gains the leading space of a stored number.
    g.settings.Records[2] = {57, " Анна "};
    g.window->ExitItem()->trigger();
    EXPECT_FALSE(g.window->isVisible());
    EXPECT_EQ(g.store.writes, 10);
    EXPECT_EQ(g.store.values["Settings/SizeX"], " 16");
    EXPECT_EQ(g.store.values["Settings/SizeY"], " 16");
    EXPECT_EQ(g.store.values["Settings/KolMines"], " 40");
    EXPECT_EQ(g.store.values["Settings/Rang"], " 1");
    EXPECT_EQ(g.store.values["Records/Name2"], " Анна ");
    EXPECT_EQ(g.store.values["Records/Time2"], " 57");
    EXPECT_EQ(g.store.values["Records/Time0"], " 999");
    // The exit item has already closed the window, so this second close must not save again.
    g.window->close();
    EXPECT_EQ(g.store.writes, 10) << "a second close writes nothing more";
}

}  // namespace
