// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini_escapes.h"

#include <cstdint>
#include <utility>

#include "settings/utf8.h"

namespace modSettings::ini {
namespace {

// Turns names and values of an INI line into their escaped form and back, with separate rules for
// each. Names use "%" escapes of two or four digits; values use backslash escapes whose numeric
// form has no fixed length, which is why its writer must watch the character that follows.
// Decoding a name cannot fail, since what is no escape is kept as it stands, while decoding a
// value reports failure to the caller. Both sides join UTF-16 halves into one character before
// appending it as UTF-8. No state is kept between calls.
constexpr char kUpperHex[] = "0123456789ABCDEF";
// Names are written with the upper-case digits, values with these; HexDigit reads both.
constexpr char kLowerHex[] = "0123456789abcdef";

// The one-letter escapes of a value, both ways: "\n" stands for a line feed.
struct LetterEscape {
    char letter;
    char character;
};
// Searched by letter when reading and by character when writing, so both columns must stay free of
// duplicates. "x" and the digits 0 to 7 cannot serve as letters here: UnescapedValue takes them as
// numeric escapes first.
constexpr LetterEscape kLetterEscapes[] = {
    {'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'},
    {'t', '\t'}, {'v', '\v'}, {'"', '"'},  {'\\', '\\'},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The code of the escape "%XX" or "%UXXXX" at name[i], and its length; 0 when none.
size_t NameEscape(std::string_view name, size_t i, uint32_t* code) {
    if (name[i] != '%') {
        return 0;
    }
    const bool wide = i + 1 < name.size() && name[i + 1] == 'U';
    const size_t digits = wide ? 4 : 2;
    const size_t from = i + (wide ? 2 : 1);
    if (from + digits > name.size()) {
        return 0;
    }
    *code = 0;
    for (size_t k = 0; k < digits; ++k) {
        const int d = HexDigit(name[from + k]);
        if (d < 0) {
            return 0;
        }
        *code = *code * 16 + static_cast<uint32_t>(d);
    }
    // Counts from the "%": 3 for "%20", 6 for "%U0416".
    return from + digits - i;
}

// The numeric escape of a value at value[*i] ("\x" and hex digits, or octal digits), with
// *i on its last character; false when it is no character.
bool NumericEscape(std::string_view value, size_t* i, uint32_t* code) {
    *code = 0;
    if (value[*i] == 'x') {
        size_t digits = 0;
        // The bound on the code ends the loop at the first value past 0xFFFF, so the
        // multiplication cannot overflow 32 bits however many digits follow.
        while (*i + 1 < value.size() && HexDigit(value[*i + 1]) >= 0 && *code <= 0xFFFF) {
            *code = *code * 16 + static_cast<uint32_t>(HexDigit(value[++*i]));
            ++digits;
        }
        return digits > 0 && *code <= 0xFFFF;
    }
    *code = static_cast<uint32_t>(value[*i] - '0');
    while (*i + 1 < value.size() && value[*i + 1] >= '0' && value[*i + 1] <= '7' &&
           *code <= 0xFFFF) {
        *code = *code * 8 + static_cast<uint32_t>(value[++*i] - '0');
    }
    return *code <= 0xFFFF;
}

bool StartsNumericEscape(std::string_view value, size_t i) {
    return i + 1 < value.size() && value[i] == '\\' &&
           (value[i + 1] == 'x' || (value[i + 1] >= '0' && value[i + 1] <= '7'));
}

}  // namespace

std::string UnescapedName(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        uint32_t code = 0;
        const size_t length = NameEscape(name, i, &code);
        if (length == 0) {
            // A "%" that starts no full escape is kept as a plain character, and reading resumes
            // right after it.
            out += name[i++];
            continue;
        }
        i += length;
        uint32_t low = 0;
        size_t next = 0;
        // The second escape is consumed only when it completes the pair: "%UD83D%UDE00" gives
        // U+1F600. Otherwise i stays in front of it and the next round decodes it by itself.
        if (utf8::IsHighSurrogate(code) && i < name.size() &&
            (next = NameEscape(name, i, &low)) != 0 && utf8::IsLowSurrogate(low)) {
            code = utf8::FromSurrogates(code, low);
            i += next;
        } else if (utf8::IsHighSurrogate(code) || utf8::IsLowSurrogate(code)) {
            code = 0xFFFD;
        }
        utf8::Append(out, code);
    }
    return out;
}

std::string EscapedName(std::string_view name) {
    std::string out;
    const auto wide = [&](uint32_t unit) {
        out += "%U";
        for (int shift = 12; shift >= 0; shift -= 4) {
            out += kUpperHex[(unit >> shift) & 15];
        }
    };
    for (size_t i = 0; i < name.size();) {
        const uint32_t code = utf8::Next(name, &i);
        if (code == '/') {
            // UnescapedName does not undo this; KeyName in ini_text.cpp turns the backslash into
            // "/" again.
            out += '\\';
        } else if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ||
                   (code >= '0' && code <= '9') || code == '_' || code == '-' || code == '.') {
            out += static_cast<char>(code);
        } else if (code <= 0xFF) {
            // The digits are those of the code point, not of its UTF-8 bytes: U+00E9 becomes
            // "%E9". A "%" itself becomes "%25", so it cannot be read back as an escape.
            out += '%';
            out += kUpperHex[code >> 4];
            out += kUpperHex[code & 15];
        } else if (code <= 0xFFFF) {
            wide(code);
        } else {
            // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give D83D and its low ten,
            // 0x200, give DE00.
            wide(0xD800 + ((code - 0x10000) >> 10));
            wide(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return out;
}

// *text is written only on success; after false it holds what it held before.
bool UnescapedValue(std::string_view value, std::string* text) {
    std::string out;
    bool quoted = false;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == value.size()) {
            return false;
        }
        const char next = value[i];
        if (next == 'x' || (next >= '0' && next <= '7')) {
            uint32_t code = 0;
            if (!NumericEscape(value, &i, &code)) {
                return false;
            }
            // An older QSettings wrote a character beyond the first 65536 as two escapes,
            // one per UTF-16 half; a half alone is no character.
            if (utf8::IsHighSurrogate(code)) {
                uint32_t low = 0;
                // i is on the last character of the first escape, so the next backslash is at i +
                // 1 and its "x" or digit at i + 2. StartsNumericEscape has to run first, as it
                // checks that both exist.
                size_t at = i + 2;
                if (!StartsNumericEscape(value, i + 1) || !NumericEscape(value, &at, &low) ||
                    !utf8::IsLowSurrogate(low)) {
                    return false;
                }
                code = utf8::FromSurrogates(code, low);
                i = at;
            } else if (utf8::IsLowSurrogate(code)) {
                return false;
            }
            utf8::Append(out, code);
            continue;
        }
        char character = next;  // \' \? and the rest stand for themselves
        for (const LetterEscape& escape : kLetterEscapes) {
            if (escape.letter == next) {
                character = escape.character;
            }
        }
        out += character;
    }
    if (quoted) {
        return false;
    }
    // QSettings' own forms of texts that start with "@".
    std::string_view view(out);
    if (view.starts_with("@@")) {
        out.erase(0, 1);
    } else if (view.ends_with(")") &&
               (view.starts_with("@String(") || view.starts_with("@ByteArray("))) {
        const size_t open = view.find('(');
        // For "@String(abc)" open is 7 and the size 12, which leaves 3 characters. They are copied
        // before out is replaced, because view points into out.
        out = std::string(view.substr(open + 1, view.size() - open - 2));
    }
    *text = std::move(out);
    return true;
}

std::string EscapedValue(std::string_view text) {
    std::string out;
    bool quote = false;
    // After a numeric escape a hex digit would be read as part of it: it is escaped too.
    bool escapeNextIfHex = false;
    if (text.starts_with('@')) {
        out += '@';
    }
    for (const char c : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not count as negative and pass for control
        // characters below.
        const auto u = static_cast<unsigned char>(c);
        if (c == ';' || c == ',' || c == '=') {
            quote = true;
        }
        if (escapeNextIfHex && HexDigit(c) >= 0) {
            out += "\\x";
            out += kLowerHex[u >> 4];
            out += kLowerHex[u & 15];
            // The flag stays set, since this too was a numeric escape: byte 1 followed by "ab"
            // becomes "\x1\x61\x62".
            continue;
        }
        escapeNextIfHex = false;
        const LetterEscape* letter = nullptr;
        for (const LetterEscape& escape : kLetterEscapes) {
            if (escape.character == c) {
                letter = &escape;
            }
        }
        if (letter != nullptr) {
            out += '\\';
            out += letter->letter;
        } else if (c == '\0') {
            out += "\\0";
            escapeNextIfHex = true;
        } else if (u <= 0x1F) {
            out += "\\x";
            // One digit is enough below 16, as a hex digit after it gets escaped as well.
            if (u >= 16) {
                out += kLowerHex[u >> 4];
            }
            out += kLowerHex[u & 15];
            escapeNextIfHex = true;
        } else {
            out += c;
        }
    }
    // Unquoted blanks at the ends would be lost when ini_text.cpp trims the value. Only spaces
    // need the check, because a tab has already become "\t".
    if (quote || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) {
        out.insert(out.begin(), '"');
        out += '"';
    }
    return out;
}

}  // namespace modSettings::ini
