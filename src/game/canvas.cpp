// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "desktop/twips.h"

namespace game {

void Canvas::Resize(int widthPixels, int heightPixels) {
    if (image_.width() != widthPixels || image_.height() != heightPixels) {
        image_ = QImage(widthPixels, heightPixels, QImage::Format_RGB32);
        image_.fill(Qt::black);
    }
}

void Canvas::Clear(QColor colour) {
    image_.fill(colour);
    Changed(image_.rect());
}

void Canvas::Plot(int x, int y, QRgb colour) {
    if (x >= 0 && y >= 0 && x < image_.width() && y < image_.height()) {
        reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = colour;
    }
}

void Canvas::Line(int x1, int y1, int x2, int y2, QColor colour) {
    int px = twips::ToPixels(x1);
    int py = twips::ToPixels(y1);
    const int ex = twips::ToPixels(x2);
    const int ey = twips::ToPixels(y2);
    const QRgb rgb = colour.rgb();
    const int dx = std::abs(ex - px);
    const int dy = -std::abs(ey - py);
    const int sx = px < ex ? 1 : -1;
    const int sy = py < ey ? 1 : -1;
    const QRect touched = QRect(QPoint(px, py), QPoint(ex, ey)).normalized();
    int error = dx + dy;
    while (px != ex || py != ey) {
        Plot(px, py, rgb);
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            px += sx;
        }
        if (e2 <= dx) {
            error += dx;
            py += sy;
        }
    }
    Changed(touched);
}

void Canvas::RectangleOutline(int x1, int y1, int x2, int y2, QColor colour) {
    const QRect r = QRect(QPoint(twips::ToPixels(x1), twips::ToPixels(y1)),
                          QPoint(twips::ToPixels(x2), twips::ToPixels(y2)))
                        .normalized();
    const QRgb rgb = colour.rgb();
    for (int x = r.left(); x <= r.right(); ++x) {
        Plot(x, r.top(), rgb);
        Plot(x, r.bottom(), rgb);
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        Plot(r.left(), y, rgb);
        Plot(r.right(), y, rgb);
    }
    Changed(r);
}

void Canvas::CopyTile(const QImage& sheet, int sourceTop, int height, int x, int y) {
    const int top = twips::ToPixels(sourceTop);
    const int rows = twips::ToPixels(height);
    const int dx = twips::ToPixels(x);
    const int dy = twips::ToPixels(y);
    const QRect target = QRect(dx, dy, sheet.width(), rows) & image_.rect();
    if (target.isEmpty() || top < 0 || top + rows > sheet.height()) {
        return;
    }
    const int skip = target.left() - dx;
    // One detach for the whole copy, not one a row.
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    for (int row = target.top(); row <= target.bottom(); ++row) {
        const auto* from =
            reinterpret_cast<const QRgb*>(sheet.constScanLine(top + row - dy)) + skip;
        auto* to = reinterpret_cast<QRgb*>(bits + row * stride) + target.left();
        std::memcpy(to, from, sizeof(QRgb) * static_cast<size_t>(target.width()));
    }
    Changed(target);
}

void Canvas::Changed(const QRect& pixels) {
    if (batchDepth_ > 0) {
        pending_.push_back(pixels);
    } else if (changed_) {
        changed_(QRegion(pixels));
    }
}

void Canvas::Flush() {
    if (pending_.empty()) {
        return;
    }
    // A flood opens cells row by row: rectangles side by side on one band are joined
    // first, so that the region is built from a few long ones instead of hundreds.
    std::sort(pending_.begin(), pending_.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top()         ? a.top() < b.top()
               : a.height() != b.height() ? a.height() < b.height()
                                          : a.left() < b.left();
    });
    QRegion region;
    QRect run = pending_.front();
    for (size_t i = 1; i < pending_.size(); ++i) {
        const QRect& next = pending_[i];
        if (next.top() == run.top() && next.height() == run.height() &&
            next.left() <= run.right() + 1) {
            run.setRight(std::max(run.right(), next.right()));
        } else {
            region += run;
            run = next;
        }
    }
    region += run;
    pending_.clear();
    if (changed_) {
        changed_(region);
    }
}

}  // namespace game
