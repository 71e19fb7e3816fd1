// SPDX-License-Identifier: GPL-3.0-or-later
// The store's text: INI lines as QSettings writes them, read one line at a time so that a
// damaged line (an unterminated quote, a comment, a line without "=", a broken header)
// costs itself alone. Lines are kept as they stand, so that a save changes the game's own
// lines and no other byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/stored_texts.h"

namespace modSettings::ini {

struct Line {
    std::string text;     // as in the file, without its end
    std::string end;      // "\n", "\r\n", "\r", or empty for a last line without one
    std::string section;  // of a header: the section it opens, as far as it can be read
    bool header = false;
    std::string name;    // of a key line: its full name, whether its value reads or not
    size_t valueAt = 0;  // of a key line: where its value starts, just past the "="
};

struct Document {
    std::string start;        // a byte-order mark before the first line
    std::vector<Line> lines;  // every line, as it stands
    StoredTexts texts;        // unquoted, escapes decoded; later lines win, as in QSettings
};

Document Parse(std::string_view bytes);

// The document's bytes with each of `values` (by full name, "Section/Key") given to the
// last line of that name, earlier lines of it left out, and the names no line has added at
// the end of their section (a new one at the end of the file when there is none). A line
// that holds its value already stays as it is, and so does every line of another name.
std::string WithValues(const Document& document, const StoredTexts& values);

// The file QSettings would write for these values alone: a section for each first part of
// a name ([General] for names without one), sections and keys in order, names escaped as
// QSettings escapes them, a blank line between sections.
std::string Write(const StoredTexts& texts);

}  // namespace modSettings::ini
