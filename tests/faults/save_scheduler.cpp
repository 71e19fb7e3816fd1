// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/faults/save_scheduler.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <cstring>

#include "settings/file_store.h"
#include "tests/faults/system_call_errors.h"

namespace faults_test {
namespace {

using modSettings::SystemCall;

// Where another copy's step can change what this one sees, or see what it changed.
bool StepEnds(SystemCall call) {
    return call == SystemCall::Lock || call == SystemCall::Rename ||
           call == SystemCall::RenameNoReplace || call == SystemCall::Remove ||
           call == SystemCall::List;
}

// Each copy is a forked process with a `warned` of its own, so one copy's warning does not show in
// another's result.
bool warned = false;

void CountWarning(QtMsgType, const QMessageLogContext&, const QString&) {
    warned = true;
}

// A short write counts as a failure and is not continued; the messages here are a few bytes, which
// a pipe takes whole.
bool WriteAll(int fd, const void* data, size_t size) {
    return write(fd, data, size) == static_cast<ssize_t>(size);
}

// The copy's side: its start, then its close one step at a time.
[[noreturn]] void RunCopy(const std::string& path, const CopyPlan& plan, int lockWaitMs, int report,
                          int reply) {
    qInstallMessageHandler(CountWarning);
    auto store = modSettings::FileStore::InFile(QString::fromStdString(path), lockWaitMs);
    modSettings::Settings settings;
    modSettings::LoadSettings(store, settings);
    plan.play(settings);
    int calls = 0;
    // Set only after the load and the play, so call 1 is the first call of the save itself, and a
    // plan's 0 matches none.
    modSettings::SetCallFilter([&](SystemCall call) -> int {
        ++calls;
        // Death comes before the step is announced, so the scheduler sees the pipe close instead
        // of a "p".
        if (calls == plan.dieAt) {
            kill(getpid(), SIGKILL);
        }
        // Says "p", then blocks until the scheduler's go byte; the call itself runs only after
        // that turn is given.
        if (StepEnds(call)) {
            char go = 0;
            if (!WriteAll(report, "p", 1) || read(reply, &go, 1) != 1) {
                _exit(3);
            }
        }
        // Checked after the wait, so a call that is to fail still takes its turn in the order.
        if (calls == plan.failAt) {
            return ErrorOf(call);
        }
        if (call == SystemCall::Pause) {
            return EINTR;  // the scheduler decides how long a wait lasts
        }
        if (plan.noRenameNoReplace && call == SystemCall::RenameNoReplace) {
            return EINVAL;
        }
        return 0;
    });
    const bool saved = modSettings::SaveSettings(store, settings);
    modSettings::SetCallFilter({});
    // A save that succeeded without a warning sends "d10", then the raw bytes of `calls`; Hear
    // reads them in the same order and sizes.
    const char done[3] = {'d', saved ? '1' : '0', warned ? '1' : '0'};
    WriteAll(report, done, sizeof done);
    WriteAll(report, &calls, sizeof calls);
    // Skips the exit handlers and stdio buffers inherited from the test process, which would
    // otherwise run or be flushed a second time.
    _exit(0);
}

struct Copy {
    pid_t pid = -1;
    int report = -1;  // the copy writes
    int reply = -1;   // the copy reads
    bool waiting = false;
    bool over = false;
    CopyResult result;
};

// Reads what the copy says next: it waits at a step, is done, or died. False on a hang.
bool Hear(Copy& copy) {
    pollfd poll_fd{copy.report, POLLIN, 0};
    // A copy that died wakes this too, as its end of the pipe closes; only 20 seconds of silence
    // count as a hang.
    if (poll(&poll_fd, 1, 20'000) != 1) {
        return false;
    }
    char said = 0;
    // End of file: the copy went without a final report, so `calls` and `warned` keep their
    // defaults.
    if (read(copy.report, &said, 1) != 1) {
        copy.over = true;
        copy.waiting = false;
        copy.result.outcome = Outcome::Killed;
        return true;
    }
    if (said == 'p') {
        copy.waiting = true;
        return true;
    }
    char flags[2] = {};
    int calls = 0;
    if (read(copy.report, flags, 2) != 2 ||
        read(copy.report, &calls, sizeof calls) != sizeof calls) {
        return false;
    }
    copy.waiting = false;
    copy.over = true;
    copy.result = {flags[0] == '1' ? Outcome::Saved : Outcome::Failed, flags[1] == '1', calls};
    return true;
}

void EndAll(std::vector<Copy>& copies, bool force) {
    for (Copy& copy : copies) {
        // A copy never forked still has pid -1, and kill with -1 would signal every process the
        // user may signal.
        if (copy.pid > 0) {
            if (force) {
                kill(copy.pid, SIGKILL);
            }
            int status = 0;
            waitpid(copy.pid, &status, 0);
        }
        close(copy.report);
        close(copy.reply);
    }
}

}  // namespace

// Forks one process per plan and hears each until it waits at a step or is over. Up to there the
// copies run side by side; afterwards one at a time gets a go byte and is heard again before the
// next choice.
std::optional<std::vector<CopyResult>> RunCopies(const std::string& path,
                                                 const std::vector<CopyPlan>& plans, int lockWaitMs,
                                                 const Chooser& choose) {
    std::vector<Copy> copies(plans.size());
    for (size_t i = 0; i < plans.size(); ++i) {
        int toParent[2];
        int toCopy[2];
        if (pipe(toParent) != 0 || pipe(toCopy) != 0) {
            EndAll(copies, true);
            return std::nullopt;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(toParent[0]);
            close(toCopy[1]);
            RunCopy(path, plans[i], lockWaitMs, toParent[1], toCopy[0]);
        }
        // The copy must hold the only write end of its report pipe, or its death would not read as
        // end of file.
        close(toParent[1]);
        close(toCopy[0]);
        copies[i].pid = pid;
        copies[i].report = toParent[0];
        copies[i].reply = toCopy[1];
    }
    bool hung = false;
    for (Copy& copy : copies) {
        hung = hung || !Hear(copy);
    }
    while (!hung) {
        std::vector<int> waiting;
        for (size_t i = 0; i < copies.size(); ++i) {
            if (copies[i].waiting) {
                waiting.push_back(static_cast<int>(i));
            }
        }
        if (waiting.empty()) {
            break;
        }
        // `choose` returns a position in `waiting`, not a copy's number: with copies 0 and 2
        // waiting, 1 means copy 2.
        Copy& next = copies[static_cast<size_t>(waiting[choose(waiting)])];
        next.waiting = false;
        hung = !WriteAll(next.reply, "g", 1) || !Hear(next);
    }
    EndAll(copies, hung);
    if (hung) {
        return std::nullopt;
    }
    std::vector<CopyResult> results;
    for (const Copy& copy : copies) {
        results.push_back(copy.result);
    }
    return results;
}

// `path_` holds the last run's choices. Spent ones are dropped from the end and the last one left
// moves on: with two choices of two options each, the runs take 00, 01, 10, 11. When nothing is
// left, all orders are done.
bool EveryOrder::Next() {
    depth_ = 0;
    if (!started_) {
        started_ = true;
        ++runs_;
        return true;
    }
    while (!path_.empty() && path_.back().taken + 1 >= path_.back().options) {
        path_.pop_back();
    }
    if (path_.empty()) {
        return false;
    }
    ++path_.back().taken;
    ++runs_;
    return true;
}

size_t EveryOrder::Choose(const std::vector<int>& waiting) {
    // A lone copy is no choice and is not recorded, so `depth_` counts real choices only.
    if (waiting.size() < 2) {
        return 0;
    }
    // Replays the recorded choices first; past their end, each new choice starts at option 0 and
    // is recorded with its number of options for Next to advance.
    if (depth_ < path_.size()) {
        // The same choices so far bring the same copies to a step.
        return std::min(path_[depth_++].taken, waiting.size() - 1);
    }
    path_.push_back({0, waiting.size()});
    ++depth_;
    return 0;
}

SeededOrder::SeededOrder(uint64_t seed, int stopped, int stopAtStep)
    : random_(seed), stopped_(stopped), stopAtStep_(stopAtStep) {}

size_t SeededOrder::Choose(const std::vector<int>& waiting) {
    std::vector<size_t> allowed;
    for (size_t i = 0; i < waiting.size(); ++i) {
        const int copy = waiting[i];
        if (copy >= static_cast<int>(steps_.size())) {
            steps_.resize(static_cast<size_t>(copy) + 1, 0);
        }
        // With `stopAtStep_` 2 the stopped copy gets two turns, then is passed over while another
        // waits. At most one copy is held back, and a lone one never is, so `allowed` is not empty
        // and its size minus 1 cannot wrap.
        if (copy != stopped_ || steps_[static_cast<size_t>(copy)] < stopAtStep_ ||
            waiting.size() == 1) {
            allowed.push_back(i);
        }
    }
    const size_t pick =
        allowed[std::uniform_int_distribution<size_t>(0, allowed.size() - 1)(random_)];
    // Turns are counted by copy number, since a position in `waiting` can mean another copy at the
    // next step.
    ++steps_[static_cast<size_t>(waiting[pick])];
    return pick;
}

}  // namespace faults_test
