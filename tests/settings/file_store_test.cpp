// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <ostream>
#include <string>

#include "settings/file_store.h"
#include "settings/modSettings.h"
#include "tests/settings/store_files.h"

namespace {

using modSettings::FileStore;
using modSettings::Settings;
using settings_test::StoreFolder;

// Every field differs from the defaults that ExpectDefaults checks, so a loaded value equal to one
// of these must have come from a save. The later tests rely on this: SizeX 30 against 8, SizeY 16
// against 8, Time 12 against 999.
Settings Sample() {
    Settings settings;
    settings.Params = {30, 16, 99, 2};
    settings.Records = {{{12, "Вера"}, {345, "Глеб"}, {678, "Дина"}}};
    return settings;
}

// The name check compares UTF-8 bytes, and the loop holds all the records to the same default, so
// one leftover time or name is enough to fail it.
void ExpectDefaults(const Settings& s) {
    EXPECT_EQ(s.Params.SizeX, 8);
    EXPECT_EQ(s.Params.SizeY, 8);
    EXPECT_EQ(s.Params.KolMines, 10);
    EXPECT_EQ(s.Params.Rang, 0);
    for (const auto& record : s.Records) {
        EXPECT_EQ(record.Time, 999);
        EXPECT_EQ(record.Name, "Неизвестен");
    }
}

// Only the last extension goes: my.game.bin gives my.game. In the cases with leading dots that cut
// leaves "..", "..", an empty text and ".", none of which can name a folder of its own, so the
// fixed name minevka stands in. The same happens for an empty path.
TEST(ApplicationNameTest, IsTheFileNameWithoutFolderAndExtension) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {{"/usr/games/minevka", "minevka"},
                 {"/home/u/bin/minevka-copy", "minevka-copy"},
                 {"C:/Games/minevka.exe", "minevka"},
                 {"/opt/my.game.bin", "my.game"},
                 {"/tmp/Миневка 2.exe", "Миневка 2"},
                 {"minevka", "minevka"},
                 // Names that would put the store outside its folder, or hide it.
                 {"/opt/...", "minevka"},
                 {"/opt/...game", "minevka"},
                 {"/opt/.hidden", "minevka"},
                 {"/opt/..x", "minevka"},
                 {"", "minevka"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FileStore::ApplicationNameFrom(QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.name))
            << c.path;
    }
    // This one asks about the running process, so the test binary has to be called settings_tests;
    // renaming the build target breaks the check.
    EXPECT_EQ(FileStore::ApplicationName(), "settings_tests");
}

// Two executable names, two stores: a renamed copy starts from the defaults.
TEST(ApplicationNameTest, EachNameHasAStoreOfItsOwn) {
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty()) {
        GTEST_SKIP() << "needs XDG_CONFIG_HOME (set by CTest) to keep off the user's own store";
    }
    const QString first = QStringLiteral("minevka");
    const QString renamed = QStringLiteral("minevka-renamed");
    for (const QString& name : {first, renamed}) {
        // Leftovers of an earlier run must go before either store is opened. An old file under the
        // renamed folder would be loaded instead of the defaults and would also fail the check
        // that no such file exists.
        QDir(configHome + u'/' + name).removeRecursively();
    }

    FileStore firstStore(first);
    EXPECT_EQ(firstStore.FileName(), configHome + "/minevka/minevka.conf");
    ASSERT_TRUE(modSettings::SaveSettings(firstStore, Sample()));

    // The second store is opened after the first has saved, so values leaking from one name to the
    // other would show up as 30 columns instead of 8.
    FileStore renamedStore(renamed);
    EXPECT_EQ(renamedStore.FileName(), configHome + "/minevka-renamed/minevka-renamed.conf");
    Settings loaded = settings_test::Scrambled();
    modSettings::LoadSettings(renamedStore, loaded);
    ExpectDefaults(loaded);
    // Loading defaults must not create a file; that is left to a save.
    EXPECT_FALSE(QFileInfo::exists(renamedStore.FileName()));
    // The first store's file is read again at the end to show that opening and loading the second
    // did not disturb it.
    EXPECT_EQ(settings_test::LoadedFromCopy(firstStore.FileName()).Params.SizeX, 30);
}

// The maker runs inside the test body and returns the path it filled, so each case works in a
// fresh folder. The name becomes part of the test's name, where GoogleTest accepts letters, digits
// and underscores.
struct UnreadableCase {
    const char* name;
    std::function<QString(StoreFolder&)> make;
};

// EXPECT is used because GoogleTest's ASSERT macros return without a value and so do not compile
// in a function that returns one.
QString MakeDirectory(StoreFolder& folder) {
    const QString path = folder.NewPath();
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
}

// Nothing ever writes to this pipe. An ordinary blocking open for reading would wait for a writer,
// so a store that opened the path without looking at its type would hang the test.
QString MakePipe(StoreFolder& folder) {
    const QString path = folder.NewPath();
    EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    return path;
}

// The good lines come first, so QSettings still hands them out.
QString MakeJunk(StoreFolder& folder) {
    // The numbers carry the leading space of the stored form. SizeY, KolMines and the names are
    // left out on purpose for the callers: if they appear later, a save put them there.
    QByteArray junk("[Settings]\nSizeX=\" 20\"\nRang=\" 3\"\n[Records]\nTime0=\" 5\"\n");
    // Counts down from 0xFF to 0x00, so every byte value occurs once, including NUL, line breaks,
    // quotes and brackets. The first one, 0xFF, can't occur in valid UTF-8.
    for (int i = 0; i < 256; ++i) {
        junk.append(static_cast<char>(255 - i));
    }
    return folder.WriteFile(junk);
}

// GoogleTest finds this by argument type, so it has to stay in the namespace of the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const UnreadableCase& c, std::ostream* out) {
    *out << c.name;
}

class UnreadableStoreTest : public testing::TestWithParam<UnreadableCase> {};

// Something in the store's place that is not a file: the game plays from the defaults,
// and a close leaves it exactly as it was.
TEST_P(UnreadableStoreTest, StartsFromTheDefaultsAndIsLeftAlone) {
    StoreFolder folder;
    const QString path = GetParam().make(folder);
    const QFileInfo before(path);
    Settings loaded = settings_test::Scrambled();
    {
        // The inner block destroys the store before the folder is examined, so anything written on
        // closing is caught too. Load and save must both be callable on a store that is not
        // readable; what the save returns is not checked here, just what it leaves behind.
        auto store = FileStore::InFile(path);
        EXPECT_FALSE(store.Readable());
        modSettings::LoadSettings(store, loaded);
        modSettings::SaveSettings(store, Sample());
    }
    ExpectDefaults(loaded);
    const QFileInfo after(path);
    EXPECT_EQ(after.isDir(), before.isDir());
    EXPECT_EQ(after.isFile(), before.isFile());
    // The listing must hold the one original entry. Hidden brings in temporary files that start
    // with a dot, and System is needed because Qt does not list pipes without it.
    EXPECT_EQ(QDir(folder.Path())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList{after.fileName()});
}

INSTANTIATE_TEST_SUITE_P(Stores, UnreadableStoreTest,
                         testing::Values(UnreadableCase{"directory_in_place", MakeDirectory},
                                         UnreadableCase{"pipe_in_place", MakePipe}),
                         [](const testing::TestParamInfo<UnreadableCase>& info) {
                             return info.param.name;
                         });

// A damaged store gives what could be parsed of it, and the next save writes it whole.
TEST(SaveTest, SaveOverADamagedFileRepairsIt) {
    StoreFolder folder;
    const QString path = MakeJunk(folder);
    auto store = FileStore::InFile(path);
    // Junk after good lines still counts as readable, unlike a directory or a pipe.
    ASSERT_TRUE(store.Readable());
    Settings loaded = settings_test::Scrambled();
    modSettings::LoadSettings(store, loaded);
    EXPECT_EQ(loaded.Params.SizeX, 20);
    EXPECT_EQ(loaded.Records[0].Time, 5);
    EXPECT_TRUE(modSettings::SaveSettings(store, Sample()));
    const Settings saved = settings_test::LoadedFromCopy(path);
    // Neither SizeY nor Name2 is in the junk file, so 16 and the third name prove that the save
    // reached the disk.
    EXPECT_EQ(saved.Params.SizeY, 16);
    EXPECT_EQ(saved.Records[2].Name, "Дина");
}

// A quote left open in a hand-edited file costs its own line: the lines after it keep
// their values, and the next close writes them back.
TEST(SaveTest, UnterminatedQuoteCostsItsLineAlone) {
    StoreFolder folder;
    const QString path = folder.WriteFile(
        "[Records]\nName0=\"Ann\nName1=Боря\nTime0=\" 12\"\nTime1=\" 34\"\n"
        "[Settings]\nKolMines=\" 30\nRang=\" 3\"\nSizeX=\" 12\"\nSizeY=\" 11\"\n");
    auto store = FileStore::InFile(path);
    Settings loaded = settings_test::Scrambled();
    modSettings::LoadSettings(store, loaded);
    EXPECT_EQ(loaded.Records[0].Name, "Неизвестен");
    EXPECT_EQ(loaded.Records[0].Time, 12);
    EXPECT_EQ(loaded.Records[1].Name, "Боря");
    EXPECT_EQ(loaded.Records[1].Time, 34);
    // The default 10 shows that the line was dropped: 30 mines would be legal on a 12 × 11 field,
    // where the limit is 11 * 10 = 110.
    EXPECT_EQ(loaded.Params.KolMines, 10);
    EXPECT_EQ(loaded.Params.Rang, 3);
    EXPECT_EQ(loaded.Params.SizeX, 12);
    EXPECT_EQ(loaded.Params.SizeY, 11);
    ASSERT_TRUE(modSettings::SaveSettings(store, loaded));
    // Boря's line follows the broken one, so its survival in the file shows that the save did not
    // lose what came after the open quote.
    EXPECT_EQ(settings_test::StoredText(path, "Records/Name1"), "Боря");
    EXPECT_EQ(settings_test::StoredText(path, "Settings/SizeY"), " 11");
}

// Files that read, but hold keys or values that QSettings cannot write back as they were
// (found by the fuzzer): the game's own values must still be saved, or no record would
// ever be kept again.
TEST(SaveTest, KeysTheStoreCannotWriteBackDoNotStopTheSave) {
    for (const char* name : {"backslash_section", "empty_key", "list_holding_nul"}) {
        SCOPED_TRACE(name);
        QFile seed(QStringLiteral(MINEVKA_FUZZ_CORPUS "/load_settings/") + name);
        // A missing seed has to stop the test here, or an empty file would be saved over and the
        // case would pass without testing anything.
        ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
        StoreFolder folder;
        const QString path = folder.WriteFile(seed.readAll());
        auto store = FileStore::InFile(path);
        // No load comes first: the save meets the seed's odd keys directly in the file.
        EXPECT_TRUE(modSettings::SaveSettings(store, Sample()));
        const Settings loaded = settings_test::LoadedFromCopy(path);
        EXPECT_EQ(loaded.Params.SizeX, 30);
        EXPECT_EQ(loaded.Records[0].Time, 12);
        EXPECT_EQ(loaded.Records[0].Name, "Вера");
    }
}

// Files may grow to at most this many bytes while it lives, as on a nearly full disk.
class FileSizeLimit {
public:
    // Going over the limit raises SIGXFSZ, which kills the process by default. Ignoring it first
    // turns the oversized write into an ordinary error that the store can report. Only the soft
    // limit is lowered, so an unprivileged process may raise it again.
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    // Undone in reverse order: the limit goes before the signal handler, so the default handler is
    // never in force under the small limit. Both settings belong to the whole process, so keep the
    // object's scope tight; test output sent to a file is limited as well.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// The folder refuses new files while it lives; root is not refused.
class ReadOnlyFolder {
public:
    // The execute bit stays so that files inside can still be reached. The old file keeps its own
    // permissions, and what is refused is creating, renaming or deleting entries in the folder.
    explicit ReadOnlyFolder(const QString& path) : path_(path) {
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner);
    }
    // Write permission returns so that the folder's contents can be deleted again. The object must
    // therefore die before the StoreFolder it points into.
    ~ReadOnlyFolder() {
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QString path_;
};

enum class Breakage { kDiskFull, kReadOnlyFolder };

struct FailedSaveCase {
    const char* name;
    std::function<QString(StoreFolder&)> oldFile;
    Breakage breakage;
};

QString MakeGood(StoreFolder& folder) {
    return folder.WriteFile(
        "[Records]\nName0=Старый рекорд\nTime0=\" 7\"\n[Settings]\nSizeX=\" 9\"\n");
}

void PrintTo(const FailedSaveCase& c, std::ostream* out) {
    *out << c.name;
}

class FailedSaveKeepsOldFileTest : public testing::TestWithParam<FailedSaveCase> {};

TEST_P(FailedSaveKeepsOldFileTest, ReportsFailureAndLeavesTheOldFileWhole) {
    const FailedSaveCase& c = GetParam();
    if (c.breakage == Breakage::kReadOnlyFolder && geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    StoreFolder folder;
    const QString path = c.oldFile(folder);
    const auto before = settings_test::FileBytes(path);
    // Two missing files would compare equal at the end, so the old file must be known to exist
    // first.
    ASSERT_TRUE(before.has_value());

    Settings settings = Sample();
    // Long enough that the new file cannot fit under the size limit.
    settings.Records[0].Name = std::string(8192, 'x');
    // Opened before the breakage begins, so that the save is what fails and not the opening.
    auto store = FileStore::InFile(path);
    // Starts as true so that the final check passes only if a save really returned false.
    bool saved = true;
    if (c.breakage == Breakage::kDiskFull) {
        // The name alone takes 8192 bytes against a limit of 4096, so the write is cut off
        // partway. The limit ends with this block, before the checks run.
        FileSizeLimit limit(4096);
        saved = modSettings::SaveSettings(store, settings);
    } else {
        ReadOnlyFolder readOnly(folder.Path());
        saved = modSettings::SaveSettings(store, settings);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(settings_test::FileBytes(path), before);
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(path).fileName()})
        << "no temporary files left behind";
}

// Both old files meet both breakages. The junk file matters because a failed save must preserve
// even damaged bytes exactly, not a cleaned-up version of them.
INSTANTIATE_TEST_SUITE_P(
    Stores, FailedSaveKeepsOldFileTest,
    testing::Values(
        FailedSaveCase{"good_file_disk_full", MakeGood, Breakage::kDiskFull},
        FailedSaveCase{"junk_file_disk_full", MakeJunk, Breakage::kDiskFull},
        FailedSaveCase{"good_file_read_only_folder", MakeGood, Breakage::kReadOnlyFolder},
        FailedSaveCase{"junk_file_read_only_folder", MakeJunk, Breakage::kReadOnlyFolder}),
    [](const testing::TestParamInfo<FailedSaveCase>& info) { return info.param.name; });

}  // namespace
