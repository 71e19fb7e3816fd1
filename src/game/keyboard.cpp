// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/keyboard.h"

#include <utility>

#include "game/layout.h"

namespace game {

using field::CursorMove;

Keyboard::Keyboard(WindowPicture& picture, field::Minefield& field, field::Cursor& cursor,
                   Gesture& gesture, std::function<void()> moved)
    : picture_(picture),
      field_(field),
      cursor_(cursor),
      gesture_(gesture),
      moved_(std::move(moved)) {}

float Keyboard::CellX() const {
    return static_cast<float>(layout::CellBox(cursor_.Row(), cursor_.Column()).CentreX());
}

float Keyboard::CellY() const {
    return static_cast<float>(layout::CellBox(cursor_.Row(), cursor_.Column()).CentreY());
}

void Keyboard::KeyDown(FieldKey key, bool repeat) {
    const Canvas::Batch batch(picture_.Surface());
    if (!cursor_.Shown()) {
        cursor_.SetShown(true);
        ShowCursor();
    }
    switch (key) {
        case FieldKey::Left:
            return Move(CursorMove::Left);
        case FieldKey::Right:
            return Move(CursorMove::Right);
        case FieldKey::Up:
            return Move(CursorMove::Up);
        case FieldKey::Down:
            return Move(CursorMove::Down);
        case FieldKey::RowStart:
            return Move(CursorMove::RowStart);
        case FieldKey::RowEnd:
            return Move(CursorMove::RowEnd);
        case FieldKey::FirstCell:
            return Move(CursorMove::FirstCell);
        case FieldKey::LastCell:
            return Move(CursorMove::LastCell);
        case FieldKey::Open:
            // A button is pressed once however long it is held, and Space and Enter are
            // one button: the second of them pressed is no second press.
            // While a mouse button is held the pointer has the gesture.
            if (repeat || holding_ || pointerHeld_) {
                return;
            }
            holding_ = true;
            gesture_.MouseDown(Button::Left, CellX(), CellY());
            return;
        case FieldKey::Mark:
            if (!repeat) {
                gesture_.MouseDown(Button::Right, CellX(), CellY());
            }
            return;
    }
}

void Keyboard::KeyUp(FieldKey key) {
    // Only the release of a press the field saw: not the key that closed a dialog, nor one
    // whose press the pointer took over.
    if (key != FieldKey::Open || !holding_) {
        return;
    }
    holding_ = false;
    // A win opens the record's dialogs inside this release.
    gesture_.MouseUp(Button::Left, CellX(), CellY());
}

void Keyboard::Move(CursorMove move) {
    if (!cursor_.Move(move, field_.SizeY(), field_.SizeX())) {
        return;
    }
    ShowCursor();
    if (holding_) {
        // As the pointer dragging with the button held: the pressed look follows.
        gesture_.MouseMove(Button::Left, CellX(), CellY());
    }
    if (moved_) {
        moved_();
    }
}

void Keyboard::ShowCursor() {
    if (cursor_.Shown()) {
        picture_.ShowCursor(cursor_.Row(), cursor_.Column());
    } else {
        picture_.HideCursor();
    }
}

void Keyboard::PointerMoved(float x, float y) {
    if (cursor_.Shown() && gesture_.InField(x, y)) {
        cursor_.SetShown(false);
        const Canvas::Batch batch(picture_.Surface());
        ShowCursor();
    }
}

// The pointer's press takes the gesture over: a key's press ends first, as if let go off
// the field, so that the pointer's press starts from the face the game had.
void Keyboard::PointerButtons(bool pressed, bool held) {
    pointerHeld_ = held;
    if (pressed) {
        EndPress();
    }
}

// No release will come.
void Keyboard::FocusLost() {
    EndPress();
}

void Keyboard::EndPress() {
    if (!holding_) {
        return;
    }
    holding_ = false;
    gesture_.MouseUp(Button::Left, -1.0f, -1.0f);
}

void Keyboard::FieldReplaced() {
    const bool moved = cursor_.Fit(field_.SizeY(), field_.SizeX());
    ShowCursor();
    if (moved && moved_) {
        moved_();
    }
}

}  // namespace game
