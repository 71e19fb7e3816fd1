// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/sprite_probe.h"

#include <cstring>

#include "desktop/twips.h"
#include "game/layout.h"
#include "game/sheets.h"

namespace sprite_probe {

using sheets::DigitRow;
using sheets::kCellPixels;
using sheets::kDigitHeightPixels;
using sheets::kDigitWidthPixels;
using sheets::kFacePixels;

QPoint CellOrigin(int row, int column) {
    return layout::CellBox(row, column).Pixels().topLeft();
}

bool SameBlock(const QImage& image, QPoint at, const QImage& sheet, int sheetTop, int height) {
    const int width = sheet.width();
    // A block that reaches outside either image counts as no match, which also keeps the row
    // pointers below within the pixel data.
    if (at.x() < 0 || at.y() < 0 || at.x() + width > image.width() ||
        at.y() + height > image.height() || sheetTop < 0 || sheetTop + height > sheet.height()) {
        return false;
    }
    for (int dy = 0; dy < height; ++dy) {
        const auto* shown =
            reinterpret_cast<const QRgb*>(image.constScanLine(at.y() + dy)) + at.x();
        const auto* tile = reinterpret_cast<const QRgb*>(sheet.constScanLine(sheetTop + dy));
        // Compares one row at a time, since the image may be wider than the sheet. All 32 bits of
        // a pixel count, so a differing top byte is a mismatch even where the colours agree.
        if (std::memcmp(shown, tile, sizeof(QRgb) * static_cast<size_t>(width)) != 0) {
            return false;
        }
    }
    return true;
}

bool CellShows(const QImage& image, const QImage& cells, int row, int column, int tile) {
    // Tiles are stacked downwards in the sheet: tile 2 starts at row 2 * kCellPixels.
    return SameBlock(image, CellOrigin(row, column), cells, kCellPixels * tile, kCellPixels);
}

int TileShown(const QImage& image, const QImage& cells, int row, int column) {
    // Tries tiles in ascending order, so the lowest number wins if two look the same.
    for (int tile = 0; tile < sheets::kTileCount; ++tile) {
        if (CellShows(image, cells, row, column, tile)) {
            return tile;
        }
    }
    return -1;
}

bool CounterShows(const QImage& image, const QImage& digits, QPoint firstDigit, int value) {
    // With `value` in 0..999, the -1 of an unreadable counter can't pass for a match.
    return CounterShown(image, digits, firstDigit) == value;
}

int DigitShown(const QImage& image, const QImage& digits, QPoint at) {
    for (int d = 0; d <= 9; ++d) {
        if (SameBlock(image, at, digits, kDigitHeightPixels * DigitRow(d), kDigitHeightPixels)) {
            return d;
        }
    }
    return -1;
}

int CounterShown(const QImage& image, const QImage& digits, QPoint firstDigit) {
    int value = 0;
    for (int p = 0; p < 3; ++p) {
        const int digit = DigitShown(image, digits, firstDigit + QPoint(kDigitWidthPixels * p, 0));
        // One unreadable digit voids the whole number, so no partial value is returned.
        if (digit < 0) {
            return -1;
        }
        // The leftmost digit weighs most: 0, 4, 2 gives 0, then 4, then 42.
        value = value * 10 + digit;
    }
    return value;
}

int FaceShown(const QImage& image, const QImage& faces, QPoint at) {
    for (int face = 0; face < sheets::kFaceCount; ++face) {
        // Needs an exact match of the whole square face, with `at` as its top-left pixel.
        if (SameBlock(image, at, faces, kFacePixels * face, kFacePixels)) {
            return face;
        }
    }
    return -1;
}

}  // namespace sprite_probe
