// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user settings store: one INI file per application name,
// $XDG_CONFIG_HOME/<name>/<name>.conf, in the form QSettings writes.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ini_text.h"
#include "settings/modSettings.h"

namespace modSettings {

class FileStore final : public SettingsStore {
public:
    // The current user's store of the given application. Without a home to keep it in, a
    // store that keeps nothing.
    explicit FileStore(const QString& applicationName);
    // A store in the given file; lets tests keep their stores apart. lockWaitMs: how long
    // a save waits for another copy's.
    static FileStore InFile(const QString& filePath, int lockWaitMs = kLockWaitMs);

    // The application name of the running executable: its file name without directory
    // and extension, so that a renamed copy keeps a store of its own; "minevka" for a
    // name that is no plain file name (empty, or starting with a dot).
    static QString ApplicationName();
    static QString ApplicationNameFrom(const QString& executablePath);

    FileStore(FileStore&&) noexcept = default;
    FileStore& operator=(FileStore&&) noexcept = default;
    ~FileStore() override = default;

    // From the file as it was when the store was opened.
    std::string Read(std::string_view section, std::string_view key,
                     std::string_view defaultText) const override;
    bool Save(const Saving& saving) override;

    // False when something is in the file's place that cannot be read as a store (no
    // permission, a folder, a pipe, a file far too large); the game then plays from the
    // defaults, and the thing is never written. Also false for a store kept nowhere.
    bool Readable() const { return kind_ == Kind::File; }
    QString FileName() const { return QString::fromStdString(path_); }

    // A save in progress takes milliseconds; a copy that holds the lock longer is stopped,
    // and this copy's save goes beside the store, for the next copy that holds it to merge.
    static constexpr int kLockWaitMs = 2000;

private:
    enum class Kind {
        File,       // a regular file, or nothing yet
        LeftAlone,  // something that could not be read: never written
        Nowhere,    // no home: nothing is kept
    };

    // Where the store lives: $XDG_CONFIG_HOME/<name>/<name>.conf, or
    // ~/.config/<name>/<name>.conf when that variable is unset or not an absolute path;
    // or, when there is no home either, why nowhere.
    struct Place {
        QString file;
        QString nowhere;
    };
    static Place PlaceFor(const QString& applicationName);
    explicit FileStore(const Place& place);
    FileStore(const QString& path, const QString& nowhere, int lockWaitMs);

    // The save itself, once the lock is held (or no lock can be had here).
    bool SaveHoldingTheLock(const std::string& target, const Saving& saving);
    bool SaveBeside(const std::string& target, const Saving& saving);

    std::string path_;  // as named: it may be a symbolic link
    Kind kind_ = Kind::File;
    int lockWaitMs_ = kLockWaitMs;
    ini::Document loadedFile_;  // the file as it was at the start
    StoredTexts loaded_;        // what it said then, with the pending saves of other copies
};

}  // namespace modSettings
