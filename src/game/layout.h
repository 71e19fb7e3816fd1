// SPDX-License-Identifier: GPL-3.0-or-later
// Where everything sits on the main window, in twips. S is the number of columns,
// R the number of rows.
#pragma once

#include <string_view>

#include "desktop/twips.h"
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

}  // namespace layout
