// SPDX-License-Identifier: GPL-3.0-or-later
// What saves that were killed left beside the store, swept by the copy that holds the lock.
#pragma once

#include <string>
#include <vector>

namespace modSettings {

// Removes the files "<target>.new-PID-N" (and the names earlier versions gave them) whose
// process is gone, or which are older than any save takes by the folder's own clock (a PID
// used again since). Every other file stays, pending saves of other copies above all.
// `rests`: the folder's names beside the store, as beside::List gives them.
void RemoveLeftovers(const std::string& target, const std::vector<std::string>& rests);

// Whether the folder holds a name RemoveLeftovers would look at, or a lock file that a
// copy killed while saving may have left.
bool AnyLeftovers(const std::string& target, const std::vector<std::string>& rests);

}  // namespace modSettings
