// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, run as a child process with a store of its own, facing a damaged or
// unwritable store and the signals a session sends when it ends: it must start, close the
// normal way (exit status 0), write the settings where it can, and never leave a good
// store file cut short.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/faults/program.h"
#include "tests/faults/store_check.h"

namespace {

using faults_test::Defaults;
using faults_test::Describe;
using faults_test::FileBytes;
using faults_test::GoodStore;
using faults_test::OthersCanRun;
using faults_test::Program;
using faults_test::ReadStore;
using faults_test::StoredValues;
using faults_test::WriteStore;

// What the store holds before the run.
enum class Before {
    Nothing,
    RandomBytes,      // binary junk
    RandomText,       // junk made of the characters the file format cares about
    Directory,        // a directory where the file should be
    GoodFile,         // written by an earlier run
    ReadOnlyGood,     // a good file in a folder the program cannot write
    ReadOnlyNothing,  // no file, in a folder the program cannot write
};

// What the store must hold after the run.
enum class After { Defaults, Good, SameBytes, StillDirectory, NoFile };

struct Case {
    const char* name;
    Before before;
    std::vector<int> sent;  // signals, in this order
    After after;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// A good store with one time missing, as one written before that rank was played: the
// close writes it, so a file that holds it is the one the close wrote.
StoredValues GoodMissingATime() {
    StoredValues values = GoodStore();
    values.remove(QStringLiteral("Records/Time2"));
    return values;
}

StoredValues GoodWrittenBack() {
    StoredValues values = GoodStore();
    values[QStringLiteral("Records/Time2")] = QStringLiteral(" 999");
    return values;
}

QByteArray Junk(uint32_t seed, bool text) {
    std::mt19937 rng(seed);
    const QByteArray alphabet = "[]=\"\\\n\r;#%@ ,SizeXRangTime0Records";
    QByteArray bytes(4096, '\0');
    for (char& b : bytes) {
        b = text ? alphabet[static_cast<qsizetype>(rng() % alphabet.size())]
                 : static_cast<char>(rng() & 0xff);
    }
    return bytes;
}

class ProgramFaults : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        // An ordinary user must be able to reach the store when the child runs as one.
        ASSERT_EQ(chmod(home_.path().toLocal8Bit().constData(), 0755), 0);
        folder_ = home_.filePath(QStringLiteral("minevka"));
        file_ = folder_ + QStringLiteral("/minevka.conf");
        ASSERT_TRUE(QDir().mkpath(folder_));
    }

    void TearDown() override {
        // Writable again, so that the temporary folder can be removed.
        chmod(folder_.toLocal8Bit().constData(), 0755);
    }

    QTemporaryDir home_;
    QString folder_;
    QString file_;
};

TEST_P(ProgramFaults, StartsAndClosesNormallyKeepingWhatItCan) {
    const Case& c = GetParam();
    bool readOnly = false;
    switch (c.before) {
        case Before::Nothing:
            break;
        case Before::RandomBytes:
        case Before::RandomText: {
            QFile junk(file_);
            ASSERT_TRUE(junk.open(QFile::WriteOnly));
            junk.write(Junk(20241221, c.before == Before::RandomText));
            break;
        }
        case Before::Directory:
            ASSERT_TRUE(QDir().mkpath(file_));
            ASSERT_TRUE(QFile(file_ + QStringLiteral("/keep")).open(QFile::WriteOnly));
            break;
        case Before::GoodFile:
            WriteStore(file_, GoodMissingATime());
            break;
        case Before::ReadOnlyGood: {
            // 99 columns is repaired at load, so a save that got through would show.
            StoredValues good = GoodStore();
            good[QStringLiteral("Settings/SizeX")] = QStringLiteral(" 99");
            WriteStore(file_, good);
            readOnly = true;
            break;
        }
        case Before::ReadOnlyNothing:
            readOnly = true;
            break;
    }
    const std::optional<QByteArray> bytesBefore = FileBytes(file_);
    const QDateTime modifiedBefore = QFileInfo(file_).lastModified();
    if (readOnly) {
        ASSERT_EQ(chmod(folder_.toLocal8Bit().constData(), 0555), 0);
    }

    const bool asNobody = readOnly && geteuid() == 0;
    if (asNobody && !OthersCanRun(QStringLiteral(MINEVKA_EXECUTABLE))) {
        GTEST_SKIP() << "root writes anywhere, and an ordinary user cannot reach the build";
    }
    Program program(home_.path(), asNobody);
    ASSERT_TRUE(program.WaitUntilReady()) << "the program did not start: " << program.Report();
    for (int signal : c.sent) {
        program.Send(signal);
    }
    ASSERT_TRUE(program.ClosedNormally()) << program.Report();

    switch (c.after) {
        case After::Defaults:
        case After::Good: {
            const StoredValues expected =
                c.after == After::Defaults ? Defaults() : GoodWrittenBack();
            const std::optional<StoredValues> stored = ReadStore(file_);
            ASSERT_TRUE(stored.has_value()) << "no readable store after the close";
            EXPECT_EQ(*stored, expected) << "stored:\n"
                                         << Describe(*stored) << "expected:\n"
                                         << Describe(expected);
            break;
        }
        case After::SameBytes:
            EXPECT_EQ(FileBytes(file_), bytesBefore) << "the good file was changed";
            EXPECT_EQ(QFileInfo(file_).lastModified(), modifiedBefore) << "the file was replaced";
            break;
        case After::StillDirectory:
            EXPECT_TRUE(QFileInfo(file_).isDir());
            EXPECT_TRUE(QFileInfo::exists(file_ + QStringLiteral("/keep")));
            break;
        case After::NoFile:
            EXPECT_FALSE(QFileInfo::exists(file_));
            break;
    }
    // A failed save leaves nothing half-written beside the store either.
    const QStringList left = QDir(folder_).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : left) {
        EXPECT_EQ(name, QStringLiteral("minevka.conf")) << "left behind: " << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stores, ProgramFaults,
    testing::Values(
        Case{"EmptyStoreSigterm", Before::Nothing, {SIGTERM}, After::Defaults},
        Case{"EmptyStoreSigint", Before::Nothing, {SIGINT}, After::Defaults},
        Case{"EmptyStoreSighup", Before::Nothing, {SIGHUP}, After::Defaults},
        Case{"TwoSignalsAtOnce", Before::GoodFile, {SIGTERM, SIGHUP}, After::Good},
        Case{"RandomBytes", Before::RandomBytes, {SIGTERM}, After::Defaults},
        Case{"RandomText", Before::RandomText, {SIGTERM}, After::Defaults},
        Case{"DirectoryInPlaceOfTheFile", Before::Directory, {SIGTERM}, After::StillDirectory},
        Case{"GoodFileWrittenBackWhole", Before::GoodFile, {SIGTERM}, After::Good},
        Case{"GoodFileInReadOnlyFolder", Before::ReadOnlyGood, {SIGTERM}, After::SameBytes},
        Case{"NoFileInReadOnlyFolder", Before::ReadOnlyNothing, {SIGINT}, After::NoFile}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A kill that comes while the program is saving cannot be handled; what is on disk must
// still be the old file or the new one, whole.
TEST(ProgramKilledWhileSaving, LeavesTheOldFileOrTheNewOneWhole) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString file = home.filePath(QStringLiteral("minevka/minevka.conf"));
    // 99 columns is repaired to 8 at load, so the file the close writes differs.
    StoredValues old = GoodStore();
    old[QStringLiteral("Settings/SizeX")] = QStringLiteral(" 99");
    StoredValues repaired = old;
    repaired[QStringLiteral("Settings/SizeX")] = QStringLiteral(" 8");

    // The save comes a millisecond or two after the signal, later in the sanitizer build.
    for (int delayUs : {0, 200, 400, 700, 1000, 1500, 2000, 3000, 5000, 8000}) {
        SCOPED_TRACE("kill " + std::to_string(delayUs) + " µs after SIGTERM");
        WriteStore(file, old);
        Program program(home.path(), false);
        ASSERT_TRUE(program.WaitUntilReady()) << program.Report();
        program.Send(SIGTERM);
        usleep(static_cast<useconds_t>(delayUs));
        program.Send(SIGKILL);
        program.ClosedNormally();
        const std::optional<StoredValues> stored = ReadStore(file);
        ASSERT_TRUE(stored.has_value()) << "the store file is gone or damaged";
        EXPECT_TRUE(*stored == old || *stored == repaired) << Describe(*stored);
    }
}

}  // namespace
