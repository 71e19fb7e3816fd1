// SPDX-License-Identifier: GPL-3.0-or-later
// The store as the player's file system has it: shared by two copies of the program,
// deleted or replaced while the game runs, linked from elsewhere, private or read-only,
// with leftovers of saves that were killed and the player's own files beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "settings/file_read.h"
#include "settings/file_store.h"
#include "settings/modSettings.h"
#include "settings/system_calls.h"
#include "tests/settings/store_files.h"
#include "tests/support/leftovers.h"

namespace {

using modSettings::FileStore;
using modSettings::Settings;
using modSettings::WinnerRecord;
using settings_test::StoredText;
using settings_test::StoreFolder;
using testing_files::MakeOld;

constexpr char kStart[] =
    "[Records]\nName0=Аня\nName1=Боря\nName2=Вера\nTime0=\" 50\"\nTime1=\" 60\"\nTime2=\" 70\"\n\n"
    "[Settings]\nKolMines=\" 10\"\nRang=\" 0\"\nSizeX=\" 8\"\nSizeY=\" 8\"\n";

// What one copy does between its start and its close.
using Play = std::function<void(Settings&)>;

void NewRecord(Settings& s, size_t rank, int16_t time, const char* name) {
    s.Records[rank] = {time, name};
}

// As «Сброс результатов» does.
void Reset(Settings& s) {
    s.Records.fill(WinnerRecord{});
    s.RecordsReset = true;
}

struct TwoCopiesCase {
    const char* name;
    Play first;   // closes first
    Play second;  // was open all along, closes last
    std::array<WinnerRecord, 3> stored;
    const char* start = kStart;  // the store both load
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
    const QString path = folder.WriteFile(c.start);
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
                                  [](Settings&) {}, kStartRecords},
                    // The second copy resets and wins again in the old record's time: its
                    // entry differs from what it loaded by the name alone, and is still its.
                    TwoCopiesCase{"reset_then_a_win_in_the_old_time_over_a_record",
                                  [](Settings& s) { NewRecord(s, 1, 20, "Первый"); },
                                  [](Settings& s) {
                                      Reset(s);
                                      NewRecord(s, 1, 60, "Второй");
                                  },
                                  {{{999, "Неизвестен"}, {60, "Второй"}, {999, "Неизвестен"}}}},
                    // A reset is the player's act, and wins over every record saved
                    // before it, though it leaves the table as this copy loaded it.
                    TwoCopiesCase{"reset_of_an_empty_table_after_a_record",
                                  [](Settings& s) { NewRecord(s, 1, 42, "Победитель"); }, Reset,
                                  kNoRecords, ""},
                    TwoCopiesCase{"reset_then_a_win_in_the_old_time",
                                  [](Settings&) {},
                                  [](Settings& s) {
                                      Reset(s);
                                      NewRecord(s, 1, 60, "Второй");
                                  },
                                  {{{999, "Неизвестен"}, {60, "Второй"}, {999, "Неизвестен"}}}}),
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

// A missing key, a repaired value or a number not in its stored form: the close has
// something to write.
TEST(UnchangedCloseTest, WritesWhenTheFileDiffers) {
    const struct {
        const char* name;
        QByteArray text;
        QByteArray written;
    } cases[] = {
        {"a_key_missing", QByteArray(kStart).replace("Time2=\" 70\"\n", ""),
         QByteArray(kStart).replace("Time2=\" 70\"", "Time2=\" 999\"")},
        {"a_value_repaired", QByteArray(kStart).replace("SizeX=\" 8\"", "SizeX=\" 99\""), kStart},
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

void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QFile::WriteOnly));
    file.write(text);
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

// A dotfile manager's link, or a chain of relative links, the second in a folder of another
// depth (each is relative to the folder it is in): the last target gets the new contents,
// every link stays a link, and nothing is left beside any of them.
TEST(FileKindTest, LinkedStoreWritesItsLastTarget) {
    const struct {
        const char* name;
        std::vector<std::pair<QString, QByteArray>> links;  // name in the folder, and text
    } cases[] = {
        {"one_link", {{"config/minevka.conf", "../dotfiles/minevka.conf"}}},
        {"two_relative_links",
         {{"config/minevka.conf", "../links/deep/store"},
          {"links/deep/store", "../../dotfiles/minevka.conf"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder folder;
        const QDir root(folder.Path());
        const QString target = root.filePath(QStringLiteral("dotfiles/minevka.conf"));
        ASSERT_TRUE(root.mkpath(QStringLiteral("dotfiles")));
        WriteText(target, kStart);
        for (const auto& [name, text] : c.links) {
            ASSERT_TRUE(root.mkpath(QFileInfo(name).path()));
            ASSERT_EQ(symlink(text.constData(), QFile::encodeName(root.filePath(name)).constData()),
                      0);
        }
        auto store = FileStore::InFile(root.filePath(c.links.front().first));
        Settings settings;
        modSettings::LoadSettings(store, settings);
        EXPECT_EQ(settings.Records[2].Name, "Вера");
        settings.Records[0] = {11, "Новый"};
        ASSERT_TRUE(modSettings::SaveSettings(store, settings));
        EXPECT_EQ(StoredText(target, "Records/Time0"), " 11");
        EXPECT_EQ(StoredText(target, "Records/Name2"), "Вера");
        for (const auto& [name, text] : c.links) {
            EXPECT_TRUE(S_ISLNK(ModeOf(root.filePath(name)))) << name.toStdString();
            EXPECT_EQ(QDir(root.filePath(QFileInfo(name).path()))
                          .entryList(QDir::Files | QDir::System | QDir::Hidden),
                      QStringList{QFileInfo(name).fileName()});
        }
        EXPECT_EQ(
            QDir(root.filePath(QStringLiteral("dotfiles"))).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("minevka.conf")});
    }
}

struct LeftoverCase {
    const char* name;
    QString suffix;  // after "<store>."
    int ageSeconds;  // 0: just made
    bool removed;
};

void PrintTo(const LeftoverCase& c, std::ostream* out) {
    *out << c.name;
}

class LeftoversTest : public testing::TestWithParam<LeftoverCase> {};

// What saves killed in the middle left beside the store goes at the next save, when its
// process is gone or it is older than any save takes; every other file stays.
TEST_P(LeftoversTest, OnlyThisProgramsOwnAreRemoved) {
    const LeftoverCase& c = GetParam();
    StoreFolder folder;
    const QString path = folder.WriteFile(kStart);
    const QString beside = path + u'.' + c.suffix;
    WriteText(beside, kStart);
    if (c.ageSeconds > 0) {
        MakeOld(beside, c.ageSeconds);
    }
    auto store = FileStore::InFile(path);
    ASSERT_TRUE(modSettings::SaveSettings(store, Changed()));
    EXPECT_EQ(QFileInfo::exists(beside), !c.removed);
    EXPECT_EQ(StoredText(path, "Records/Time1"), " 42");
}

const QString kDead = QString::number(testing_files::DeadPid());
// PID 1 lives as long as the machine: a live process that is not this one.
const QString kLive = QStringLiteral("1");

INSTANTIATE_TEST_SUITE_P(
    Names, LeftoversTest,
    testing::Values(
        LeftoverCase{"new_file_of_a_dead_process", "new-" + kDead + "-1", 0, true},
        LeftoverCase{"check_file_of_a_dead_process", "check-" + kDead + "-2", 0, true},
        LeftoverCase{"old_lock_of_a_dead_process", "new-" + kDead + "-3.lock", 0, true},
        LeftoverCase{"lock_nobody_holds", "lock", 0, true},
        LeftoverCase{"fresh_new_file_of_a_live_process", "new-" + kLive + "-7", 0, false},
        // Left by an earlier process that had this PID, which is no reason to keep it.
        LeftoverCase{"new_file_of_this_pid_from_an_earlier_process",
                     "new-" + QString::number(getpid()) + "-999999", 0, true},
        LeftoverCase{"stale_new_file_of_a_live_process", "new-" + kLive + "-7", 11 * 60, true},
        LeftoverCase{"live_process_just_under_the_age_limit", "new-" + kLive + "-7", 9 * 60, false},
        LeftoverCase{"players_backup", "new-backup", 0, false},
        LeftoverCase{"players_note", "check-me", 0, false},
        LeftoverCase{"players_old_lock", "lock.old", 0, false},
        LeftoverCase{"players_dated_copy", "new-2023-01-01", 0, false},
        LeftoverCase{"leading_zero_pid", "new-0" + kDead + "-1", 0, false},
        LeftoverCase{"something_after_the_count", "new-" + kDead + "-1.bak", 0, false}),
    [](const testing::TestParamInfo<LeftoverCase>& info) { return info.param.name; });

// A filter on the store's system calls for as long as it lives.
class CallFilter {
public:
    explicit CallFilter(modSettings::CallFilter filter) {
        modSettings::SetCallFilter(std::move(filter));
    }
    ~CallFilter() { modSettings::SetCallFilter({}); }
    CallFilter(const CallFilter&) = delete;
    CallFilter& operator=(const CallFilter&) = delete;
};

// The store deleted while the game runs (a clean-up, a dotfile tool): no other copy has
// saved since, so the close writes this copy's table as it holds it.
TEST(ReplacedUnderTheGameTest, DeletedStoreGetsThisCopysTable) {
    StoreFolder folder;
    const QString path = folder.WriteFile(kStart);
    auto store = FileStore::InFile(path);
    Settings settings;
    modSettings::LoadSettings(store, settings);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(modSettings::SaveSettings(store, settings));
    const Settings stored = settings_test::LoadedFromCopy(path);
    EXPECT_EQ(stored.Records, kStartRecords);
}

// A save that another copy's save overtakes (it gave up waiting for the lock while this
// one was slow at its sync) merges again with it before its rename.
TEST(ReplacedUnderTheGameTest, SaveMadeMeanwhileIsMergedNotOverwritten) {
    StoreFolder folder;
    const QString path = folder.WriteFile(kStart);
    auto slow = FileStore::InFile(path);
    auto quick = FileStore::InFile(path, 50);
    Settings slowCopy;
    Settings quickCopy;
    modSettings::LoadSettings(slow, slowCopy);
    modSettings::LoadSettings(quick, quickCopy);
    NewRecord(slowCopy, 0, 12, "Медленный");
    Reset(quickCopy);
    bool quickSaved = false;
    {
        CallFilter filter([&](modSettings::SystemCall call) {
            // Only the slow copy's first sync: the quick one saves then, untouched.
            if (call == modSettings::SystemCall::DataSync && !quickSaved) {
                quickSaved = true;
                EXPECT_TRUE(modSettings::SaveSettings(quick, quickCopy));
            }
            return 0;
        });
        ASSERT_TRUE(modSettings::SaveSettings(slow, slowCopy));
    }
    ASSERT_TRUE(quickSaved);
    const Settings stored = settings_test::LoadedFromCopy(path);
    EXPECT_EQ(stored.Records[0], (WinnerRecord{12, "Медленный"}));
    EXPECT_EQ(stored.Records[1], WinnerRecord{}) << "the other copy's reset was undone";
    EXPECT_EQ(stored.Records[2], WinnerRecord{});
}

// A file that cannot be read at close for a moment (no descriptors left) is read again;
// one that stays unreadable gets this copy's values, as a deleted one would.
TEST(ReplacedUnderTheGameTest, ReadErrorAtCloseKeepsTheChanges) {
    for (const int failures : {1, 4}) {
        SCOPED_TRACE(failures);
        StoreFolder folder;
        const QString path = folder.WriteFile(kStart);
        auto store = FileStore::InFile(path);
        Settings settings;
        modSettings::LoadSettings(store, settings);
        NewRecord(settings, 2, 33, "Новый");
        int opens = 0;
        {
            CallFilter filter([&](modSettings::SystemCall call) {
                return call == modSettings::SystemCall::Open && ++opens <= failures ? EMFILE : 0;
            });
            EXPECT_TRUE(modSettings::SaveSettings(store, settings));
        }
        const Settings stored = settings_test::LoadedFromCopy(path);
        EXPECT_EQ(stored.Records[2], (WinnerRecord{33, "Новый"}));
        EXPECT_EQ(stored.Records[0], kStartRecords[0]);
    }
}

// The replacement is as private as the store from its first byte on, and the folder is
// synced after the rename, so that the rename survives a power cut.
TEST(FileKindTest, ReplacementHasTheStoresModeFromItsFirstByte) {
    for (const mode_t mode : {0600u, 0640u, 0644u}) {
        SCOPED_TRACE(mode);
        StoreFolder folder;
        const QString path = folder.WriteFile(kStart);
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
        auto store = FileStore::InFile(path);
        std::vector<mode_t> modes;  // of the new file, at each call once it exists
        mode_t modeAtWrite = 0;
        std::vector<modSettings::SystemCall> calls;
        {
            CallFilter filter([&](modSettings::SystemCall call) {
                calls.push_back(call);
                for (const QString& name : QDir(folder.Path()).entryList(QDir::Files)) {
                    if (name.contains(QLatin1String(".new-"))) {
                        modes.push_back(ModeOf(folder.Path() + u'/' + name) & 07777);
                        if (call == modSettings::SystemCall::Write) {
                            modeAtWrite = modes.back();
                        }
                    }
                }
                return 0;
            });
            ASSERT_TRUE(modSettings::SaveSettings(store, Changed()));
        }
        ASSERT_FALSE(modes.empty());
        for (const mode_t seen : modes) {
            EXPECT_EQ(seen & ~mode, 0u)
                << "the new file was open to more than the store: " << std::oct << seen;
        }
        EXPECT_EQ(modeAtWrite, mode);
        EXPECT_EQ(ModeOf(path) & 07777, mode);
        const auto rename = std::find(calls.begin(), calls.end(), modSettings::SystemCall::Rename);
        EXPECT_NE(std::find(rename, calls.end(), modSettings::SystemCall::FolderSync), calls.end())
            << "the folder is not synced after the rename";
    }
}

// A failed data sync is a failed save: the previous file stays, nothing is left beside it.
TEST(FileKindTest, FailedSyncKeepsThePreviousFile) {
    StoreFolder folder;
    const QString path = folder.WriteFile(kStart);
    auto store = FileStore::InFile(path);
    {
        CallFilter filter([](modSettings::SystemCall call) {
            return call == modSettings::SystemCall::DataSync ? EIO : 0;
        });
        EXPECT_FALSE(modSettings::SaveSettings(store, Changed()));
    }
    EXPECT_EQ(settings_test::FileBytes(path), QByteArray(kStart));
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(path).fileName()});
}

// A file far larger than any store (a million keys, one huge value) is not read: the game
// starts from the defaults at once and leaves it exactly as it is.
TEST(FileKindTest, HugeFileIsLeftAlone) {
    StoreFolder folder;
    QByteArray huge = kStart;
    huge += "[Extra]\nValue=" + QByteArray(2 << 20, 'x') + '\n';
    const QString path = folder.WriteFile(huge);
    auto store = FileStore::InFile(path);
    EXPECT_FALSE(store.Readable());
    Settings loaded = settings_test::Scrambled();
    modSettings::LoadSettings(store, loaded);
    EXPECT_EQ(loaded.Records[0].Time, 999);
    modSettings::SaveSettings(store, Changed());
    EXPECT_EQ(settings_test::FileBytes(path), huge);
}

// Odd answers of a file system: renameat2's flags unknown (a FUSE mount answers EINVAL, an
// old kernel ENOSYS) for a new store, locks that fail (EOPNOTSUPP). The store is saved all
// the same, and nothing is left beside it: no lock file that nobody could hold.
TEST(FileSystemTest, OddAnswersStillSave) {
    const struct {
        const char* name;
        modSettings::SystemCall call;
        int answer;
        bool storeThere;
    } cases[] = {
        {"renameat2_EINVAL", modSettings::SystemCall::RenameNoReplace, EINVAL, false},
        {"renameat2_ENOSYS", modSettings::SystemCall::RenameNoReplace, ENOSYS, false},
        {"locks_fail", modSettings::SystemCall::Lock, EOPNOTSUPP, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFolder folder;
        const QString path = c.storeThere ? folder.WriteFile(kStart) : folder.NewPath();
        auto store = FileStore::InFile(path);
        {
            CallFilter filter(
                [&c](modSettings::SystemCall call) { return call == c.call ? c.answer : 0; });
            ASSERT_TRUE(modSettings::SaveSettings(store, Changed()));
        }
        EXPECT_EQ(StoredText(path, "Records/Time1"), " 42");
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(path).fileName()});
    }
}

// The store's lock, held by another copy for as long as it lives.
class HeldLock {
public:
    explicit HeldLock(const QString& store)
        : name_(QFile::encodeName(store + QStringLiteral(".lock"))),
          fd_(open(name_.constData(), O_RDWR | O_CREAT, 0600)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { close(fd_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    // The file's inode, or 0 when its name is gone.
    ino_t NamedInode() const {
        struct stat st {};
        return stat(name_.constData(), &st) == 0 ? st.st_ino : 0;
    }
    ino_t HeldInode() const {
        struct stat st {};
        return fstat(fd_, &st) == 0 ? st.st_ino : 0;
    }

private:
    QByteArray name_;
    int fd_;
};

// The lock file of a copy that holds it stays, whatever this copy's lock tries answer; one
// that this copy made on a file system without locks goes.
TEST(LockTest, AnotherCopysLockFileIsNeverRemoved) {
    for (const int lockAnswer : {0, EOPNOTSUPP}) {
        SCOPED_TRACE(lockAnswer);
        StoreFolder folder;
        const QString path = folder.WriteFile(kStart);
        {
            const HeldLock held(path);
            auto store = FileStore::InFile(path, 20);
            {
                CallFilter filter([lockAnswer](modSettings::SystemCall call) {
                    return call == modSettings::SystemCall::Lock ? lockAnswer : 0;
                });
                EXPECT_TRUE(modSettings::SaveSettings(store, Changed()));
            }
            EXPECT_EQ(held.NamedInode(), held.HeldInode()) << "the held lock file was removed";
        }
        // Saved beside the store while the lock was held: the next start reads it.
        auto next = FileStore::InFile(path);
        Settings loaded;
        modSettings::LoadSettings(next, loaded);
        EXPECT_EQ(loaded.Records[1], (WinnerRecord{42, "Новый"}));
    }
}

// A store of exactly the largest size is read; one byte more is not.
TEST(FileKindTest, SizeBound) {
    for (const qsizetype extra : {0, 1}) {
        SCOPED_TRACE(extra);
        StoreFolder folder;
        QByteArray bytes = kStart;
        bytes += "[Extra]\nValue=";
        bytes += QByteArray(modSettings::kLargestStore - bytes.size() - 1 + extra, 'x');
        bytes += '\n';
        ASSERT_EQ(bytes.size(), modSettings::kLargestStore + extra);
        const QString path = folder.WriteFile(bytes);
        auto store = FileStore::InFile(path);
        EXPECT_EQ(store.Readable(), extra == 0);
        Settings loaded;
        modSettings::LoadSettings(store, loaded);
        EXPECT_EQ(loaded.Records[0].Name, extra == 0 ? "Аня" : "Неизвестен");
    }
}

// Another user's live process cannot be signalled (EPERM), and lives all the same: what
// its save has beside the store stays. Root may signal anyone, so the close runs as an
// ordinary user.
TEST(LeftoversOfAnotherUserTest, LiveProcessOfAnotherUserKeepsItsFiles) {
    StoreFolder folder;
    const QString path = folder.WriteFile(kStart);
    // PID 1 is root's: to anyone else, a live process of another user.
    const QString beside = path + QStringLiteral(".new-1-7");
    WriteText(beside, kStart);
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0) {
        for (const QString& name : {folder.Path(), path, beside}) {
            ASSERT_EQ(chown(QFile::encodeName(name).constData(), kNobody, kNobody), 0);
        }
    }
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(2);
        }
        auto store = FileStore::InFile(path);
        _exit(modSettings::SaveSettings(store, Changed()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(QFileInfo::exists(beside)) << "a live process's file was removed";
    EXPECT_EQ(StoredText(path, "Records/Time1"), " 42");
}

// Something put in the store's place while the game runs is no file to save into, and the
// warning says so.
TEST(ReplacedUnderTheGameTest, PipeOrFolderInItsPlaceAtClose) {
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "folder");
        StoreFolder folder;
        const QString path = folder.WriteFile(kStart);
        auto store = FileStore::InFile(path);
        ASSERT_TRUE(QFile::remove(path));
        const QByteArray name = QFile::encodeName(path);
        ASSERT_EQ(pipe ? mkfifo(name.constData(), 0644) : mkdir(name.constData(), 0755), 0);
        static QStringList said;
        said.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { said << text; });
        EXPECT_FALSE(modSettings::SaveSettings(store, Changed()));
        qInstallMessageHandler(previous);
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].contains(pipe ? QLatin1String("not a regular file")
                                          : QLatin1String("a folder, not a file")))
            << said[0].toStdString();
        EXPECT_FALSE(said[0].contains(QLatin1String("kept changing")));
    }
}

// The game never writes a file that its next start would refuse: a save that would pass
// the size bound is not made, and says so.
TEST(FileKindTest, SaveBeyondTheSizeBoundIsRefused) {
    StoreFolder folder;
    QByteArray bytes = kStart;
    bytes += "[Extra]\nValue=";
    bytes += QByteArray(modSettings::kLargestStore - bytes.size() - 1, 'x');
    bytes += '\n';
    const QString path = folder.WriteFile(bytes);
    auto store = FileStore::InFile(path);
    ASSERT_TRUE(store.Readable());
    Settings settings;
    modSettings::LoadSettings(store, settings);
    settings.Records[0] = {5, std::string(modSettings::kLongestName, 'z')};
    static QStringList said;
    said.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { said << text; });
    EXPECT_FALSE(modSettings::SaveSettings(store, settings));
    qInstallMessageHandler(previous);
    EXPECT_EQ(settings_test::FileBytes(path), bytes);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QLatin1String("would be larger than 1048576 bytes")))
        << said[0].toStdString();
}

// A save put beside a private store, while another copy holds the lock, is as private.
TEST(LockTest, SaveBesideAPrivateStoreIsPrivate) {
    StoreFolder folder;
    const QString path = folder.WriteFile(kStart);
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0600), 0);
    {
        const HeldLock held(path);
        auto store = FileStore::InFile(path, 20);
        EXPECT_TRUE(modSettings::SaveSettings(store, Changed()));
    }
    const QStringList pending =
        QDir(folder.Path()).entryList({QStringLiteral("*.pending-*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(ModeOf(folder.Path() + u'/' + pending[0]) & 07777, 0600u);
}

}  // namespace
