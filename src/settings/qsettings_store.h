// The per-user settings store over QSettings: one INI-style file per application name,
// $XDG_CONFIG_HOME/<name>/<name>.conf on Linux.
#pragma once

#include <QMap>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>
#include <string>
#include <string_view>

#include "settings/modSettings.h"

namespace modSettings {

// Reads come from the file as it was when the store was opened; writes are held until
// Flush, which replaces the file in one step or not at all.
class QSettingsStore final : public SettingsStore {
public:
    // The current user's store of the given application (organization = application =
    // name), in the platform's native format.
    explicit QSettingsStore(const QString& applicationName);
    // A store in the given file; lets tests keep their stores apart.
    static QSettingsStore InFile(const QString& filePath);

    // The application name of the running executable: its file name without directory
    // and extension, so that a renamed copy keeps a store of its own.
    static QString ApplicationName();
    static QString ApplicationNameFrom(const QString& executablePath);

    QSettingsStore(QSettingsStore&&) noexcept = default;
    QSettingsStore& operator=(QSettingsStore&&) noexcept = default;
    ~QSettingsStore() override = default;

    // The text written since opening, else the stored text, else defaultText. Every
    // stored text of a store that could not be read counts as missing.
    std::string Read(std::string_view section, std::string_view key,
                     std::string_view defaultText) override;
    void Write(std::string_view section, std::string_view key, std::string_view text) override;

    // False when the file exists but could not be read or is damaged; the game then
    // starts from the defaults, and the next Flush replaces the damaged file.
    bool Readable() const { return readable_; }
    // Writes the stored texts and everything written since opening to the file. On
    // failure (false) the previous file is left exactly as it was.
    bool Flush() override;

    QString FileName() const { return settings_->fileName(); }

private:
    explicit QSettingsStore(std::unique_ptr<QSettings> settings);

    std::unique_ptr<QSettings> settings_;  // only ever read, never written
    bool readable_ = true;
    QMap<QString, QVariant> written_;
};

}  // namespace modSettings
