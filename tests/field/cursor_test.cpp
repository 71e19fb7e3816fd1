// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard's cursor as a model: moves that stop at the edges, and a new field that keeps
// it on its cell or puts it on the nearest one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field/cursor.h"

namespace {

using field::Cursor;
using field::CursorMove;

// A cursor moved onto (row, column) of the largest field.
Cursor At(int row, int column) {
    Cursor cursor;
    for (int r = 1; r < row; ++r) {
        cursor.Move(CursorMove::Down, 30, 30);
    }
    for (int c = 1; c < column; ++c) {
        cursor.Move(CursorMove::Right, 30, 30);
    }
    return cursor;
}

TEST(Cursor, StartsOnTheFirstCellHidden) {
    const Cursor cursor;
    EXPECT_EQ(cursor.Row(), 1);
    EXPECT_EQ(cursor.Column(), 1);
    EXPECT_FALSE(cursor.Shown());
}

TEST(Cursor, FitsANewFieldOnTheSameOrTheNearestCell) {
    struct Case {
        int row, column, rows, columns;
        int wantRow, wantColumn;
        bool moved;
    };
    for (const Case c : std::vector<Case>{
             {16, 30, 16, 30, 16, 30, false},  // the same field
             {16, 30, 8, 8, 8, 8, true},       // both too large: the corner
             {5, 30, 16, 16, 5, 16, true},     // the column alone
             {16, 3, 8, 16, 8, 3, true},       // the row alone
             {8, 8, 20, 30, 8, 8, false},      // a larger field keeps it
         }) {
        Cursor cursor = At(c.row, c.column);
        EXPECT_EQ(cursor.Fit(static_cast<int16_t>(c.rows), static_cast<int16_t>(c.columns)),
                  c.moved);
        EXPECT_EQ(cursor.Row(), c.wantRow) << c.row << "," << c.column;
        EXPECT_EQ(cursor.Column(), c.wantColumn) << c.row << "," << c.column;
    }
}

TEST(Cursor, MovesStopAtTheEdges) {
    struct Case {
        const char* name;
        int row, column;
        CursorMove move;
        int wantRow, wantColumn;
        bool moved;
    };
    for (const Case c : std::vector<Case>{
             {"left_edge", 3, 1, CursorMove::Left, 3, 1, false},
             {"right_edge", 3, 9, CursorMove::Right, 3, 9, false},
             {"top_edge", 1, 4, CursorMove::Up, 1, 4, false},
             {"bottom_edge", 8, 4, CursorMove::Down, 8, 4, false},
             {"left", 3, 4, CursorMove::Left, 3, 3, true},
             {"down", 3, 4, CursorMove::Down, 4, 4, true},
             {"row_start", 3, 4, CursorMove::RowStart, 3, 1, true},
             {"row_end", 3, 4, CursorMove::RowEnd, 3, 9, true},
             {"row_end_there", 3, 9, CursorMove::RowEnd, 3, 9, false},
             {"first_cell", 3, 4, CursorMove::FirstCell, 1, 1, true},
             {"last_cell", 3, 4, CursorMove::LastCell, 8, 9, true},
         }) {
        Cursor cursor = At(c.row, c.column);
        EXPECT_EQ(cursor.Move(c.move, 8, 9), c.moved) << c.name;
        EXPECT_EQ(cursor.Row(), c.wantRow) << c.name;
        EXPECT_EQ(cursor.Column(), c.wantColumn) << c.name;
    }
}

}  // namespace
