// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Enlarging the pixel-art icon for the icon theme and the window: only by whole factors, each
// source pixel becoming a square block, so the larger sizes stay as sharp as the drawn ones.
// Used by the build's tools; the game carries their results.

#include <QImage>
#include <QString>

#include <vector>

namespace icon_scaling {

// The index of the source to enlarge to a size x size icon: the largest one whose side divides
// the size (the smallest factor keeps most of the drawing), or -1 when none does.
int PickSource(const std::vector<QImage>& sources, int size);

// The source enlarged by a whole factor, nearest neighbour.
QImage ScaleUp(const QImage& source, int factor);

// Empty when `icon` is `source` enlarged by one whole factor, each pixel a square block of the
// source pixel (fully transparent pixels match whatever their colour); otherwise what is wrong.
QString CheckBlockCopy(const QImage& icon, const QImage& source);

}  // namespace icon_scaling
