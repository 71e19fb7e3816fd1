// SPDX-License-Identifier: GPL-3.0-or-later
// The one seam through which the store's system calls pass, so that tests can fail, slow
// or order each of them.
#pragma once

#include <cerrno>
#include <functional>

namespace modSettings {

// The system calls of a load and a save.
enum class SystemCall {
    Open,
    Read,
    Write,
    DataSync,
    FolderSync,
    Lock,
    ModeChange,
    OwnerChange,
    Rename,
    RenameNoReplace,  // a rename that takes the name only while it is free (renameat2)
    Status,
    Remove,
    MakeFolder,
    List,   // a look at the names in the store's folder
    Pause,  // a wait between two tries for the lock
};

// Called before each system call of a read or a save: 0 lets it run, an errno value fails
// it with that error (a pause that fails is skipped), kShortWrite makes a write put half
// its bytes. Tests only.
inline constexpr int kShortWrite = -1;
using CallFilter = std::function<int(SystemCall)>;
void SetCallFilter(CallFilter filter);

// What the filter says of the call: 0 to make it.
int Injected(SystemCall call);

// Runs a system call unless the filter fails it; -1 with errno set when it fails.
template <typename F>
auto Call(SystemCall call, F&& f) -> decltype(f()) {
    if (const int error = Injected(call); error > 0) {
        errno = error;
        return -1;
    }
    return f();
}

}  // namespace modSettings
