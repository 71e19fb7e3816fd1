// SPDX-License-Identifier: GPL-3.0-or-later
#include "field/cursor.h"

#include <algorithm>

namespace field {

// Keeps a 1-based cell position inside a field. Move works out the wanted row and column, clamps
// both and reports whether the cell changed; Fit only clamps. The field's size is not stored, so
// callers pass it each time, and both numbers must be at least 1, because std::clamp needs a lower
// bound no greater than the upper.
bool Cursor::Move(CursorMove move, int16_t rows, int16_t columns) {
    int row = row_;
    int column = column_;
    switch (move) {
        case CursorMove::Left:
            --column;
            break;
        case CursorMove::Right:
            ++column;
            break;
        case CursorMove::Up:
            --row;
            break;
        case CursorMove::Down:
            ++row;
            break;
        case CursorMove::RowStart:
            column = 1;
            break;
        case CursorMove::RowEnd:
            column = columns;
            break;
        case CursorMove::FirstCell:
            row = 1;
            column = 1;
            break;
        case CursorMove::LastCell:
            row = rows;
            column = columns;
            break;
    }
    const int16_t wasRow = row_;
    const int16_t wasColumn = column_;
    // Left from column 1 asks for column 0, which is clamped back to 1, so the result is false.
    row_ = static_cast<int16_t>(std::clamp(row, 1, static_cast<int>(rows)));
    column_ = static_cast<int16_t>(std::clamp(column, 1, static_cast<int>(columns)));
    return row_ != wasRow || column_ != wasColumn;
}

bool Cursor::Fit(int16_t rows, int16_t columns) {
    const int16_t row = std::clamp<int16_t>(row_, 1, rows);
    const int16_t column = std::clamp<int16_t>(column_, 1, columns);
    const bool moved = row != row_ || column != column_;
    row_ = row;
    column_ = column;
    return moved;
}

}  // namespace field
