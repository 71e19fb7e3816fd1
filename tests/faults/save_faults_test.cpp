// SPDX-License-Identifier: GPL-3.0-or-later
// Every system call of a close's save failed in turn, and in a second round held up while
// another copy of the program saves: after each, the store is the previous one or the new
// one, whole; nothing that is not the program's is removed; a failure says so; and the
// other copy's save is never lost. Each round runs until the k-th call is one the save
// never reaches.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <cerrno>
#include <functional>
#include <iostream>
#include <string>

#include "settings/file_store.h"
#include "settings/ini_text.h"
#include "settings/modSettings.h"
#include "settings/system_calls.h"
#include "tests/faults/store_check.h"
#include "tests/faults/system_call_errors.h"

namespace {

using faults_test::ErrorOf;
using modSettings::Settings;
using modSettings::SystemCall;
using modSettings::WinnerRecord;

constexpr char kOld[] =
    "[Records]\nName0=Аня\nName1=Боря\nName2=Вера\nTime0=\" 50\"\nTime1=\" 60\"\nTime2=\" 70\"\n\n"
    "[Settings]\nKolMines=\" 10\"\nRang=\" 0\"\nSizeX=\" 8\"\nSizeY=\" 8\"\n";

WinnerRecord Entry(const std::string& bytes, int i) {
    const modSettings::StoredTexts texts = modSettings::ini::Parse(bytes).texts;
    const std::string n = std::to_string(i);
    const auto name = texts.find("Records/Name" + n);
    const auto time = texts.find("Records/Time" + n);
    return {static_cast<int16_t>(time == texts.end() ? -1 : std::stoi(time->second)),
            name == texts.end() ? std::string() : name->second};
}

QStringList messages;

void Collect(QtMsgType, const QMessageLogContext&, const QString& text) {
    messages << text;
}

enum class Round {
    Fail,   // the k-th call fails
    Delay,  // the second copy saves during the k-th call
    Short,  // every write puts half its bytes
};

struct Step {
    bool saved = false;
    int calls = 0;                       // of the first copy's save
    bool hit = false;                    // its k-th call came
    SystemCall call{};                   // and was this one
    std::string bytes;                   // the store after it
    std::array<WinnerRecord, 3> loaded;  // the table as the next start reads it
    QStringList listing;                 // and the folder after that start's close
    QStringList said;
};

// One close of the first copy (a new record at rank 0) with its k-th call failed, or held
// up while a second copy (a new record at rank 2) saves.
Step Close(Round round, int k, const QString& folder) {
    const QString path = folder + QStringLiteral("/minevka.conf");
    QFile::remove(path);
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QFile::WriteOnly));
        file.write(kOld);
    }
    auto first = modSettings::FileStore::InFile(path);
    auto second = modSettings::FileStore::InFile(path, 50);
    Settings one;
    Settings two;
    modSettings::LoadSettings(first, one);
    modSettings::LoadSettings(second, two);
    one.Records[0] = {12, "Первый"};
    two.Records[2] = {33, "Второй"};

    Step step;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    bool other = false;
    modSettings::SetCallFilter([&](SystemCall call) {
        if (round == Round::Short) {
            return call == SystemCall::Write ? modSettings::kShortWrite : 0;
        }
        if (other || ++step.calls != k) {
            return 0;
        }
        step.hit = true;
        step.call = call;
        if (round == Round::Fail) {
            return ErrorOf(call);
        }
        other = true;
        EXPECT_TRUE(modSettings::SaveSettings(second, two)) << "at call " << k;
        other = false;
        return 0;
    });
    step.saved = modSettings::SaveSettings(first, one);
    modSettings::SetCallFilter({});
    qInstallMessageHandler(previous);
    step.said = messages;
    step.bytes = faults_test::FileBytes(path).value_or(QByteArray()).toStdString();
    // The next start reads what a copy that could not take the lock put beside the store,
    // and its close merges it in.
    auto next = modSettings::FileStore::InFile(path);
    Settings third;
    modSettings::LoadSettings(next, third);
    step.loaded = third.Records;
    third.Params.Rang = 3;
    EXPECT_TRUE(modSettings::SaveSettings(next, third));
    step.listing = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    return step;
}

void Prepare(const QString& folder) {
    for (const char* name : {"notes.txt", "minevka.conf.new-backup", "minevka.conf.lock.old"}) {
        QFile file(folder + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QFile::WriteOnly));
        file.write("the player's");
    }
}

const QStringList kListing{"minevka.conf", "minevka.conf.lock.old", "minevka.conf.new-backup",
                           "notes.txt"};

// Closes with the k-th call failed or held up, for k = 1, 2, ... until a k reaches no
// call; checks each close. The number of calls covered.
int EveryCall(Round round, const std::function<void(const Step&)>& check) {
    QTemporaryDir root;
    EXPECT_TRUE(root.isValid());
    Prepare(root.path());
    int k = 1;
    for (;; ++k) {
        SCOPED_TRACE("call " + std::to_string(k));
        const Step step = Close(round, k, root.path());
        if (!step.hit) {
            EXPECT_TRUE(step.saved);
            break;
        }
        EXPECT_EQ(step.listing, kListing) << "a file beside the store came or went";
        check(step);
    }
    return k - 1;
}

TEST(SaveFaults, EachFailedCallLeavesTheOldStoreOrTheNewOne) {
    const int calls = EveryCall(Round::Fail, [](const Step& step) {
        const bool isNew = Entry(step.bytes, 0) == WinnerRecord{12, "Первый"};
        if (!isNew) {
            EXPECT_EQ(step.bytes, std::string(kOld)) << "neither the old store nor the new";
        } else {
            EXPECT_EQ(Entry(step.bytes, 1), (WinnerRecord{60, "Боря"}));
            EXPECT_EQ(Entry(step.bytes, 2), (WinnerRecord{70, "Вера"}));
        }
        // Without these the new store cannot be known to be whole and in place.
        const bool needed = step.call == SystemCall::Write || step.call == SystemCall::DataSync ||
                            step.call == SystemCall::FolderSync ||
                            step.call == SystemCall::Rename || step.call == SystemCall::ModeChange;
        if (needed) {
            EXPECT_FALSE(step.saved)
                << "a failed call " << static_cast<int>(step.call) << " counted as success";
        }
        if (!step.saved) {
            EXPECT_FALSE(step.said.isEmpty()) << "a failed save said nothing";
        } else {
            EXPECT_TRUE(isNew) << "a save that reports success kept the old store";
        }
    });
    std::cout << "failed in turn: " << calls << " calls of a save\n";
    EXPECT_GT(calls, 10);
}

// The second copy gives up waiting for the lock the first holds and puts its save beside
// the store; the first, or the next start, takes it in.
TEST(SaveFaults, AnotherCopysSaveDuringAnyCallIsKept) {
    const int calls = EveryCall(Round::Delay, [](const Step& step) {
        EXPECT_TRUE(step.saved) << step.said.join(u'\n').toStdString();
        EXPECT_EQ(step.loaded[0], (WinnerRecord{12, "Первый"}));
        EXPECT_EQ(step.loaded[1], (WinnerRecord{60, "Боря"}));
        EXPECT_EQ(step.loaded[2], (WinnerRecord{33, "Второй"})) << "the other copy's save was lost";
    });
    std::cout << "held up in turn: " << calls << " calls of a save\n";
    EXPECT_GT(calls, 10);
}

// A disk that takes each write in halves: the save goes on until everything is written.
TEST(SaveFaults, ShortWritesAreCompleted) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const Step step = Close(Round::Short, 0, root.path());
    EXPECT_TRUE(step.saved);
    EXPECT_EQ(Entry(step.bytes, 0), (WinnerRecord{12, "Первый"}));
    EXPECT_EQ(Entry(step.bytes, 2), (WinnerRecord{70, "Вера"}));
}

}  // namespace
