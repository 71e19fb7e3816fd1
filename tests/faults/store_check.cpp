// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/faults/store_check.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <string>

#include "settings/file_store.h"

namespace faults_test {

namespace {

// Builds store files through QSettings and reads them back through the game's own FileStore, so
// tests compare what reached the disk. WriteStore saves under a new name and copies the result to
// the wanted path; ReadStore and FileBytes then take that path and give nullopt when there is no
// regular file. ReadStore asks for these ten keys alone, so other entries in a file never show in
// its result.
const QStringList kKeys = {
    QStringLiteral("Settings/SizeX"),    QStringLiteral("Settings/SizeY"),
    QStringLiteral("Settings/KolMines"), QStringLiteral("Settings/Rang"),
    QStringLiteral("Records/Name0"),     QStringLiteral("Records/Time0"),
    QStringLiteral("Records/Name1"),     QStringLiteral("Records/Time1"),
    QStringLiteral("Records/Name2"),     QStringLiteral("Records/Time2"),
};

// A name QSettings has not seen in this process.
QString FreshName() {
    // Made on the first call and kept until the process ends, when QTemporaryDir removes the
    // folder with its copies.
    static QTemporaryDir scratch;
    static int serial = 0;
    return scratch.filePath(QStringLiteral("copy%1.conf").arg(++serial));
}

}  // namespace

// The leading space belongs to the stored text: maps compare exactly, so " 8" and "8" differ.
StoredValues Defaults() {
    const QString unknown = QStringLiteral("Неизвестен");
    return {{QStringLiteral("Settings/SizeX"), QStringLiteral(" 8")},
            {QStringLiteral("Settings/SizeY"), QStringLiteral(" 8")},
            {QStringLiteral("Settings/KolMines"), QStringLiteral(" 10")},
            {QStringLiteral("Settings/Rang"), QStringLiteral(" 0")},
            {QStringLiteral("Records/Name0"), unknown},
            {QStringLiteral("Records/Time0"), QStringLiteral(" 999")},
            {QStringLiteral("Records/Name1"), unknown},
            {QStringLiteral("Records/Time1"), QStringLiteral(" 999")},
            {QStringLiteral("Records/Name2"), unknown},
            {QStringLiteral("Records/Time2"), QStringLiteral(" 999")}};
}

StoredValues GoodStore() {
    return {{QStringLiteral("Settings/SizeX"), QStringLiteral(" 25")},
            {QStringLiteral("Settings/SizeY"), QStringLiteral(" 12")},
            {QStringLiteral("Settings/KolMines"), QStringLiteral(" 60")},
            {QStringLiteral("Settings/Rang"), QStringLiteral(" 3")},
            {QStringLiteral("Records/Name0"), QStringLiteral("Аня")},
            {QStringLiteral("Records/Time0"), QStringLiteral(" 12")},
            {QStringLiteral("Records/Name1"), QStringLiteral("  Вася ")},
            {QStringLiteral("Records/Time1"), QStringLiteral(" 57")},
            {QStringLiteral("Records/Name2"), QString()},
            {QStringLiteral("Records/Time2"), QStringLiteral(" 100")}};
}

// A failed ASSERT returns from this function only; the caller runs on unless it checks for the
// failure itself.
void WriteStore(const QString& path, const StoredValues& values) {
    const QString staging = FreshName();
    {
        QSettings out(staging, QSettings::NativeFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            out.setValue(it.key(), it.value());
        }
        // Forces the write now, so that status() can report a failed one.
        out.sync();
        ASSERT_EQ(out.status(), QSettings::NoError);
    }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    // QFile::copy refuses to overwrite, so an old file must go first. A missing one is no error.
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(staging, path)) << path.toStdString();
}

std::optional<StoredValues> ReadStore(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    // As the game's next start reads it, saves put beside it included. The lines another
    // program (or a hand) left in the file stay there, and QSettings would complain of them.
    const auto store = modSettings::FileStore::InFile(path);
    if (!store.Readable()) {
        return std::nullopt;
    }
    // Handed to Read as the fallback: an absent key is left out of the map, while an empty value
    // stays in it.
    constexpr std::string_view kMissing = "\x01missing";
    StoredValues values;
    for (const QString& key : kKeys) {
        // "Records/Time0" becomes section "Records" and key "Time0".
        const QStringList parts = key.split(u'/');
        const std::string text =
            store.Read(parts[0].toStdString(), parts[1].toStdString(), kMissing);
        if (text != kMissing) {
            values.insert(key, QString::fromStdString(text));
        }
    }
    return values;
}

// An empty file gives an empty array, not nullopt.
std::optional<QByteArray> FileBytes(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QFile::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// QMap iterates in key order, so two descriptions line up, and the quotes make outer spaces
// visible.
std::string Describe(const StoredValues& values) {
    std::string text;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        text += "  " + it.key().toStdString() + "=\"" + it.value().toStdString() + "\"\n";
    }
    return text;
}

}  // namespace faults_test
