// SPDX-License-Identifier: GPL-3.0-or-later
// The cell tiles as the player sees them, pixel by pixel, read from the sheet built into the
// program.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <string>
#include <vector>

#include "game/baked_pictures.h"
#include "game/sheets.h"

namespace {

constexpr int kCell = sheets::kCellPixels;

QRgb Colour(char c) {
    switch (c) {
        case 'g':
            return qRgb(192, 192, 192);
        case 'k':
            return qRgb(0, 0, 0);
        case 'r':
            return qRgb(255, 0, 0);
        default:
            ADD_FAILURE() << "no colour for '" << c << "' in a picture";
            return qRgb(1, 2, 3);
    }
}

char Letter(QRgb c) {
    for (char letter : {'g', 'k', 'r'}) {
        if (Colour(letter) == c) {
            return letter;
        }
    }
    return '?';
}

struct TileCase {
    const char* name;
    int tile;
    std::vector<std::string> picture;  // g light grey, k black, r red
};

void PrintTo(const TileCase& c, std::ostream* os) {
    *os << c.name;
}

class CellSheet : public testing::TestWithParam<TileCase> {};

TEST_P(CellSheet, TileIsDrawnAsPictured) {
    const TileCase& c = GetParam();
    const QImage sheet = game::Sheet(101);
    ASSERT_EQ(sheet.size(), QSize(kCell, sheets::kTileCount * kCell));
    ASSERT_EQ(c.picture.size(), static_cast<size_t>(kCell));
    std::vector<std::string> shown;
    for (int y = 0; y < kCell; ++y) {
        std::string row;
        for (int x = 0; x < kCell; ++x) {
            row += Letter(sheet.pixel(x, c.tile * kCell + y));
        }
        shown.push_back(row);
    }
    // Row by row, so that a failure shows the whole picture as it is.
    std::string want, got;
    for (int y = 0; y < kCell; ++y) {
        want += c.picture[y] + "\n";
        got += shown[y] + "\n";
    }
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, CellSheet,
    testing::Values(
        // A flag on a cell without a mine, shown at a loss: the red cross alone on the opened
        // look. A mine under the cross would tell the player a mine was there.
        TileCase{"wrong_flag",
                 4,
                 {
                     "gggggggggggggggg",
                     "gggggggggggggggk",
                     "grrgggggggggrrgg",
                     "ggrrgggggggrrggk",
                     "gggrrgggggrrgggg",
                     "ggggrrgggrrggggk",
                     "gggggrrgrrgggggg",
                     "ggggggrrrggggggk",
                     "ggggggrrrggggggg",
                     "gggggrrgrrgggggk",
                     "ggggrrgggrrggggg",
                     "gggrrgggggrrgggk",
                     "ggrrgggggggrrggg",
                     "gggggggggggggggk",
                     "gggggggggggggggg",
                     "gkgkgkgkgkgkgkgk",
                 }},
        // The opened look the cross is drawn on: light grey with the dotted grid edges.
        TileCase{"opened_empty",
                 15,
                 {
                     "gggggggggggggggg",
                     "gggggggggggggggk",
                     "gggggggggggggggg",
                     "gggggggggggggggk",
                     "gggggggggggggggg",
                     "gggggggggggggggk",
                     "gggggggggggggggg",
                     "gggggggggggggggk",
                     "gggggggggggggggg",
                     "gggggggggggggggk",
                     "gggggggggggggggg",
                     "gggggggggggggggk",
                     "gggggggggggggggg",
                     "gggggggggggggggk",
                     "gggggggggggggggg",
                     "gkgkgkgkgkgkgkgk",
                 }}),
    [](const testing::TestParamInfo<TileCase>& info) { return std::string(info.param.name); });

}  // namespace
