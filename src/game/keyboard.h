// SPDX-License-Identifier: GPL-3.0-or-later
// The field from the keyboard: the arrows, Home and End move the cursor; Space or Enter is
// the left button and the Menu key or Shift+F10 the right one, pressed on the cursor's
// cell. The buttons go through the pointer's own gesture, so a key does exactly what the
// button does there, the face and the clock included.
#pragma once

#include <functional>

#include "field/cursor.h"
#include "field/minefield.h"
#include "game/client_area.h"
#include "game/gesture.h"
#include "game/picture.h"

namespace game {

class Keyboard final : public KeyHandler {
public:
    // `moved` runs after the cursor has gone to another cell.
    Keyboard(WindowPicture& picture, field::Minefield& field, field::Cursor& cursor,
             Gesture& gesture, std::function<void()> moved);

    void KeyDown(FieldKey key, bool repeat) override;
    void KeyUp(FieldKey key) override;
    void PointerMoved(float x, float y) override;
    void PointerButtons(bool pressed, bool held) override;
    void FocusLost() override;

    // A new field: the cursor onto it, drawn there if it is shown.
    void FieldReplaced();
    // Whether Space or Enter is down on the field, its release still to come.
    bool Holding() const { return holding_; }

private:
    void Move(field::CursorMove move);
    // A key's press that will see no release of its own ends off the field.
    void EndPress();
    void ShowCursor();
    // The middle of the cursor's cell, in twips, where the gesture sees the key's button.
    float CellX() const;
    float CellY() const;

    WindowPicture& picture_;
    field::Minefield& field_;
    field::Cursor& cursor_;
    Gesture& gesture_;
    std::function<void()> moved_;
    bool holding_ = false;
    bool pointerHeld_ = false;
};

}  // namespace game
