// SPDX-License-Identifier: GPL-3.0-or-later
// What the soak's events should have done: an oracle of its own, written from the rules
// as a player meets them. It re-derives on purpose everything the program works out (the
// cell or the face a position hits, the flood region from neighbour counts it counts
// itself, the marks, the counters, the clock), and takes nothing from src/ but the
// codes, so that a fault shared by the program and its oracle cannot hide.
#pragma once

#include <QPointF>
#include <cstdint>
#include <optional>
#include <vector>

#include "field/minefield.h"

namespace soak {

// The codes as the model counts with them.
template <typename Code>
constexpr int16_t Number(Code code) {
    return static_cast<int16_t>(code);
}
inline constexpr int16_t kClosed = Number(field::CoverState::Closed);
inline constexpr int16_t kFlag = Number(field::CoverState::Flag);
inline constexpr int16_t kQuestion = Number(field::CoverState::Question);
inline constexpr int16_t kOpened = Number(field::CoverState::Opened);

struct Cell {
    int row = 0;
    int column = 0;
    bool operator==(const Cell&) const = default;
};

// What a left release comes to.
struct Release {
    bool newGame = false;         // pressed and released on the face
    std::optional<Cell> opening;  // the closed cell to open
};

class GameModel {
public:
    // ---- Geometry, in the client's pixels ----

    // The face box: (240·S + 345) \ 2 − 180 twips from the left, 225 from the top.
    int FaceLeftTwips() const { return (240 * columns + 345) / 2 - 180; }
    bool OnFace(QPointF at) const;
    // The cell a position hits, if any.
    std::optional<Cell> CellHit(QPointF at) const;

    // ---- The field ----

    // A new game of this size, its mines where `mined` says; the clock stopped at 0.
    template <typename Mined>
    void NewField(int newColumns, int newRows, int newMines, Mined mined) {
        StartField(newColumns, newRows, newMines);
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                mine_[Index(r, c)] = mined(r, c) ? 1 : 0;
            }
        }
    }
    int16_t CoverAt(int r, int c) const { return cover_[Index(r, c)]; }
    int16_t CoverAt(Cell cell) const { return CoverAt(cell.row, cell.column); }
    bool MineAt(int r, int c) const { return mine_[Index(r, c)] != 0; }
    bool MineAt(Cell cell) const { return MineAt(cell.row, cell.column); }
    // Mined neighbours of a field cell.
    int Count(int r, int c) const;
    int Flags() const;
    int MinesLeft() const { return won ? 0 : mines - Flags(); }

    // ---- Gestures ----

    // A left press; the cell under it may show pressed.
    void LeftPress(QPointF at);
    // A move with the left button alone held: the pressed look follows closed cells.
    void LeftMove(QPointF at);
    // A left release after a press at `downAt`: the press ends and the clock starts at
    // the first release in the field; what is to happen comes back.
    Release LeftRelease(QPointF downAt, QPointF at);
    // A right or middle press.
    void OtherPress(QPointF at);

    // ---- The rules ----

    void CycleMark(Cell cell);
    // A release on a closed cell: a mine loses; otherwise the cell opens, and a cell
    // without mined neighbours opens every closed cell next to any opened cell without
    // mined neighbours, until there are no more. Marked cells are neither opened nor
    // passed through.
    void OpenCell(Cell cell);
    // Whether opening the cell wins the game, worked out on a copy.
    bool WouldWin(Cell cell) const;
    // Seconds passing on the clock, which stops at 999.
    void Advance(int seconds);

    int columns = 0, rows = 0, mines = 0;
    int closedLeft = 0;
    bool over = false;
    bool won = false;
    std::optional<Cell> hit;      // the mine that lost the game
    std::optional<Cell> pressed;  // the cell that may show the pressed look
    bool clockRunning = false;
    int seconds = 0;

private:
    void StartField(int newColumns, int newRows, int newMines);
    size_t Index(int r, int c) const { return static_cast<size_t>(r * (columns + 2) + c); }
    void SetCover(int r, int c, int16_t value) { cover_[Index(r, c)] = value; }
    void OpenOne(int r, int c);

    std::vector<int16_t> cover_;  // with the ring, row by row
    std::vector<char> mine_;
};

}  // namespace soak
