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
#include <optional>
#include <vector>

namespace game {

class Canvas {
public:
    // Makes the image this many pixels wide and high, all of one colour.
    void Clear(int widthPixels, int heightPixels, QColor colour);
    // One pixel wide, from P1 up to but not including P2.
    void Line(int x1, int y1, int x2, int y2, QColor colour);
    // One pixel wide, both corners' rows and columns included.
    void RectangleOutline(int x1, int y1, int x2, int y2, QColor colour);
    // Copies sheet rows from sourceTop over height (twips), at the sheet's full width,
    // opaque, with the top-left corner at (x, y).
    void CopyTile(const QImage& sheet, int sourceTop, int height, int x, int y);

    const QImage& Image() const { return image_; }

    // A frame shown over the image, never drawn into it: the keyboard's cursor, whose
    // removal leaves the image's own pixels on screen. The box is in pixels.
    void SetFrame(std::optional<QRect> box);
    const std::optional<QRect>& Frame() const { return frame_; }
    // The image as a screen of a whole device pixel ratio shows it: at 1 the image itself,
    // above 1 a copy in which every pixel is a ratio x ratio block. The copy is made at the
    // first call for a ratio and then kept in step by every drawing, so that a repaint is a
    // plain copy of device pixels instead of a scaling.
    const QImage& ScreenImage(int ratio) const;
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
    void Changed(const QRect& pixels);
    // Brings the screen's copy up to date over these pixels of the image.
    void Mirror(const QRect& pixels) const;

    QImage image_;
    mutable QImage screen_;
    mutable int screenRatio_ = 1;
    std::function<void(const QRegion&)> changed_;
    std::optional<QRect> frame_;
    int batchDepth_ = 0;
    std::vector<QRect> pending_;
};

}  // namespace game
