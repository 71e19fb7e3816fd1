// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/layout.h"

#include "params/read_number.h"

namespace layout {

double WindowHeight(int R, std::string_view menuBarValue) {
    // Subtracting the negative metric adds the menu bar's height.
    return 1395.0 - params::ReadNumber(menuBarValue) + kCell * R;
}

}  // namespace layout
