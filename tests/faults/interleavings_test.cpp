// SPDX-License-Identifier: GPL-3.0-or-later
// Copies of the game closing at once, each a process of its own whose save goes one step at
// a time in an order chosen here: every order of two copies' steps, then random orders of
// three from printed seeds (MINEVKA_SEED=<seed> replays one), each also with a copy killed
// at any of its system calls, failing at any of them, stopped past the others' lock waits,
// or on a file system without renameat2's flags. After each run: every change of a copy
// that said it saved is what the next start reads; a copy that failed said so; another
// program's lines and the player's own files are as they were; and the next close takes
// in what the copies left beside the store and leaves nothing else behind.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "settings/file_store.h"
#include "settings/ini_text.h"
#include "settings/modSettings.h"
#include "tests/faults/save_scheduler.h"

namespace {

namespace fs = std::filesystem;
using faults_test::CopyPlan;
using faults_test::CopyResult;
using faults_test::Outcome;
using modSettings::Settings;
using modSettings::WinnerRecord;

constexpr char kStore[] =
    "[Records]\nName0=Аня\nName1=Боря\nName2=Вера\nTime0=\" 50\"\nTime1=\" 60\"\nTime2=\" 70\"\n\n"
    "[Other]\nmine=keep me\n; a comment of the player's\n\n"
    "[Settings]\nKolMines=\" 10\"\nRang=\" 0\"\nSizeX=\" 8\"\nSizeY=\" 8\"\n";
const WinnerRecord kOld[] = {{50, "Аня"}, {60, "Боря"}, {70, "Вера"}};
const params::GameParams kOldParams{8, 8, 10, 0};

// The player's files beside the store, with names close to the program's own.
const char* const kTheirs[] = {"notes.txt", "minevka.conf.new-backup", "minevka.conf.pending-x",
                               "minevka.conf.lock.old"};

// Three tries for the lock, not slept: the order decides who waits in vain.
constexpr int kLockWaitMs = 10;

WinnerRecord RecordOf(size_t copy) {
    return {static_cast<int16_t>(100 + copy), "Копия " + std::to_string(copy)};
}

params::GameParams ParamsOf(size_t copy) {
    const auto n = static_cast<int16_t>(copy);
    return {static_cast<int16_t>(10 + n), static_cast<int16_t>(9 + n), static_cast<int16_t>(11 + n),
            3};
}

// Copy i sets a record at rank i and a field of its own.
std::vector<CopyPlan> Copies(size_t count) {
    std::vector<CopyPlan> plans(count);
    for (size_t i = 0; i < count; ++i) {
        plans[i].play = [i](Settings& s) {
            s.Records[i] = RecordOf(i);
            s.Params = ParamsOf(i);
        };
    }
    return plans;
}

std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> OtherLines(const std::string& bytes) {
    static const std::set<std::string> game = {
        "Settings/SizeX", "Settings/SizeY", "Settings/KolMines", "Settings/Rang", "Records/Name0",
        "Records/Name1",  "Records/Name2",  "Records/Time0",     "Records/Time1", "Records/Time2"};
    std::vector<std::string> lines;
    for (const auto& line : modSettings::ini::Parse(bytes).lines) {
        if (!game.contains(line.name)) {
            lines.push_back(line.text + line.end);
        }
    }
    return lines;
}

Settings NextStart(const fs::path& store) {
    auto file = modSettings::FileStore::InFile(QString::fromStdString(store.string()));
    Settings settings;
    modSettings::LoadSettings(file, settings);
    return settings;
}

std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A folder for one run, on a memory file system where there is one: syncs cost nothing.
class RunFolder {
public:
    RunFolder(bool withStore) {
        const fs::path base = fs::exists("/dev/shm") && access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        std::string name = (base / "minevka-orders.XXXXXX").string();
        EXPECT_NE(mkdtemp(name.data()), nullptr);
        folder_ = name;
        if (withStore) {
            std::ofstream(store(), std::ios::binary) << kStore;
        }
        for (const char* theirs : kTheirs) {
            std::ofstream(folder_ / theirs, std::ios::binary) << "the player's";
        }
    }
    ~RunFolder() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    fs::path store() const { return folder_ / "minevka.conf"; }
    const fs::path& folder() const { return folder_; }

private:
    fs::path folder_;
};

// What one run of copies is checked for. `what` names the run, to replay it.
void Check(const RunFolder& run, const std::vector<CopyResult>& results, bool hadStore,
           const std::string& what) {
    SCOPED_TRACE(what);
    const Settings next = NextStart(run.store());
    std::set<std::vector<int16_t>> allowedParams = {
        {kOldParams.SizeX, kOldParams.SizeY, kOldParams.KolMines, kOldParams.Rang}};
    if (!hadStore) {
        allowedParams = {{8, 8, 10, 0}};
    }
    for (size_t i = 0; i < 3; ++i) {
        const WinnerRecord old = hadStore ? kOld[i] : WinnerRecord{};
        if (i >= results.size()) {
            EXPECT_EQ(next.Records[i], old) << "an entry no copy changed, at rank " << i;
            continue;
        }
        const params::GameParams p = ParamsOf(i);
        allowedParams.insert({p.SizeX, p.SizeY, p.KolMines, p.Rang});
        if (results[i].outcome == Outcome::Saved) {
            EXPECT_EQ(next.Records[i], RecordOf(i)) << "copy " << i << " said it saved";
        } else {
            EXPECT_TRUE(next.Records[i] == RecordOf(i) || next.Records[i] == old)
                << "copy " << i << "'s entry is neither its own nor the old one";
        }
        if (results[i].outcome == Outcome::Failed) {
            EXPECT_TRUE(results[i].warned) << "copy " << i << " failed and said nothing";
        }
    }
    const params::GameParams& p = next.Params;
    EXPECT_TRUE(allowedParams.contains({p.SizeX, p.SizeY, p.KolMines, p.Rang}))
        << "parameters " << p.SizeX << " " << p.SizeY << " " << p.KolMines << " " << p.Rang
        << " are no copy's";
    for (const char* theirs : kTheirs) {
        EXPECT_EQ(Text(run.folder() / theirs), "the player's") << theirs;
    }
    if (hadStore) {
        EXPECT_EQ(OtherLines(Text(run.store())), OtherLines(kStore))
            << "another program's lines changed";
    }

    // The next close takes in what was put beside the store, and leaves nothing behind.
    auto file = modSettings::FileStore::InFile(QString::fromStdString(run.store().string()));
    Settings again;
    modSettings::LoadSettings(file, again);
    EXPECT_TRUE(modSettings::SaveSettings(file, again));
    const Settings after = NextStart(run.store());
    EXPECT_EQ(after.Records, next.Records) << "the next close lost an entry";
    EXPECT_EQ(after.Params.SizeX, next.Params.SizeX);
    std::set<std::string> expected = {"minevka.conf"};
    expected.insert(std::begin(kTheirs), std::end(kTheirs));
    EXPECT_EQ(Listing(run.folder()), expected) << "left beside the store";
}

std::string Describe(const std::vector<CopyPlan>& plans) {
    std::string text;
    for (size_t i = 0; i < plans.size(); ++i) {
        text += " copy" + std::to_string(i);
        if (plans[i].dieAt > 0) {
            text += " dies at call " + std::to_string(plans[i].dieAt);
        }
        if (plans[i].failAt > 0) {
            text += " fails call " + std::to_string(plans[i].failAt);
        }
        if (plans[i].noRenameNoReplace) {
            text += " without renameat2";
        }
    }
    return text;
}

struct Variant {
    const char* name;
    bool withStore;
    bool noRenameNoReplace;
};

// Every order of two copies' steps: a store there, none yet, and on a file system without
// renameat2's flags.
TEST(Interleavings, EveryOrderOfTwoCopies) {
    long long total = 0;
    for (const Variant& v : {Variant{"a store", true, false}, Variant{"no store yet", false, false},
                             Variant{"without renameat2", false, true}}) {
        std::vector<CopyPlan> plans = Copies(2);
        for (CopyPlan& plan : plans) {
            plan.noRenameNoReplace = v.noRenameNoReplace;
        }
        faults_test::EveryOrder orders;
        while (orders.Next() && !HasFailure()) {
            RunFolder run(v.withStore);
            const auto results = faults_test::RunCopies(
                run.store().string(), plans, kLockWaitMs,
                [&](const std::vector<int>& waiting) { return orders.Choose(waiting); });
            ASSERT_TRUE(results.has_value()) << "a copy hung, " << v.name;
            Check(run, *results, v.withStore,
                  std::string(v.name) + ", order " + std::to_string(orders.Runs()));
        }
        std::cout << v.name << ": " << orders.Runs() << " orders of two copies\n";
        total += orders.Runs();
    }
    std::cout << "every order of two copies: " << total << " runs\n";
}

uint64_t FirstSeed() {
    const char* given = std::getenv("MINEVKA_SEED");
    return given != nullptr ? std::strtoull(given, nullptr, 10) : 20270102;
}

// For each copy and each of its system calls: it dies there, or the call fails; the order
// of the steps is random from the printed seed.
TEST(Interleavings, TwoCopiesKilledOrFailingAtEveryCall) {
    // How many calls a copy's close makes, at most, in a run where nothing goes wrong.
    int calls = 0;
    for (uint64_t seed = 0; seed < 20; ++seed) {
        RunFolder run(true);
        faults_test::SeededOrder order(seed);
        const auto results = faults_test::RunCopies(
            run.store().string(), Copies(2), kLockWaitMs,
            [&](const std::vector<int>& waiting) { return order.Choose(waiting); });
        ASSERT_TRUE(results.has_value());
        for (const CopyResult& r : *results) {
            calls = std::max(calls, r.calls);
        }
    }
    ASSERT_GT(calls, 10);
    long long runs = 0;
    uint64_t seed = FirstSeed();
    for (size_t copy = 0; copy < 2; ++copy) {
        for (int call = 1; call <= calls + 2; ++call) {
            for (const bool dies : {true, false}) {
                for (int repeat = 0; repeat < 4 && !HasFailure(); ++repeat, ++seed, ++runs) {
                    std::vector<CopyPlan> plans = Copies(2);
                    (dies ? plans[copy].dieAt : plans[copy].failAt) = call;
                    RunFolder run(true);
                    faults_test::SeededOrder order(seed);
                    const auto results = faults_test::RunCopies(
                        run.store().string(), plans, kLockWaitMs,
                        [&](const std::vector<int>& waiting) { return order.Choose(waiting); });
                    const std::string what = "seed " + std::to_string(seed) + Describe(plans);
                    ASSERT_TRUE(results.has_value()) << "a copy hung: " << what;
                    Check(run, *results, true, what);
                }
            }
        }
    }
    std::cout << "two copies, one killed or failing at each of " << calls << " calls: " << runs
              << " runs\n";
}

// Three copies in random orders: plain, one of them killed or failing at a random call,
// stopped from a random step on until the others are done, or without renameat2.
TEST(Interleavings, ThreeCopiesFromSeeds) {
    const uint64_t first = FirstSeed();
    const int runs = std::getenv("MINEVKA_SEED") != nullptr ? 1 : 3000;
    for (int n = 0; n < runs && !HasFailure(); ++n) {
        const uint64_t seed = first + static_cast<uint64_t>(n);
        std::mt19937_64 random(seed);
        std::vector<CopyPlan> plans = Copies(3);
        const auto pick = [&](int below) {
            return std::uniform_int_distribution<int>(0, below - 1)(random);
        };
        const int victim = pick(3);
        int stopped = -1;
        int stopAt = 0;
        bool withStore = true;
        switch (pick(5)) {
            case 0:
                break;
            case 1:
                plans[static_cast<size_t>(victim)].dieAt = 1 + pick(40);
                break;
            case 2:
                plans[static_cast<size_t>(victim)].failAt = 1 + pick(40);
                break;
            case 3:
                stopped = victim;
                stopAt = pick(8);
                break;
            case 4:
                withStore = pick(2) == 0;
                for (CopyPlan& plan : plans) {
                    plan.noRenameNoReplace = true;
                }
                break;
        }
        RunFolder run(withStore);
        faults_test::SeededOrder order(seed, stopped, stopAt);
        const auto results = faults_test::RunCopies(
            run.store().string(), plans, kLockWaitMs,
            [&](const std::vector<int>& waiting) { return order.Choose(waiting); });
        std::string what = "MINEVKA_SEED=" + std::to_string(seed) + Describe(plans);
        if (stopped >= 0) {
            what +=
                " copy" + std::to_string(stopped) + " stopped at step " + std::to_string(stopAt);
        }
        ASSERT_TRUE(results.has_value()) << "a copy hung: " << what;
        Check(run, *results, withStore, what);
    }
    std::cout << "three copies: " << runs << " runs from seed " << first << "\n";
}

}  // namespace
