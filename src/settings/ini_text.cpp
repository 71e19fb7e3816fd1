// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini_text.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace modSettings::ini {
namespace {

// Reads and writes settings as INI text in the form QSettings uses. Parse goes line by line,
// remembers the current section, joins it with each key into one "section/key" name through
// FullName, and decodes the value with UnescapedValue. Write goes the other way: it splits each
// name at its first slash, groups the keys by section, and escapes names and values. The two
// directions must stay matched, because a save parses the file, merges into its texts and writes
// them back.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Picks the shortest form for the code, with six bits in each byte after the first. U+043C is
// below 0x800, so it becomes 0xC0 | 0x10 and 0x80 | 0x3C, the bytes D0 BC.
void AppendUtf8(std::string& out, uint32_t code) {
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

// Valid UTF-8 without control characters other than the tab (and DEL, which QSettings
// writes as it is): text a player could have typed, or QSettings written.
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
            return false;
        }
        // The sequence is cut short by the end of the text; the loop below would read past it.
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
        // The least code that needs this many bytes. C0 AF decodes to 0x2F, which fits in one
        // byte, so it is refused as an overlong form; so are surrogates and codes above 0x10FFFF.
        const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Takes both cases. The -1 lets callers use it as a test as well as a conversion.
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
    // Only a capital "U" marks the long form, and as it is no hex digit, it cannot be mistaken for
    // the start of "%XX". "%20" gives length 3 and "%U043C" length 6.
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
            // The code may be partly filled in by now; callers go by the returned length.
            return 0;
        }
        *code = *code * 16 + static_cast<uint32_t>(d);
    }
    return from + digits - i;
}

// A section or key name: "%XX" and "%UXXXX" escapes decoded (a UTF-16 pair of them for a
// character beyond the first 65536), as QSettings writes names that are not plain ASCII.
std::string UnescapedName(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        uint32_t code = 0;
        const size_t length = NameEscape(name, i, &code);
        // A "%" that starts no complete escape stands for itself, so "100%" stays as it is.
        if (length == 0) {
            out += name[i++];
            continue;
        }
        i += length;
        uint32_t low = 0;
        size_t next = 0;
        // Two escapes make one character: "%UD83D%UDE00" is 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600. The second is consumed only when it is a low surrogate; otherwise it gets its
        // own turn in the loop.
        if (code >= 0xD800 && code < 0xDC00 && i < name.size() &&
            (next = NameEscape(name, i, &low)) != 0 && low >= 0xDC00 && low < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += next;
        } else if (code >= 0xD800 && code < 0xE000) {
            // Half a pair has no valid UTF-8 form, so the replacement character takes its place.
            code = 0xFFFD;
        }
        AppendUtf8(out, code);
    }
    return out;
}

// The next character of valid UTF-8 text.
uint32_t NextCode(std::string_view text, size_t* i) {
    const auto c = static_cast<unsigned char>(text[*i]);
    const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The shift leaves just the payload bits of the first byte: 0x1F for two bytes, 0x0F for
    // three, 0x07 for four.
    uint32_t code = length == 1 ? c : c & (0x7F >> length);
    // The bound keeps a sequence cut short from being read past the end; the index may still land
    // beyond it, which ends the caller's loop.
    for (size_t k = 1; k < length && *i + k < text.size(); ++k) {
        code = (code << 6) | (static_cast<unsigned char>(text[*i + k]) & 0x3F);
    }
    *i += length;
    return code;
}

// A name as QSettings writes it: letters, digits, "_", "-" and "." as they are, "/" as
// "\", the rest as "%XX" or "%UXXXX" per UTF-16 unit.
std::string EscapedName(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    const auto wide = [&](uint32_t unit) {
        out += "%U";
        for (int shift = 12; shift >= 0; shift -= 4) {
            out += kHex[(unit >> shift) & 15];
        }
    };
    for (size_t i = 0; i < name.size();) {
        const uint32_t code = NextCode(name, &i);
        // The first slash was taken by Write to part section from key, so one found here lies
        // inside a name. FullName turns the backslash back.
        if (code == '/') {
            out += '\\';
        } else if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ||
                   (code >= '0' && code <= '9') || code == '_' || code == '-' || code == '.') {
            out += static_cast<char>(code);
        } else if (code <= 0xFF) {
            out += '%';
            out += kHex[code >> 4];
            out += kHex[code & 15];
        } else if (code <= 0xFFFF) {
            wide(code);
        } else {
            // The reverse of the joining in UnescapedName: 0x1F600 less 0x10000 is 0xF600, whose
            // upper bits give D83D and lower ten DE00.
            wide(0xD800 + ((code - 0x10000) >> 10));
            wide(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return out;
}

// "a\b" and "a//b" name the same key as "a/b".
std::string FullName(std::string_view section, std::string_view key) {
    // With an empty section this starts with a slash; the loop below drops the empty piece, and
    // the name is the key alone.
    std::string joined = UnescapedName(section);
    joined += '/';
    joined += UnescapedName(key);
    std::replace(joined.begin(), joined.end(), '\\', '/');
    std::string name;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) {
            end = joined.size();
        }
        if (end > start) {
            if (!name.empty()) {
                name += '/';
            }
            name.append(joined, start, end - start);
        }
        // After the last piece this is one past the size, which ends the loop.
        start = end + 1;
    }
    return name;
}

// The text of a value as written; false for one that is damaged (a quote left open, a
// backslash at the end of the line, which QSettings would join to the next one).
bool UnescapedValue(std::string_view value, std::string* text) {
    // Built apart, so that the caller's text is left untouched when the value turns out damaged.
    std::string out;
    bool quoted = false;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') {
            // Quotes only switch the state and are dropped, wherever they stand; an escaped one is
            // handled further down and does not count.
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
        switch (next) {
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'v':
                out += '\v';
                break;
            case 'x': {
                uint32_t code = 0;
                size_t digits = 0;
                // Takes as many hex digits as follow, not a fixed number, which is why
                // EscapedValue guards the character after such an escape. Stopping once the code
                // passes 0xFFFF keeps it from overflowing however long the run is.
                while (i + 1 < value.size() && HexDigit(value[i + 1]) >= 0 && code <= 0xFFFF) {
                    code = code * 16 + static_cast<uint32_t>(HexDigit(value[++i]));
                    ++digits;
                }
                if (digits == 0 || code > 0xFFFF) {
                    return false;
                }
                AppendUtf8(out, code);
                break;
            }
            default:
                // Octal, again with as many digits as follow: "\101" is 65, an "A". The "\0" that
                // EscapedValue writes is read here too.
                if (next >= '0' && next <= '7') {
                    uint32_t code = static_cast<uint32_t>(next - '0');
                    while (i + 1 < value.size() && value[i + 1] >= '0' && value[i + 1] <= '7' &&
                           code <= 0xFFFF) {
                        code = code * 8 + static_cast<uint32_t>(value[++i] - '0');
                    }
                    if (code > 0xFFFF) {
                        return false;
                    }
                    AppendUtf8(out, code);
                } else {
                    out += next;  // \" \' \\ \? and the rest stand for themselves
                }
                break;
        }
    }
    if (quoted) {
        return false;
    }
    // QSettings' own forms of texts that start with "@".
    std::string_view view(out);
    // Tested before the "@String(" form: a text that really is "@String(x)" is written as
    // "@@String(x)" and must lose only its first "@".
    if (view.starts_with("@@")) {
        out.erase(0, 1);
    } else if (view.ends_with(")") &&
               (view.starts_with("@String(") || view.starts_with("@ByteArray("))) {
        const size_t open = view.find('(');
        // The view points into out, so the part is copied to a new string before out is replaced.
        // "@String(abc)" has 12 characters with the bracket at 7, which leaves the 3 from position
        // 8.
        out = std::string(view.substr(open + 1, view.size() - open - 2));
    }
    *text = std::move(out);
    return true;
}

bool IsGeneral(std::string_view section) {
    if (section.size() != 7) {
        return false;
    }
    std::string lower(section);
    // Folds ASCII letters only, so the result does not depend on the locale.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return lower == "general";
}

}  // namespace

// Never reports a failure: a line that cannot be used is skipped and leaves no entry, and the
// lines after it are still read. Empty input gives a document without texts.
Document Parse(std::string_view bytes) {
    Document document;
    // A byte order mark left in place would hide the "[" of a header on the first line.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    std::string section;  // as written; empty for [General] and before any header
    size_t start = 0;
    while (start < bytes.size()) {
        // Either character ends a line, so "\r\n" yields an extra empty line, which is skipped
        // below.
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        const std::string_view line = Trimmed(bytes.substr(start, end - start));
        start = end + 1;
        if (line.empty() || !PlainText(line) || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // A header with more after its "]", or without one, is taken as far as it goes.
            const size_t close = line.find(']');
            // The name starts at 1, so its length is one less than the position of the bracket:
            // "[abc]" has it at 4, leaving 3 characters.
            section = std::string(Trimmed(line.substr(
                1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
            // Compared as written, before any escape is decoded. Keys of this section get names
            // without a section part.
            if (IsGeneral(section)) {
                section.clear();
            }
            continue;
        }
        // The first "=" ends the key; later ones belong to the value.
        const size_t equals = line.find('=');
        const std::string_view key =
            equals == std::string_view::npos ? std::string_view() : Trimmed(line.substr(0, equals));
        const std::string name = FullName(section, key);
        std::string text;
        // The order matters: a line without "=" has an empty key and stops here, before equals + 1
        // is computed from npos.
        if (key.empty() || name.empty() ||
            !UnescapedValue(Trimmed(line.substr(equals + 1)), &text)) {
            continue;
        }
        // When a name comes twice, the later line wins, even if the two spell it differently, as
        // "a\b" and "a/b" do.
        document.texts.insert_or_assign(name, std::move(text));
    }
    return document;
}

namespace {

// The value as QSettings writes a text: quoted when it has blanks at its ends or a ",", ";"
// or "=", control characters, quotes and backslashes escaped, a leading "@" doubled.
std::string EscapedValue(std::string_view text) {
    std::string out;
    bool quote = false;
    bool escapeNextIfHex = false;
    // Keeps a text that starts with "@" from being taken for one of QSettings' own forms;
    // UnescapedValue removes the extra one.
    if (text.starts_with('@')) {
        out += '@';
    }
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == ';' || c == ',' || c == '=') {
            quote = true;
        }
        // The reader would take this digit as part of the escape before it, so it is escaped as
        // well: the byte 0x01 followed by "a" becomes "\x1\x61". The flag stays set, since a
        // further digit would run on from "\x61" in the same way.
        if (escapeNextIfHex && HexDigit(c) >= 0) {
            out += "\\x";
            out += "0123456789abcdef"[u >> 4];
            out += "0123456789abcdef"[u & 15];
            continue;
        }
        escapeNextIfHex = false;
        switch (c) {
            case '\0':
                out += "\\0";
                escapeNextIfHex = true;
                break;
            case '\a':
                out += "\\a";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\v':
                out += "\\v";
                break;
            case '"':
            case '\\':
                out += '\\';
                out += c;
                break;
            default:
                if (u <= 0x1F) {
                    out += "\\x";
                    if (u >= 16) {
                        out += "0123456789abcdef"[u >> 4];
                    }
                    out += "0123456789abcdef"[u & 15];
                    escapeNextIfHex = true;
                } else {
                    // Bytes of UTF-8 sequences pass through unchanged; PlainText accepts them when
                    // the file is read.
                    out += c;
                }
                break;
        }
    }
    // Parse trims blanks around a value, so spaces at the ends survive only inside quotes. Tabs
    // are already "\t" by now. An empty text stays unquoted and reads back as empty.
    if (quote || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) {
        out.insert(out.begin(), '"');
        out += '"';
    }
    return out;
}

}  // namespace

std::string Write(const StoredTexts& texts) {
    // Section -> key within it -> value, all as written.
    std::map<std::string, std::map<std::string, std::string>> sections;
    // Grouped before anything is written, so that each section gets a single header. "a/b/c" goes
    // to section "a" with the key "b\c".
    for (const auto& [name, text] : texts) {
        const size_t slash = name.find('/');
        if (slash == std::string::npos) {
            sections[std::string()][EscapedName(name)] = EscapedValue(text);
        } else {
            sections[name.substr(0, slash)][EscapedName(name.substr(slash + 1))] =
                EscapedValue(text);
        }
    }
    std::string out;
    // The maps are sorted, so the same texts give the same bytes whatever order they came in;
    // FileStore::Save compares these bytes with the file to skip a needless write. The empty
    // section sorts first, which puts [General] at the top.
    for (const auto& [section, keys] : sections) {
        if (!out.empty()) {
            out += '\n';
        }
        out += '[';
        out += section.empty() ? std::string("General") : EscapedName(section);
        out += "]\n";
        for (const auto& [key, value] : keys) {
            out += key;
            out += '=';
            out += value;
            out += '\n';
        }
    }
    return out;
}

}  // namespace modSettings::ini
