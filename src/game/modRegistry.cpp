// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/modRegistry.h"

#include "desktop/twips.h"

namespace modRegistry {

// Answers a single lookup, the current user's menu height, afresh on each call: 20 pixels give
// "-300"; another key, or an empty callback, gives empty text.
std::string Registry::QueryRegString(uint32_t rootKey, std::string_view subKey,
                                     std::string_view valueName) const {
    if (rootKey != HKEY_CURRENT_USER || subKey != kMetricsKey || valueName != kMenuHeightValue ||
        !menuBarHeightPixels_) {
        return {};
    }
    return std::to_string(-twips::kPerPixel * menuBarHeightPixels_());
}

}  // namespace modRegistry
