// SPDX-License-Identifier: GPL-3.0-or-later
// The game as it is now, read-only: the field with its counters and face, and the
// keyboard's cursor. The screen-reader parts and the tests read the game through it.
#pragma once

#include "field/cursor.h"
#include "field/minefield.h"

namespace game {

class GameState {
public:
    GameState(const field::Minefield& field, const field::Cursor& cursor)
        : field_(field), cursor_(cursor) {}
    const field::Minefield& Field() const { return field_; }
    const field::Counters& Counters() const { return field_.Counters(); }
    field::Face FaceState() const { return field_.FaceState(); }
    const field::Cursor& Cursor() const { return cursor_; }

private:
    const field::Minefield& field_;
    const field::Cursor& cursor_;
};

}  // namespace game
