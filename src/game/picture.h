// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window shows: the back buffer, the three sprite sheets and the five
// drawing procedures, all in twips. The rules of play draw through it.
#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>

#include "field/field_view.h"
#include "field/minefield.h"
#include "game/canvas.h"
#include "game/layout.h"

namespace game {

enum class BevelStyle : int16_t { Raised = 0, Sunken = 1 };

class WindowPicture final : public field::FieldView {
public:
    // Loads the three sheets; once, before anything is drawn.
    void LoadSprites();

    // A new game's whole window on a blank image of the client's size in `colour`: the
    // frames, the face and the counters as the field has them, every cell closed. The
    // field's size fixes every place on the window (layout.h).
    void DrawNewGame(const field::Minefield& field, int widthPixels, int heightPixels,
                     QColor colour);

    // Rings nested one-pixel frames; a style outside 0..1 counts as raised.
    void DrawBevel(int32_t x, int32_t y, int32_t width, int32_t height, int16_t rings,
                   BevelStyle style);
    void DrawBevel(const twips::Box& box, int16_t rings, BevelStyle style);
    void DrawFace(field::Face state) override;
    void DrawCounter(field::CounterIndex index, int16_t value) override;
    void DrawCell(int16_t row, int16_t column, field::Tile tile) override;
    // The keyboard's cursor: a frame over the cell, which the cell's tile keeps under it.
    void ShowCursor(int16_t row, int16_t column);
    void HideCursor();

    const QImage& BackBuffer() const { return canvas_.Image(); }
    const QImage& CellSheet() const { return picCells_; }
    const QImage& DigitSheet() const { return picDigits_; }
    const QImage& FaceSheet() const { return picFaces_; }
    Canvas& Surface() { return canvas_; }

private:
    // The bevelled frames of the layout: the outer frame, the top panel, the two
    // counters' frames and the field's frame.
    void DrawFrames();

    Canvas canvas_;
    QImage picCells_;
    QImage picDigits_;
    QImage picFaces_;

    // The current game's size, which places what is drawn.
    int columns_ = 0;
    int rows_ = 0;
};

}  // namespace game
