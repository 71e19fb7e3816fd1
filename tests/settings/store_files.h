// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files in a temporary folder, written and read back as files, so that
// QSettings' in-process cache never answers for the disk.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <ostream>

#include "settings/modSettings.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace settings_test {

class StoreFolder {
public:
    StoreFolder();
    // A path in the folder that no earlier call has handed out.
    QString NewPath(const QString& stem = QStringLiteral("minevka"));
    // Writes text to a new file and returns its path.
    QString WriteFile(const QByteArray& text);
    const QString& Path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
    int next_ = 0;
};

// Values unlike both the defaults and any test's file, to start a load from.
modSettings::Settings Scrambled();

// The file's bytes, or nothing when it cannot be read as a file.
std::optional<QByteArray> FileBytes(const QString& path);

// The text stored under "Section/Key", read from a copy of the file so that a fresh
// QSettings parses it from disk; nothing when the key is missing.
std::optional<QString> StoredText(const QString& path, const QString& key);

// The settings that LoadSettings takes from a copy of the file.
modSettings::Settings LoadedFromCopy(const QString& path);

}  // namespace settings_test
