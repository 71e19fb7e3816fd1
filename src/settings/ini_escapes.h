// SPDX-License-Identifier: GPL-3.0-or-later
// Names and values as the INI form of QSettings escapes them.
#pragma once

#include <string>
#include <string_view>

namespace modSettings::ini {

// A section or key name: "%XX" and "%UXXXX" escapes decoded (a UTF-16 pair of them for a
// character beyond the first 65536).
std::string UnescapedName(std::string_view name);
// Letters, digits, "_", "-" and "." as they are, "/" as "\", the rest as "%XX" or "%UXXXX"
// per UTF-16 unit.
std::string EscapedName(std::string_view name);

// The text of a value as written; false for one that is damaged (a quote left open, a
// backslash at the end of the line, an escape of half a character).
bool UnescapedValue(std::string_view value, std::string* text);
// Quoted when it has blanks at its ends or a ",", ";" or "=", control characters, quotes
// and backslashes escaped, a leading "@" doubled.
std::string EscapedValue(std::string_view text);

}  // namespace modSettings::ini
