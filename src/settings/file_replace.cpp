// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/file_replace.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>

#include "settings/store_paths.h"
#include "settings/system_calls.h"

namespace modSettings::replace {
namespace {

std::string Problem(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// The new files this process has beside stores now.
std::mutex& WrittenLock() {
    static std::mutex lock;
    return lock;
}
std::set<std::string>& Written() {
    static std::set<std::string> written;
    return written;
}
void Forget(const std::string& path) {
    const std::lock_guard<std::mutex> guard(WrittenLock());
    Written().erase(path);
}

// Step 1: a name no process has used, the PID and a count within it, private from the
// first byte when the store it replaces is; a new store gets the usual mode.
int CreateBeside(const std::string& target, bool replacing, std::string* fresh) {
    static std::atomic<long long> serial = 0;
    int fd = -1;
    do {
        *fresh = target + ".new-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
        {
            const std::lock_guard<std::mutex> guard(WrittenLock());
            Written().insert(*fresh);
        }
        fd = Call(SystemCall::Open, [&] {
            return open(fresh->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        replacing ? 0600 : 0666);
        });
        if (fd < 0) {
            const int error = errno;
            Forget(*fresh);
            errno = error;
        }
    } while (fd < 0 && errno == EEXIST);
    return fd;
}

// Step 2: owner and group where this process may set them (root may; a player may give a
// group of their own), then the mode: chown clears set-id bits.
bool TakeOwnerAndMode(int fd, const struct stat& like) {
    if (like.st_uid != geteuid() || like.st_gid != getegid()) {
        if (Call(SystemCall::OwnerChange, [&] { return fchown(fd, like.st_uid, like.st_gid); }) !=
            0) {
            [[maybe_unused]] const int groupOnly = Call(SystemCall::OwnerChange, [&] {
                return fchown(fd, static_cast<uid_t>(-1), like.st_gid);
            });
        }
    }
    return Call(SystemCall::ModeChange, [&] { return fchmod(fd, like.st_mode & 07777); }) == 0;
}

// Step 3: every byte, however many writes the disk takes for it.
bool WriteAll(int fd, std::string_view bytes) {
    for (size_t put = 0; put < bytes.size();) {
        const size_t left = bytes.size() - put;
        const int injected = Injected(SystemCall::Write);
        ssize_t wrote = -1;
        if (injected > 0) {
            errno = injected;
        } else {
            wrote = write(fd, bytes.data() + put, injected == kShortWrite ? (left + 1) / 2 : left);
        }
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            if (wrote == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        put += static_cast<size_t>(wrote);
    }
    return true;
}

// Step 4: on disk before it gets the store's name, so that a power cut after the rename
// leaves the new store whole, not empty; and what is on disk is what was meant.
bool SyncAndCheck(int fd, std::string_view bytes, std::string* problem) {
    if (Call(SystemCall::DataSync, [&] { return fdatasync(fd); }) != 0) {
        *problem = Problem("cannot sync the new file");
        return false;
    }
    // One byte more than written, to see one too many.
    std::string back(bytes.size() + 1, '\0');
    size_t got = 0;
    while (got < back.size()) {
        const ssize_t n = Call(SystemCall::Read, [&] {
            return pread(fd, back.data() + got, back.size() - got, static_cast<off_t>(got));
        });
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *problem = Problem("cannot read the new file back");
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    if (std::string_view(back.data(), got) != bytes) {
        errno = EIO;
        *problem = Problem("the new file does not read back as written");
        return false;
    }
    return true;
}

}  // namespace

std::string WriteBeside(const std::string& target, std::string_view bytes, const struct stat* like,
                        std::string* problem) {
    std::string fresh;
    const int fd = CreateBeside(target, like != nullptr, &fresh);
    if (fd < 0) {
        *problem = Problem("cannot create the new file");
        return {};
    }
    bool written = true;
    if (like != nullptr && !TakeOwnerAndMode(fd, *like)) {
        *problem = Problem("cannot give the new file the store's mode");
        written = false;
    } else if (!WriteAll(fd, bytes)) {
        *problem = Problem("cannot write the new file");
        written = false;
    } else if (!SyncAndCheck(fd, bytes, problem)) {
        written = false;
    }
    if (close(fd) != 0 && written) {
        *problem = Problem("cannot close the new file");
        written = false;
    }
    if (!written) {
        Discard(fresh);
        return {};
    }
    return fresh;
}

Placed PutInPlace(const std::string& fresh, const std::string& target, bool replacing) {
    const auto done = [&](Placed placed) {
        if (placed == Placed::Done) {
            Forget(fresh);
        }
        return placed;
    };
    if (replacing) {
        return done(
            Call(SystemCall::Rename, [&] { return rename(fresh.c_str(), target.c_str()); }) == 0
                ? Placed::Done
                : Placed::Failed);
    }
    int renamed = Call(SystemCall::RenameNoReplace, [&] {
        return renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    });
    if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without it: a hard link takes the name only while it is free.
        renamed = link(fresh.c_str(), target.c_str());
        if (renamed == 0) {
            unlink(fresh.c_str());
        } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
            // Nor links: under the lock, a look and a plain rename.
            struct stat st {};
            if (lstat(target.c_str(), &st) == 0) {
                errno = EEXIST;
            } else {
                renamed = rename(fresh.c_str(), target.c_str());
            }
        }
    }
    if (renamed == 0) {
        return done(Placed::Done);
    }
    return errno == EEXIST ? Placed::Taken : Placed::Failed;
}

bool SyncFolder(const std::string& folder, std::string* problem) {
    const int fd = Call(SystemCall::Open,
                        [&] { return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) {
        *problem = Problem("cannot open the folder to sync it");
        return false;
    }
    const int synced = Call(SystemCall::FolderSync, [&] { return fsync(fd); });
    const int error = errno;
    close(fd);
    if (synced != 0) {
        errno = error;
        *problem = Problem("cannot sync the folder");
        return false;
    }
    return true;
}

void Discard(const std::string& fresh) {
    unlink(fresh.c_str());
    Forget(fresh);
}

bool BeingWritten(const std::string& path) {
    const std::lock_guard<std::mutex> guard(WrittenLock());
    return Written().contains(path);
}

}  // namespace modSettings::replace
