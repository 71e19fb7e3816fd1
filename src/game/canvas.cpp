// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/canvas.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "desktop/twips.h"

namespace game {

namespace {

// Writes pixels of one image; the image is detached once, not at every pixel.
class Pixels {
public:
    // The pointer comes from bits(), which gives the image its own pixels first if they are
    // shared. It stays good only until the image is replaced or detached again, so a Pixels lives
    // no longer than one drawing.
    explicit Pixels(QImage& image)
        : bits_(image.bits()),
          stride_(image.bytesPerLine()),
          width_(image.width()),
          height_(image.height()) {}
    // Points outside the image are dropped, so callers may pass lines and boxes that reach over
    // the edge.
    void Plot(int x, int y, QRgb colour) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) {
            reinterpret_cast<QRgb*>(bits_ + y * stride_)[x] = colour;
        }
    }

private:
    uchar* bits_;
    // In bytes, so the row offset is added before the cast to QRgb.
    qsizetype stride_;
    int width_;
    int height_;
};

}  // namespace

// An image of the same size is reused and only refilled. On a new size the screen's copy must be
// remade too, because Mirror finds its rows and columns from the image's own.
void Canvas::Clear(int widthPixels, int heightPixels, QColor colour) {
    if (image_.width() != widthPixels || image_.height() != heightPixels) {
        // Filled once, below: a new image's pages are written for the first time there.
        image_ = QImage(widthPixels, heightPixels, QImage::Format_RGB32);
        if (screenRatio_ > 1) {
            screen_ = QImage(widthPixels * screenRatio_, heightPixels * screenRatio_,
                             QImage::Format_RGB32);
        }
    }
    image_.fill(colour);
    // Flush looks for exactly this rectangle to recognise a clear.
    Changed(image_.rect());
}

void Canvas::Line(int x1, int y1, int x2, int y2, QColor colour) {
    int px = twips::ToPixels(x1);
    int py = twips::ToPixels(y1);
    const int ex = twips::ToPixels(x2);
    const int ey = twips::ToPixels(y2);
    const QRgb rgb = colour.rgb();
    const int dx = std::abs(ex - px);
    // Kept negative, so that a single error term serves both directions of step in the loop below.
    const int dy = -std::abs(ey - py);
    const int sx = px < ex ? 1 : -1;
    const int sy = py < ey ? 1 : -1;
    const QRect touched = QRect(QPoint(px, py), QPoint(ex, ey)).normalized();
    // True when exactly one coordinate agrees. From column 2 to column 6 on one row, columns 2 to
    // 5 are filled. A line of no length fails the test, and the loop below then paints nothing.
    if ((px == ex) != (py == ey)) {
        // A row or a column, as every line of a frame is: filled straight, end excluded.
        const QRect painted =
            QRect(QPoint(px, py), QPoint(px == ex ? ex : ex - sx, py == ey ? ey : ey - sy))
                .normalized() &
            image_.rect();
        if (!painted.isEmpty()) {
            uchar* const bits = image_.bits();
            const qsizetype stride = image_.bytesPerLine();
            for (int y = painted.top(); y <= painted.bottom(); ++y) {
                std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride) + painted.left(),
                            painted.width(), rgb);
            }
        }
        Changed(touched);
        return;
    }
    Pixels pixels(image_);
    int error = dx + dy;
    // From (0, 0) to (3, 1) the error starts at 3 - 1 = 2, and the pixels painted are (0, 0), (1,
    // 0) and (2, 1). Both tests use e2 as taken before either step, so one pass can move
    // diagonally.
    while (px != ex || py != ey) {
        pixels.Plot(px, py, rgb);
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
    Pixels pixels(image_);
    for (int x = r.left(); x <= r.right(); ++x) {
        pixels.Plot(x, r.top(), rgb);
        pixels.Plot(x, r.bottom(), rgb);
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        pixels.Plot(r.left(), y, rgb);
        pixels.Plot(r.right(), y, rgb);
    }
    // The whole box is reported, its untouched inside included.
    Changed(r);
}

void Canvas::CopyTile(const QImage& sheet, int sourceTop, int height, int x, int y) {
    const int top = twips::ToPixels(sourceTop);
    const int rows = twips::ToPixels(height);
    const int dx = twips::ToPixels(x);
    const int dy = twips::ToPixels(y);
    const QRect target = QRect(dx, dy, sheet.width(), rows) & image_.rect();
    // A tile over the image's edge is clipped, but one whose rows are not all in the sheet is not
    // drawn at all.
    if (target.isEmpty() || top < 0 || top + rows > sheet.height()) {
        return;
    }
    // One detach for the whole copy, and the rows found by stepping, not looked up one by one.
    const qsizetype fromStride = sheet.bytesPerLine();
    const qsizetype toStride = image_.bytesPerLine();
    // Skips what clipping cut off: a tile placed at row -3 starts three rows further down in the
    // sheet. Both images must hold 32-bit pixels.
    const uchar* from = sheet.constBits() + (top + target.top() - dy) * fromStride +
                        sizeof(QRgb) * static_cast<size_t>(target.left() - dx);
    uchar* to = image_.bits() + target.top() * toStride + sizeof(QRgb) * target.left();
    const size_t rowBytes = sizeof(QRgb) * static_cast<size_t>(target.width());
    for (int row = 0; row < target.height(); ++row, from += fromStride, to += toStride) {
        std::memcpy(to, from, rowBytes);
    }
    Changed(target);
}

void Canvas::SetFrame(std::optional<QRect> box) {
    if (box == frame_) {
        return;
    }
    // Only the pixels the frame leaves and the ones it covers are shown again.
    if (frame_) {
        // Outside a batch the handler runs while frame_ is still the old box. ClientArea's handler
        // only schedules a repaint, which then reads the new one.
        Changed(*frame_);
    }
    frame_ = box;
    if (frame_) {
        Changed(*frame_);
    }
}

const QImage& Canvas::ScreenImage(int ratio) const {
    if (ratio <= 1) {
        // The copy for a higher ratio is kept and still updated, so going back to that ratio
        // builds nothing.
        return image_;
    }
    if (ratio != screenRatio_) {
        // Set before Mirror, which takes the ratio from here.
        screenRatio_ = ratio;
        screen_ = QImage(image_.width() * ratio, image_.height() * ratio, QImage::Format_RGB32);
        Mirror(image_.rect());
    }
    return screen_;
}

void Canvas::Mirror(const QRect& pixels) const {
    // Callers pass rectangles that may reach outside the image; the clip keeps reads and writes
    // within both images.
    const QRect r = pixels & image_.rect();
    if (screenRatio_ <= 1 || r.isEmpty()) {
        return;
    }
    const int ratio = screenRatio_;
    const uchar* const source = image_.constBits();
    const qsizetype sourceStride = image_.bytesPerLine();
    uchar* const bits = screen_.bits();
    const qsizetype stride = screen_.bytesPerLine();
    const size_t rowBytes = sizeof(QRgb) * static_cast<size_t>(r.width() * ratio);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source + y * sourceStride) + r.left();
        // At ratio 2, image pixel (3, 1) begins at row 2 and byte 24 of the copy.
        uchar* const first = bits + y * ratio * stride + sizeof(QRgb) * r.left() * ratio;
        auto* to = reinterpret_cast<QRgb*>(first);
        const ptrdiff_t width = r.width();
        if (ratio == 2) {
            // The usual high-density ratio, in a form the compiler turns into vector stores.
            for (ptrdiff_t x = 0; x < width; ++x) {
                to[2 * x] = from[x];
                to[2 * x + 1] = from[x];
            }
        } else {
            for (ptrdiff_t x = 0; x < width; ++x) {
                for (int k = 0; k < ratio; ++k) {
                    *to++ = from[x];
                }
            }
        }
        // Pixels are widened once for each image row; the block's other rows are copies of that
        // first one.
        for (int k = 1; k < ratio; ++k) {
            std::memcpy(first + k * stride, first, rowBytes);
        }
    }
}

void Canvas::Changed(const QRect& pixels) {
    if (batchDepth_ > 0) {
        // Until Flush the screen's copy lags behind the image over these pixels.
        pending_.push_back(pixels);
        return;
    }
    // The copy is updated before the handler runs, so a repaint finds the new pixels.
    Mirror(pixels);
    if (changed_) {
        changed_(QRegion(pixels));
    }
}

// Leaves the batch depth alone: after a call in mid-batch, later drawings are gathered again.
void Canvas::Flush() {
    if (pending_.empty()) {
        return;
    }
    // After a clear (a new game) the whole image goes at once.
    if (std::find(pending_.begin(), pending_.end(), image_.rect()) != pending_.end()) {
        pending_.clear();
        Mirror(image_.rect());
        if (changed_) {
            changed_(QRegion(image_.rect()));
        }
        return;
    }
    // A flood opens cells row by row: rectangles side by side on one band are joined
    // first, so that the region is built, and the screen's copy brought up to date, from a
    // few long ones instead of hundreds.
    std::sort(pending_.begin(), pending_.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top()         ? a.top() < b.top()
               : a.height() != b.height() ? a.height() < b.height()
                                          : a.left() < b.left();
    });
    QRegion region;
    QRect run = pending_.front();
    for (size_t i = 1; i < pending_.size(); ++i) {
        const QRect& next = pending_[i];
        // right() is the last column inside, hence the + 1: a run over columns 0 to 15 takes in a
        // rectangle starting at 16, but not one starting at 17.
        if (next.top() == run.top() && next.height() == run.height() &&
            next.left() <= run.right() + 1) {
            // An overlapping rectangle may end before the run does, and must not shorten it.
            run.setRight(std::max(run.right(), next.right()));
        } else {
            Mirror(run);
            region += run;
            run = next;
        }
    }
    // The last run is still open when the loop ends; with a single rectangle it is the only one.
    Mirror(run);
    region += run;
    // Emptied before the handler is called, so that nothing queued during the call would be lost.
    pending_.clear();
    if (changed_) {
        changed_(region);
    }
}

}  // namespace game
