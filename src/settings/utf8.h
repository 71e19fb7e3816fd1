// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 as the store's text needs it: characters appended and taken one at a time, and a
// check for text a player could have typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace modSettings::utf8 {

// A UTF-16 surrogate: half of a character beyond the first 65536, never one alone.
inline bool IsHighSurrogate(uint32_t code) {
    return code >= 0xD800 && code < 0xDC00;
}
inline bool IsLowSurrogate(uint32_t code) {
    return code >= 0xDC00 && code < 0xE000;
}
inline uint32_t FromSurrogates(uint32_t high, uint32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

void Append(std::string& out, uint32_t code);

// The character at text[*i] of valid UTF-8 text; *i moves past it.
uint32_t Next(std::string_view text, size_t* i);

// Valid UTF-8 without control characters other than the tab (DEL, which QSettings writes
// as it is, is allowed).
bool PlainText(std::string_view text);

}  // namespace modSettings::utf8
