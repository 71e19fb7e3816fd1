// What the rules of play ask of the window: drawing and the few calls out.
#pragma once

#include <cstdint>

namespace field {

// Tile indices of the cell sheet.
inline constexpr int16_t kTileClosed = 0;
inline constexpr int16_t kTileFlag = 1;
inline constexpr int16_t kTileQuestion = 2;
inline constexpr int16_t kTileMineHit = 3;
inline constexpr int16_t kTileWrongFlag = 4;
inline constexpr int16_t kTileMine = 5;
inline constexpr int16_t kTileOpenedEmpty = 15;  // also the pressed look
constexpr int16_t OpenedTile(int16_t count) {
    return static_cast<int16_t>(15 - count);
}

// Face indices of the face sheet.
inline constexpr int16_t kFacePressed = 0;
inline constexpr int16_t kFaceWon = 1;
inline constexpr int16_t kFaceLost = 2;
inline constexpr int16_t kFaceSurprised = 3;
inline constexpr int16_t kFaceNormal = 4;

// Counter indices.
inline constexpr int16_t kMinesCounter = 0;
inline constexpr int16_t kClockCounter = 1;

class FieldView {
public:
    virtual ~FieldView() = default;
    virtual void DrawCell(int16_t row, int16_t column, int16_t tile) = 0;
    // Stores the value and shows it; a value of 1000 or more is ignored.
    virtual void ShowCounter(int16_t index, int16_t value) = 0;
    virtual int16_t CounterValue(int16_t index) const = 0;
    virtual void ShowFace(int16_t state) = 0;
    virtual void StopClock() = 0;
    // A game won at a preset rank; returns once the record dialogs are closed.
    virtual void NewRecordFlow(int16_t rang, int16_t seconds) = 0;
};

}  // namespace field
