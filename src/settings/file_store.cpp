// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/file_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "settings/beside_names.h"
#include "settings/file_read.h"
#include "settings/file_replace.h"
#include "settings/leftovers.h"
#include "settings/pending_saves.h"
#include "settings/store_lock.h"
#include "settings/store_paths.h"
#include "settings/system_calls.h"

namespace modSettings {
namespace {

// A save that finds the store changed under it (a copy's save put beside it, a hand edit)
// merges again; this many times at most.
constexpr int kMergeAttempts = 5;

std::vector<StoredTexts> ChangesOf(const std::vector<PendingSave>& saves) {
    std::vector<StoredTexts> changes;
    for (const PendingSave& save : saves) {
        changes.push_back(save.changes);
    }
    return changes;
}

}  // namespace

FileStore::Place FileStore::PlaceFor(const QString& applicationName) {
    // A relative XDG_CONFIG_HOME is to be ignored; and with no home there is no store,
    // rather than one at the root of the file system or in the current folder.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(base)) {
        const QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home)) {
            const QString config = base.isEmpty() ? QStringLiteral("XDG_CONFIG_HOME is not set")
                                                  : QStringLiteral(
                                                        "XDG_CONFIG_HOME (%1) is "
                                                        "not an absolute path")
                                                        .arg(base);
            const QString why = home.isEmpty()
                                    ? QStringLiteral("HOME is not set")
                                    : QStringLiteral("HOME (%1) is not an absolute path").arg(home);
            return {{}, why + QStringLiteral(" and ") + config};
        }
        base = home + QStringLiteral("/.config");
    }
    return {QDir::cleanPath(base) + u'/' + applicationName + u'/' + applicationName +
                QStringLiteral(".conf"),
            {}};
}

FileStore::FileStore(const QString& applicationName) : FileStore(PlaceFor(applicationName)) {}

FileStore::FileStore(const Place& place) : FileStore(place.file, place.nowhere, kLockWaitMs) {}

FileStore::FileStore(const QString& path, const QString& nowhere, int lockWaitMs)
    : path_(path.toStdString()), lockWaitMs_(lockWaitMs) {
    if (!nowhere.isEmpty()) {
        kind_ = Kind::Nowhere;
        qWarning("Миневка: %s, so nothing is kept after the program closes.",
                 qUtf8Printable(nowhere));
        return;
    }
    const std::string target = paths::FollowLinks(path_);
    const FileRead read = ReadFile(target);
    if (read.state != FileRead::State::Missing && read.state != FileRead::State::Read) {
        kind_ = Kind::LeftAlone;
        qWarning(
            "Миневка: %s cannot be read (%s); playing from the defaults and leaving it "
            "as it is.",
            qUtf8Printable(path), read.problem.c_str());
        return;
    }
    loadedFile_ = ini::Parse(read.bytes);
    loaded_ = loadedFile_.texts;
    // Saves of copies that could not take the lock are as good as in the store.
    std::vector<PendingSave> pending;
    ReadPendingSaves(target, &pending);
    for (const PendingSave& save : pending) {
        for (const auto& [name, text] : save.changes) {
            loaded_[name] = text;
        }
    }
}

FileStore FileStore::InFile(const QString& filePath, int lockWaitMs) {
    return FileStore(filePath, {}, lockWaitMs);
}

QString FileStore::ApplicationName() {
    return ApplicationNameFrom(QCoreApplication::applicationFilePath());
}

QString FileStore::ApplicationNameFrom(const QString& executablePath) {
    // "...", ".hidden" or "..x" would put the store outside the config folder, or hide it.
    const QString name = QFileInfo(executablePath).completeBaseName();
    return name.isEmpty() || name.startsWith(u'.') ? QStringLiteral("minevka") : name;
}

std::string FileStore::Read(std::string_view section, std::string_view key,
                            std::string_view defaultText) const {
    return TextIn(loaded_, section, key, defaultText);
}

bool FileStore::Save(const Saving& saving) {
    if (kind_ != Kind::File) {
        return true;  // said so at the start
    }
    const std::string target = paths::FollowLinks(path_);
    // A close that changes nothing, with nothing to take in or sweep, writes nothing, not
    // even a lock.
    bool holdsAll = false;
    std::vector<std::string> names;
    if (const FileRead now = ReadFile(target); now.state == FileRead::State::Read &&
                                               beside::List(target, &names) &&
                                               PendingSavesAmong(target, names).empty()) {
        const ini::Document document = ini::Parse(now.bytes);
        holdsAll =
            ini::WithValues(document, Merged(document.texts, {}, saving.changes)) == now.bytes;
    }
    if (holdsAll && !AnyLeftovers(target, names)) {
        return true;
    }
    const StoreLock lock = StoreLock::Take(target, lockWaitMs_);
    if (lock.state() == StoreLock::State::Busy) {
        // The store held this copy's values: the leftovers wait for the copy that holds it.
        return holdsAll || SaveBeside(target, saving);
    }
    // Held, or no copy can hold one here: this copy alone writes the store's name.
    return SaveHoldingTheLock(target, saving);
}

bool FileStore::SaveBeside(const std::string& target, const Saving& saving) {
    std::string problem;
    if (WritePendingSave(target, saving.changes, &problem)) {
        return true;
    }
    qWarning(
        "Миневка: this copy's settings could not be put beside %s for a later merge (%s); "
        "they were not saved.",
        qUtf8Printable(FileName()), problem.c_str());
    return false;
}

bool FileStore::SaveHoldingTheLock(const std::string& target, const Saving& saving) {
    const QString name = FileName();
    const std::string folder = paths::FolderOf(target);
    for (int attempt = 0; attempt < kMergeAttempts; ++attempt) {
        // One look at the folder: what killed saves left goes, the saves beside it come in.
        std::vector<std::string> names;
        beside::List(target, &names);
        if (attempt == 0) {
            RemoveLeftovers(target, names);
        }
        const std::vector<PendingSave> pending = PendingSavesAmong(target, names);
        const FileRead now = ReadFile(target);
        ini::Document document;
        StoredTexts start;
        switch (now.state) {
            case FileRead::State::TooLarge:
            case FileRead::State::NotAFile:
                qWarning("Миневка: %s cannot be read any more (%s); leaving it as it is.",
                         qUtf8Printable(name), now.problem.c_str());
                return false;
            case FileRead::State::Unreadable:
                // Tried again and still unreadable: this copy's values go over the file as
                // it was at the start, another program's lines included.
                qWarning(
                    "Миневка: %s cannot be read at close (%s); saving this copy's values over "
                    "what it held at the start.",
                    qUtf8Printable(name), now.problem.c_str());
                document = loadedFile_;
                start = loadedFile_.texts;
                break;
            case FileRead::State::Read:
                document = ini::Parse(now.bytes);
                start = document.texts;
                break;
            case FileRead::State::Missing:
                // Nothing to see: no other copy has saved since this one started.
                start = saving.values;
                break;
        }
        const std::string bytes =
            ini::WithValues(document, Merged(start, ChangesOf(pending), saving.changes));
        if (now.state == FileRead::State::Read && bytes == now.bytes) {
            RemovePendingSaves(pending);
            return true;  // holds it all already: nothing is written
        }
        // What the game writes it must read back at the next start.
        if (static_cast<int64_t>(bytes.size()) > kLargestStore) {
            qWarning(
                "Миневка: %s would be larger than %lld bytes with this copy's values; it "
                "was not saved.",
                qUtf8Printable(name), static_cast<long long>(kLargestStore));
            return false;
        }
        struct stat st {};
        const bool exists =
            Call(SystemCall::Status, [&] { return stat(target.c_str(), &st); }) == 0;
        if (!exists && errno != ENOENT) {
            qWarning("Миневка: %s could not be saved (cannot look at the file: %s).",
                     qUtf8Printable(name), std::strerror(errno));
            return false;
        }
        if (exists != (now.state != FileRead::State::Missing) ||
            (now.state == FileRead::State::Read && IdOf(st) != now.id)) {
            continue;  // changed since it was read: read again
        }
        // A file the player made read-only is left as it is.
        if (exists && ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0)) {
            qWarning("Миневка: %s could not be saved (the file is read-only).",
                     qUtf8Printable(name));
            return false;
        }
        std::string problem;
        if (!exists && !paths::MakeFolders(folder)) {
            qWarning("Миневка: %s could not be saved (cannot make the folder: %s).",
                     qUtf8Printable(name), std::strerror(errno));
            return false;
        }
        const std::string fresh =
            replace::WriteBeside(target, bytes, exists ? &st : nullptr, &problem);
        if (fresh.empty()) {
            qWarning("Миневка: %s could not be saved (%s).", qUtf8Printable(name), problem.c_str());
            return false;
        }
        // A copy that gave up waiting for the lock may have put its save beside the store
        // meanwhile: it goes in before this one.
        std::vector<PendingSave> again;
        ReadPendingSaves(target, &again);
        if (again != pending) {
            replace::Discard(fresh);
            continue;
        }
        switch (replace::PutInPlace(fresh, target, exists)) {
            case replace::Placed::Done:
                break;
            case replace::Placed::Taken:
                replace::Discard(fresh);
                continue;
            case replace::Placed::Failed:
                problem = std::string("cannot rename the new file: ") + std::strerror(errno);
                replace::Discard(fresh);
                qWarning("Миневка: %s could not be saved (%s).", qUtf8Printable(name),
                         problem.c_str());
                return false;
        }
        if (!replace::SyncFolder(folder, &problem)) {
            // The saves put beside it stay until the rename is sure to last.
            qWarning(
                "Миневка: %s holds the new settings, but %s: should the power fail now, the "
                "previous ones may come back.",
                qUtf8Printable(name), problem.c_str());
            return false;
        }
        RemovePendingSaves(pending);
        return true;
    }
    // Saves put beside it, or hands, kept changing the store under this one: this copy's
    // changes wait beside it too, for a later merge.
    return SaveBeside(target, saving);
}

}  // namespace modSettings
