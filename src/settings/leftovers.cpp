// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/leftovers.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/beside_names.h"
#include "settings/file_read.h"
#include "settings/file_replace.h"
#include "settings/store_paths.h"
#include "settings/system_calls.h"

namespace modSettings {
namespace {

// A save takes milliseconds; what is this old was left by a save that never ended, even
// when its PID names a live process (a PID used again since).
constexpr int64_t kStaleLeftoverNs = int64_t{10} * 60 * 1'000'000'000;

bool Alive(pid_t pid) {
    // Another user's process cannot be signalled, and lives all the same.
    return kill(pid, 0) == 0 || errno == EPERM;
}

// The folder's clock now: the time of a file just made there. A network home's clock, or a
// faked one, may be far from this machine's.
std::optional<int64_t> FolderNow(const std::string& target) {
    std::string problem;
    const std::string probe = replace::WriteBeside(target, {}, nullptr, &problem);
    if (probe.empty()) {
        return std::nullopt;
    }
    const FileId id = IdAt(probe);
    replace::Discard(probe);
    return id.size < 0 ? std::nullopt : std::optional<int64_t>(id.modifiedNs);
}

}  // namespace

void RemoveLeftovers(const std::string& target, const std::vector<std::string>& rests) {
    std::optional<int64_t> now;
    bool nowTaken = false;
    for (const std::string& rest : rests) {
        const pid_t pid = beside::LeftoverPid(rest);
        const std::string path = target + "." + rest;
        if (pid == 0 || replace::BeingWritten(path)) {
            continue;  // not of this program's making, or this process's own save
        }
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            continue;
        }
        // A file of this PID that this process is not writing was left by an earlier
        // process of the same PID.
        bool gone = pid == getpid() || !Alive(pid);
        if (!gone) {
            if (!nowTaken) {
                now = FolderNow(target);
                nowTaken = true;
            }
            gone = now && *now - IdOf(st).modifiedNs > kStaleLeftoverNs;
        }
        if (gone) {
            Call(SystemCall::Remove, [&] { return unlink(path.c_str()); });
        }
    }
}

bool AnyLeftovers(const std::string& target, const std::vector<std::string>& rests) {
    for (const std::string& rest : rests) {
        // A lock file of a copy that was killed holding it goes with the next lock.
        if (rest == "lock" ||
            (beside::LeftoverPid(rest) != 0 && !replace::BeingWritten(target + "." + rest))) {
            return true;
        }
    }
    return false;
}

}  // namespace modSettings
