// SPDX-License-Identifier: GPL-3.0-or-later
// A settings store in memory, for the window's tests and benchmarks.
#pragma once

#include <string>
#include <string_view>

#include "settings/modSettings.h"

namespace testing_window {

class MemoryStore : public modSettings::SettingsStore {
public:
    std::string Read(std::string_view section, std::string_view key,
                     std::string_view defaultText) const override;
    bool Save(const modSettings::Saving& saving) override;
    modSettings::StoredTexts values;
    int writes = 0;  // values written
};

}  // namespace testing_window
