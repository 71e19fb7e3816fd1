// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/soak/soak_model.h"

#include <algorithm>
#include <cmath>

namespace soak {

// Follows a game from gestures alone. Positions in pixels become twips, 15 to a pixel, and then
// the face or a cell; presses and releases change the marks, the pressed cell and the clock.
// StartField must come first, since it sizes the arrays that the cell lookups index. LeftRelease
// changes no cover but hands back the cell to open, and OpenCell then applies the rules to it.
bool GameModel::OnFace(QPointF at) const {
    const float x = static_cast<float>(at.x() * 15);
    const float y = static_cast<float>(at.y() * 15);
    const int left = FaceLeftTwips();
    return x >= left && x <= left + 360 && y >= 225 && y <= 225 + 360;
}

// The field starts at (180, 825) twips, and a cell reaches from just past one multiple of
// 240 to the next one, both measured in whole twips rounded to the nearest, ties to even.
// Nothing within 15 twips of the field's edge.
std::optional<Cell> GameModel::CellHit(QPointF at) const {
    const float x = static_cast<float>(at.x() * 15);
    const float y = static_cast<float>(at.y() * 15);
    if (x < 180 + 15 || x > 180 + 240 * columns - 15 || y < 825 + 15 || y > 825 + 240 * rows - 15) {
        return std::nullopt;
    }
    auto index = [](float d) {
        const long k = std::lrint(d);  // the default rounding: to nearest, ties to even
        // The check above keeps d between 15 and 15 short of the far edge, so the index stays
        // inside the field. A d of 240 gives 1 + 0 = 1 and 255 gives 1 + 1 = 2; 240.5 rounds to
        // the even 240 and still gives 1.
        return static_cast<int>(k / 240 + (k % 240 > 0 ? 1 : 0));
    };
    return Cell{index(y - 825.0f), index(x - 180.0f)};
}

void GameModel::StartField(int newColumns, int newRows, int newMines) {
    columns = newColumns;
    rows = newRows;
    mines = newMines;
    // One spare cell on each side. Index works from columns, so the sizes must be set before any
    // cover or mine is touched.
    const size_t cells = static_cast<size_t>((rows + 2) * (columns + 2));
    cover_.assign(cells, kClosed);
    mine_.assign(cells, 0);
    closedLeft = rows * columns;
    over = false;
    won = false;
    hit.reset();
    pressed.reset();
    clockRunning = false;
    seconds = 0;
}

int GameModel::Count(int r, int c) const {
    int n = 0;
    for (int rr = r - 1; rr <= r + 1; ++rr) {
        for (int cc = c - 1; cc <= c + 1; ++cc) {
            // The range tests stand before MineAt, so ring cells are not looked up, and a mine
            // does not count itself.
            n += (rr != r || cc != c) && rr >= 1 && rr <= rows && cc >= 1 && cc <= columns &&
                 MineAt(rr, cc);
        }
    }
    return n;
}

int GameModel::Flags() const {
    int n = 0;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            n += CoverAt(r, c) == kFlag;
        }
    }
    return n;
}

void GameModel::LeftPress(QPointF at) {
    if (!over) {
        const std::optional<Cell> cell = CellHit(at);
        // A press on a marked or opened cell, or off the field, clears the pressed cell; LeftMove
        // instead keeps the last one.
        pressed = cell && CoverAt(*cell) == kClosed ? cell : std::nullopt;
    }
}

void GameModel::LeftMove(QPointF at) {
    if (over) {
        return;
    }
    if (const std::optional<Cell> cell = CellHit(at); cell && CoverAt(*cell) == kClosed) {
        pressed = cell;
    }
}

Release GameModel::LeftRelease(QPointF downAt, QPointF at) {
    pressed.reset();
    Release release;
    // Tested before over, so the face starts a new game after a finished one too.
    if (OnFace(downAt) && OnFace(at)) {
        release.newGame = true;
    } else if (const std::optional<Cell> cell = CellHit(at); !over && cell) {
        // Any cell starts the clock, marked and opened ones included, and it starts at 1. This
        // comes before the opening, which may stop the clock again.
        if (!clockRunning) {
            clockRunning = true;
            seconds = 1;
        }
        if (CoverAt(*cell) == kClosed) {
            release.opening = cell;
        }
    }
    return release;
}

void GameModel::OtherPress(QPointF at) {
    if (const std::optional<Cell> cell = CellHit(at); !over && cell) {
        CycleMark(*cell);
    }
}

void GameModel::CycleMark(Cell cell) {
    switch (CoverAt(cell)) {
        case kClosed:
            // With 10 mines and 10 flags the difference is 0 and the cell stays closed; it cannot
            // skip ahead to the question mark.
            if (mines - Flags() >= 1) {
                SetCover(cell.row, cell.column, kFlag);
            }
            break;
        case kFlag:
            SetCover(cell.row, cell.column, kQuestion);
            break;
        case kQuestion:
            SetCover(cell.row, cell.column, kClosed);
            break;
        default:
            break;
    }
}

void GameModel::OpenOne(int r, int c) {
    SetCover(r, c, kOpened);
    --closedLeft;
    // closedLeft counts marked cells too. On 9 by 9 with 10 mines it falls from 81 to 10 at the
    // 71st opening, when just the mines are left; flagging them brings Flags() to mines.
    if (closedLeft == mines && !won) {
        won = over = true;
        clockRunning = false;
        for (int rr = 1; rr <= rows; ++rr) {
            for (int cc = 1; cc <= columns; ++cc) {
                if (CoverAt(rr, cc) != kOpened) {
                    SetCover(rr, cc, kFlag);
                }
            }
        }
    }
}

void GameModel::OpenCell(Cell cell) {
    // The mine's cover and closedLeft stay as they were; hit alone tells where the game was lost.
    if (MineAt(cell)) {
        over = true;
        clockRunning = false;
        hit = cell;
        return;
    }
    OpenOne(cell.row, cell.column);
    if (Count(cell.row, cell.column) != 0) {
        return;
    }
    // One pass is not enough, as a cell may open behind the scan: (3, 3) opens (2, 2), which was
    // already passed, so (1, 1) waits for the next pass.
    for (bool more = true; more;) {
        more = false;
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                if (CoverAt(r, c) != kOpened || Count(r, c) != 0) {
                    continue;
                }
                for (int rr = r - 1; rr <= r + 1; ++rr) {
                    for (int cc = c - 1; cc <= c + 1; ++cc) {
                        // No mine test is needed, because the cell in the middle has no mined
                        // neighbours.
                        if (rr >= 1 && rr <= rows && cc >= 1 && cc <= columns &&
                            CoverAt(rr, cc) == kClosed) {
                            OpenOne(rr, cc);
                            more = true;
                        }
                    }
                }
            }
        }
    }
}

bool GameModel::WouldWin(Cell cell) const {
    GameModel copy = *this;
    copy.OpenCell(cell);
    return copy.won;
}

void GameModel::Advance(int elapsed) {
    if (clockRunning) {
        // At 990 seconds, 20 more give 999, and the clock still counts as running.
        seconds = std::min(999, seconds + elapsed);
    }
}

}  // namespace soak
