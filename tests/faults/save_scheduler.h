// SPDX-License-Identifier: GPL-3.0-or-later
// Copies of the program's save, each a process of its own, run one step at a time in an
// order the test chooses: a step ends before the copy's next look at the store's folder,
// try for the lock, rename or removal, where another copy's step can change what it sees.
// A copy can also be told to fail one of its system calls, or to die at one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "settings/modSettings.h"
#include "settings/system_calls.h"

namespace faults_test {

struct CopyPlan {
    std::function<void(modSettings::Settings&)> play;  // between its start and its close
    int failAt = 0;                                    // its n-th system call fails (0: none)
    int dieAt = 0;                                     // it dies at its n-th call (0: never)
    bool noRenameNoReplace = false;  // renameat2 unsupported, as on some FUSE mounts
};

enum class Outcome { Saved, Failed, Killed };

struct CopyResult {
    Outcome outcome = Outcome::Killed;
    bool warned = false;  // said something on stderr
    int calls = 0;        // system calls it made (of those it reported)
};

// Picks, at each step, which of the waiting copies goes on: an index into `waiting`.
using Chooser = std::function<size_t(const std::vector<int>& waiting)>;

// Runs one close of each copy on the store at path, each loaded before any closes; a copy
// waits for the lock lockWaitMs, its tries not slept. Empty when a copy hung.
std::optional<std::vector<CopyResult>> RunCopies(const std::string& path,
                                                 const std::vector<CopyPlan>& copies,
                                                 int lockWaitMs, const Chooser& choose);

// Every order of the copies' steps, one after another: a depth-first walk over the choices,
// each run replayed from the start.
class EveryOrder {
public:
    // The chooser for the next run; false when every order has been run.
    bool Next();
    size_t Choose(const std::vector<int>& waiting);
    long long Runs() const { return runs_; }

private:
    struct Choice {
        size_t taken;
        size_t options;
    };
    std::vector<Choice> path_;
    size_t depth_ = 0;
    long long runs_ = 0;
    bool started_ = false;
};

// Random orders from a seed, replayable: the same seed gives the same order. A copy can be
// held back ("stopped") from its k-th step until every other copy is done.
class SeededOrder {
public:
    SeededOrder(uint64_t seed, int stopped = -1, int stopAtStep = 0);
    size_t Choose(const std::vector<int>& waiting);

private:
    std::mt19937_64 random_;
    int stopped_;
    int stopAtStep_;
    std::vector<int> steps_;
};

}  // namespace faults_test
