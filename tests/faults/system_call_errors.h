// SPDX-License-Identifier: GPL-3.0-or-later
// The error each of the store's system calls fails with in the tests, as a full disk, a
// failing disk or a process out of descriptors gives it.
#pragma once

#include <cerrno>

#include "settings/system_calls.h"

namespace faults_test {

inline int ErrorOf(modSettings::SystemCall call) {
    using modSettings::SystemCall;
    switch (call) {
        case SystemCall::Open:
            return EMFILE;
        case SystemCall::Write:
        case SystemCall::Rename:
        case SystemCall::RenameNoReplace:
        case SystemCall::MakeFolder:
            return ENOSPC;
        case SystemCall::Lock:
            return ENOLCK;
        case SystemCall::ModeChange:
        case SystemCall::OwnerChange:
            return EPERM;
        case SystemCall::Remove:
            return EBUSY;
        case SystemCall::Read:
        case SystemCall::DataSync:
        case SystemCall::FolderSync:
        case SystemCall::Status:
        case SystemCall::List:
            return EIO;
        case SystemCall::Pause:
            return EINTR;
    }
    return EIO;
}

}  // namespace faults_test
