// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/pending_saves.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <tuple>

#include "settings/beside_names.h"
#include "settings/file_replace.h"
#include "settings/ini_text.h"
#include "settings/store_paths.h"
#include "settings/system_calls.h"

namespace modSettings {

// The vector is replaced even when the listing fails, so on false it holds whatever was found
// among the names List did give.
bool ReadPendingSaves(const std::string& target, std::vector<PendingSave>* saves) {
    std::vector<std::string> rests;
    const bool listed = beside::List(target, &rests);
    *saves = PendingSavesAmong(target, rests);
    return listed;
}

std::vector<PendingSave> PendingSavesAmong(const std::string& target,
                                           const std::vector<std::string>& rests) {
    std::vector<PendingSave> saves;
    for (const std::string& rest : rests) {
        if (!beside::IsPending(rest)) {
            continue;
        }
        // A rest is the file name without the store's name and the dot after it, so both are put
        // back to get the path.
        PendingSave save{target + "." + rest, {}, {}};
        const FileRead read = ReadFile(save.path);
        if (read.state != FileRead::State::Read) {
            continue;  // gone meanwhile, merged by another copy, or beyond reading: kept
        }
        // The id comes from the same read as the bytes, so it describes the file whose changes are
        // kept here.
        save.id = read.id;
        save.changes = ini::Parse(read.bytes).texts;
        saves.push_back(std::move(save));
    }
    // The order decides the outcome, because Merged lets later texts win. Equal times fall back to
    // the path, so the same files always come out in the same order.
    std::sort(saves.begin(), saves.end(), [](const PendingSave& a, const PendingSave& b) {
        return std::tie(a.id.modifiedNs, a.path) < std::tie(b.id.modifiedNs, b.path);
    });
    return saves;
}

bool WritePendingSave(const std::string& target, const StoredTexts& changes, std::string* problem) {
    // Shared by all threads of the process, so two calls never try the same number.
    static std::atomic<long long> serial = 0;
    // As private as the store: the names in it are the player's.
    struct stat store {};
    const bool exists = Call(SystemCall::Status, [&] { return stat(target.c_str(), &store); }) == 0;
    // The content is written in full under another name first, so a reader never finds a
    // half-written file under a pending name.
    const std::string fresh =
        replace::WriteBeside(target, ini::Write(changes), exists ? &store : nullptr, problem);
    if (fresh.empty()) {
        return false;
    }
    for (;;) {
        // Each round takes a new number: if "-1" is taken for this PID, the next try is "-2".
        const std::string name =
            target + ".pending-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
        switch (replace::PutInPlace(fresh, name, false)) {
            case replace::Placed::Done:
                // The new name is sure to survive a crash only once the folder is synced, so that
                // result decides success.
                return replace::SyncFolder(paths::FolderOf(target), problem);
            case replace::Placed::Taken:
                continue;  // left by an earlier process of this PID
            case replace::Placed::Failed:
                *problem = std::string("cannot rename the new file: ") + std::strerror(errno);
                // Comes after the message is built, since removing the file could change errno.
                replace::Discard(fresh);
                return false;
        }
    }
}

// Call this only once the store holds the merged changes, as these files may be their only copy.
// Just the listed paths go, so a save that arrived after the reading stays.
void RemovePendingSaves(const std::vector<PendingSave>& saves) {
    for (const PendingSave& save : saves) {
        Call(SystemCall::Remove, [&] { return unlink(save.path.c_str()); });
    }
}

}  // namespace modSettings
