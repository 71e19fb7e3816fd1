// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on the stores players really have: hand-edited, damaged, private,
// read-only, linked from a dotfile repository, a pipe in the file's place, far too large,
// deleted while the game runs, leftovers of killed saves, the player's own files beside
// the store, a renamed executable, no home at all. Each run starts the program, closes it
// with SIGTERM, and looks at the store's bytes and mode and at the folder.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/faults/program.h"
#include "tests/faults/store_check.h"
#include "tests/support/leftovers.h"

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
    QString executable;  // empty: the program as built
    bool asNobody = false;
    bool brokenStderr = false;
    // Taken before the run, for the checks after it.
    std::optional<QByteArray> bytesBefore;
    // Holds the file type as well as the permissions, and stays 0 when nothing stood at the
    // store's path.
    mode_t modeBefore = 0;
};

// Writes raw bytes rather than going through QSettings, so a case can lay down text QSettings
// would never produce. Missing parent folders are made and an existing file is emptied first. A
// failed ASSERT leaves only this helper, so callers go on unless they check HasFatalFailure().
void WriteBytes(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QFile::WriteOnly | QFile::Truncate)) << path.toStdString();
    file.write(bytes);
}

// An explicit chmod gives exactly this mode whatever the umask is, which a mode passed at creation
// would not.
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

// The whole st_mode, so callers can ask S_ISLNK or S_ISFIFO of it; comparing permissions alone
// needs a mask of 07777. A path that does not exist gives 0, which no real file has, since its
// type bits are set.
mode_t ModeOf(const QString& path) {
    const auto st = StatOf(path);
    return st ? st->st_mode : 0;
}

// Hidden brings in dot files and System brings in pipes and broken links, so a stray file of
// either kind shows up. Sorting by name lets callers compare with a fixed list. A folder that does
// not exist lists as empty.
QStringList Listing(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Every key of the file, as a fresh QSettings parses a copy of it.
QStringList AllKeys(const QString& path) {
    // Each call copies to a new name (keys1.conf, keys2.conf) because QSettings shares parsed
    // files by path within a process. Unlike ReadStore(), this keeps keys outside the ten, so
    // something like Extra/Leak is seen here. A failed copy gives an empty list.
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
    // Only lines that begin with the program's own prefix count; anything else on stderr, such as
    // a message of a library, is passed over. The prefix is compared as UTF-8 bytes, before the
    // line is decoded.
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
    // The three possible widths tell the outcomes apart: " 99" means the file was not rewritten, "
    // 8" that the close saved the repaired value, and " 25" that the text came from a plain
    // GoodStore().
    StoredValues values = GoodStore();
    values[QStringLiteral("Settings/SizeX")] = QStringLiteral(" 99");
    return values;
}

StoredValues Repaired() {
    StoredValues values = GoodStore();
    values[QStringLiteral("Settings/SizeX")] = QStringLiteral(" 8");
    return values;
}

// Compares whole maps, so a lost key fails as surely as a wrong value. The ASSERT has to come
// first, since the lines below dereference the optional.
void ExpectStored(const QString& path, const StoredValues& expected) {
    const std::optional<StoredValues> stored = ReadStore(path);
    ASSERT_TRUE(stored.has_value()) << "no readable store at " << path.toStdString();
    EXPECT_EQ(*stored, expected) << "stored:\n"
                                 << Describe(*stored) << "expected:\n"
                                 << Describe(expected);
}

// Needs bytesBefore and modeBefore, which the test body takes after the case's preparation. When
// this user cannot open the file, both byte values are empty optionals, and the mode is what is
// left to compare.
void ExpectUntouched(const Place& p) {
    EXPECT_EQ(FileBytes(p.file), p.bytesBefore) << "the store was changed";
    EXPECT_EQ(ModeOf(p.file), p.modeBefore) << "the store's mode was changed";
}

// Exactly one warning: silence fails, and so does saying the same thing at load and again at
// close.
void ExpectOneWarning(const QByteArray& output, const char* saying) {
    const QStringList warnings = Warnings(output);
    ASSERT_EQ(warnings.size(), 1) << output.toStdString();
    EXPECT_TRUE(warnings[0].contains(QLatin1String(saying))) << warnings[0].toStdString();
}

// One row of the table. The body calls before, starts the program, calls whileRunning if there is
// one, closes the program, then calls after with what it printed. The name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct Case {
    const char* name;
    std::function<void(Place&)> before;
    std::function<void(const Place&, const QByteArray& output)> after;
    std::function<void(const Place&)> whileRunning = {};
};

// GoogleTest finds this by argument lookup and prints the name, where it would otherwise dump the
// bytes of the struct.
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

    Program program(p.env, p.asNobody, p.workingDirectory, p.executable, p.brokenStderr);
    ASSERT_TRUE(program.WaitUntilReady()) << "the program did not start: " << program.Report();
    if (c.whileRunning) {
        c.whileRunning(p);
    }
    program.Send(SIGTERM);
    ASSERT_TRUE(program.ClosedNormally()) << program.Report();
    c.after(p, program.Output());
}

// Root reads every file: an unreadable store needs the program to run as another user.
void RunAsNobodyIfRoot(Place& p) {
    // An ordinary user needs no change, since mode bits already bind it. The skip returns from
    // this helper and its mark is seen by the test body through IsSkipped(), so call this last in
    // a preparation.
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
         // A byte order mark, comments of both kinds, a line with no equals sign and an unquoted
         // name, around ten intact values. The quoted "  Вася " must keep its outer spaces, and
         // the empty Name2 must stay empty instead of turning into the default name.
         WriteBytes(p.file,
                    "\xEF\xBB\xBF[Settings]\n# my times\nSizeX=\" 25\"\nSizeY=\" 12\"\n"
                    "a line without an equals sign\nKolMines=\" 60\"\nRang=\" 3\"\n"
                    "[Records]\n; since 2020\nName0=Аня\nTime0=\" 12\"\nName1=\"  Вася \"\n"
                    "Time1=\" 57\"\nName2=\nTime2=\" 100\"\n");
     },
     [](const Place& p, const QByteArray&) {
         ExpectStored(p.file, GoodStore());
         // The mask drops the file type bits, which would otherwise make the comparison with 0644
         // fail.
         EXPECT_EQ(ModeOf(p.file) & 07777, 0644u);
         EXPECT_EQ(Listing(p.folder), QStringList{"minevka.conf"});
     }},
    {"UnreadableStoreIsLeftAlone",
     [](Place& p) {
         // The width to repair gives the close a reason to write, so unchanged bytes mean the
         // program held back and not that it had nothing to save.
         WriteStore(p.file, GoodToRepair());
         // Root's child runs as another user, for whom a 0600 file of root's is closed. Without
         // root the child is the file's owner, so the owner's own bits have to go too.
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
         // The folder stays writable, and replacing a file by a rename needs permission on the
         // folder only. The file's mode alone would therefore not stop a save that renames a new
         // file over it.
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
         // The repaired width proves a save took place, without which the mode and owner checks
         // below would pass for a file nobody touched.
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
         // A relative target is resolved from the link's own folder: from config/minevka, two
         // steps up is the test's root, so the link leads to dotfiles/minevka.conf there.
         ASSERT_EQ(symlink("../../dotfiles/minevka.conf", QFile::encodeName(p.file).constData()),
                   0);
     },
     [](const Place& p, const QByteArray&) {
         // ModeOf() does not follow links, so this looks at the link itself. A save that renamed a
         // new file over the path would leave a regular file here.
         EXPECT_TRUE(S_ISLNK(ModeOf(p.file))) << "the link was replaced";
         EXPECT_EQ(QFile::symLinkTarget(p.file), p.root + QStringLiteral("/dotfiles/minevka.conf"));
         ExpectStored(p.root + QStringLiteral("/dotfiles/minevka.conf"), Repaired());
         EXPECT_EQ(Listing(p.folder), QStringList{"minevka.conf"});
         // The target's folder is checked as well, since a temporary file of the save could be
         // left there instead of beside the link.
         EXPECT_EQ(Listing(p.root + QStringLiteral("/dotfiles")), QStringList{"minevka.conf"});
     }},
    {"FilesBesideTheStoreDoNotLeakIn",
     [](Place& p) {
         // Both files lie where QSettings falls back to for keys its main file lacks: the
         // organization's file in the config folder, and the folders of XDG_CONFIG_DIRS. There is
         // no store yet, so a leaked value would appear as a width of " 20" or a time of " 5".
         WriteBytes(p.configHome + QStringLiteral("/minevka.conf"),
                    "[Settings]\nSizeX=\" 20\"\nRang=\" 3\"\n[Extra]\nLeak=1\n");
         WriteBytes(p.root + QStringLiteral("/xdg/minevka/minevka.conf"),
                    "[Records]\nName0=Чужой\nTime0=\" 5\"\n");
         p.env.insert(QStringLiteral("XDG_CONFIG_DIRS"), p.root + QStringLiteral("/xdg"));
     },
     [](const Place& p, const QByteArray&) {
         ExpectStored(p.file, Defaults());
         // ReadStore() looks at the ten known keys only; the full key list is what would reveal
         // Extra/Leak copied into the store.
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
         // QSettings reads an unquoted comma as a list separator, and a list of several items
         // turns into an empty string when asked for text. The name has to come back whole, while
         // 1,5 is kept as " 1".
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
         // A plain open of a pipe for reading waits for a writer, and none ever comes here.
         // Reaching this check therefore also shows that the program started and closed without
         // getting stuck on it.
         EXPECT_TRUE(S_ISFIFO(ModeOf(p.file)));
         EXPECT_EQ(Listing(p.folder), QStringList{"minevka.conf"});
         ExpectOneWarning(output, "cannot be read");
     }},
    {"NoHomeKeepsNothing",
     [](Place& p) {
         // With no HOME, Qt takes the root folder as home, so a stray store would land here. If
         // the folder exists beforehand, the check after the run could not tell who made it.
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
         // The XDG base directory rules have relative paths ignored, so the store is expected
         // under HOME/.config. Had the value been used, a folder named relative would turn up in
         // the working directory.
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
    {"RelativeHomeSaysWhatIsWrong",
     [](Place& p) {
         p.env.remove(QStringLiteral("XDG_CONFIG_HOME"));
         p.env.insert(QStringLiteral("HOME"), QStringLiteral("home"));
         p.workingDirectory = p.root + QStringLiteral("/cwd");
         ASSERT_TRUE(QDir().mkpath(p.workingDirectory));
     },
     [](const Place& p, const QByteArray& output) {
         // A home taken as it stands would be resolved against the working directory and leave a
         // folder named home in it.
         EXPECT_EQ(Listing(p.workingDirectory), QStringList{});
         ExpectOneWarning(output, "HOME (home) is not an absolute path");
     }},
    {"StoreDeletedWhileTheGameRuns", [](Place& p) { WriteStore(p.file, GoodToRepair()); },
     [](const Place& p, const QByteArray&) {
         ExpectStored(p.file, Repaired());
         EXPECT_EQ(Listing(p.folder), QStringList{"minevka.conf"});
     },
     [](const Place& p) { ASSERT_TRUE(QFile::remove(p.file)); }},
    {"PlayersFilesBesideTheStoreStay",
     [](Place& p) {
         WriteStore(p.file, GoodToRepair());
         for (const char* name : {"minevka.conf.new-backup", "minevka.conf.check-me",
                                  "minevka.conf.lock.old", "minevka.conf.new-2023-01-01"}) {
             WriteBytes(p.folder + u'/' + QLatin1String(name), "the player's");
         }
     },
     [](const Place& p, const QByteArray&) {
         ExpectStored(p.file, Repaired());
         EXPECT_EQ(Listing(p.folder),
                   (QStringList{"minevka.conf", "minevka.conf.check-me", "minevka.conf.lock.old",
                                "minevka.conf.new-2023-01-01", "minevka.conf.new-backup"}));
     }},
    // Unreadable at close, and stderr a pipe nobody reads any more: the warning must not
    // cost the save that follows it.
    {"WarningIntoABrokenPipe",
     [](Place& p) {
         WriteStore(p.file, GoodToRepair());
         RunAsNobodyIfRoot(p);
         if (p.asNobody) {
             ASSERT_EQ(chown(QFile::encodeName(p.folder).constData(), faults_test::kNobody,
                             faults_test::kNobody),
                       0);
             ASSERT_EQ(chown(QFile::encodeName(p.file).constData(), faults_test::kNobody,
                             faults_test::kNobody),
                       0);
         }
         p.brokenStderr = true;
     },
     [](const Place& p, const QByteArray&) {
         SetMode(p.file, 0600);
         ExpectStored(p.file, Repaired());
     },
     [](const Place& p) { SetMode(p.file, 0200); }},
    // A name of hundreds of thousands of tabs: the close keeps the store one that the next
    // start reads, and the name in it.
    {"StoreNearTheSizeBoundStaysReadable",
     [](Place& p) {
         WriteBytes(p.file, "[Records]\nName0=a" + QByteArray(600'000, '\t') +
                                "b\nTime0=\" 12\"\n[Settings]\nSizeX=\" 99\"\nRang=\" 3\"\n");
     },
     [](const Place& p, const QByteArray& output) {
         EXPECT_EQ(Warnings(output), QStringList{});
         ASSERT_LE(QFileInfo(p.file).size(), 1 << 20);
         const std::optional<StoredValues> stored = ReadStore(p.file);
         ASSERT_TRUE(stored.has_value()) << "the next start cannot read the store";
         EXPECT_EQ(stored->value(QStringLiteral("Records/Name0")),
                   "a" + QString(600'000, u'\t') + "b");
         EXPECT_EQ(stored->value(QStringLiteral("Settings/SizeX")), QStringLiteral(" 8"));
     }},
    // Unreadable at every try at close: this copy's values go over what the file held at
    // the start, another program's lines included.
    {"UnreadableAtCloseKeepsWhatItReadAtStart",
     [](Place& p) {
         WriteBytes(p.file, "[Other]\nmine=keep me\n\n[Settings]\nSizeX=\" 99\"\n");
         RunAsNobodyIfRoot(p);
         if (p.asNobody) {
             for (const QString& path : {p.folder, p.file}) {
                 ASSERT_EQ(chown(QFile::encodeName(path).constData(), faults_test::kNobody,
                                 faults_test::kNobody),
                           0);
             }
         }
     },
     [](const Place& p, const QByteArray& output) {
         SetMode(p.file, 0600);
         ExpectStored(p.file, Defaults());
         EXPECT_TRUE(FileBytes(p.file).value_or("").startsWith("[Other]\nmine=keep me\n\n"));
         ExpectOneWarning(output, "cannot be read at close");
     },
     [](const Place& p) { SetMode(p.file, 0200); }},
    {"HugeStoreIsLeftAlone",
     [](Place& p) {
         QByteArray huge = "[Settings]\nRang=\" 3\"\n[Extra]\n";
         for (int i = 0; huge.size() < (3 << 20); ++i) {
             huge += "Key" + QByteArray::number(i) + "=\" value\"\n";
         }
         WriteBytes(p.file, huge);
     },
     [](const Place& p, const QByteArray& output) {
         ExpectUntouched(p);
         EXPECT_EQ(Listing(p.folder), QStringList{"minevka.conf"});
         ExpectOneWarning(output, "cannot be read");
     }},
};

// An executable whose name is no plain file name: copied under that name, it keeps its
// store in the config folder, as "minevka".
class RenamedProgram : public testing::TestWithParam<const char*> {};

// The path is built from the executable's name only in bin; the store must not follow that name.
// The listing of the root would show anything written beside the config folder, and the listing of
// the config folder a store under another name.
TEST_P(RenamedProgram, KeepsItsStoreInsideTheConfigFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString configHome = root.filePath(QStringLiteral("config"));
    const QString bin = root.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(configHome));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString executable = bin + u'/' + QLatin1String(GetParam());
    // QFile::copy() carries the permissions over, so the copy can be executed.
    ASSERT_TRUE(QFile::copy(QStringLiteral(MINEVKA_EXECUTABLE), executable));
    Program program(faults_test::ProgramEnvironment(configHome), false, {}, executable);
    ASSERT_TRUE(program.WaitUntilReady()) << program.Report();
    program.Send(SIGTERM);
    ASSERT_TRUE(program.ClosedNormally()) << program.Report();
    EXPECT_EQ(Listing(root.path()), (QStringList{"bin", "config"}));
    EXPECT_EQ(Listing(configHome), QStringList{"minevka"});
    ExpectStored(configHome + QStringLiteral("/minevka/minevka.conf"), Defaults());
}

INSTANTIATE_TEST_SUITE_P(Names, RenamedProgram, testing::Values("...", "...game", ".hidden", "..x"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // The names hold dots, which GoogleTest does not allow in a test
                             // name, so the index stands in for them.
                             return std::to_string(info.index);
                         });

INSTANTIATE_TEST_SUITE_P(Stores, StoreCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// Saves killed in the middle (a full copy of the store under another name, an older
// version's lock of it, the lock file nobody holds any more) and one of a live process
// long stale: the next close removes them, and nothing else.
TEST(Leftovers, RemovedByTheNextClose) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath(QStringLiteral("minevka"));
    const QString file = folder + QStringLiteral("/minevka.conf");
    const QString dead = QString::number(testing_files::DeadPid());
    // The leftovers below hold GoodStore(), with a width of " 25". If one of them were taken for
    // the store, the final check would find that instead of " 8".
    WriteStore(file, GoodToRepair());
    WriteStore(file + ".new-" + dead + "-1", GoodStore());
    WriteStore(file + ".check-" + dead + "-2", GoodStore());
    WriteBytes(file + ".new-" + dead + "-3.lock", dead.toLatin1() + "\nminevka\n\n");
    WriteBytes(file + QStringLiteral(".lock"), "");
    // PID 1 lives, but no save takes this long.
    WriteStore(file + QStringLiteral(".new-1-4"), GoodStore());
    // Its process is alive, so age is all that marks this file as a leftover.
    testing_files::MakeOld(file + QStringLiteral(".new-1-4"), 3600);
    WriteBytes(folder + QStringLiteral("/notes.txt"), "not the store's");

    // The temporary folder itself is the config home here, which makes its minevka folder the
    // store's.
    Program program(root.path(), false);
    ASSERT_TRUE(program.WaitUntilReady()) << program.Report();
    program.Send(SIGTERM);
    ASSERT_TRUE(program.ClosedNormally()) << program.Report();
    ExpectStored(file, Repaired());
    EXPECT_EQ(Listing(folder), (QStringList{"minevka.conf", "notes.txt"}));
}

// Real copies closing at once: the first is slow at a step of its save (a busy disk, or
// stopped there) while holding the lock; the others play and close meanwhile, give up
// waiting for the lock and put their saves beside the store. None of them may be lost,
// nor any close hang; the first's next close takes them in.
struct Overtaken {
    const char* name;
    const char* delay;  // the slow step's variable for the preloaded library
    int delayMs;
    bool stopped;                     // the first copy is stopped, not only slow
    bool noRenameat2;                 // a FUSE mount's answer to renameat2's flags
    std::vector<QStringList> others;  // each later copy's play, for minevka_store_copy
    StoredValues (*expected)();
};

void PrintTo(const Overtaken& c, std::ostream* out) {
    *out << c.name;
}

StoredValues AllReset() {
    StoredValues expected = Repaired();
    for (const char* key : {"Records/Name0", "Records/Name1", "Records/Name2"}) {
        expected[QLatin1String(key)] = QStringLiteral("Неизвестен");
    }
    for (const char* key : {"Records/Time0", "Records/Time1", "Records/Time2"}) {
        expected[QLatin1String(key)] = QStringLiteral(" 999");
    }
    return expected;
}

StoredValues ResetThenARecord() {
    StoredValues expected = AllReset();
    expected[QStringLiteral("Records/Name0")] = QStringLiteral("Третий");
    expected[QStringLiteral("Records/Time0")] = QStringLiteral(" 12");
    return expected;
}

class OvertakenSave : public testing::TestWithParam<Overtaken> {};

TEST_P(OvertakenSave, KeepsTheSavesMadeMeanwhile) {
    const Overtaken& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString file = root.filePath(QStringLiteral("minevka/minevka.conf"));
    const QString mark = root.filePath(QStringLiteral("slow"));
    WriteStore(file, GoodToRepair());
    QProcessEnvironment env = faults_test::ProgramEnvironment(root.path());
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(MINEVKA_SYNC_DELAY));
    if (c.noRenameat2) {
        env.insert(QStringLiteral("MINEVKA_TEST_NO_RENAMEAT2"), QStringLiteral("1"));
    }
    QProcessEnvironment othersEnv = env;
    env.insert(QStringLiteral("MINEVKA_TEST_SYNC_MARK"), mark);
    env.insert(QLatin1String(c.delay), QString::number(c.delayMs));
    Program first(env, false);
    ASSERT_TRUE(first.WaitUntilReady()) << first.Report();
    first.Send(SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(mark); }, 5000))
        << "the first copy did not reach its slow step: " << first.Report();
    if (c.stopped) {
        first.Send(SIGSTOP);
    }
    for (const QStringList& play : c.others) {
        QProcess other;
        other.setProcessEnvironment(othersEnv);
        other.setProcessChannelMode(QProcess::MergedChannels);
        other.start(QStringLiteral(MINEVKA_STORE_COPY), QStringList{file} + play);
        ASSERT_TRUE(other.waitForFinished(10000)) << "a later copy's close hung";
        EXPECT_EQ(other.exitCode(), 0) << other.readAll().toStdString();
    }
    if (c.stopped) {
        first.Send(SIGCONT);
    }
    ASSERT_TRUE(first.ClosedNormally()) << first.Report();
    ExpectStored(file, c.expected());

    // The next close takes in what was put beside the store, and leaves nothing else.
    Program next(root.path(), false);
    ASSERT_TRUE(next.WaitUntilReady()) << next.Report();
    next.Send(SIGTERM);
    ASSERT_TRUE(next.ClosedNormally()) << next.Report();
    ExpectStored(file, c.expected());
    EXPECT_EQ(Listing(QFileInfo(file).absolutePath()), QStringList{"minevka.conf"});
}

const QStringList kReset{QStringLiteral("reset")};
const QStringList kRecord{QStringLiteral("record"), QStringLiteral("0"), QStringLiteral("12"),
                          QStringLiteral("Третий")};

INSTANTIATE_TEST_SUITE_P(
    Copies, OvertakenSave,
    testing::Values(
        Overtaken{"BusyDisk", "MINEVKA_TEST_SYNC_DELAY_MS", 4000, false, false, {kReset}, AllReset},
        Overtaken{"Stopped", "MINEVKA_TEST_SYNC_DELAY_MS", 300, true, false, {kReset}, AllReset},
        // Two copies close while the first waits at its rename, past its last look for
        // saves beside the store: the reset and the record after it both stay.
        Overtaken{"ThreeCopiesHeldAtTheRename",
                  "MINEVKA_TEST_RENAME_DELAY_MS",
                  5000,
                  false,
                  false,
                  {kReset, kRecord},
                  ResetThenARecord},
        Overtaken{"WithoutRenameat2",
                  "MINEVKA_TEST_SYNC_DELAY_MS",
                  4000,
                  false,
                  true,
                  {kReset, kRecord},
                  ResetThenARecord}),
    [](const testing::TestParamInfo<Overtaken>& info) { return std::string(info.param.name); });

// The folder's sync is the real call, on the store's folder, after the rename that put the
// new store in place: seen from a library preloaded into the program.
TEST(Durability, FolderIsSyncedAfterTheRename) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath(QStringLiteral("minevka"));
    const QString file = folder + QStringLiteral("/minevka.conf");
    const QString log = root.filePath(QStringLiteral("calls"));
    WriteStore(file, GoodToRepair());
    QProcessEnvironment env = faults_test::ProgramEnvironment(root.path());
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(MINEVKA_SYNC_DELAY));
    env.insert(QStringLiteral("MINEVKA_TEST_CALL_LOG"), log);
    Program program(env, false);
    ASSERT_TRUE(program.WaitUntilReady()) << program.Report();
    program.Send(SIGTERM);
    ASSERT_TRUE(program.ClosedNormally()) << program.Report();
    ExpectStored(file, Repaired());
    const QStringList calls =
        QString::fromUtf8(FileBytes(log).value_or("")).split(u'\n', Qt::SkipEmptyParts);
    const qsizetype renamed = calls.indexOf(
        QRegularExpression(QStringLiteral("^rename .*/minevka\\.conf\\.new-[0-9]+-[0-9]+ ") +
                           QRegularExpression::escape(file) + u'$'));
    ASSERT_GE(renamed, 0) << calls.join(u'\n').toStdString();
    EXPECT_TRUE(calls.mid(renamed + 1).contains(QStringLiteral("fsync ") + folder))
        << calls.join(u'\n').toStdString();
}

// A close that changes nothing leaves the file as it is: the same file, not rewritten.
TEST(UnchangedClose, WritesNothing) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString file = root.filePath(QStringLiteral("minevka/minevka.conf"));
    WriteStore(file, GoodToRepair());
    std::optional<struct stat> before;
    // The first run repairs the width from " 99" to " 8" and so does write; it only supplies the
    // state to compare with. The second run finds nothing to change, and its file must be the one
    // the first left.
    for (int run = 0; run < 2; ++run) {
        Program program(root.path(), false);
        ASSERT_TRUE(program.WaitUntilReady()) << program.Report();
        program.Send(SIGTERM);
        ASSERT_TRUE(program.ClosedNormally()) << program.Report();
        const std::optional<struct stat> after = StatOf(file);
        ASSERT_TRUE(after.has_value());
        if (before) {
            // A new inode gives away a file renamed into place, and the modification time a
            // rewrite of the same file. Nanoseconds count because both runs can fall within one
            // second.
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
