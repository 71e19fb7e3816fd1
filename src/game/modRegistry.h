// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only stand-in for the per-user registry, which this platform lacks. It holds
// just what the game looks up: the menu bar height, answered from the toolkit in the
// form the registry keeps it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace modRegistry {

inline constexpr uint32_t HKEY_CURRENT_USER = 0x80000001u;

// Where the menu bar height is kept: as minus 15 twips per pixel.
inline constexpr std::string_view kMetricsKey = "Control Panel\\Desktop\\WindowMetrics";
inline constexpr std::string_view kMenuHeightValue = "MenuHeight";

class Registry {
public:
    explicit Registry(std::function<int()> menuBarHeightPixels)
        : menuBarHeightPixels_(std::move(menuBarHeightPixels)) {}

    // The value's text, or the empty text when there is no such key or value.
    std::string QueryRegString(uint32_t rootKey, std::string_view subKey,
                               std::string_view valueName) const;

private:
    std::function<int()> menuBarHeightPixels_;
};

}  // namespace modRegistry
