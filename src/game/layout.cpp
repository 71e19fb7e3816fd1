#include "game/layout.h"

#include "settings/modSettings.h"

namespace layout {

double WindowHeight(int R, std::string_view menuBarValue) {
    // Subtracting the negative metric adds the menu bar's height.
    return 1395.0 - modSettings::ReadNumber(menuBarValue) + kCell * R;
}

}  // namespace layout
