// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/settings/store_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include "settings/file_store.h"

namespace settings_test {
namespace {

// A copy of the file under a name QSettings has not seen in this process.
QString FreshCopy(const QString& path) {
    // QSettings shares parsed contents by file name within a process, so reopening the original
    // path could show values older than the disk's. The folder lasts until the process exits.
    static QTemporaryDir copies;
    static int serial = 0;
    const QString copy = copies.filePath(QStringLiteral("copy%1.conf").arg(++serial));
    EXPECT_TRUE(QFile::copy(path, copy)) << path.toStdString();
    return copy;
}

}  // namespace

StoreFolder::StoreFolder() : path_(dir_.path()) {
    EXPECT_TRUE(dir_.isValid());
}

// Only picks a name, creating no file; the counter rises on each call, so a repeated stem still
// gives a new path.
QString StoreFolder::NewPath(const QString& stem) {
    return path_ + QStringLiteral("/%1-%2.conf").arg(stem).arg(++next_);
}

// The file closes on return, which flushes the text before the caller opens the path.
QString StoreFolder::WriteFile(const QByteArray& text) {
    const QString path = NewPath();
    QFile file(path);
    EXPECT_TRUE(file.open(QFile::WriteOnly));
    file.write(text);
    return path;
}

// Filler for a load to overwrite: a record the load skips keeps a time of 1, 2 or 3.
modSettings::Settings Scrambled() {
    modSettings::Settings settings;
    settings.Params = {29, 19, 77, 2};
    settings.Records = {{{1, "мусор0"}, {2, "мусор1"}, {3, "мусор2"}}};
    return settings;
}

// An empty file gives an empty array, one that cannot be opened gives nullopt.
std::optional<QByteArray> FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QFile::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// Quotes are parsed away but inner spaces stay: Time1=" 42" reads as " 42" under "Records/Time1".
std::optional<QString> StoredText(const QString& path, const QString& key) {
    QSettings settings(FreshCopy(path), QSettings::NativeFormat);
    EXPECT_EQ(settings.status(), QSettings::NoError);
    if (!settings.contains(key)) {
        return std::nullopt;
    }
    return settings.value(key).toString();
}

modSettings::Settings LoadedFromCopy(const QString& path) {
    auto store = modSettings::FileStore::InFile(FreshCopy(path));
    EXPECT_TRUE(store.Readable());
    modSettings::Settings loaded = Scrambled();
    modSettings::LoadSettings(store, loaded);
    return loaded;
}

}  // namespace settings_test
