// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini_text.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "settings/ini_escapes.h"
#include "settings/utf8.h"

namespace modSettings::ini {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

bool Blank(std::string_view text) {
    return Trimmed(text).empty();
}

// What can be read of a damaged text: its characters, without control characters and
// bytes that are no UTF-8.
std::string ReadablePart(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool taken = false;
        for (size_t length = 1; length <= 4 && i + length <= text.size(); ++length) {
            const std::string_view character = text.substr(i, length);
            if (utf8::PlainText(character)) {
                out += character;
                i += length;
                taken = true;
                break;
            }
        }
        if (!taken) {
            ++i;
        }
    }
    return out;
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

// The full name a key line gives: "a\b" and "a//b" name the same key as "a/b".
std::string KeyName(std::string_view section, std::string_view key) {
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
        start = end + 1;
    }
    return name;
}

// Reads one line into line, and what it says into document.
void ReadLine(std::string* section, Line& line, Document& document) {
    std::string_view view(line.text);
    // Two stores joined end to end put a byte-order mark in front of a line.
    while (view.starts_with(kByteOrderMark)) {
        view.remove_prefix(kByteOrderMark.size());
    }
    view = Trimmed(view);
    if (view.empty() || view.front() == ';' || view.front() == '#') {
        return;
    }
    if (view.front() == '[') {
        // A header with more after its "]", or without one, is taken as far as it goes; a
        // damaged byte in it costs that byte, not the section.
        const size_t close = view.find(']');
        line.header = true;
        line.section = std::string(Trimmed(ReadablePart(
            view.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1))));
        if (IsGeneral(line.section)) {
            line.section.clear();
        }
        *section = line.section;
        return;
    }
    const size_t equals = view.find('=');
    if (equals == std::string_view::npos) {
        return;
    }
    const std::string_view key = Trimmed(view.substr(0, equals));
    if (key.empty() || !utf8::PlainText(key)) {
        return;
    }
    std::string name = KeyName(*section, key);
    if (name.empty()) {
        return;
    }
    line.valueAt = static_cast<size_t>(view.data() - line.text.data()) + equals + 1;
    const std::string_view value = Trimmed(view.substr(equals + 1));
    std::string text;
    if (utf8::PlainText(value) && UnescapedValue(value, &text)) {
        document.texts.insert_or_assign(name, std::move(text));
    }
    line.name = std::move(name);
}

// Whether QSettings reads the value as written as one text, as the game does: a comma
// outside quotes would make it a list.
bool OneText(std::string_view value) {
    bool quoted = false;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            ++i;
        } else if (value[i] == '"') {
            quoted = !quoted;
        } else if (value[i] == ',' && !quoted) {
            return false;
        }
    }
    return true;
}

std::string SectionOf(std::string_view name) {
    const size_t slash = name.find('/');
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash));
}

std::string KeyOf(std::string_view name) {
    const size_t slash = name.find('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

}  // namespace

Document Parse(std::string_view bytes) {
    Document document;
    if (bytes.starts_with(kByteOrderMark)) {
        document.start = kByteOrderMark;
        bytes.remove_prefix(kByteOrderMark.size());
    }
    std::string section;  // as written; empty for [General] and before any header
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        Line line;
        if (end == std::string_view::npos) {
            line.text = std::string(bytes.substr(start));
            start = bytes.size();
        } else {
            line.text = std::string(bytes.substr(start, end - start));
            const size_t endLength = bytes.substr(end).starts_with("\r\n") ? 2 : 1;
            line.end = std::string(bytes.substr(end, endLength));
            start = end + endLength;
        }
        document.lines.push_back(std::move(line));
        ReadLine(&section, document.lines.back(), document);
    }
    return document;
}

std::string WithValues(const Document& document, const StoredTexts& values) {
    if (document.start.empty() && document.lines.empty()) {
        return Write(values);
    }
    const std::vector<Line>& lines = document.lines;
    std::map<std::string, size_t> lastLineOf;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (values.contains(lines[i].name)) {
            lastLineOf[lines[i].name] = i;
        }
    }
    // The names no line has go after the last line that is not blank in the last block of
    // their section; a section with no block gets one at the end.
    std::map<size_t, StoredTexts> addedAfter;
    StoredTexts addedAtEnd;
    for (const auto& [name, text] : values) {
        if (lastLineOf.contains(name)) {
            continue;
        }
        const std::string section = SectionOf(name);
        size_t after = lines.size();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].header && UnescapedName(lines[i].section) == section) {
                after = i;
            }
        }
        if (after == lines.size()) {
            addedAtEnd[name] = text;
            continue;
        }
        for (size_t i = after + 1; i < lines.size() && !lines[i].header; ++i) {
            if (!Blank(lines[i].text)) {
                after = i;
            }
        }
        addedAfter[after][name] = text;
    }

    std::string out = document.start;
    std::string_view lastEnd = "\n";
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (!line.end.empty()) {
            lastEnd = line.end;
        }
        const auto value = values.find(line.name);
        if (value == values.end()) {
            out += line.text;
        } else if (lastLineOf.at(line.name) != i) {
            continue;  // an earlier line of a name given twice: the last one holds
        } else {
            // A line that holds its value already stays as the player wrote it.
            const std::string_view written =
                Trimmed(std::string_view(line.text).substr(line.valueAt));
            std::string held;
            if (utf8::PlainText(written) && UnescapedValue(written, &held) &&
                held == value->second && OneText(written)) {
                out += line.text;
            } else {
                out.append(line.text, 0, line.valueAt);
                out += EscapedValue(value->second);
            }
        }
        out += line.end;
        const auto added = addedAfter.find(i);
        if (added == addedAfter.end()) {
            continue;
        }
        if (line.end.empty()) {
            out += lastEnd;
        }
        for (const auto& [name, text] : added->second) {
            out += EscapedName(KeyOf(name));
            out += '=';
            out += EscapedValue(text);
            out += lastEnd;
        }
    }
    if (!addedAtEnd.empty()) {
        if (!out.empty() && out.back() != '\n' && out.back() != '\r') {
            out += lastEnd;
        }
        if (!lines.empty() && !Blank(lines.back().text)) {
            out += lastEnd;
        }
        out += Write(addedAtEnd);
    }
    return out;
}

std::string Write(const StoredTexts& texts) {
    // Section -> key within it -> value, all as written.
    std::map<std::string, std::map<std::string, std::string>> sections;
    for (const auto& [name, text] : texts) {
        sections[SectionOf(name)][EscapedName(KeyOf(name))] = EscapedValue(text);
    }
    std::string out;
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
