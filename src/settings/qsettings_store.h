// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user settings store over QSettings: one INI-style file per application name,
// $XDG_CONFIG_HOME/<name>/<name>.conf on Linux.
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>
#include <string>
#include <string_view>

#include "settings/modSettings.h"

namespace modSettings {

// flock() on a file beside the store, held while one copy of the program saves. The lock
// ends with its process, so one left by a killed copy never holds up the next.
class FileLock {
public:
    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    ~FileLock() { Release(); }

    // Waits at most waitMs; false when the lock could not be had.
    bool Take(const QString& path, int waitMs);
    // Removes the file and unlocks.
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    QByteArray path_;
};

// Reads come from the file as it was when the store was opened or last reloaded; writes
// are held until Flush, which replaces the file in one step or not at all.
class QSettingsStore final : public SettingsStore {
public:
    // The current user's store of the given application, in the platform's native format.
    // Without a home to keep it in, a store that keeps nothing.
    explicit QSettingsStore(const QString& applicationName);
    // A store in the given file; lets tests keep their stores apart.
    static QSettingsStore InFile(const QString& filePath);

    // The application name of the running executable: its file name without directory
    // and extension, so that a renamed copy keeps a store of its own.
    static QString ApplicationName();
    static QString ApplicationNameFrom(const QString& executablePath);
    // $XDG_CONFIG_HOME/<name>/<name>.conf, or ~/.config/<name>/<name>.conf when that
    // variable is unset or not an absolute path; empty when there is no home either.
    static QString FileFor(const QString& applicationName);

    QSettingsStore(QSettingsStore&&) noexcept = default;
    QSettingsStore& operator=(QSettingsStore&&) noexcept = default;
    ~QSettingsStore() override = default;

    // The text written since the last reload, else the stored text, else defaultText.
    std::string Read(std::string_view section, std::string_view key,
                     std::string_view defaultText) override;
    void Write(std::string_view section, std::string_view key, std::string_view text) override;
    bool Reload(bool exclusive) override;
    bool NothingToWrite() const override;

    // False when something is in the file's place that cannot be read as a store (no
    // permission, a folder, a pipe); the game then plays from the defaults, and the thing
    // is never written. Also false for a store kept nowhere.
    bool Readable() const { return kind_ == Kind::File; }
    // Writes the stored texts and everything written since the last reload to the file,
    // unless the file holds all of them already. On failure (false) the previous file is
    // left exactly as it was.
    bool Flush() override;

    QString FileName() const { return path_; }

private:
    enum class Kind {
        File,       // a regular file, or nothing yet
        LeftAlone,  // something that could not be read: never written
        Nowhere,    // no home: nothing is kept
    };

    QSettingsStore(const QString& path, Kind kind);
    // Reads the file again; true when it could be.
    bool ReadFile(QString* problem);
    QMap<QString, QVariant> Content() const;
    void Unlock();

    QString path_;    // as named; may be a symbolic link
    QString target_;  // the file at the end of the links, read and replaced in place
    Kind kind_ = Kind::File;
    bool exists_ = false;
    struct stat stat_ {};               // of the target, when it exists
    QMap<QString, QVariant> stored_;    // what the file held, under the names it is written with
    QMap<QString, QString> asWritten_;  // hand-written values that QSettings splits at commas
    bool clean_ = true;                 // the file read without complaint
    QMap<QString, QVariant> written_;
    FileLock lock_;
};

}  // namespace modSettings
