// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/file_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <string>
#include <utility>

namespace modSettings {
namespace {

// A save that finds the file replaced under it merges again; this many times at most.
constexpr int kMergeAttempts = 5;

class DocumentReader final : public StoreReader {
public:
    explicit DocumentReader(const ini::Document& document) : document_(document) {}
    std::string Read(std::string_view section, std::string_view key,
                     std::string_view defaultText) const override {
        return TextIn(document_.texts, section, key, defaultText);
    }

private:
    const ini::Document& document_;
};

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
    : file_(path.toStdString()), lockWaitMs_(lockWaitMs) {
    if (!nowhere.isEmpty()) {
        kind_ = Kind::Nowhere;
        qWarning("Миневка: %s, so nothing is kept after the program closes.",
                 qUtf8Printable(nowhere));
        return;
    }
    const FileRead read = file_.Read();
    if (read.state != FileRead::State::Missing && read.state != FileRead::State::Read) {
        kind_ = Kind::LeftAlone;
        qWarning(
            "Миневка: %s cannot be read (%s); playing from the defaults and leaving it "
            "as it is.",
            qUtf8Printable(path), read.problem.c_str());
        return;
    }
    loaded_ = ini::Parse(read.bytes);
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
    return DocumentReader(loaded_).Read(section, key, defaultText);
}

bool FileStore::Save(const Compose& compose) {
    if (kind_ != Kind::File) {
        return true;  // said so at the start
    }
    const QString name = FileName();
    file_.RemoveLeftovers();
    StoreFile::Lock lock;
    bool lockTried = false;
    FileRead now = file_.Read();
    for (int attempt = 0; attempt < kMergeAttempts; ++attempt) {
        if (now.state == FileRead::State::TooLarge || now.state == FileRead::State::NotAFile) {
            qWarning("Миневка: %s cannot be read any more (%s); leaving it as it is.",
                     qUtf8Printable(name), now.problem.c_str());
            return false;
        }
        FileId old = now.id;
        if (now.state == FileRead::State::Unreadable) {
            // Tried again and still unreadable: this copy's values are kept as if no other
            // copy had saved, rather than dropped.
            qWarning("Миневка: %s cannot be read at close (%s); saving this copy's values.",
                     qUtf8Printable(name), now.problem.c_str());
            old = file_.Current();
        }
        const ini::Document document = ini::Parse(now.bytes);
        // The keys the game does not own are kept.
        StoredTexts texts = document.texts;
        for (auto& [key, text] :
             compose(DocumentReader(document), now.state == FileRead::State::Read)) {
            texts[key] = std::move(text);
        }
        const std::string bytes = ini::Write(texts);
        if (now.state == FileRead::State::Read && bytes == now.bytes) {
            return true;  // holds it all already: nothing is written
        }
        if (!lockTried) {
            lockTried = true;
            // Without the lock the save goes ahead all the same: losing the game's values
            // would be worse. Taken once; a file that changed before it was taken is
            // found by Replace, and read again.
            lock = file_.TakeLock(lockWaitMs_);
        }
        std::string problem;
        switch (file_.Replace(bytes, old, &problem)) {
            case StoreFile::Outcome::Replaced:
                return true;
            case StoreFile::Outcome::Failed:
                qWarning("Миневка: %s could not be saved (%s).", qUtf8Printable(name),
                         problem.c_str());
                return false;
            case StoreFile::Outcome::Changed:
                now = file_.Read();  // another copy saved meanwhile: merge with its save
                break;
        }
    }
    qWarning("Миневка: %s kept changing under the save; it was not saved.", qUtf8Printable(name));
    return false;
}

}  // namespace modSettings
