// SPDX-License-Identifier: GPL-3.0-or-later
// One game's minefield and the rules of play.
#pragma once

#include <cstdint>
#include <vector>

#include "field/field_view.h"
#include "field/random_source.h"
#include "params/game_params.h"

namespace field {

// What Content holds for a mine; other cells hold their count of mined neighbours, 0..8.
inline constexpr int16_t kMine = -1;

// What covers a cell.
enum class CoverState : int16_t { Closed = 0, Flag = 1, Question = 2, Opened = 3 };

// A 2-D array with rows 0..rows+1 and columns 0..columns+1: the field and one ring
// around it, so that neighbours can be visited without bounds tests. Every cell starts
// as T's zero.
template <typename T>
class Grid {
public:
    Grid() = default;
    Grid(int rows, int columns)
        : stride_(columns + 2), cells_(static_cast<size_t>((rows + 2) * (columns + 2)), T{}) {}
    T& operator()(int row, int column) { return cells_[row * stride_ + column]; }
    T operator()(int row, int column) const { return cells_[row * stride_ + column]; }

private:
    int stride_ = 0;
    std::vector<T> cells_;
};

using CellGrid = Grid<int16_t>;
using CoverGrid = Grid<CoverState>;

class Minefield {
public:
    Minefield(FieldView& view, GameEnd& end) : view_(view), end_(end) {}

    // A fresh field for these parameters: all cells 0, everything closed, no mines yet;
    // the mine counter at KolMines, the seconds at 0, the face normal. Draws nothing.
    // The size must lie within the largest field and the mines within the cells: a
    // caller that breaks this has a bug, and the program stops.
    void Reset(const params::GameParams& params);
    // Scatters KolMines mines, reseeding the source with the time of day first.
    void PlaceMines(RandomSource& random, float secondsSinceMidnight);

    void OpenCell(int16_t row, int16_t column);
    void CycleMark(int16_t row, int16_t column);
    void GameWon();
    void GameLost(int16_t row, int16_t column);

    // Keeps a counter's value and shows it; a value of 1000 or more changes nothing.
    void ShowCounter(CounterIndex index, int16_t value);
    // The clock's tick: one second more.
    void AddSecond();
    // Keeps the face's state and shows it, also when it is the same.
    void ShowFace(Face state);
    const field::Counters& Counters() const { return counters_; }
    Face FaceState() const { return faceState_; }

    int16_t SizeX() const { return params_.SizeX; }
    int16_t SizeY() const { return params_.SizeY; }
    int16_t KolMines() const { return params_.KolMines; }
    const CellGrid& Content() const { return content_; }
    const CoverGrid& Cover() const { return cover_; }
    // Neither opened nor marked: what opens, and what takes the pressed look.
    bool IsClosed(int row, int column) const { return cover_(row, column) == CoverState::Closed; }
    // Puts a position in place, as if played up to here; ClosedLeft follows the covers.
    void LoadPosition(const CellGrid& content, const CoverGrid& cover);
    int16_t ClosedLeft() const { return closedLeft_; }
    bool GameOver() const { return gameOver_; }
    // The game ended by a win, not a loss.
    bool Won() const { return won_; }

private:
    // Opens one mine-free cell and runs the win test; used by the click and the flood.
    void OpenOne(int row, int column);
    // Passes over the whole field until one opens nothing.
    void FloodFill();

    FieldView& view_;
    GameEnd& end_;
    params::GameParams params_;
    CellGrid content_;
    CoverGrid cover_;
    field::Counters counters_;
    Face faceState_ = Face::Normal;
    int16_t closedLeft_ = 0;
    bool gameOver_ = false;
    bool won_ = false;
};

}  // namespace field
