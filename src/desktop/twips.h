// SPDX-License-Identifier: GPL-3.0-or-later
// Every position on the windows is in twips, 15 to the pixel.
#pragma once

namespace twips {

inline constexpr int kPerPixel = 15;

// The pixel that holds a position: positions between pixels belong to the pixel on
// their left or above (the face box at 952 twips lies on pixel 63).
constexpr int ToPixels(int twips) {
    return twips >= 0 ? twips / kPerPixel : -((-twips + kPerPixel - 1) / kPerPixel);
}

constexpr float FromPixels(double pixels) {
    return static_cast<float>(pixels * kPerPixel);
}

}  // namespace twips
