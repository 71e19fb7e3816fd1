// SPDX-License-Identifier: GPL-3.0-or-later
// The saves of copies that could not take the lock in time: each copy's changes, kept
// durably beside the store as "<store>.pending-<PID>-<N>", until the next copy that holds
// the lock has merged them into the store. A load reads them too.
#pragma once

#include <string>
#include <vector>

#include "settings/file_read.h"
#include "settings/stored_texts.h"

namespace modSettings {

struct PendingSave {
    std::string path;
    FileId id;
    StoredTexts changes;
    bool operator==(const PendingSave&) const = default;
};

// Every pending save of the store, oldest first; false when the folder cannot be looked at.
bool ReadPendingSaves(const std::string& target, std::vector<PendingSave>* saves);
// The same among `rests`, the folder's names beside the store as beside::List gives them.
std::vector<PendingSave> PendingSavesAmong(const std::string& target,
                                           const std::vector<std::string>& rests);

// Puts changes beside the store, whole and synced, or not at all; *problem says why not.
bool WritePendingSave(const std::string& target, const StoredTexts& changes, std::string* problem);

// After a merge into the store: the pending saves it took in go.
void RemovePendingSaves(const std::vector<PendingSave>& saves);

}  // namespace modSettings
