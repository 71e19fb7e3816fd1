// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/qsettings_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace modSettings {
namespace {

// A save in progress takes milliseconds; a copy that holds the lock longer is stopped, and
// the save goes ahead without it.
constexpr int kLockWaitMs = 2000;
// Leftovers of this age are stale even when their PID names a live process.
constexpr time_t kStaleLeftoverSeconds = 10 * 60;

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString KeyPath(std::string_view section, std::string_view key) {
    return Utf8(section) + u'/' + Utf8(key);
}

std::filesystem::path FsPath(const QString& path) {
    const QByteArray utf8 = path.toUtf8();
    return std::u8string(reinterpret_cast<const char8_t*>(utf8.constData()),
                         static_cast<size_t>(utf8.size()));
}

QString FromFsPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(text.data()),
                             static_cast<qsizetype>(text.size()));
}

// The file a chain of symbolic links ends at (a dotfile manager links the store into a
// repository of its own): that file is replaced, the links are kept.
QString FollowLinks(const QString& path) {
    std::filesystem::path at = FsPath(path);
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, error))) {
            break;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(at, error);
        if (error) {
            break;
        }
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return FromFsPath(at.lexically_normal());
}

enum class FileState { Missing, Read, Unreadable };

// Only a regular file is read: a pipe in its place would block the start for ever.
FileState ReadRegularFile(const QString& path, QByteArray* bytes, struct stat* info,
                          QString* problem) {
    const int fd =
        open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            return FileState::Missing;
        }
        *problem = QString::fromLocal8Bit(std::strerror(errno));
        return FileState::Unreadable;
    }
    FileState state = FileState::Read;
    if (fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        *problem = QStringLiteral("not a regular file");
        state = FileState::Unreadable;
    } else {
        bytes->clear();
        char buffer[65536];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0) {
                bytes->append(buffer, got);
            } else if (got == 0) {
                break;
            } else if (errno != EINTR) {
                *problem = QString::fromLocal8Bit(std::strerror(errno));
                state = FileState::Unreadable;
                break;
            }
        }
    }
    close(fd);
    return state;
}

// The bytes in a file that only QSettings reads. QSettings parses files only, and keeps
// what it parsed by file name, trusting it again while size and time agree: each parse
// gets an in-memory file with a modification time of its own, so it always parses anew.
class ParseFile {
public:
    explicit ParseFile(const QByteArray& bytes) {
        static qint64 serial = 0;
        fd_ = memfd_create("minevka-store", MFD_CLOEXEC);
        if (fd_ >= 0 && WriteAll(bytes)) {
            const timespec time{static_cast<time_t>(++serial), 0};
            const timespec times[2] = {time, time};
            if (futimens(fd_, times) == 0) {
                path_ = QStringLiteral("/proc/self/fd/%1").arg(fd_);
                return;
            }
        }
        // No in-memory files here: a temporary file of a name never used before.
        fallback_.setFileTemplate(QDir::tempPath() + QStringLiteral("/minevka-store-XXXXXX"));
        if (fallback_.open()) {
            fallback_.write(bytes);
            fallback_.flush();
            path_ = fallback_.fileName();
        }
    }
    ~ParseFile() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    ParseFile(const ParseFile&) = delete;
    ParseFile& operator=(const ParseFile&) = delete;

    const QString& Path() const { return path_; }

private:
    bool WriteAll(const QByteArray& bytes) {
        const char* at = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t put = write(fd_, at, static_cast<size_t>(left));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                return false;
            }
            at += put;
            left -= put;
        }
        return true;
    }

    int fd_ = -1;
    QTemporaryFile fallback_;
    QString path_;
};

// A hand-written value whose text QSettings cut at commas (Name0=Иванов, Пётр), read as
// one text: the blanks around it dropped, quotes removed, escapes decoded.
QString UnquotedText(QByteArrayView value) {
    QByteArray text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') {
            continue;
        }
        if (c == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            switch (next) {
                case 'n':
                    text += '\n';
                    break;
                case 'r':
                    text += '\r';
                    break;
                case 't':
                    text += '\t';
                    break;
                default:
                    text += next;
                    break;
            }
            continue;
        }
        text += c;
    }
    return QString::fromUtf8(text);
}

// The value texts of a file's lines, by "Section/Key", later lines winning as in QSettings.
QMap<QString, QString> TextsAsWritten(const QByteArray& bytes) {
    QMap<QString, QString> texts;
    QString section;
    for (QByteArrayView line : bytes.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            const qsizetype end = line.indexOf(']');
            section =
                QString::fromUtf8(line.sliced(1, (end < 0 ? line.size() : end) - 1).trimmed());
            if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
                section.clear();
            }
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) {
            continue;
        }
        QString key = QString::fromUtf8(line.first(equals).trimmed());
        key.replace(u'\\', u'/');
        if (!section.isEmpty()) {
            key = section + u'/' + key;
        }
        texts.insert(key.split(u'/', Qt::SkipEmptyParts).join(u'/'),
                     UnquotedText(line.sliced(equals + 1).trimmed()));
    }
    return texts;
}

struct Parsed {
    QMap<QString, QVariant> values;
    QMap<QString, QString> asWritten;
    bool parsedWithoutComplaint = true;
    bool clean = true;  // no complaint, and every key under the name it is written with
};

// What QSettings makes of the bytes. A file it complains about (a comment line, a
// byte-order mark, a line without "=") still yields every line it could parse.
Parsed Parse(const QByteArray& bytes) {
    Parsed parsed;
    const ParseFile file(bytes);
    if (file.Path().isEmpty()) {
        parsed.parsedWithoutComplaint = parsed.clean = false;
        return parsed;
    }
    QSettings settings(file.Path(), QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    parsed.parsedWithoutComplaint = settings.status() == QSettings::NoError;
    parsed.clean = parsed.parsedWithoutComplaint;
    QMap<QString, QString> texts;
    for (const QString& key : keys) {
        // A key read as "/a//b" is written as "a/b", and an empty one cannot be written.
        const QString name = key.split(u'/', Qt::SkipEmptyParts).join(u'/');
        if (name != key || name.isEmpty() || parsed.values.contains(name)) {
            parsed.clean = false;
        }
        if (name.isEmpty()) {
            continue;
        }
        const QVariant value = settings.value(key);
        if (value.typeId() == QMetaType::QStringList) {
            if (texts.isEmpty()) {
                texts = TextsAsWritten(bytes);
            }
            if (const auto it = texts.constFind(name); it != texts.cend()) {
                parsed.asWritten.insert(name, *it);
            }
        }
        parsed.values.insert(name, value);
    }
    return parsed;
}

bool Alive(pid_t pid) {
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

// Removes what saves of this store killed in the middle left beside it: "<file>.new-PID-n"
// and "<file>.check-PID-n" (full copies of the store), and "<file>.lock" with what the
// lock itself makes, once the process that made them is gone or they are long stale.
void RemoveLeftovers(const QString& file) {
    // Plain names and times: a close must not pay for wildcards or time zones.
    const QFileInfo info(file);
    const QString prefix = info.fileName() + u'.';
    QDir folder = info.absoluteDir();
    const time_t now = time(nullptr);
    const QStringList names =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& name : names) {
        if (!name.startsWith(prefix)) {
            continue;
        }
        const QString rest = name.mid(prefix.size());
        const QString path = folder.filePath(name);
        if (rest == QLatin1String("lock") || rest.startsWith(QLatin1String("lock."))) {
            // Nobody holds it: its holder is gone (this process holds its own lock through
            // another open file, so the probe fails on that).
            const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) {
                QFile::remove(path);
            }
            if (fd >= 0) {
                close(fd);
            }
            continue;
        }
        if (!rest.startsWith(QLatin1String("new-")) && !rest.startsWith(QLatin1String("check-"))) {
            continue;  // not of this store's making
        }
        const qint64 pid = rest.section(u'-', 1, 1).toLongLong();
        if (pid == QCoreApplication::applicationPid()) {
            continue;
        }
        struct stat st {};
        const bool old = stat(QFile::encodeName(path).constData(), &st) == 0 &&
                         now - st.st_mtime > kStaleLeftoverSeconds;
        if (!Alive(static_cast<pid_t>(pid)) || old) {
            QFile::remove(path);
        }
    }
}

// A name beside the file that no process has used: the PID, and a count within it.
QString FreshSiblingName(const QString& path) {
    static int serial = 0;
    return QStringLiteral("%1.new-%2-%3")
        .arg(path)
        .arg(QCoreApplication::applicationPid())
        .arg(++serial);
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

bool FileLock::Take(const QString& path, int waitMs) {
    Release();
    const QByteArray name = QFile::encodeName(path);
    for (int waited = 0;; waited += 5) {
        const int fd = open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            return false;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The last holder removes the file as it unlocks: the lock counts only if the
            // name still leads to the file locked.
            struct stat locked {};
            struct stat named {};
            if (fstat(fd, &locked) == 0 && stat(name.constData(), &named) == 0 &&
                locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
                fd_ = fd;
                path_ = name;
                return true;
            }
        }
        close(fd);
        if (waited >= waitMs) {
            return false;
        }
        usleep(5000);
    }
}

void FileLock::Release() {
    if (fd_ >= 0) {
        unlink(path_.constData());
        close(fd_);
        fd_ = -1;
    }
}

QSettingsStore::QSettingsStore(const QString& applicationName)
    : QSettingsStore(FileFor(applicationName), Kind::File) {}

QSettingsStore::QSettingsStore(const QString& path, Kind kind) : path_(path), kind_(kind) {
    if (path_.isEmpty()) {
        kind_ = Kind::Nowhere;
        qWarning(
            "Миневка: neither HOME nor XDG_CONFIG_HOME is set, so nothing is kept "
            "after the program closes.");
        return;
    }
    target_ = FollowLinks(path_);
    QString problem;
    if (!ReadFile(&problem)) {
        kind_ = Kind::LeftAlone;
        qWarning(
            "Миневка: %s cannot be read (%s); playing from the defaults and leaving it "
            "as it is.",
            qUtf8Printable(path_), qUtf8Printable(problem));
    }
}

QSettingsStore QSettingsStore::InFile(const QString& filePath) {
    return QSettingsStore(filePath, Kind::File);
}

QString QSettingsStore::ApplicationName() {
    return ApplicationNameFrom(QCoreApplication::applicationFilePath());
}

QString QSettingsStore::ApplicationNameFrom(const QString& executablePath) {
    return QFileInfo(executablePath).completeBaseName();
}

QString QSettingsStore::FileFor(const QString& applicationName) {
    // A relative XDG_CONFIG_HOME is to be ignored; and with no home there is no store,
    // rather than one at the root of the file system.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(base)) {
        const QString home = qEnvironmentVariable("HOME");
        base = QDir::isAbsolutePath(home) ? home + QStringLiteral("/.config") : QString();
    }
    if (base.isEmpty()) {
        return {};
    }
    return QDir::cleanPath(base) + u'/' + applicationName + u'/' + applicationName +
           QStringLiteral(".conf");
}

bool QSettingsStore::ReadFile(QString* problem) {
    QByteArray bytes;
    switch (ReadRegularFile(target_, &bytes, &stat_, problem)) {
        case FileState::Missing:
            exists_ = false;
            stored_.clear();
            asWritten_.clear();
            clean_ = true;
            return true;
        case FileState::Unreadable:
            return false;
        case FileState::Read:
            break;
    }
    exists_ = true;
    Parsed parsed = Parse(bytes);
    stored_ = std::move(parsed.values);
    asWritten_ = std::move(parsed.asWritten);
    clean_ = parsed.clean;
    return true;
}

std::string QSettingsStore::Read(std::string_view section, std::string_view key,
                                 std::string_view defaultText) {
    const QString path = KeyPath(section, key);
    if (const auto it = written_.constFind(path); it != written_.cend()) {
        return it->toString().toStdString();
    }
    const auto it = stored_.constFind(path);
    if (it == stored_.cend()) {
        return std::string(defaultText);
    }
    if (it->typeId() == QMetaType::QStringList) {
        return asWritten_.value(path, it->toStringList().join(QStringLiteral(", "))).toStdString();
    }
    return it->toString().toStdString();
}

void QSettingsStore::Write(std::string_view section, std::string_view key, std::string_view text) {
    written_.insert(KeyPath(section, key), Utf8(text));
}

bool QSettingsStore::Reload(bool exclusive) {
    if (kind_ != Kind::File) {
        return false;
    }
    target_ = FollowLinks(path_);
    if (exclusive && !lock_.Held()) {
        QDir().mkpath(QFileInfo(target_).absolutePath());
        // Without the lock the save goes ahead all the same: losing the game's values
        // would be worse.
        lock_.Take(target_ + QStringLiteral(".lock"), kLockWaitMs);
    }
    written_.clear();
    QString problem;
    if (!ReadFile(&problem)) {
        kind_ = Kind::LeftAlone;
        Unlock();
        qWarning("Миневка: %s cannot be read any more (%s); leaving it as it is.",
                 qUtf8Printable(path_), qUtf8Printable(problem));
    }
    return true;
}

QMap<QString, QVariant> QSettingsStore::Content() const {
    QMap<QString, QVariant> content = stored_;
    content.insert(written_);
    return content;
}

bool QSettingsStore::NothingToWrite() const {
    return kind_ != Kind::File || (clean_ && Content() == stored_);
}

void QSettingsStore::Unlock() {
    lock_.Release();
}

bool QSettingsStore::Flush() {
    if (kind_ != Kind::File) {
        return true;  // said so at the start
    }
    RemoveLeftovers(target_);
    if (NothingToWrite()) {
        Unlock();
        return true;
    }
    // A file the player made read-only is left as it is.
    const QByteArray target = QFile::encodeName(target_);
    if (exists_ && ((stat_.st_mode & 0222) == 0 || access(target.constData(), W_OK) != 0)) {
        Unlock();
        return false;
    }
    const QString folder = QFileInfo(target_).absolutePath();
    if (!QDir().mkpath(folder)) {
        Unlock();
        return false;
    }
    const QMap<QString, QVariant> content = Content();
    const QString fresh = FreshSiblingName(target_);
    auto fail = [&] {
        QFile::remove(fresh);
        Unlock();
        return false;
    };
    {
        QSettings out(fresh, QSettings::IniFormat);
        for (auto it = content.cbegin(); it != content.cend(); ++it) {
            out.setValue(it.key(), it.value());
        }
        out.sync();
        if (out.status() != QSettings::NoError) {
            return fail();
        }
    }
    // QSettings (Qt 6.4) reports success for a file cut short by a full disk, so what is on
    // disk is read back. Everything written must be there exactly; other keys of the file
    // are kept as well as QSettings can write them, but one that does not survive its own
    // round trip (a list holding a NUL, say) must not stop every save.
    QByteArray bytes;
    struct stat written {};
    QString problem;
    if (ReadRegularFile(fresh, &bytes, &written, &problem) != FileState::Read) {
        return fail();
    }
    const Parsed back = Parse(bytes);
    bool whole = back.parsedWithoutComplaint;
    for (auto it = written_.cbegin(); it != written_.cend(); ++it) {
        whole = whole && back.values.value(it.key()) == it.value();
    }
    if (!whole) {
        return fail();
    }
    const QByteArray freshName = QFile::encodeName(fresh);
    if (exists_) {
        // The replacement keeps the file's owner and mode (a 600 store stays private).
        if (written.st_uid != stat_.st_uid || written.st_gid != stat_.st_gid) {
            [[maybe_unused]] const int ignored =
                chown(freshName.constData(), stat_.st_uid, stat_.st_gid);
        }
        chmod(freshName.constData(), stat_.st_mode & 07777);
    }
    // QSettings' own save has synced the data to disk before the file got its name, so a
    // crash after the rename leaves the new store whole, not empty.
    if (rename(freshName.constData(), target.constData()) != 0) {
        return fail();
    }
    stored_ = content;
    asWritten_.clear();
    written_.clear();
    clean_ = true;
    exists_ = true;
    Unlock();
    return true;
}

}  // namespace modSettings
