// SPDX-License-Identifier: GPL-3.0-or-later
// Facts of the three sprite sheets: each one column of equal tiles, top to bottom.
#pragma once

namespace sheets {

// Sheet 101: sixteen cell tiles, 16 pixels square.
inline constexpr int kCellPixels = 16;
inline constexpr int kTileCount = 16;
// Sheet 102: twelve digit rows of 13 × 23 pixels; row 0 is the minus sign, row 1 blank.
inline constexpr int kDigitWidthPixels = 13;
inline constexpr int kDigitHeightPixels = 23;
inline constexpr int kDigitRows = 12;
inline constexpr int kMinusRow = 0;
constexpr int DigitRow(int digit) {
    return 11 - digit;
}
// Sheet 103: five faces, 24 pixels square.
inline constexpr int kFacePixels = 24;
inline constexpr int kFaceCount = 5;

}  // namespace sheets
