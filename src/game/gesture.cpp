// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/gesture.h"

#include "game/layout.h"

namespace game {

using field::Face;
using field::Tile;

Gesture::Gesture(WindowPicture& picture, field::Minefield& field, Reports reports)
    : picture_(picture), field_(field), reports_(std::move(reports)) {}

// The geometry is the current field's.
bool Gesture::InField(float x, float y) const {
    return layout::FieldHitBox(field_.SizeX(), field_.SizeY()).Contains(x, y);
}

bool Gesture::OnFace(float x, float y) const {
    return layout::FaceHitBox(field_.SizeX()).Contains(x, y);
}

std::pair<int16_t, int16_t> Gesture::PointToCell(float x, float y) const {
    return layout::PointToCell(x, y);
}

void Gesture::MouseDown(Button button, float x, float y) {
    const Canvas::Batch batch(picture_.Surface());
    if (button != Button::Left) {
        if (field_.GameOver() || !InField(x, y)) {
            return;
        }
        const auto [row, column] = PointToCell(x, y);
        field_.CycleMark(row, column);
        return;
    }
    press_.DownX = x;
    press_.DownY = y;
    press_.FaceAtDown = field_.FaceState();
    if (OnFace(x, y)) {
        field_.ShowFace(Face::Pressed);
    } else {
        if (field_.GameOver()) {
            return;
        }
        field_.ShowFace(Face::Surprised);
    }
    if (field_.GameOver() || !InField(x, y)) {
        return;
    }
    const auto [row, column] = PointToCell(x, y);
    if (field_.IsClosed(row, column)) {
        ShowPressed(row, column);
    } else {
        press_.PressedRow = 0;
        press_.PressedCol = 0;
    }
}

void Gesture::MouseMove(Button held, float x, float y) {
    if (held != Button::Left) {
        return;
    }
    const Canvas::Batch batch(picture_.Surface());
    if (OnFace(press_.DownX, press_.DownY)) {
        field_.ShowFace(OnFace(x, y) ? Face::Pressed : press_.FaceAtDown);
    }
    if (field_.GameOver()) {
        return;
    }
    ReleasePressedLook();
    if (!InField(x, y)) {
        return;
    }
    const auto [row, column] = PointToCell(x, y);
    if (field_.IsClosed(row, column)) {
        ShowPressed(row, column);
    }
}

void Gesture::MouseUp(Button button, float x, float y) {
    if (button != Button::Left) {
        return;
    }
    const Canvas::Batch batch(picture_.Surface());
    ReleasePressedLook();
    press_.PressedRow = 0;
    press_.PressedCol = 0;
    if (OnFace(press_.DownX, press_.DownY) && OnFace(x, y)) {
        // A release on the face never lies in the field: the new game is all it does.
        reports_.newGame();
    } else {
        field_.ShowFace(press_.FaceAtDown);
    }
    if (field_.GameOver() || !InField(x, y)) {
        return;
    }
    reports_.startClock();
    // Marked and opened cells are left alone by the rules themselves.
    const auto [row, column] = PointToCell(x, y);
    field_.OpenCell(row, column);
}

void Gesture::FieldReplaced() {
    press_.FaceAtDown = Face::Normal;
}

void Gesture::ShowPressed(int16_t row, int16_t column) {
    picture_.DrawCell(row, column, Tile::OpenedEmpty);
    press_.PressedRow = row;
    press_.PressedCol = column;
}

// The remembered cell loses its pressed look, unless a mark has been drawn over it since
// or it belongs to a bigger field than this game's.
void Gesture::ReleasePressedLook() {
    const int16_t row = press_.PressedRow;
    const int16_t column = press_.PressedCol;
    if (row > 0 && row <= field_.SizeY() && column <= field_.SizeX() &&
        field_.IsClosed(row, column)) {
        picture_.DrawCell(row, column, Tile::Closed);
    }
}

}  // namespace game
