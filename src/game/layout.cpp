// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/layout.h"

#include <cmath>

#include "params/read_number.h"

namespace layout {

double WindowHeight(int R, std::string_view menuBarValue) {
    // Subtracting the negative metric adds the menu bar's height.
    return 1395.0 - params::ReadNumber(menuBarValue) + kCell * R;
}

Box WindowBox(int S, int R, std::string_view menuBarValue) {
    // The height is set as a single-precision value, and taken whole.
    const auto height = static_cast<float>(WindowHeight(R, menuBarValue));
    return {0, 0, WindowWidth(S), static_cast<int>(height)};
}

std::pair<int16_t, int16_t> PointToCell(float x, float y) {
    const float dx = x - static_cast<float>(kFieldLeft);
    const float dy = y - static_cast<float>(kFieldTop);
    // Nearest, ties to even (the default rounding mode), then the ceiling of k / 240.
    const auto kx = static_cast<int32_t>(std::lrintf(dx));
    const auto ky = static_cast<int32_t>(std::lrintf(dy));
    auto cell = [](int32_t k) { return static_cast<int16_t>(k / kCell + (k % kCell > 0 ? 1 : 0)); };
    return {cell(ky), cell(kx)};
}

std::pair<int, int> PaintedCellAt(int x, int y) {
    if (x < kFieldLeft || y < kFieldTop) {
        return {0, 0};
    }
    return {(y - kFieldTop) / kCell + 1, (x - kFieldLeft) / kCell + 1};
}

}  // namespace layout
