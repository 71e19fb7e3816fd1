// SPDX-License-Identifier: GPL-3.0-or-later
// A box on a window in twips, and what the windows ask of one: a point inside it, the box
// moved in, the pixels it covers.
#pragma once

#include <QRect>

#include "desktop/twips.h"

namespace twips {

struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int Right() const { return left + width; }
    constexpr int Bottom() const { return top + height; }
    constexpr int CentreX() const { return left + width / 2; }
    constexpr int CentreY() const { return top + height / 2; }
    // Every edge belongs to the box; the point is compared as delivered, unrounded.
    constexpr bool Contains(float x, float y) const {
        return x >= static_cast<float>(left) && x <= static_cast<float>(Right()) &&
               y >= static_cast<float>(top) && y <= static_cast<float>(Bottom());
    }
    // Moved in by `by` twips on every side.
    constexpr Box Inset(int by) const {
        return {left + by, top + by, width - 2 * by, height - 2 * by};
    }
    // With the pixel of its right and bottom lines, as an outline or a bevel paints them.
    constexpr Box WithFarEdges() const {
        return {left, top, width + kPerPixel, height + kPerPixel};
    }
    // The pixels: each edge on the pixel that holds it.
    QRect Pixels() const {
        return QRect(ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height));
    }
    // What QPainter::drawRect takes for an outline on exactly the box's pixels.
    QRect OutlinePixels() const { return Pixels().adjusted(0, 0, -1, -1); }
};

}  // namespace twips
