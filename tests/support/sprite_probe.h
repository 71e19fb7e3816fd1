// SPDX-License-Identifier: GPL-3.0-or-later
// Reads what an image of the client area shows, tile by tile, against the sprite sheets.
// Positions are the client's pixels at a device pixel ratio of 1.
#pragma once

#include <QImage>
#include <QPoint>

namespace sprite_probe {

// Top-left pixel of the cell at (row, column).
QPoint CellOrigin(int row, int column);

// Whether the image holds, at `at`, the sheet's full-width tile that starts at row `sheetTop`
// and is `height` rows high. Both images must be 32-bit RGB.
bool SameBlock(const QImage& image, QPoint at, const QImage& sheet, int sheetTop, int height);

bool CellShows(const QImage& image, const QImage& cells, int row, int column, int tile);
// The cell tile shown at (row, column), or -1 if none matches.
int TileShown(const QImage& image, const QImage& cells, int row, int column);

// The digit shown with its top-left pixel at `at`, or -1 if it matches no digit row.
int DigitShown(const QImage& image, const QImage& digits, QPoint at);
// Whether the three digits from `firstDigit` show the value (0..999).
bool CounterShows(const QImage& image, const QImage& digits, QPoint firstDigit, int value);
// The number the three digits show, or -1 if a digit matches no digit row.
int CounterShown(const QImage& image, const QImage& digits, QPoint firstDigit);

// The face shown with its top-left pixel at `at`, or -1.
int FaceShown(const QImage& image, const QImage& faces, QPoint at);

}  // namespace sprite_probe
