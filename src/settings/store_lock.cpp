// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "settings/store_paths.h"
#include "settings/system_calls.h"

namespace modSettings {
namespace {

constexpr int kTryEveryMs = 5;

bool Passing(int error) {
    // ENOLCK: the kernel's table of locks is full for a moment.
    return error == EINTR || error == EMFILE || error == ENFILE || error == EAGAIN ||
           error == ENOMEM || error == ENOLCK;
}

// The lock file, made by this try or found there; -1 with errno set.
int OpenLockFile(const std::string& name, bool* made) {
    *made = false;
    int fd = Call(SystemCall::Open, [&] {
        return open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    });
    if (fd >= 0) {
        *made = true;
    } else if (errno == EEXIST) {
        fd = Call(SystemCall::Open,
                  [&] { return open(name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW); });
    }
    return fd;
}

}  // namespace

StoreLock StoreLock::Take(const std::string& target, int waitMs) {
    StoreLock lock;
    lock.state_ = State::Unusable;
    if (!paths::MakeFolders(paths::FolderOf(target))) {
        return lock;
    }
    const std::string name = target + ".lock";
    for (int waited = 0;; waited += kTryEveryMs) {
        bool made = false;
        const int fd = OpenLockFile(name, &made);
        if (fd < 0 && errno != ENOENT && !Passing(errno)) {
            lock.state_ = State::Unusable;  // a read-only folder, say: no copy can lock
            return lock;
        }
        lock.state_ = State::Busy;
        if (fd >= 0) {
            if (Call(SystemCall::Lock, [&] { return flock(fd, LOCK_EX | LOCK_NB); }) == 0) {
                // The last holder removes the file as it unlocks: the lock counts only if
                // the name still leads to the file locked.
                struct stat locked {};
                struct stat named {};
                if (fstat(fd, &locked) == 0 && stat(name.c_str(), &named) == 0 &&
                    locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
                    lock.state_ = State::Held;
                    lock.fd_ = fd;
                    lock.path_ = name;
                    return lock;
                }
            } else if (errno != EWOULDBLOCK && !Passing(errno)) {
                // A file system without locks: nobody can hold this one. Only a file this
                // try made goes: one found there may be another copy's, held on a file
                // system that has locks after all.
                if (made) {
                    unlink(name.c_str());
                }
                close(fd);
                lock.state_ = State::Unusable;
                return lock;
            }
            close(fd);
        }
        if (waited >= waitMs) {
            return lock;
        }
        Call(SystemCall::Pause, [] { return usleep(kTryEveryMs * 1000); });
    }
}

StoreLock::StoreLock(StoreLock&& other) noexcept
    : state_(other.state_), fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
    // The lock held before goes with other.
    std::swap(state_, other.state_);
    std::swap(fd_, other.fd_);
    std::swap(path_, other.path_);
    return *this;
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) {
        // Removed while still held, so that nobody locks a file that is going away.
        unlink(path_.c_str());
        close(fd_);
    }
}

}  // namespace modSettings
