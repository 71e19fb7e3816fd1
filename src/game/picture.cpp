// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/picture.h"

#include <cstdio>

#include "desktop/twips.h"
#include "game/baked_pictures.h"
#include "game/layout.h"
#include "game/sheets.h"

namespace game {

namespace {

const QColor kDarkGrey(128, 128, 128);
const QColor kWhite(255, 255, 255);

}  // namespace

void WindowPicture::LoadSprites() {
    // Plain 32-bit pixels made by the build, so that tiles are copied row by row.
    picCells_ = Sheet(101);
    picDigits_ = Sheet(102);
    picFaces_ = Sheet(103);
}

void WindowPicture::SetLayout(int columns) {
    Counters_[0] = {layout::kMinesCounterLeft, layout::kCounterTop, 0};
    Counters_[1] = {layout::ClockLeft(columns), layout::kCounterTop, 0};
    FaceY_ = layout::kFaceY;
    FaceState_ = field::Face::Normal;
    FaceX_ = layout::FaceX(columns);
    FieldLeft_ = layout::kFieldLeft;
    FieldTop_ = layout::kFieldTop;
}

void WindowPicture::Clear(int widthPixels, int heightPixels, QColor colour) {
    canvas_.Resize(widthPixels, heightPixels);
    canvas_.Clear(colour);
}

void WindowPicture::DrawBevel(int32_t x, int32_t y, int32_t width, int32_t height, int16_t rings,
                              int16_t style) {
    const bool sunken = style == static_cast<int16_t>(BevelStyle::Sunken);
    const QColor a = sunken ? kDarkGrey : kWhite;
    const QColor b = sunken ? kWhite : kDarkGrey;
    for (int i = 1; i <= rings; ++i) {
        const int d = twips::kPerPixel * (i - 1);
        canvas_.Line(x + d, y + d, x + d, y + height - d, a);
        canvas_.Line(x + d, y + d, x + width - d, y + d, a);
        canvas_.Line(x + width - d, y + d + 15, x + width - d, y + height - d + 15, b);
        canvas_.Line(x + d + 15, y + height - d, x + width - d + 15, y + height - d, b);
    }
}

void WindowPicture::ShowCounter(field::CounterIndex index, int16_t value) {
    if (!field::CounterTakes(value)) {
        return;
    }
    CounterDisplay& counter = Counters_[static_cast<size_t>(index)];
    counter.Value = value;
    char text[8];
    std::snprintf(text, sizeof text, "%03d", static_cast<int>(value));
    for (int p = 0; p < 3; ++p) {
        const int row = text[p] == '-' ? sheets::kMinusRow : sheets::DigitRow(text[p] - '0');
        canvas_.CopyTile(picDigits_, row * layout::kDigitHeight, layout::kDigitHeight,
                         counter.X + layout::kDigitWidth * p, counter.Y);
    }
}

void WindowPicture::ShowFace(field::Face state) {
    FaceState_ = state;
    canvas_.RectangleOutline(FaceX_, FaceY_, FaceX_ + layout::kFaceSize + 15,
                             FaceY_ + layout::kFaceSize + 15, kDarkGrey);
    canvas_.CopyTile(picFaces_, static_cast<int>(state) * layout::kFaceSize, layout::kFaceSize,
                     FaceX_ + 15, FaceY_ + 15);
}

void WindowPicture::DrawCell(int16_t row, int16_t column, field::Tile tile) {
    canvas_.CopyTile(picCells_, static_cast<int>(tile) * layout::kCell, layout::kCell,
                     FieldLeft_ + layout::kCell * (column - 1),
                     FieldTop_ + layout::kCell * (row - 1));
}

}  // namespace game
