// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window shows: the back buffer, the three sprite sheets and the five
// drawing procedures, all in twips. The rules of play draw through it.
#pragma once

#include <QColor>
#include <QImage>
#include <array>
#include <cstdint>

#include "field/field_view.h"
#include "game/canvas.h"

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

    // A new game's places for a field of `columns` columns; the face becomes normal.
    void SetLayout(int columns);
    // A blank image of the client's size, in `colour`.
    void Clear(int widthPixels, int heightPixels, QColor colour);

    // Rings nested one-pixel frames; a style outside 0..1 counts as raised.
    void DrawBevel(int32_t x, int32_t y, int32_t width, int32_t height, int16_t rings,
                   int16_t style);
    void DrawBevel(int32_t x, int32_t y, int32_t width, int32_t height, int16_t rings,
                   BevelStyle style) {
        DrawBevel(x, y, width, height, rings, static_cast<int16_t>(style));
    }
    void ShowCounter(field::CounterIndex index, int16_t value) override;
    int16_t CounterValue(field::CounterIndex index) const override { return Counter(index).Value; }
    void ShowFace(field::Face state) override;
    void DrawCell(int16_t row, int16_t column, field::Tile tile) override;

    const CounterDisplay& Counter(field::CounterIndex index) const {
        return Counters_[static_cast<size_t>(index)];
    }
    field::Face FaceState() const { return FaceState_; }
    int32_t FaceX() const { return FaceX_; }
    int32_t FaceY() const { return FaceY_; }
    int32_t FieldLeft() const { return FieldLeft_; }
    int32_t FieldTop() const { return FieldTop_; }

    const QImage& BackBuffer() const { return canvas_.Image(); }
    const QImage& CellSheet() const { return picCells_; }
    const QImage& DigitSheet() const { return picDigits_; }
    const QImage& FaceSheet() const { return picFaces_; }
    Canvas& Surface() { return canvas_; }

private:
    Canvas canvas_;
    QImage picCells_;
    QImage picDigits_;
    QImage picFaces_;

    std::array<CounterDisplay, 2> Counters_;
    int32_t FaceX_ = 0;
    int32_t FaceY_ = 0;
    field::Face FaceState_ = field::Face::Pressed;
    int32_t FieldLeft_ = 0;
    int32_t FieldTop_ = 0;
};

}  // namespace game
