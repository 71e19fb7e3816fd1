// SPDX-License-Identifier: GPL-3.0-or-later
// Store files prepared and read back as files on disk, so that QSettings' in-process
// cache never answers for what another process (or a close) wrote.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace faults_test {

// Section/Key -> stored text, for the ten values the game keeps.
using StoredValues = QMap<QString, QString>;

// What a fresh game writes: 8 × 8, 10 mines, rank 0, no records.
StoredValues Defaults();

// A store written by an earlier run: a custom rank and a record at each preset rank.
StoredValues GoodStore();

// Writes the values as the store would, through a staging file that this process never
// reads again, then moves it into place.
void WriteStore(const QString& path, const StoredValues& values);

// The ten values as the game's next start reads them, from the file and the saves put
// beside it; nothing when the file cannot be read.
std::optional<StoredValues> ReadStore(const QString& path);

std::optional<QByteArray> FileBytes(const QString& path);

// Readable values in failure messages.
std::string Describe(const StoredValues& values);

}  // namespace faults_test
