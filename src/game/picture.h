// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window shows: the back buffer, the three sprite sheets and the five
// drawing procedures, all in twips. The rules of play draw through it.
#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>

#include "field/field_view.h"
#include "game/canvas.h"
#include "game/layout.h"

namespace game {

struct CounterDisplay {
    int32_t X = 0;  // twips, left edge of the first digit
    int32_t Y = 0;  // twips, top edge of the digits
    int16_t Value = 0;
};

enum class BevelStyle : int16_t { Raised = 0, Sunken = 1 };

class WindowPicture final : public field::FieldView {
public:
    // Loads the three sheets; once, before anything is drawn.
    void LoadSprites();

    // A new game's field of `columns` × `rows` cells, which fixes every place on the
    // window (layout.h); the face becomes normal.
    void SetLayout(int columns, int rows);
    // A blank image of the client's size, in `colour`.
    void Clear(int widthPixels, int heightPixels, QColor colour);
    // The bevelled frames of the layout: the outer frame, the top panel, the two
    // counters' frames and the field's frame.
    void DrawFrames();

    // Rings nested one-pixel frames; a style outside 0..1 counts as raised.
    void DrawBevel(int32_t x, int32_t y, int32_t width, int32_t height, int16_t rings,
                   BevelStyle style);
    void ShowFace(field::Face state) override;
    void DrawCell(int16_t row, int16_t column, field::Tile tile) override;
    // The keyboard's cursor: a frame over the cell, which the cell's tile keeps under it.
    void ShowCursor(int16_t row, int16_t column);
    void HideCursor();

    // Where a counter stands and what it shows.
    CounterDisplay Counter(field::CounterIndex index) const;
    field::Face FaceState() const { return FaceState_; }
    int32_t FaceX() const { return layout::FaceX(columns_); }
    int32_t FaceY() const { return layout::kFaceY; }

    const QImage& BackBuffer() const { return canvas_.Image(); }
    const QImage& CellSheet() const { return picCells_; }
    const QImage& DigitSheet() const { return picDigits_; }
    const QImage& FaceSheet() const { return picFaces_; }
    Canvas& Surface() { return canvas_; }

private:
    void DrawCounter(field::CounterIndex index, int16_t value) override;

    Canvas canvas_;
    QImage picCells_;
    QImage picDigits_;
    QImage picFaces_;

    int columns_ = 0;
    int rows_ = 0;
    field::Face FaceState_ = field::Face::Pressed;
};

}  // namespace game
