// SPDX-License-Identifier: GPL-3.0-or-later
// What the rules of play ask of the window: drawing, and apart from it the end of a game;
// the counters' values, which the game keeps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace field {

// Tiles of the cell sheet.
enum class Tile : int16_t {
    Closed = 0,
    Flag = 1,
    Question = 2,
    MineHit = 3,
    WrongFlag = 4,
    Mine = 5,
    NavyQuestion = 6,  // in the sheet, never drawn
    OpenedEmpty = 15,  // also the pressed look
};
// An opened cell with `count` mined neighbours (0..8).
constexpr Tile OpenedTile(int count) {
    return static_cast<Tile>(15 - count);
}

// Faces of the face sheet.
enum class Face : int16_t { Pressed = 0, Won = 1, Lost = 2, Surprised = 3, Normal = 4 };

// The two counters.
enum class CounterIndex : int16_t { Mines = 0, Clock = 1 };

// The counters show three digits: a value of 1000 or more changes nothing, neither the
// display nor the value kept.
inline constexpr int16_t kCounterLimit = 1000;
constexpr bool CounterTakes(int value) {
    return value < kCounterLimit;
}

// The values of the two counters: the mines left to mark and the seconds of the game.
class Counters {
public:
    int16_t Value(CounterIndex index) const { return values_[static_cast<size_t>(index)]; }
    int16_t MinesLeft() const { return Value(CounterIndex::Mines); }
    int16_t Seconds() const { return Value(CounterIndex::Clock); }
    // Keeps the value unless CounterTakes says no; true when it was kept.
    bool Set(CounterIndex index, int16_t value) {
        if (!CounterTakes(value)) {
            return false;
        }
        values_[static_cast<size_t>(index)] = value;
        return true;
    }

private:
    std::array<int16_t, 2> values_{};
};

// What the rules ask of a picture: it draws what it is told and keeps nothing that
// anyone reads back.
class FieldView {
public:
    virtual ~FieldView() = default;
    virtual void DrawCell(int16_t row, int16_t column, Tile tile) = 0;
    virtual void DrawCounter(CounterIndex index, int16_t value) = 0;
    virtual void DrawFace(Face state) = 0;
};

// How a game ends beyond what it draws: the clock stops, then a win at a preset rank
// goes on to the record flow.
class GameEnd {
public:
    virtual ~GameEnd() = default;
    virtual void StopClock() = 0;
    // A game won at a preset rank; returns once the record dialogs are closed.
    virtual void NewRecordFlow(int16_t rang, int16_t seconds) = 0;
};

}  // namespace field
