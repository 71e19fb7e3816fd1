// The settings load from any file contents: random bytes, keys missing, repeated or
// damaged. After loading, every parameter and time lies in its range; a store that could
// not be read gives the defaults; and what the program would write at close reads back
// as the same settings.
#include <QCoreApplication>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "settings/modSettings.h"
#include "settings/qsettings_store.h"

namespace {

using modSettings::Settings;

std::string folder;  // of this run's files, removed at exit
int serial = 0;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "LoadSettings: %s\n", what);
    std::abort();
}

void Check(bool condition, const char* what) {
    if (!condition) {
        Fail(what);
    }
}

// A name QSettings has not seen in this process: it caches contents by file name.
QString FreshPath() {
    return QString::fromStdString(folder) + QStringLiteral("/store%1.conf").arg(++serial);
}

void WriteFile(const QString& path, const char* data, size_t size) {
    QFile file(path);
    Check(file.open(QFile::WriteOnly), "cannot write the fuzz file");
    file.write(data, static_cast<qint64>(size));
}

// Deliberately out of every range, so that a value left unwritten shows.
Settings Scrambled() {
    Settings settings;
    settings.Params = {-5, 1000, -7, 99};
    for (auto& record : settings.Records) {
        record = {-3, "scrambled"};
    }
    return settings;
}

bool Same(const Settings& a, const Settings& b) {
    if (a.Params.SizeX != b.Params.SizeX || a.Params.SizeY != b.Params.SizeY ||
        a.Params.KolMines != b.Params.KolMines || a.Params.Rang != b.Params.Rang) {
        return false;
    }
    for (size_t i = 0; i < a.Records.size(); ++i) {
        if (a.Records[i].Time != b.Records[i].Time || a.Records[i].Name != b.Records[i].Name) {
            return false;
        }
    }
    return true;
}

class MemoryStore final : public modSettings::SettingsStore {
public:
    std::string Read(std::string_view section, std::string_view key,
                     std::string_view defaultText) override {
        const auto it = values_.find(Path(section, key));
        return it == values_.end() ? std::string(defaultText) : it->second;
    }
    void Write(std::string_view section, std::string_view key, std::string_view text) override {
        values_[Path(section, key)] = std::string(text);
    }

private:
    static std::string Path(std::string_view section, std::string_view key) {
        return std::string(section) + '/' + std::string(key);
    }
    std::map<std::string, std::string> values_;
};

void CheckRanges(const Settings& s) {
    const modSettings::GameParams& p = s.Params;
    Check(p.SizeX >= 8 && p.SizeX <= 30, "SizeX out of range");
    Check(p.SizeY >= 8 && p.SizeY <= 20, "SizeY out of range");
    Check(p.KolMines >= 10 && p.KolMines <= modSettings::MaxMines(p.SizeX, p.SizeY),
          "KolMines out of range");
    Check(p.Rang >= 0 && p.Rang <= 3, "Rang out of range");
    for (const auto& record : s.Records) {
        Check(record.Time >= 0 && record.Time <= 999, "a record time out of range");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Never destroyed: at exit Qt's own globals are gone before ours would be.
    new QCoreApplication(*argc, *argv);
    std::string name = (std::filesystem::temp_directory_path() / "load_settings_fuzz.XXXXXX");
    Check(mkdtemp(name.data()) != nullptr, "no temporary folder");
    folder = name;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = FreshPath();
    WriteFile(path, reinterpret_cast<const char*>(data), size);

    Settings loaded = Scrambled();
    auto store = modSettings::QSettingsStore::InFile(path);
    modSettings::LoadSettings(store, loaded);
    CheckRanges(loaded);
    if (!store.Readable()) {
        Check(Same(loaded, Settings{}), "an unreadable store did not give the defaults");
    }

    // Loading again what would be saved changes nothing: the values are already valid.
    MemoryStore memory;
    modSettings::SaveSettings(memory, loaded);
    Settings again = Scrambled();
    modSettings::LoadSettings(memory, again);
    Check(Same(loaded, again), "saved settings load back otherwise");

    // The same through the file, as at close and the next start: the file is replaced,
    // and a copy under a fresh name is read back.
    modSettings::SaveSettings(store, loaded);
    Check(store.Flush(), "the store could not be saved");
    const QString copy = FreshPath();
    Check(QFile::copy(path, copy), "cannot copy the saved file");
    auto reopened = modSettings::QSettingsStore::InFile(copy);
    Check(reopened.Readable(), "the saved file cannot be read back");
    Settings restarted = Scrambled();
    modSettings::LoadSettings(reopened, restarted);
    Check(Same(loaded, restarted), "the saved file loads back otherwise");

    QFile::remove(path);
    QFile::remove(copy);
    return 0;
}
