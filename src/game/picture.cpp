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

// The cell, digit and face drawing copies from these sheets, so they are loaded before the first
// picture is drawn.
void WindowPicture::LoadSprites() {
    // Plain 32-bit pixels made by the build, so that tiles are copied row by row.
    picCells_ = Sheet(101);
    picDigits_ = Sheet(102);
    picFaces_ = Sheet(103);
}

// Paints the whole picture from nothing, with every cell closed whatever the field holds, so it
// suits only a field not yet played on.
void WindowPicture::DrawNewGame(const field::Minefield& field, int widthPixels, int heightPixels,
                                QColor colour) {
    // The size is remembered first: the frames, the face and the clock are placed by it, here and
    // in later single redraws.
    columns_ = field.SizeX();
    rows_ = field.SizeY();
    canvas_.Clear(widthPixels, heightPixels, colour);
    DrawFrames();
    DrawFace(field.FaceState());
    DrawCounter(field::CounterIndex::Mines, field.Counters().MinesLeft());
    DrawCounter(field::CounterIndex::Clock, field.Counters().Seconds());
    for (int16_t row = 1; row <= rows_; ++row) {
        for (int16_t column = 1; column <= columns_; ++column) {
            DrawCell(row, column, field::Tile::Closed);
        }
    }
}

void WindowPicture::DrawFrames() {
    const int S = columns_;
    const int R = rows_;
    using enum BevelStyle;
    using field::CounterIndex;
    // Three rings start 135, 150 and 165 twips from the left and end where the field begins, at
    // 180, so frame and cells meet without a gap.
    DrawBevel(layout::OuterFrameBox(S, R), 3, Raised);
    DrawBevel(layout::PanelBox(S), 2, Sunken);
    DrawBevel(layout::CounterFrameBox(CounterIndex::Mines, S), 1, Sunken);
    DrawBevel(layout::CounterFrameBox(CounterIndex::Clock, S), 1, Sunken);
    DrawBevel(layout::FieldFrameBox(S, R), 3, Sunken);
}

void WindowPicture::DrawBevel(const twips::Box& box, int16_t rings, BevelStyle style) {
    DrawBevel(box.left, box.top, box.width, box.height, rings, style);
}

// Each ring lies one pixel inside the last. Width and height are distances between opposite lines,
// so the far lines fall on x + width and y + height, and a ring covers one pixel more than the box
// measures.
void WindowPicture::DrawBevel(int32_t x, int32_t y, int32_t width, int32_t height, int16_t rings,
                              BevelStyle style) {
    const bool sunken = style == BevelStyle::Sunken;
    const QColor a = sunken ? kDarkGrey : kWhite;
    const QColor b = sunken ? kWhite : kDarkGrey;
    constexpr int px = twips::kPerPixel;
    for (int i = 1; i <= rings; ++i) {
        const int d = px * (i - 1);
        canvas_.Line(x + d, y + d, x + d, y + height - d, a);
        canvas_.Line(x + d, y + d, x + width - d, y + d, a);
        // The far lines start one pixel in, leaving the top right and bottom left corners to the
        // first shade.
        canvas_.Line(x + width - d, y + d + px, x + width - d, y + height - d + px, b);
        canvas_.Line(x + d + px, y + height - d, x + width - d + px, y + height - d, b);
    }
}

void WindowPicture::DrawCounter(field::CounterIndex index, int16_t value) {
    char text[8];
    // Zero padding counts the minus sign: 7 gives "007" and -5 gives "-05". Three places hold -99
    // to 999.
    std::snprintf(text, sizeof text, "%03d", static_cast<int>(value));
    for (int p = 0; p < 3; ++p) {
        const int row = text[p] == '-' ? sheets::kMinusRow : sheets::DigitRow(text[p] - '0');
        const twips::Box digit = layout::DigitBox(index, columns_, p);
        canvas_.CopyTile(picDigits_, row * layout::kDigitHeight, layout::kDigitHeight, digit.left,
                         digit.top);
    }
}

// The face image fills the inside of a one-pixel outline.
void WindowPicture::DrawFace(field::Face state) {
    const twips::Box box = layout::FaceBox(columns_);
    const twips::Box image = layout::FaceImageBox(columns_);
    canvas_.RectangleOutline(box.left, box.top, box.Right(), box.Bottom(), kDarkGrey);
    // The enumerator's value picks the image, so the order of field::Face has to match the
    // sheet's, top to bottom.
    canvas_.CopyTile(picFaces_, static_cast<int>(state) * layout::kFaceSize, layout::kFaceSize,
                     image.left, image.top);
}

// Changes only the picture, never the rules' state: Gesture draws a closed cell as OpenedEmpty
// while it is pressed. Rows and columns count from 1, so (1, 1) lands at 180, 825.
void WindowPicture::DrawCell(int16_t row, int16_t column, field::Tile tile) {
    const twips::Box cell = layout::CellBox(row, column);
    canvas_.CopyTile(picCells_, static_cast<int>(tile) * layout::kCell, layout::kCell, cell.left,
                     cell.top);
}

void WindowPicture::ShowCursor(int16_t row, int16_t column) {
    // The canvas takes this box in pixels, unlike the tile calls, which pass twips.
    canvas_.SetFrame(layout::CellBox(row, column).Pixels());
}

void WindowPicture::HideCursor() {
    canvas_.SetFrame(std::nullopt);
}

}  // namespace game
