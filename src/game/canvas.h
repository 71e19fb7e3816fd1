// SPDX-License-Identifier: GPL-3.0-or-later
// The window's persistent image: one pixel per 15 twips, drawn on in twips. Every
// operation reports the pixels it changed, so only those are repainted on screen; inside
// a batch they are gathered and reported together when it ends.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <functional>
#include <vector>

namespace game {

class Canvas {
public:
    void Resize(int widthPixels, int heightPixels);
    void Clear(QColor colour);
    // One pixel wide, from P1 up to but not including P2.
    void Line(int x1, int y1, int x2, int y2, QColor colour);
    // One pixel wide, both corners' rows and columns included.
    void RectangleOutline(int x1, int y1, int x2, int y2, QColor colour);
    // Copies sheet rows from sourceTop over height (twips), at the sheet's full width,
    // opaque, with the top-left corner at (x, y).
    void CopyTile(const QImage& sheet, int sourceTop, int height, int x, int y);

    const QImage& Image() const { return image_; }
    void SetChangedHandler(std::function<void(const QRegion&)> handler) {
        changed_ = std::move(handler);
    }

    // Holds the changed pixels back until the outermost batch ends, then reports them
    // at once: one event's drawing reaches Qt as one region.
    class Batch {
    public:
        explicit Batch(Canvas& canvas) : canvas_(canvas) { ++canvas_.batchDepth_; }
        ~Batch() {
            if (--canvas_.batchDepth_ == 0) {
                canvas_.Flush();
            }
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Canvas& canvas_;
    };
    // Reports what was held back so far; for a batch that hands control away (a modal
    // dialog) before it ends.
    void Flush();

private:
    void Plot(int x, int y, QRgb colour);
    void Changed(const QRect& pixels);

    QImage image_;
    std::function<void(const QRegion&)> changed_;
    int batchDepth_ = 0;
    std::vector<QRect> pending_;
};

}  // namespace game
