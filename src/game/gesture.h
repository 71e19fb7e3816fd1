// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer on the client area: where a press, a move or a release lands, the face as a
// button, the pressed look of a cell during a left drag, and what reaches the rules. Two
// things are the window's, not the gesture's: a new game from the face and the clock's
// start at the first release in the field; the gesture reports them and goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "field/field_view.h"
#include "field/minefield.h"
#include "game/client_area.h"
#include "game/picture.h"

namespace game {

// The state of a left-button gesture.
struct PressTracking {
    float DownX = 0;  // twips, where the last left press came
    float DownY = 0;
    field::Face FaceAtDown = field::Face::Pressed;  // the face before that press
    int16_t PressedRow = 0;  // the cell drawn pressed during the drag; 0 = none
    int16_t PressedCol = 0;
};

class Gesture final : public PointerHandler {
public:
    // What the gesture hands to the window. Both run inside the release, and a new game
    // replaces the field the gesture is looking at: the release ends right after it.
    struct Reports {
        std::function<void()> newGame;     // pressed and released on the face
        std::function<void()> startClock;  // a left release in the field while in play
    };

    Gesture(WindowPicture& picture, field::Minefield& field, Reports reports);

    // Pointer events: button codes and client positions in twips.
    void MouseDown(Button button, float x, float y) override;
    void MouseMove(Button held, float x, float y) override;
    void MouseUp(Button button, float x, float y) override;

    // A new game has replaced the field, perhaps under a held button: a release still to
    // come restores the new game's face.
    void FieldReplaced();

    bool InField(float x, float y) const;
    bool OnFace(float x, float y) const;
    std::pair<int16_t, int16_t> PointToCell(float x, float y) const;
    const PressTracking& Press() const { return press_; }

private:
    void ReleasePressedLook();
    void ShowPressed(int16_t row, int16_t column);

    WindowPicture& picture_;
    field::Minefield& field_;
    Reports reports_;
    PressTracking press_;
};

}  // namespace game
