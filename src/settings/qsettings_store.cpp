#include "settings/qsettings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>
#include <utility>

namespace modSettings {
namespace {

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

// Replaces `to` by `from` in one step, as POSIX rename does.
bool ReplaceFile(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(FsPath(from), FsPath(to), error);
    return !error;
}

// A file name beside `path` that QSettings has not seen in this process: it caches file
// contents by name, and the check in Flush must parse what is on disk.
QString FreshSiblingName(const QString& path, const char* what) {
    static int serial = 0;
    const QString name = QStringLiteral("%1.%2-%3-%4")
                             .arg(path, QLatin1String(what))
                             .arg(QCoreApplication::applicationPid())
                             .arg(++serial);
    QFile::remove(name);  // left over by an earlier process of the same id
    return name;
}

}  // namespace

QSettingsStore::QSettingsStore(const QString& applicationName)
    : QSettingsStore(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                 applicationName, applicationName)) {}

QSettingsStore::QSettingsStore(std::unique_ptr<QSettings> settings)
    : settings_(std::move(settings)) {
    // Sections are parsed on first use, and a damaged one sets the status only then.
    settings_->allKeys();
    readable_ = settings_->status() == QSettings::NoError;
}

QSettingsStore QSettingsStore::InFile(const QString& filePath) {
    return QSettingsStore(std::make_unique<QSettings>(filePath, QSettings::NativeFormat));
}

QString QSettingsStore::ApplicationName() {
    return ApplicationNameFrom(QCoreApplication::applicationFilePath());
}

QString QSettingsStore::ApplicationNameFrom(const QString& executablePath) {
    return QFileInfo(executablePath).completeBaseName();
}

std::string QSettingsStore::Read(std::string_view section, std::string_view key,
                                 std::string_view defaultText) {
    const QString path = KeyPath(section, key);
    if (const auto it = written_.constFind(path); it != written_.cend()) {
        return it->toString().toStdString();
    }
    // QSettings still hands out what it could parse of a damaged file; the game starts
    // from the defaults instead of from a mixture.
    if (!readable_) {
        return std::string(defaultText);
    }
    return settings_->value(path, Utf8(defaultText)).toString().toStdString();
}

void QSettingsStore::Write(std::string_view section, std::string_view key, std::string_view text) {
    written_.insert(KeyPath(section, key), Utf8(text));
}

bool QSettingsStore::Flush() {
    // QSettings (Qt 6.4) renames a file cut short by a full disk over the good one and
    // reports success. So the new file is written beside the old one, read back under
    // another name, and only then moved over it.
    QMap<QString, QVariant> content;
    if (readable_) {
        for (const QString& key : settings_->allKeys()) {
            // Other keys of the file are kept under the names QSettings writes them with: a
            // key read as "/a//b" is written as "a/b", and an empty one cannot be written.
            const QString name = key.split(u'/', Qt::SkipEmptyParts).join(u'/');
            if (!name.isEmpty()) {
                content.insert(name, settings_->value(key));
            }
        }
    }
    content.insert(written_);

    const QString path = settings_->fileName();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    const QString written = FreshSiblingName(path, "new");
    {
        QSettings out(written, QSettings::NativeFormat);
        for (auto it = content.cbegin(); it != content.cend(); ++it) {
            out.setValue(it.key(), it.value());
        }
        out.sync();
        if (out.status() != QSettings::NoError) {
            QFile::remove(written);
            return false;
        }
    }
    const QString checked = FreshSiblingName(path, "check");
    if (!ReplaceFile(written, checked)) {
        QFile::remove(written);
        return false;
    }
    bool whole = false;
    {
        QSettings back(checked, QSettings::NativeFormat);
        // Everything written must read back exactly. Other keys of the file are kept as
        // well as QSettings can write them, but one that does not survive its own round
        // trip (a list holding a NUL, say) must not stop every save.
        whole = back.status() == QSettings::NoError;
        for (auto it = written_.cbegin(); it != written_.cend(); ++it) {
            whole = whole && back.value(it.key()) == it.value();
        }
    }
    if (!whole || !ReplaceFile(checked, path)) {
        QFile::remove(checked);
        return false;
    }
    return true;
}

}  // namespace modSettings
