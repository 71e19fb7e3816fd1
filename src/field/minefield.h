// One game's minefield and the rules of play.
#pragma once

#include <cstdint>
#include <vector>

#include "field/field_view.h"
#include "field/random_source.h"
#include "settings/modSettings.h"

namespace field {

inline constexpr int16_t kMine = -1;

// Cover codes.
inline constexpr int16_t kClosed = 0;
inline constexpr int16_t kFlag = 1;
inline constexpr int16_t kQuestion = 2;
inline constexpr int16_t kOpened = 3;

// A 2-D array of 16-bit cells with rows 0..rows+1 and columns 0..columns+1: the field
// and one ring around it, so that neighbours can be visited without bounds tests.
class CellGrid {
public:
    CellGrid() = default;
    CellGrid(int rows, int columns)
        : stride_(columns + 2), cells_(static_cast<size_t>((rows + 2) * (columns + 2)), 0) {}
    int16_t& operator()(int row, int column) { return cells_[row * stride_ + column]; }
    int16_t operator()(int row, int column) const { return cells_[row * stride_ + column]; }

private:
    int stride_ = 0;
    std::vector<int16_t> cells_;
};

class Minefield {
public:
    explicit Minefield(FieldView& view) : view_(view) {}

    // A fresh field for these parameters: all cells 0, everything closed, no mines yet.
    void Reset(const modSettings::GameParams& params);
    // Scatters KolMines mines, reseeding the source with the time of day first.
    void PlaceMines(RandomSource& random, float secondsSinceMidnight);

    void OpenCell(int16_t row, int16_t column);
    void CycleMark(int16_t row, int16_t column);
    void GameWon();
    void GameLost(int16_t row, int16_t column);

    int16_t SizeX() const { return params_.SizeX; }
    int16_t SizeY() const { return params_.SizeY; }
    int16_t KolMines() const { return params_.KolMines; }
    const CellGrid& Content() const { return content_; }
    const CellGrid& Cover() const { return cover_; }
    // Puts a position in place, as if played up to here; ClosedLeft follows the covers.
    void LoadPosition(const CellGrid& content, const CellGrid& cover);
    int16_t ClosedLeft() const { return closedLeft_; }
    bool GameOver() const { return gameOver_; }

private:
    // Opens one mine-free cell and runs the win test; used by the click and the flood.
    void OpenOne(int row, int column);
    // Passes over the whole field until one opens nothing.
    void FloodFill();

    FieldView& view_;
    modSettings::GameParams params_;
    CellGrid content_;
    CellGrid cover_;
    int16_t closedLeft_ = 0;
    bool gameOver_ = false;
};

}  // namespace field
