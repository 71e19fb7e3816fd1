// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the files a save puts beside the store, "<store>.<kind>-<PID>-<N>", and
// the folder's listing of them.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace modSettings::beside {

// The PID in `rest`, what follows "<store>." in a name: "new-PID-N" (a save being written,
// or left by one that was killed) from this version, "check-PID-N" and "new-PID-N.lock"
// from earlier ones, which a player may still have; 0 for any other name.
pid_t LeftoverPid(std::string_view rest);

// Whether `rest` is "pending-PID-N": the save of a copy that could not take the lock.
bool IsPending(std::string_view rest);

// The names in the store's folder that begin "<store>.", with that part taken off; false
// when the folder cannot be listed.
bool List(const std::string& target, std::vector<std::string>* rests);

}  // namespace modSettings::beside
