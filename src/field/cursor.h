// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard's cell on the field: where Space, Enter and the mark key act, and the cell
// a screen reader is on. It outlives a game: a new field keeps it on the same cell, or on
// the nearest one when that cell is gone.
#pragma once

#include <cstdint>

namespace field {

enum class CursorMove { Left, Right, Up, Down, RowStart, RowEnd, FirstCell, LastCell };

class Cursor {
public:
    int16_t Row() const { return row_; }
    int16_t Column() const { return column_; }
    // Drawn only from the first key on the field until the pointer moves over it.
    bool Shown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }

    // One step, or to an end of the row or the field, on a field of rows × columns; it
    // stops at the edges. True when the cell changed.
    bool Move(CursorMove move, int16_t rows, int16_t columns);
    // Onto a field of rows × columns: the same cell if it is there, else the nearest one.
    // True when the cell changed.
    bool Fit(int16_t rows, int16_t columns);

private:
    int16_t row_ = 1;
    int16_t column_ = 1;
    bool shown_ = false;
};

}  // namespace field
