// SPDX-License-Identifier: GPL-3.0-or-later
// A file replaced in one step: the new contents are written beside it, synced and read back,
// and renamed over it; then the folder is synced, so that the rename lasts.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace modSettings::replace {

// Writes bytes to a new file beside target ("<target>.new-<PID>-<N>", a name no process has
// used), with the mode of `like` (the file it is to replace; nullptr for a new store) from
// its first byte and its owner and group where the process may set them, syncs it and
// reads it back. Its path, or empty with *problem saying why; nothing is left on failure.
std::string WriteBeside(const std::string& target, std::string_view bytes, const struct stat* like,
                        std::string* problem);

enum class Placed {
    Done,
    Taken,   // something came to the name meanwhile (only when not replacing)
    Failed,  // errno says why
};
// Renames fresh to target: over what is there when replacing, else only while nothing is.
Placed PutInPlace(const std::string& fresh, const std::string& target, bool replacing);

// Makes the renames in the folder last through a power cut.
bool SyncFolder(const std::string& folder, std::string* problem);

// Removes a new file that will not be put in place.
void Discard(const std::string& fresh);

// Whether this process is writing the file at path now: its own sweep leaves it.
bool BeingWritten(const std::string& path);

}  // namespace modSettings::replace
