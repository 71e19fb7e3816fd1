// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on the stores players really have: hand-edited, damaged, private,
// read-only, linked from a dotfile repository, a pipe in the file's place, leftovers of
// killed saves, files beside the store, no home at all. Each run starts the program,
// closes it with SIGTERM, and looks at the store's bytes and mode and at the folder.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <string>

#include "tests/faults/program.h"
#include "tests/faults/store_check.h"

namespace {

using faults_test::Defaults;
using faults_test::Describe;
using faults_test::FileBytes;
using faults_test::GoodStore;
using faults_test::Program;
using faults_test::ReadStore;
using faults_test::StoredValues;
using faults_test::WriteStore;

// Where one run keeps its files.
struct Place {
    QString root;        // the test's own temporary folder
    QString configHome;  // XDG_CONFIG_HOME of the run
    QString folder;      // the store's folder
    QString file;        // the store
    QProcessEnvironment env;
    QString workingDirectory;
    bool asNobody = false;
    // Taken before the run, for the checks after it.
    std::optional<QByteArray> bytesBefore;
    mode_t modeBefore = 0;
};

void WriteBytes(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QFile::WriteOnly | QFile::Truncate)) << path.toStdString();
    file.write(bytes);
}

void SetMode(const QString& path, mode_t mode) {
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Without following a link.
std::optional<struct stat> StatOf(const QString& path) {
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return std::nullopt;
    }
    return st;
}

mode_t ModeOf(const QString& path) {
    const auto st = StatOf(path);
    return st ? st->st_mode : 0;
}

QStringList Listing(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Every key of the file, as a fresh QSettings parses a copy of it.
QStringList AllKeys(const QString& path) {
    static QTemporaryDir scratch;
    static int serial = 0;
    const QString copy = scratch.filePath(QStringLiteral("keys%1.conf").arg(++serial));
    if (!QFile::copy(path, copy)) {
        return {};
    }
    return QSettings(copy, QSettings::NativeFormat).allKeys();
}

// The program's warnings on stderr.
QStringList Warnings(const QByteArray& output) {
    QStringList lines;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("Миневка:")) {
            lines << QString::fromUtf8(line);
        }
    }
    return lines;
}

// A good store of an earlier run whose first column count is repaired at load, so that
// a store the close wrote shows it (" 8").
StoredValues GoodToRepair() {
    StoredValues values = GoodStore();
    values[QStringLiteral("Settings/SizeX")] = QStringLiteral(" 99");
    return values;
}

StoredValues Repaired() {
    StoredValues values = GoodStore();
    values[QStringLiteral("Settings/SizeX")] = QStringLiteral(" 8");
    return values;
}

void ExpectStored(const QString& path, const StoredValues& expected) {
    const std::optional<StoredValues> stored = ReadStore(path);
    ASSERT_TRUE(stored.has_value()) << "no readable store at " << path.toStdString();
    EXPECT_EQ(*stored, expected) << "stored:\n"
                                 << Describe(*stored) << "expected:\n"
                                 << Describe(expected);
}

void ExpectUntouched(const Place& p) {
    EXPECT_EQ(FileBytes(p.file), p.bytesBefore) << "the store was changed";
    EXPECT_EQ(ModeOf(p.file), p.modeBefore) << "the store's mode was changed";
}

void ExpectOneWarning(const QByteArray& output, const char* saying) {
    const QStringList warnings = Warnings(output);
    ASSERT_EQ(warnings.size(), 1) << output.toStdString();
    EXPECT_TRUE(warnings[0].contains(QLatin1String(saying))) << warnings[0].toStdString();
}

struct Case {
    const char* name;
    std::function<void(Place&)> before;
    std::function<void(const Place&, const QByteArray& output)> after;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class StoreCases : public testing::TestWithParam<Case> {};

TEST_P(StoreCases, KeepEveryValueThePlayerHad) {
    const Case& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // An ordinary user must be able to reach the store when the child runs as one.
    SetMode(root.path(), 0755);
    Place p;
    p.root = root.path();
    p.configHome = p.root + QStringLiteral("/config");
    p.folder = p.configHome + QStringLiteral("/minevka");
    p.file = p.folder + QStringLiteral("/minevka.conf");
    ASSERT_TRUE(QDir().mkpath(p.folder));
    SetMode(p.configHome, 0755);
    SetMode(p.folder, 0755);
    p.env = faults_test::ProgramEnvironment(p.configHome);
    c.before(p);
    if (HasFatalFailure() || IsSkipped()) {
        return;
    }
    p.bytesBefore = FileBytes(p.file);
    p.modeBefore = ModeOf(p.file);

    Program program(p.env, p.asNobody, p.workingDirectory);
    ASSERT_TRUE(program.WaitUntilReady()) << "the program did not start: " << program.Report();
    program.Send(SIGTERM);
    ASSERT_TRUE(program.ClosedNormally()) << program.Report();
    c.after(p, program.Output());
}

// Root reads every file: an unreadable store needs the program to run as another user.
void RunAsNobodyIfRoot(Place& p) {
    if (geteuid() != 0) {
        return;
    }
    if (!faults_test::OthersCanRun(QStringLiteral(MINEVKA_EXECUTABLE))) {
        GTEST_SKIP() << "root reads everything, and an ordinary user cannot reach the build";
    }
    p.asNobody = true;
}

const Case kCases[] = {
    {"DamagedLinesCostOnlyThemselves",
     [](Place& p) {
         WriteBytes(p.file,
                    "\xEF\xBB\xBF[Settings]\n# my times\nSizeX=\" 25\"\nSizeY=\" 12\"\n"
                    "a line without an equals sign\nKolMines=\" 60\"\nRang=\" 3\"\n"
                    "[Records]\n; since 2020\nName0=Аня\nTime0=\" 12\"\nName1=\"  Вася \"\n"
                    "Time1=\" 57\"\nName2=\nTime2=\" 100\"\n");
     },
     [](const Place& p, const QByteArray&) {
         ExpectStored(p.file, GoodStore());
         EXPECT_EQ(ModeOf(p.file) & 07777, 0644u);
         EXPECT_EQ(Listing(p.folder), QStringList{"minevka.conf"});
     }},
    {"UnreadableStoreIsLeftAlone",
     [](Place& p) {
         WriteStore(p.file, GoodToRepair());
         SetMode(p.file, geteuid() == 0 ? 0600 : 0);
         RunAsNobodyIfRoot(p);
     },
     [](const Place& p, const QByteArray& output) {
         ExpectUntouched(p);
         EXPECT_EQ(Listing(p.folder), QStringList{"minevka.conf"});
         ExpectOneWarning(output, "cannot be read");
     }},
    {"ReadOnlyStoreIsNotReplaced",
     [](Place& p) {
         WriteStore(p.file, GoodToRepair());
         SetMode(p.file, 0444);
     },
     [](const Place& p, const QByteArray&) {
         ExpectUntouched(p);
         EXPECT_EQ(Listing(p.folder), QStringList{"minevka.conf"});
     }},
    {"PrivateStoreStaysPrivate",
     [](Place& p) {
         WriteStore(p.file, GoodToRepair());
         SetMode(p.file, 0600);
         if (geteuid() == 0) {
             // Root saving another user's store leaves it theirs.
             ASSERT_EQ(chown(QFile::encodeName(p.file).constData(), faults_test::kNobody,
                             faults_test::kNobody),
                       0);
         }
     },
     [](const Place& p, const QByteArray&) {
         ExpectStored(p.file, Repaired());
         EXPECT_EQ(ModeOf(p.file) & 07777, 0600u);
         if (geteuid() == 0) {
             EXPECT_EQ(StatOf(p.file)->st_uid, faults_test::kNobody);
         }
         EXPECT_EQ(Listing(p.folder), QStringList{"minevka.conf"});
     }},
    {"LinkedStoreWritesItsTarget",
     [](Place& p) {
         WriteStore(p.root + QStringLiteral("/dotfiles/minevka.conf"), GoodToRepair());
         ASSERT_EQ(symlink("../../dotfiles/minevka.conf", QFile::encodeName(p.file).constData()),
                   0);
     },
     [](const Place& p, const QByteArray&) {
         EXPECT_TRUE(S_ISLNK(ModeOf(p.file))) << "the link was replaced";
         EXPECT_EQ(QFile::symLinkTarget(p.file), p.root + QStringLiteral("/dotfiles/minevka.conf"));
         ExpectStored(p.root + QStringLiteral("/dotfiles/minevka.conf"), Repaired());
         EXPECT_EQ(Listing(p.folder), QStringList{"minevka.conf"});
         EXPECT_EQ(Listing(p.root + QStringLiteral("/dotfiles")), QStringList{"minevka.conf"});
     }},
    {"FilesBesideTheStoreDoNotLeakIn",
     [](Place& p) {
         WriteBytes(p.configHome + QStringLiteral("/minevka.conf"),
                    "[Settings]\nSizeX=\" 20\"\nRang=\" 3\"\n[Extra]\nLeak=1\n");
         WriteBytes(p.root + QStringLiteral("/xdg/minevka/minevka.conf"),
                    "[Records]\nName0=Чужой\nTime0=\" 5\"\n");
         p.env.insert(QStringLiteral("XDG_CONFIG_DIRS"), p.root + QStringLiteral("/xdg"));
     },
     [](const Place& p, const QByteArray&) {
         ExpectStored(p.file, Defaults());
         QStringList keys = AllKeys(p.file);
         QStringList expected = Defaults().keys();
         keys.sort();
         expected.sort();
         EXPECT_EQ(keys, expected);
     }},
    {"DamagedFileBesideTheStoreChangesNothing",
     [](Place& p) {
         WriteStore(p.file, GoodStore());
         WriteBytes(p.root + QStringLiteral("/xdg/minevka/minevka.conf"),
                    "# a comment QSettings complains about\n[Records]\nTime0=\" 5\"\n");
         p.env.insert(QStringLiteral("XDG_CONFIG_DIRS"), p.root + QStringLiteral("/xdg"));
     },
     [](const Place& p, const QByteArray&) {
         ExpectStored(p.file, GoodStore());
         EXPECT_EQ(AllKeys(p.file).size(), GoodStore().size());
     }},
    {"CommasInHandWrittenValues",
     [](Place& p) {
         WriteBytes(p.file, "[Records]\nName0=Иванов, Пётр\nTime0=1,5\n[Settings]\nRang=0\n");
     },
     [](const Place& p, const QByteArray&) {
         StoredValues expected = Defaults();
         expected[QStringLiteral("Records/Name0")] = QStringLiteral("Иванов, Пётр");
         expected[QStringLiteral("Records/Time0")] = QStringLiteral(" 1");
         ExpectStored(p.file, expected);
     }},
    {"PipeInPlaceOfTheStore",
     [](Place& p) { ASSERT_EQ(mkfifo(QFile::encodeName(p.file).constData(), 0644), 0); },
     [](const Place& p, const QByteArray& output) {
         EXPECT_TRUE(S_ISFIFO(ModeOf(p.file)));
         EXPECT_EQ(Listing(p.folder), QStringList{"minevka.conf"});
         ExpectOneWarning(output, "cannot be read");
     }},
    {"NoHomeKeepsNothing",
     [](Place& p) {
         if (QFileInfo::exists(QStringLiteral("/.config/minevka"))) {
             GTEST_SKIP() << "/.config/minevka exists already";
         }
         p.env.remove(QStringLiteral("HOME"));
         p.env.remove(QStringLiteral("XDG_CONFIG_HOME"));
         p.workingDirectory = p.root + QStringLiteral("/cwd");
         ASSERT_TRUE(QDir().mkpath(p.workingDirectory));
     },
     [](const Place& p, const QByteArray& output) {
         EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/.config/minevka")));
         EXPECT_EQ(Listing(p.workingDirectory), QStringList{});
         EXPECT_EQ(Listing(p.folder), QStringList{});
         ExpectOneWarning(output, "nothing is kept");
     }},
    {"RelativeConfigHomeIsIgnored",
     [](Place& p) {
         p.env.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("relative"));
         p.env.insert(QStringLiteral("HOME"), p.root + QStringLiteral("/home"));
         p.workingDirectory = p.root + QStringLiteral("/cwd");
         ASSERT_TRUE(QDir().mkpath(p.workingDirectory));
     },
     [](const Place& p, const QByteArray& output) {
         ExpectStored(p.root + QStringLiteral("/home/.config/minevka/minevka.conf"), Defaults());
         EXPECT_EQ(Listing(p.workingDirectory), QStringList{});
         EXPECT_EQ(Warnings(output), QStringList{});
     }},
};

INSTANTIATE_TEST_SUITE_P(Stores, StoreCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

void MakeOld(const QString& path, int seconds) {
    const time_t then = time(nullptr) - seconds;
    const utimbuf times{then, then};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

// Saves killed in the middle (a full copy of the store under another name, a lock) and
// a lock whose PID another copy of the program took since: the next close removes them,
// without waiting out the lock.
TEST(Leftovers, RemovedByTheNextClose) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath(QStringLiteral("minevka"));
    const QString file = folder + QStringLiteral("/minevka.conf");
    WriteStore(file, GoodToRepair());
    WriteStore(file + QStringLiteral(".new-999999-1"), GoodStore());
    WriteStore(file + QStringLiteral(".check-999999-2"), GoodStore());
    WriteBytes(file + QStringLiteral(".new-999999-3.lock"), "999999\nminevka\n\n");
    WriteBytes(folder + QStringLiteral("/notes.txt"), "not the store's");

    // Another copy of the program, alive, holds the PID the stale lock names.
    QTemporaryDir otherHome;
    Program other(otherHome.path(), false);
    ASSERT_TRUE(other.WaitUntilReady()) << other.Report();
    WriteBytes(file + QStringLiteral(".lock"),
               QByteArray::number(other.Pid()) + '\n' + QByteArray(MINEVKA_EXECUTABLE) + "\n\n");
    MakeOld(file + QStringLiteral(".lock"), 5);

    Program program(root.path(), false);
    ASSERT_TRUE(program.WaitUntilReady()) << program.Report();
    program.Send(SIGTERM);
    ASSERT_TRUE(program.ClosedNormally()) << program.Report();
    ExpectStored(file, Repaired());
    EXPECT_EQ(Listing(folder), (QStringList{"minevka.conf", "notes.txt"}));
    other.Send(SIGTERM);
    EXPECT_TRUE(other.ClosedNormally()) << other.Report();
}

// A close that changes nothing leaves the file as it is: the same file, not rewritten.
TEST(UnchangedClose, WritesNothing) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString file = root.filePath(QStringLiteral("minevka/minevka.conf"));
    WriteStore(file, GoodToRepair());
    std::optional<struct stat> before;
    for (int run = 0; run < 2; ++run) {
        Program program(root.path(), false);
        ASSERT_TRUE(program.WaitUntilReady()) << program.Report();
        program.Send(SIGTERM);
        ASSERT_TRUE(program.ClosedNormally()) << program.Report();
        const std::optional<struct stat> after = StatOf(file);
        ASSERT_TRUE(after.has_value());
        if (before) {
            EXPECT_EQ(after->st_ino, before->st_ino) << "the file was replaced";
            EXPECT_EQ(after->st_mtim.tv_nsec, before->st_mtim.tv_nsec) << "the file was written";
            EXPECT_EQ(after->st_mtim.tv_sec, before->st_mtim.tv_sec) << "the file was written";
        }
        before = after;
    }
    ExpectStored(file, Repaired());
    EXPECT_EQ(Listing(QFileInfo(file).absolutePath()), QStringList{"minevka.conf"});
}

}  // namespace
