// SPDX-License-Identifier: GPL-3.0-or-later
#include "field/minefield.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace field {

namespace {

// Fields of any size up to the largest, as the tests' small pictures have them.
bool WithinLargestField(const params::GameParams& p) {
    // Zero mines and a field made of nothing but mines both pass. PlaceMines sizes its arrays by
    // kLargestField and relies on these upper bounds.
    return p.SizeX >= 1 && p.SizeX <= params::kMaxSizeX && p.SizeY >= 1 &&
           p.SizeY <= params::kMaxSizeY && p.KolMines >= 0 && p.KolMines <= p.SizeX * p.SizeY;
}

}  // namespace

void Minefield::Reset(const params::GameParams& params) {
    if (!WithinLargestField(params)) {
        std::fprintf(stderr, "Minefield::Reset: %d x %d with %d mines is no field\n", params.SizeX,
                     params.SizeY, params.KolMines);
        std::abort();
    }
    params_ = params;
    content_ = CellGrid(params.SizeY, params.SizeX);
    cover_ = CoverGrid(params.SizeY, params.SizeX);
    closedLeft_ = static_cast<int16_t>(params.SizeY * params.SizeX);
    gameOver_ = false;
    won_ = false;
    // Cleared first because Set refuses a value of 1000 or more: the mine counter then reads 0,
    // not a number left from the last game.
    counters_ = {};
    counters_.Set(CounterIndex::Mines, params.KolMines);
    faceState_ = Face::Normal;
}

void Minefield::ShowCounter(CounterIndex index, int16_t value) {
    if (counters_.Set(index, value)) {
        view_.DrawCounter(index, value);
    }
}

void Minefield::AddSecond() {
    // At 999 the next value is 1000, which Set refuses, so the clock stays at 999.
    ShowCounter(CounterIndex::Clock, static_cast<int16_t>(counters_.Seconds() + 1));
}

void Minefield::ShowFace(Face state) {
    faceState_ = state;
    view_.DrawFace(state);
}

// Both grids must have the size given to the last Reset, since the loop runs over params_.
// Counters, face and the end-of-game flags are left as they were, and no win test is run.
void Minefield::LoadPosition(const CellGrid& content, const CoverGrid& cover) {
    content_ = content;
    cover_ = cover;
    closedLeft_ = 0;
    for (int r = 1; r <= params_.SizeY; ++r) {
        for (int c = 1; c <= params_.SizeX; ++c) {
            closedLeft_ = static_cast<int16_t>(closedLeft_ + (cover_(r, c) != CoverState::Opened));
        }
    }
}

// Expects content_ to be all zero, as Reset leaves it: mines from an earlier call would stay, and
// the counts would add up.
void Minefield::PlaceMines(RandomSource& random, float secondsSinceMidnight) {
    random.Reseed(secondsSinceMidnight);

    // Position p (1-based, row by row from the top left) names a free cell; the last
    // free position moves into the place of each one drawn, so no draw is repeated.
    const int columns = params_.SizeX;
    const int cells = params_.SizeY * columns;
    int16_t rowAt[params::kLargestField + 1];
    int16_t columnAt[params::kLargestField + 1];
    for (int row = 1; row <= params_.SizeY; ++row) {
        for (int column = 1; column <= columns; ++column) {
            // With 9 columns, row 2 and column 3 give p = 1 * 9 + 3 = 12.
            const int p = (row - 1) * columns + column;
            columnAt[p] = static_cast<int16_t>(column);
            rowAt[p] = static_cast<int16_t>(row);
        }
    }

    int pool = cells;
    for (int mine = 0; mine < params_.KolMines && pool > 0; ++mine) {
        // The product is never negative, so truncation is the floor. min() keeps a value
        // a hair below 1 from landing one past the pool.
        const int k = std::min(static_cast<int>(random.Next() * pool) + 1, pool);
        // With 81 free positions, a Next() of 0.5 gives 40 + 1, so position 41 is drawn.
        const int r = rowAt[k];
        const int c = columnAt[k];
        content_(r, c) = kMine;
        // Without a branch: on a dense field whether a neighbour is already a mine is a
        // coin toss, and the mispredicted jumps took half the time. The cell itself now
        // holds a mine, so the same rule leaves it alone. A row's cells lie side by side.
        for (int rr = r - 1; rr <= r + 1; ++rr) {
            // For a mine in row 1 or column 1 this reaches row 0 or column 0, which the Grid's
            // ring provides.
            int16_t* const row = &content_(rr, c - 1);
            for (int i = 0; i < 3; ++i) {
                row[i] = static_cast<int16_t>(row[i] + (row[i] >= 0 ? 1 : 0));
            }
        }
        // When k equals pool this copies a position onto itself, and shrinking the pool is what
        // drops it.
        rowAt[k] = rowAt[pool];
        columnAt[k] = columnAt[pool];
        --pool;
    }
}

void Minefield::OpenOne(int row, int column) {
    cover_(row, column) = CoverState::Opened;
    view_.DrawCell(static_cast<int16_t>(row), static_cast<int16_t>(column),
                   OpenedTile(content_(row, column)));
    --closedLeft_;
    // Cells opened here hold no mine, so equality means that just the mines are still covered. On
    // 9 x 9 with 10 mines, the 71st opened cell wins.
    if (closedLeft_ == params_.KolMines) {
        // This can happen in the middle of FloodFill. GameWon flags what is still covered, so the
        // rest of the flood finds no closed cell.
        GameWon();
    }
}

void Minefield::OpenCell(int16_t row, int16_t column) {
    // A flag or a question mark keeps a cell from opening, as does being open already.
    if (!IsClosed(row, column)) {
        return;
    }
    const int16_t n = content_(row, column);
    if (n == kMine) {
        GameLost(row, column);
        return;
    }
    OpenOne(row, column);
    if (n != 0) {
        return;
    }
    FloodFill();
}

// Needs no queue or recursion: the covers and counts tell which cells spread. A zero cell opened
// ahead of the scan spreads in the same pass, while one opened behind it, above or to the left,
// waits for the next. Each pass but the last opens at least one cell, so the loop ends.
void Minefield::FloodFill() {
    int openedInPass;
    do {
        openedInPass = 0;
        for (int r = 1; r <= params_.SizeY; ++r) {
            for (int c = 1; c <= params_.SizeX; ++c) {
                if (cover_(r, c) != CoverState::Opened || content_(r, c) != 0) {
                    continue;
                }
                for (int rr = r - 1; rr <= r + 1; ++rr) {
                    for (int cc = c - 1; cc <= c + 1; ++cc) {
                        // The bounds tests matter because the ring's covers start as Closed:
                        // without them ring cells would be opened, drawn and taken off
                        // closedLeft_. Flags and question marks are passed over by IsClosed.
                        if (rr >= 1 && rr <= params_.SizeY && cc >= 1 && cc <= params_.SizeX &&
                            IsClosed(rr, cc)) {
                            OpenOne(rr, cc);
                            ++openedInPass;
                        }
                    }
                }
            }
        }
    } while (openedInPass != 0);
}

void Minefield::CycleMark(int16_t row, int16_t column) {
    const int16_t minesLeft = counters_.MinesLeft();
    switch (cover_(row, column)) {
        case CoverState::Closed:
            // With no mines left to mark, a closed cell takes neither a flag nor, since that comes
            // after the flag, a question mark.
            if (minesLeft < 1) {
                return;
            }
            cover_(row, column) = CoverState::Flag;
            view_.DrawCell(row, column, Tile::Flag);
            ShowCounter(CounterIndex::Mines, static_cast<int16_t>(minesLeft - 1));
            return;
        case CoverState::Flag:
            cover_(row, column) = CoverState::Question;
            view_.DrawCell(row, column, Tile::Question);
            ShowCounter(CounterIndex::Mines, static_cast<int16_t>(minesLeft + 1));
            return;
        // The counter went back up when the flag became a question mark, so this step leaves it
        // alone: 10, 9, 10, 10 over a full cycle.
        case CoverState::Question:
            cover_(row, column) = CoverState::Closed;
            view_.DrawCell(row, column, Tile::Closed);
            return;
        case CoverState::Opened:
            return;
    }
}

void Minefield::GameWon() {
    for (int16_t r = 1; r <= params_.SizeY; ++r) {
        for (int16_t c = 1; c <= params_.SizeX; ++c) {
            // When OpenOne calls this, the cells not yet opened are exactly the mines, so question
            // marks become flags too.
            if (cover_(r, c) != CoverState::Opened) {
                cover_(r, c) = CoverState::Flag;
                view_.DrawCell(r, c, Tile::Flag);
            }
        }
    }
    ShowCounter(CounterIndex::Mines, 0);
    ShowFace(Face::Won);
    // The state is settled and the clock stopped before NewRecordFlow, which returns only after
    // its dialogs have closed.
    gameOver_ = true;
    won_ = true;
    end_.StopClock();
    if (params::IsPresetRank(params_.Rang)) {
        end_.NewRecordFlow(params_.Rang, counters_.Seconds());
    }
}

void Minefield::GameLost(int16_t row, int16_t column) {
    // A loss changes the picture but not cover_ or closedLeft_; the mine that was hit stays Closed
    // there.
    view_.DrawCell(row, column, Tile::MineHit);
    for (int16_t r = 1; r <= params_.SizeY; ++r) {
        for (int16_t c = 1; c <= params_.SizeX; ++c) {
            // Skipped so that the plain mine tile does not replace MineHit.
            if (r == row && c == column) {
                continue;
            }
            // A rightly flagged mine keeps its flag, while one under a question mark is revealed.
            if (content_(r, c) == kMine && cover_(r, c) != CoverState::Flag) {
                view_.DrawCell(r, c, Tile::Mine);
            } else if (content_(r, c) != kMine && cover_(r, c) == CoverState::Flag) {
                view_.DrawCell(r, c, Tile::WrongFlag);
            }
        }
    }
    ShowFace(Face::Lost);
    gameOver_ = true;
    end_.StopClock();
}

}  // namespace field
