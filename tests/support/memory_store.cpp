// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/memory_store.h"

namespace testing_window {

std::string MemoryStore::Read(std::string_view section, std::string_view key,
                              std::string_view defaultText) const {
    return modSettings::TextIn(values, section, key, defaultText);
}

// Stores each text the merge yields and counts it in `writes`, so one call can raise the count by
// several; no step here reports a failure.
bool MemoryStore::Save(const modSettings::Saving& saving) {
    for (auto& [key, text] : modSettings::Merged(values, {}, saving.changes)) {
        values[key] = std::move(text);
        ++writes;
    }
    return true;
}

}  // namespace testing_window
