// SPDX-License-Identifier: GPL-3.0-or-later
// The four game parameters, their ranges and the rank presets: what the rules, the store,
// the main window and the size dialog all agree on.
#pragma once

#include <array>
#include <cstdint>

namespace params {

struct GameParams {
    int16_t SizeX = 8;      // columns, 8..30
    int16_t SizeY = 8;      // rows, 8..20
    int16_t KolMines = 10;  // 10..(SizeY - 1) * (SizeX - 1)
    int16_t Rang = 0;       // 0 novice, 1 amateur, 2 specialist, 3 custom
};

// The ranges every writer keeps the parameters in.
inline constexpr int32_t kMinSizeX = 8;
inline constexpr int32_t kMaxSizeX = 30;
inline constexpr int32_t kMinSizeY = 8;
inline constexpr int32_t kMaxSizeY = 20;
inline constexpr int32_t kMinMines = 10;
// The last rank is the custom one; the three before it are the presets.
inline constexpr int16_t kCustomRang = 3;

// Cells of the largest field the ranges allow.
inline constexpr int kLargestField = kMaxSizeX * kMaxSizeY;

// The largest mine count a field of the given size allows.
constexpr int MaxMines(int sizeX, int sizeY) {
    return (sizeY - 1) * (sizeX - 1);
}

// One best time is kept for each preset rank, indexed by the rank itself.
inline constexpr int kRecordCount = 3;

constexpr bool IsPresetRank(int rang) {
    return rang >= 0 && rang < kRecordCount;
}

struct Preset {
    int16_t SizeX, SizeY, KolMines;
};
inline constexpr std::array<Preset, kRecordCount> kPresets{
    {{8, 8, 10}, {16, 16, 40}, {30, 16, 99}}};

}  // namespace params
