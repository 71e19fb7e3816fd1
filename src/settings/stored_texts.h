// SPDX-License-Identifier: GPL-3.0-or-later
// The store's values as the file holds them: texts by full name, "Section/Key" (a key
// outside any section, or in [General], has no section part), in UTF-8.
#pragma once

#include <map>
#include <string>

namespace modSettings {

using StoredTexts = std::map<std::string, std::string>;

}  // namespace modSettings
