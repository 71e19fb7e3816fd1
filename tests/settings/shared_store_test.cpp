// SPDX-License-Identifier: GPL-3.0-or-later
// The store as the player's file system has it: shared by two copies of the program,
// linked from elsewhere, private or read-only, with leftovers of saves that were killed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <functional>
#include <ostream>
#include <string>

#include "settings/modSettings.h"
#include "settings/file_store.h"
#include "settings/store_files.h"

namespace {

using modSettings::FileStore;
using modSettings::Settings;
using modSettings::WinnerRecord;
using settings_test::StoredText;
using settings_test::StoreFolder;

constexpr char kStart[] =
    "[Records]\nName0=Аня\nName1=Боря\nName2=Вера\nTime0=\" 50\"\nTime1=\" 60\"\nTime2=\" 70\"\n\n"
    "[Settings]\nKolMines=\" 10\"\nRang=\" 0\"\nSizeX=\" 8\"\nSizeY=\" 8\"\n";

// What one copy does between its start and its close.
using Play = std::function<void(Settings&)>;

void NewRecord(Settings& s, size_t rank, int16_t time, const char* name) {
    s.Records[rank] = {time, name};
}

void Reset(Settings& s) {
    s.Records.fill(WinnerRecord{});
}

struct TwoCopiesCase {
    const char* name;
    Play first;   // closes first
    Play second;  // was open all along, closes last
    std::array<WinnerRecord, 3> stored;
};

void PrintTo(const TwoCopiesCase& c, std::ostream* out) {
    *out << c.name;
}

class TwoCopiesTest : public testing::TestWithParam<TwoCopiesCase> {};

// Both copies load the same store; each entry ends as the copy that changed it last left
// it, and the parameters are the last closer's.
TEST_P(TwoCopiesTest, EachKeepsWhatTheOtherChanged) {
    const TwoCopiesCase& c = GetParam();
    StoreFolder folder;
    const QString path = folder.WriteFile(kStart);
    auto firstStore = FileStore::InFile(path);
    auto secondStore = FileStore::InFile(path);
    Settings first;
    Settings second;
    modSettings::LoadSettings(firstStore, first);
    modSettings::LoadSettings(secondStore, second);
    first.Params = {9, 9, 11, 3};
    second.Params = {30, 16, 99, 2};
    c.first(first);
    c.second(second);
    ASSERT_TRUE(modSettings::SaveSettings(firstStore, first));
    ASSERT_TRUE(modSettings::SaveSettings(secondStore, second));

    const Settings stored = settings_test::LoadedFromCopy(path);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stored.Records[i].Time, c.stored[i].Time) << "Time" << i;
        EXPECT_EQ(stored.Records[i].Name, c.stored[i].Name) << "Name" << i;
    }
    EXPECT_EQ(stored.Params.Rang, 2);
    EXPECT_EQ(stored.Params.SizeX, 30);
}

const std::array<WinnerRecord, 3> kStartRecords{{{50, "Аня"}, {60, "Боря"}, {70, "Вера"}}};
const std::array<WinnerRecord, 3> kNoRecords{};

INSTANTIATE_TEST_SUITE_P(
    Changes, TwoCopiesTest,
    testing::Values(TwoCopiesCase{"record_by_the_first_survives_the_second",
                                  [](Settings& s) { NewRecord(s, 0, 12, "Первый"); },
                                  [](Settings&) {},
                                  {{{12, "Первый"}, {60, "Боря"}, {70, "Вера"}}}},
                    TwoCopiesCase{"records_at_two_ranks_both_kept",
                                  [](Settings& s) { NewRecord(s, 0, 12, "Первый"); },
                                  [](Settings& s) { NewRecord(s, 2, 33, "Второй"); },
                                  {{{12, "Первый"}, {60, "Боря"}, {33, "Второй"}}}},
                    TwoCopiesCase{"same_rank_the_last_closer_decides",
                                  [](Settings& s) { NewRecord(s, 1, 20, "Первый"); },
                                  [](Settings& s) { NewRecord(s, 1, 40, "Второй"); },
                                  {{{50, "Аня"}, {40, "Второй"}, {70, "Вера"}}}},
                    TwoCopiesCase{"reset_by_the_first_survives_the_second", Reset, [](Settings&) {},
                                  kNoRecords},
                    TwoCopiesCase{"reset_by_the_second_clears_the_firsts_record",
                                  [](Settings& s) { NewRecord(s, 0, 12, "Первый"); }, Reset,
                                  kNoRecords},
                    TwoCopiesCase{"nothing_changed_keeps_the_table", [](Settings&) {},
                                  [](Settings&) {}, kStartRecords}),
    [](const testing::TestParamInfo<TwoCopiesCase>& info) { return info.param.name; });

struct FileId {
    ino_t inode = 0;
    timespec modified{};
};

FileId IdOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    return {st.st_ino, st.st_mtim};
}

bool SameFile(const FileId& a, const FileId& b) {
    return a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

// Loads and saves, as one run of the program that changes nothing.
void RunWithoutChanges(const QString& path) {
    auto store = FileStore::InFile(path);
    Settings settings;
    modSettings::LoadSettings(store, settings);
    EXPECT_TRUE(modSettings::SaveSettings(store, settings));
}

TEST(UnchangedCloseTest, WritesNothingWhenTheFileHoldsItAll) {
    StoreFolder folder;
    const QString path = folder.WriteFile(kStart);
    const FileId before = IdOf(path);
    const auto bytes = settings_test::FileBytes(path);
    RunWithoutChanges(path);
    EXPECT_TRUE(SameFile(IdOf(path), before)) << "the file was replaced";
    EXPECT_EQ(settings_test::FileBytes(path), bytes);
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(path).fileName()});
}

// A missing key, a repaired value, a comment line or another copy's table: the close
// has something to write.
TEST(UnchangedCloseTest, WritesWhenTheFileDiffers) {
    const struct {
        const char* name;
        QByteArray text;
        QByteArray written;
    } cases[] = {
        {"a_key_missing", QByteArray(kStart).replace("Time2=\" 70\"\n", ""),
         QByteArray(kStart).replace("Time2=\" 70\"", "Time2=\" 999\"")},
        {"a_value_repaired", QByteArray(kStart).replace("SizeX=\" 8\"", "SizeX=\" 99\""), kStart},
        {"a_comment_line", QByteArray(kStart).replace("[Settings]\n", "[Settings]\n# mine\n"),
         kStart},
        {"an_unquoted_number", QByteArray(kStart).replace("Time1=\" 60\"", "Time1=60"), kStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder folder;
        const QString path = folder.WriteFile(c.text);
        const FileId before = IdOf(path);
        RunWithoutChanges(path);
        EXPECT_FALSE(SameFile(IdOf(path), before)) << "the file was not written";
        EXPECT_EQ(QString::fromUtf8(settings_test::FileBytes(path).value_or("")),
                  QString::fromUtf8(c.written));
    }
}

mode_t ModeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode;
}

Settings Changed() {
    Settings settings;
    settings.Params = {30, 16, 99, 2};
    settings.Records[1] = {42, "Новый"};
    return settings;
}

TEST(FileKindTest, PrivateStoreStaysPrivate) {
    StoreFolder folder;
    const QString path = folder.WriteFile(kStart);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0600), 0);
    auto store = FileStore::InFile(path);
    ASSERT_TRUE(modSettings::SaveSettings(store, Changed()));
    EXPECT_EQ(ModeOf(path) & 07777, 0600u);
    EXPECT_EQ(StoredText(path, "Records/Time1"), " 42");
}

TEST(FileKindTest, ReadOnlyStoreIsNotReplaced) {
    StoreFolder folder;
    const QString path = folder.WriteFile(kStart);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0444), 0);
    auto store = FileStore::InFile(path);
    Settings loaded;
    modSettings::LoadSettings(store, loaded);
    EXPECT_EQ(loaded.Records[0].Name, "Аня");
    EXPECT_FALSE(modSettings::SaveSettings(store, Changed()));
    EXPECT_EQ(settings_test::FileBytes(path), QByteArray(kStart));
    EXPECT_EQ(ModeOf(path) & 07777, 0444u);
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(path).fileName()});
}

// A dotfile manager's link: the target gets the new contents, the link stays a link.
TEST(FileKindTest, LinkedStoreWritesItsTarget) {
    StoreFolder folder;
    ASSERT_TRUE(QDir(folder.Path()).mkpath(QStringLiteral("dotfiles")));
    ASSERT_TRUE(QDir(folder.Path()).mkpath(QStringLiteral("config")));
    const QString target = folder.Path() + QStringLiteral("/dotfiles/minevka.conf");
    const QString link = folder.Path() + QStringLiteral("/config/minevka.conf");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QFile::WriteOnly));
        file.write(kStart);
    }
    ASSERT_EQ(symlink("../dotfiles/minevka.conf", QFile::encodeName(link).constData()), 0);
    auto store = FileStore::InFile(link);
    Settings settings;
    modSettings::LoadSettings(store, settings);
    EXPECT_EQ(settings.Records[2].Name, "Вера");
    settings.Records[0] = {11, "Новый"};
    ASSERT_TRUE(modSettings::SaveSettings(store, settings));
    EXPECT_TRUE(S_ISLNK(ModeOf(link)));
    EXPECT_EQ(QFile::symLinkTarget(link), target);
    EXPECT_EQ(StoredText(target, "Records/Time0"), " 11");
    EXPECT_EQ(StoredText(target, "Records/Name2"), "Вера");
    EXPECT_EQ(QDir(folder.Path() + QStringLiteral("/config")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("minevka.conf")});
    EXPECT_EQ(
        QDir(folder.Path() + QStringLiteral("/dotfiles")).entryList(QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("minevka.conf")});
}

// The PID of a process that has ended.
pid_t DeadPid() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QFile::WriteOnly));
    file.write(text);
}

void MakeOld(const QString& path, int seconds) {
    const time_t then = time(nullptr) - seconds;
    const utimbuf times{then, then};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

// Saves killed in the middle leave their files; the next save removes those of dead
// processes, and breaks a lock whose PID a live process of the same name took since.
TEST(LeftoversTest, RemovedAtTheNextSave) {
    StoreFolder folder;
    const QString path = folder.WriteFile(kStart);
    const QString dead = QString::number(DeadPid());
    const QString self = QCoreApplication::applicationFilePath();
    WriteText(path + ".new-" + dead + "-1", kStart);
    WriteText(path + ".new-" + dead + "-1.lock", dead.toLatin1() + "\nminevka\nhost\n");
    WriteText(path + ".check-" + dead + "-2", kStart);
    WriteText(path + ".lock", QByteArray::number(getpid()) + '\n' + self.toUtf8() + "\n\n");
    MakeOld(path + ".lock", 60);
    // A save of a live copy in progress, and a file that is not the store's.
    const QString live = path + ".new-1-7";
    WriteText(live, kStart);
    WriteText(folder.Path() + "/notes.txt", "mine");

    auto store = FileStore::InFile(path);
    ASSERT_TRUE(modSettings::SaveSettings(store, Changed()));
    QStringList expected{QFileInfo(path).fileName(), QFileInfo(live).fileName(), "notes.txt"};
    expected.sort();
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    EXPECT_EQ(StoredText(path, "Records/Time1"), " 42");
}

}  // namespace
