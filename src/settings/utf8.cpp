// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/utf8.h"

namespace modSettings::utf8 {

// The ranges choose one to four bytes: 0x416 takes two, 0xC0 | 0x10 and 0x80 | 0x16, giving D0 96.
// A surrogate pair has to be joined with FromSurrogates first, or each half would be written as
// three bytes of its own.
void Append(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

uint32_t Next(std::string_view text, size_t* i) {
    const auto c = static_cast<unsigned char>(text[*i]);
    const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The shift leaves just the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    uint32_t code = length == 1 ? c : c & (0x7F >> length);
    // The size check keeps a cut-off character from reading past the end, though *i still advances
    // by the full length and may then exceed text.size().
    for (size_t k = 1; k < length && *i + k < text.size(); ++k) {
        code = (code << 6) | (static_cast<unsigned char>(text[*i + k]) & 0x3F);
    }
    *i += length;
    return code;
}

bool PlainText(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t') {
                return false;
            }
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t code = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            // A continuation byte with no lead before it (0x80 to 0xBF), or a byte from 0xF8 up.
            return false;
        }
        // Checked before the loop below, which indexes up to i + length - 1.
        if (i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code that needs this length. C1 81 decodes to 0x41, under 0x80, so this
        // overlong form of "A" is refused.
        const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < least || code > 0x10FFFF || IsHighSurrogate(code) || IsLowSurrogate(code)) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace modSettings::utf8
