// SPDX-License-Identifier: GPL-3.0-or-later
// Fields drawn as text, and a view that records what the rules draw and how they end.
//
// Fixture characters, one per cell, row 1 first:
//   .  closed, no mine        *  closed mine
//   f  flag, no mine          F  flag on a mine
//   q  question mark, no mine Q  question mark on a mine
//   o  opened (never a mine)
// Neighbour counts, ring included, are worked out from the mines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "field/field_view.h"
#include "field/minefield.h"

namespace fixture {

using Picture = std::vector<std::string>;

// The rows of a picture written as a raw string, one row a line; blank lines and
// leading blanks are dropped.
Picture Rows(std::string_view text);

class RecordingView : public field::FieldView, public field::GameEnd {
public:
    explicit RecordingView(int rows = 30, int columns = 30) { ClearScreen(rows, columns); }

    void ClearScreen(int rows, int columns);
    void DrawCell(int16_t row, int16_t column, field::Tile tile) override;
    void DrawCounter(field::CounterIndex index, int16_t value) override;
    void DrawFace(field::Face state) override;
    void StopClock() override;
    void NewRecordFlow(int16_t rang, int16_t seconds) override;

    // What the cells show, drawn as text: '-' never drawn, '#' closed, 'F' flag,
    // '?' question mark, 'X' the mine that was hit, 'W' wrong flag, '*' mine,
    // 'n' the navy question mark, '0'..'8' opened with that count.
    Picture Screen() const;

    std::vector<std::string> calls;  // in order: "cell r c t", "counter i v", "face s", ...
    field::Face face = field::Face::Normal;
    bool clockRunning = true;
    int recordFlows = 0;
    int16_t recordRang = -1;
    int16_t recordSeconds = -1;

private:
    std::vector<std::string> screen_;
};

// Sets up the field from the picture; KolMines is the number of mines drawn.
void Load(field::Minefield& field, const Picture& picture, int16_t rang = 3);

// Covers as text: '.' closed, 'f' flag, 'q' question mark, 'o' opened.
Picture Covers(const field::Minefield& field);

}  // namespace fixture
