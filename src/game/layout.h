// SPDX-License-Identifier: GPL-3.0-or-later
// Where everything sits on the main window, in twips. S is the number of columns,
// R the number of rows.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "desktop/twips.h"
#include "desktop/twips_box.h"
#include "field/field_view.h"
#include "game/sheets.h"

namespace layout {

// The sheets' tiles in twips: a cell is 240 square, a digit 195 × 345, a face 360 square.
inline constexpr int kCell = twips::kPerPixel * sheets::kCellPixels;
inline constexpr int kDigitWidth = twips::kPerPixel * sheets::kDigitWidthPixels;
inline constexpr int kDigitHeight = twips::kPerPixel * sheets::kDigitHeightPixels;
inline constexpr int kFaceSize = twips::kPerPixel * sheets::kFacePixels;

inline constexpr int kFieldLeft = 180;
inline constexpr int kFieldTop = 825;
constexpr int FieldWidth(int S) {
    return kCell * S;
}
constexpr int FieldHeight(int R) {
    return kCell * R;
}

inline constexpr int kCounterTop = 240;
inline constexpr int kMinesCounterLeft = 255;
constexpr int ClockLeft(int S) {
    return kCell * S - 480;
}

inline constexpr int kFaceY = 225;
// 240·S + 345 is odd, so the face box is centred on the field to within half a pixel.
constexpr int FaceX(int S) {
    return (kCell * S + 345) / 2 - 180;
}

// Frames: left, top, width, height.
constexpr int OuterFrameWidth(int S) {
    return kCell * S + 345;
}
constexpr int OuterFrameHeight(int R) {
    return kCell * R + 990;
}
inline constexpr int kPanelLeft = 135;
inline constexpr int kPanelTop = 135;
constexpr int PanelWidth(int S) {
    return kCell * S + 75;
}
inline constexpr int kPanelHeight = 540;
inline constexpr int kCounterFrameTop = 225;
inline constexpr int kCounterFrameWidth = 600;
inline constexpr int kCounterFrameHeight = 360;
inline constexpr int kMinesFrameLeft = 240;
constexpr int ClockFrameLeft(int S) {
    return kCell * S - 495;
}
inline constexpr int kFieldFrameLeft = 135;
inline constexpr int kFieldFrameTop = 780;
constexpr int FieldFrameWidth(int S) {
    return kCell * S + 75;
}
constexpr int FieldFrameHeight(int R) {
    return kCell * R + 75;
}

// The window's outer size. The formulas allow for a fixed-border frame with a title
// bar and one menu line: 105 twips across, and 405 twips plus the menu bar down.
constexpr int WindowWidth(int S) {
    return kCell * S + 450;
}
double WindowHeight(int R, std::string_view menuBarValue);
inline constexpr int kNonClientWidth = 105;
inline constexpr int kNonClientHeight = 405;

// ---- The boxes: every place on the main window, for drawing and for hit tests ----

using twips::Box;

// The cell (row, column), 1-based, as it is painted.
constexpr Box CellBox(int row, int column) {
    return {kFieldLeft + kCell * (column - 1), kFieldTop + kCell * (row - 1), kCell, kCell};
}
constexpr Box FieldBox(int S, int R) {
    return {kFieldLeft, kFieldTop, FieldWidth(S), FieldHeight(R)};
}
// Where a point is in the field: the field less one pixel on every side.
constexpr Box FieldHitBox(int S, int R) {
    return FieldBox(S, R).Inset(twips::kPerPixel);
}
// The cell a point in the field's hit box lands on: the ceiling of its distance from the
// field's edge over 240, after rounding to the nearest twip, ties to even. The hit area
// lies one pixel right of and below the painted square.
std::pair<int16_t, int16_t> PointToCell(float x, float y);
// The painted cell under a point of whole twips: (0, 0) left of or above the field, and
// past its other edges a cell beyond the field.
std::pair<int, int> PaintedCellAt(int x, int y);

// The face's box, drawn as a dark grey outline on its edges; the face image fills its
// inside.
constexpr Box FaceBox(int S) {
    return {FaceX(S), kFaceY, kFaceSize + twips::kPerPixel, kFaceSize + twips::kPerPixel};
}
constexpr Box FaceImageBox(int S) {
    return {FaceX(S) + twips::kPerPixel, kFaceY + twips::kPerPixel, kFaceSize, kFaceSize};
}
// Where a point is on the face as a button.
constexpr Box FaceHitBox(int S) {
    return {FaceX(S), kFaceY, kFaceSize, kFaceSize};
}

// A counter's three digits, and its digit p (0 to 2, from the left).
constexpr Box CounterBox(field::CounterIndex index, int S) {
    return {index == field::CounterIndex::Mines ? kMinesCounterLeft : ClockLeft(S), kCounterTop,
            3 * kDigitWidth, kDigitHeight};
}
constexpr Box DigitBox(field::CounterIndex index, int S, int p) {
    return {CounterBox(index, S).left + kDigitWidth * p, kCounterTop, kDigitWidth, kDigitHeight};
}

// The frames, each drawn as a bevel.
constexpr Box OuterFrameBox(int S, int R) {
    return {0, 0, OuterFrameWidth(S), OuterFrameHeight(R)};
}
constexpr Box PanelBox(int S) {
    return {kPanelLeft, kPanelTop, PanelWidth(S), kPanelHeight};
}
constexpr Box CounterFrameBox(field::CounterIndex index, int S) {
    return {index == field::CounterIndex::Mines ? kMinesFrameLeft : ClockFrameLeft(S),
            kCounterFrameTop, kCounterFrameWidth, kCounterFrameHeight};
}
constexpr Box FieldFrameBox(int S, int R) {
    return {kFieldFrameLeft, kFieldFrameTop, FieldFrameWidth(S), FieldFrameHeight(R)};
}

// The client area: the whole layout, the outer frame's right and bottom lines included.
constexpr Box ClientBox(int S, int R) {
    return OuterFrameBox(S, R).WithFarEdges();
}
// The window's outer size at (0, 0), as the formulas give it in whole twips.
Box WindowBox(int S, int R, std::string_view menuBarValue);
// What a window of that outer size shows below its title bar: the outer size less the
// frame's allowance, plus the pixel that holds the outer frame's last lines.
constexpr Box BelowTitleBox(const Box& window) {
    return {0, 0, window.width - kNonClientWidth + twips::kPerPixel,
            window.height - kNonClientHeight + twips::kPerPixel};
}

}  // namespace layout
