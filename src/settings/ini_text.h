// SPDX-License-Identifier: GPL-3.0-or-later
// The store's text: INI lines as QSettings writes them, read one line at a time so that a
// damaged line (an unterminated quote, a comment, a line without "=") costs itself alone.
#pragma once

#include <string>
#include <string_view>

#include "settings/stored_texts.h"

namespace modSettings::ini {

struct Document {
    StoredTexts texts;  // unquoted, escapes decoded; later lines win, as in QSettings
};

Document Parse(std::string_view bytes);

// The file QSettings would write for these values: a section for each first part of a
// name ([General] for names without one), sections and keys in order, names escaped as
// QSettings escapes them, a blank line between sections.
std::string Write(const StoredTexts& texts);

}  // namespace modSettings::ini
