// SPDX-License-Identifier: GPL-3.0-or-later
// The settings load from any file contents: random bytes, keys missing, repeated or
// damaged. After loading, every parameter and time lies in its range, and what the
// program would write at close reads back as the same settings; every line that is not
// one of the game's own keeps its bytes and its place through the load and a save, a
// second load and save change no byte more, and a file beside the store that is not the
// program's by its name survives the save. A well-formed file of values in range, written
// by QSettings or by hand, loads exactly those values, and a save keeps the file's keys
// that the game does not own.
#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "settings/file_store.h"
#include "settings/ini_escapes.h"
#include "settings/ini_text.h"
#include "settings/modSettings.h"
#include "tests/support/memory_store.h"

namespace {

using modSettings::Settings;
using params::GameParams;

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

void CheckRanges(const Settings& s) {
    const params::GameParams& p = s.Params;
    Check(p.SizeX >= 8 && p.SizeX <= 30, "SizeX out of range");
    Check(p.SizeY >= 8 && p.SizeY <= 20, "SizeY out of range");
    Check(p.KolMines >= 10 && p.KolMines <= params::MaxMines(p.SizeX, p.SizeY),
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

namespace {

// A name for a file beside the store, from the first bytes of the input: one of the
// beginnings of a save's leftovers, then digits, dashes, dots and a few letters, so that
// it comes close to those names or matches one.
QString BesideName(const uint8_t* data, size_t size) {
    static const char* const beginnings[] = {"new-", "check-", "lock", "pending-", ""};
    static const char alphabet[] = "0123456789-.abclk";
    QString name = size > 0 ? QLatin1String(beginnings[data[0] % 5]) : QString();
    for (size_t i = 1; i < std::min<size_t>(size, 14); ++i) {
        name += QLatin1Char(alphabet[data[i] % (sizeof alphabet - 1)]);
    }
    return name.isEmpty() ? QStringLiteral("x") : name;
}

// The names a save gives the files it puts beside the store, which a later save may
// remove: "lock", "new-PID-N", "check-PID-N", "new-PID-N.lock", and "pending-PID-N", a
// save that a later one merges.
bool OursByName(const std::string& suffix) {
    static const std::regex ours(
        "lock|(new|check|pending)-[1-9][0-9]{0,9}-[1-9][0-9]{0,9}|"
        "new-[1-9][0-9]{0,9}-[1-9][0-9]{0,9}\\.lock");
    return std::regex_match(suffix, ours);
}

bool GameKey(const std::string& name) {
    static const std::set<std::string> keys = {
        "Settings/SizeX", "Settings/SizeY", "Settings/KolMines", "Settings/Rang", "Records/Name0",
        "Records/Name1",  "Records/Name2",  "Records/Time0",     "Records/Time1", "Records/Time2"};
    return keys.contains(name);
}

// Every key of a file as the store parses it.
modSettings::StoredTexts ParsedKeys(const QString& path) {
    QFile file(path);
    Check(file.open(QFile::ReadOnly), "cannot read a file");
    return modSettings::ini::Parse(file.readAll().toStdString()).texts;
}

std::string FileText(const QString& path) {
    QFile file(path);
    Check(file.open(QFile::ReadOnly), "cannot read a file");
    return file.readAll().toStdString();
}

// The lines of a file that are not the game's own.
std::vector<modSettings::ini::Line> OtherLines(const std::string& bytes) {
    std::vector<modSettings::ini::Line> lines;
    for (modSettings::ini::Line& line : modSettings::ini::Parse(bytes).lines) {
        if (!GameKey(line.name)) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

// Every line that is not the game's stays, byte for byte and in its order; after them the
// save may add only the game's sections, and an end to a last line that had none.
void CheckOtherLinesKept(const std::string& before, const std::string& after) {
    Check(after.starts_with(before.starts_with("\xEF\xBB\xBF") ? "\xEF\xBB\xBF" : ""),
          "the byte-order mark was lost");
    const std::vector<modSettings::ini::Line> was = OtherLines(before);
    const std::vector<modSettings::ini::Line> is = OtherLines(after);
    Check(is.size() >= was.size(), "a line the game does not own was lost");
    for (size_t i = 0; i < was.size(); ++i) {
        Check(is[i].text == was[i].text, "a line the game does not own was changed");
        Check(is[i].end == was[i].end || (was[i].end.empty() && i + 1 == was.size()),
              "a line the game does not own lost its end");
    }
    for (size_t i = was.size(); i < is.size(); ++i) {
        Check(is[i].text.empty() || is[i].text == "[Records]" || is[i].text == "[Settings]",
              "a save added a line that is not the game's");
    }
}

// Every text, as the store writes it, reads back as itself: those the file held, and the
// input itself where it is UTF-8 (a name typed or pasted).
void CheckValuesRoundTrip(std::string_view bytes) {
    namespace ini = modSettings::ini;
    std::vector<std::string> texts;
    for (const auto& [name, text] : ini::Parse(bytes).texts) {
        texts.push_back(text);
    }
    if (QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString() ==
        bytes) {
        texts.emplace_back(bytes);
    }
    for (const std::string& text : texts) {
        std::string back;
        const std::string written = ini::EscapedValue(text);
        Check(ini::UnescapedValue(written, &back), "a written value reads as damaged");
        Check(back == text, "a written value reads back otherwise");
        // And so does a line of it, among others.
        const std::string line = "[Records]\nName0=" + written + "\n";
        const auto parsed = ini::Parse(line).texts;
        const auto it = parsed.find("Records/Name0");
        Check(it != parsed.end() && it->second == text, "a written line reads back otherwise");
    }
}

// Any bytes at all: the load repairs what it must, and a save reads back the same.
void LoadAnyBytes(const uint8_t* data, size_t size) {
    CheckValuesRoundTrip(std::string_view(reinterpret_cast<const char*>(data), size));
    const QString path = FreshPath();
    WriteFile(path, reinterpret_cast<const char*>(data), size);

    Settings loaded = Scrambled();
    auto store = modSettings::FileStore::InFile(path);
    Check(store.Readable(), "a regular file was not read");
    modSettings::LoadSettings(store, loaded);
    CheckRanges(loaded);

    // Loading again what would be saved changes nothing: the values are already valid.
    // Another store than the one loaded from: nothing to merge with.
    testing_window::MemoryStore memory;
    Settings toSave = loaded;
    toSave.LoadedRecords.reset();
    modSettings::SaveSettings(memory, toSave);
    Settings again = Scrambled();
    modSettings::LoadSettings(memory, again);
    Check(Same(loaded, again), "saved settings load back otherwise");

    // A file beside the store whose name the program does not give its own files.
    const QString beside = path + u'.' + BesideName(data, size);
    const bool besideIsOurs = OursByName(beside.mid(path.size() + 1).toStdString());
    WriteFile(beside, "mine", 4);

    // The same through the file, as at close and the next start: the file is replaced,
    // and a copy under a fresh name is read back.
    Check(modSettings::SaveSettings(store, loaded), "the store could not be saved");
    Check(besideIsOurs || QFileInfo::exists(beside), "a file beside the store was removed");
    QFile::remove(beside);
    const std::string saved = FileText(path);
    CheckOtherLinesKept(std::string(reinterpret_cast<const char*>(data), size), saved);
    const QString copy = FreshPath();
    Check(QFile::copy(path, copy), "cannot copy the saved file");
    auto reopened = modSettings::FileStore::InFile(copy);
    Check(reopened.Readable(), "the saved file cannot be read back");
    Settings restarted = Scrambled();
    modSettings::LoadSettings(reopened, restarted);
    Check(Same(loaded, restarted), "the saved file loads back otherwise");
    // A second start and close change no byte more.
    Check(modSettings::SaveSettings(reopened, restarted), "the saved file could not be saved");
    Check(FileText(copy) == saved, "a second load and save changed the file");

    QFile::remove(path);
    QFile::remove(copy);
}

// Text a player may type by hand without quoting: no blanks at the ends, none of the
// characters the file format gives a meaning, commas included on purpose.
QString HandWritable(FuzzedDataProvider& in, size_t most) {
    static const QString alphabet = QStringLiteral("abcXYZ019ЖжёЁПётр ,.-_");
    QString text;
    const size_t length = in.ConsumeIntegralInRange<size_t>(0, most);
    for (size_t i = 0; i < length; ++i) {
        text += alphabet[in.ConsumeIntegralInRange<qsizetype>(0, alphabet.size() - 1)];
    }
    return text.trimmed();
}

QString AnyText(FuzzedDataProvider& in, size_t most) {
    return QString::fromUtf8(in.ConsumeRandomLengthString(most));
}

// A number as a player or the game writes it: " 12" quoted, or 12 as it is.
QString NumberText(int value, bool quoted) {
    return quoted ? QStringLiteral("\" %1\"").arg(value) : QString::number(value);
}

struct Foreign {
    QString section;  // empty: the general section
    QString key;
    QString value;
};

void LoadWellFormed(FuzzedDataProvider& in) {
    // Values in range, chosen by the input.
    Settings expected;
    GameParams& p = expected.Params;
    p.SizeX = in.ConsumeIntegralInRange<int16_t>(8, 30);
    p.SizeY = in.ConsumeIntegralInRange<int16_t>(8, 20);
    p.KolMines = in.ConsumeIntegralInRange<int16_t>(
        10, static_cast<int16_t>(params::MaxMines(p.SizeX, p.SizeY)));
    p.Rang = in.ConsumeIntegralInRange<int16_t>(0, 3);
    const bool byHand = in.ConsumeBool();
    for (auto& record : expected.Records) {
        record.Time = in.ConsumeIntegralInRange<int16_t>(0, 999);
        record.Name = (byHand ? HandWritable(in, 24) : AnyText(in, 24)).toStdString();
    }
    std::vector<Foreign> foreign;
    const QStringList sections = {QString(), QStringLiteral("Settings"), QStringLiteral("Records"),
                                  QStringLiteral("Extra")};
    for (int n = in.ConsumeIntegralInRange<int>(0, 4); n > 0; --n) {
        Foreign f;
        f.section = sections[in.ConsumeIntegralInRange<qsizetype>(0, sections.size() - 1)];
        f.key = QStringLiteral("Other%1").arg(in.ConsumeIntegralInRange<int>(0, 9));
        f.value = byHand ? HandWritable(in, 16) : AnyText(in, 16);
        foreign.push_back(f);
    }

    const QString path = FreshPath();
    const auto ours = [&](auto&& put) {
        put(QStringLiteral("Settings"), QStringLiteral("SizeX"), p.SizeX);
        put(QStringLiteral("Settings"), QStringLiteral("SizeY"), p.SizeY);
        put(QStringLiteral("Settings"), QStringLiteral("KolMines"), p.KolMines);
        put(QStringLiteral("Settings"), QStringLiteral("Rang"), p.Rang);
    };
    if (byHand) {
        // Section by section, as a player writes it; numbers quoted or not.
        QMap<QString, QStringList> lines;
        ours([&](const QString& section, const QString& key, int value) {
            lines[section] << key + u'=' + NumberText(value, in.ConsumeBool());
        });
        for (size_t i = 0; i < expected.Records.size(); ++i) {
            lines[QStringLiteral("Records")]
                << QStringLiteral("Name%1=").arg(i) +
                       QString::fromStdString(expected.Records[i].Name)
                << QStringLiteral("Time%1=").arg(i) +
                       NumberText(expected.Records[i].Time, in.ConsumeBool());
        }
        for (const Foreign& f : foreign) {
            lines[f.section.isEmpty() ? QStringLiteral("General") : f.section]
                << f.key + u'=' + f.value;
        }
        QByteArray text;
        for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
            text += '[' + it.key().toUtf8() + "]\n" + it->join(u'\n').toUtf8() + '\n';
        }
        WriteFile(path, text.constData(), static_cast<size_t>(text.size()));
    } else {
        QSettings out(path, QSettings::IniFormat);
        ours([&](const QString& section, const QString& key, int value) {
            out.setValue(
                section + u'/' + key,
                QString::fromStdString(modSettings::StoredNumber(static_cast<int16_t>(value))));
        });
        for (size_t i = 0; i < expected.Records.size(); ++i) {
            out.setValue(QStringLiteral("Records/Name%1").arg(i),
                         QString::fromStdString(expected.Records[i].Name));
            out.setValue(
                QStringLiteral("Records/Time%1").arg(i),
                QString::fromStdString(modSettings::StoredNumber(expected.Records[i].Time)));
        }
        for (const Foreign& f : foreign) {
            out.setValue(f.section.isEmpty() ? f.key : f.section + u'/' + f.key, f.value);
        }
        out.sync();
        Check(out.status() == QSettings::NoError, "QSettings could not write the file");
    }
    const modSettings::StoredTexts before = ParsedKeys(path);

    Settings loaded = Scrambled();
    auto store = modSettings::FileStore::InFile(path);
    modSettings::LoadSettings(store, loaded);
    Check(Same(loaded, expected), "a well-formed file loads other values");

    // A save keeps every key the game does not own, as it was.
    loaded.Params.Rang = static_cast<int16_t>((loaded.Params.Rang + 1) % 4);
    Check(modSettings::SaveSettings(store, loaded), "the store could not be saved");
    const modSettings::StoredTexts after = ParsedKeys(path);
    for (const auto& [key, text] : before) {
        if (!GameKey(key)) {
            const auto it = after.find(key);
            Check(it != after.end() && it->second == text, "a key the game does not own was lost");
        }
    }
    QFile::remove(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0 && data[0] == 'W') {
        FuzzedDataProvider in(data + 1, size - 1);
        LoadWellFormed(in);
    } else {
        LoadAnyBytes(data, size);
    }
    return 0;
}
