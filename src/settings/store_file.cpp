// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/store_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

namespace modSettings {
namespace {

// A save takes milliseconds; what is this old was left by a save that never ended, even
// when its PID names a live process (a PID used again since).
constexpr time_t kStaleLeftoverSeconds = 10 * 60;
// A transient failure (no descriptors left, an interrupted call) is tried this often.
constexpr int kReadAttempts = 4;
constexpr useconds_t kRetryPauseUs = 20'000;

CallFilter& Filter() {
    static CallFilter filter;
    return filter;
}

// 0 to make the call; else the error it fails with (or kShortWrite).
int Injected(SystemCall call) {
    const CallFilter& filter = Filter();
    return filter ? filter(call) : 0;
}

// Runs a system call unless the filter fails it; -1 with errno set when it fails.
template <typename F>
auto Call(SystemCall call, F&& f) -> decltype(f()) {
    if (const int error = Injected(call); error > 0) {
        errno = error;
        return -1;
    }
    return f();
}

std::string Problem(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

FileId IdOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// The file now at path; the default when there is none.
FileId IdAt(const std::string& path) {
    struct stat st {};
    if (Call(SystemCall::Status, [&] { return stat(path.c_str(), &st); }) != 0) {
        return {};
    }
    return IdOf(st);
}

bool Transient(int error) {
    return error == EMFILE || error == ENFILE || error == EINTR || error == EAGAIN ||
           error == ENOMEM || error == EIO;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends at (a dotfile manager links the store into a
// repository of its own): that file is replaced, the links are kept.
std::string FollowLinks(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            break;
        }
        std::string next(PATH_MAX, '\0');
        const ssize_t length = readlink(at.c_str(), next.data(), next.size());
        if (length <= 0 || static_cast<size_t>(length) >= next.size()) {
            break;
        }
        next.resize(static_cast<size_t>(length));
        at = next.front() == '/' ? next : FolderOf(at) + "/" + next;
    }
    return at;
}

// mkdir -p.
bool MakeFolders(const std::string& folder) {
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    const std::string parent = FolderOf(folder);
    if (parent != folder && !MakeFolders(parent)) {
        return false;
    }
    return Call(SystemCall::MakeFolder, [&] { return mkdir(folder.c_str(), 0777); }) == 0 ||
           errno == EEXIST;
}

// One attempt; false with errno set when it may be worth another.
bool ReadOnce(const std::string& path, FileRead* result) {
    *result = {};
    // Settled unless errno says the failure may pass.
    const auto unreadable = [result] {
        result->state = FileRead::State::Unreadable;
        result->problem = std::strerror(errno);
        result->bytes.clear();
        return !Transient(errno);
    };
    const auto tooLarge = [result] {
        result->state = FileRead::State::TooLarge;
        result->problem = "larger than " + std::to_string(kLargestStore) + " bytes";
        result->bytes.clear();
    };
    const int fd = Call(SystemCall::Open, [&] {
        return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    });
    if (fd < 0) {
        if (errno == ENOENT) {
            result->state = FileRead::State::Missing;
            return true;
        }
        return unreadable();
    }
    bool settled = true;
    struct stat st {};
    // Only a regular file is read: a pipe in its place would block the start for ever.
    if (Call(SystemCall::Status, [&] { return fstat(fd, &st); }) != 0) {
        settled = unreadable();
    } else if (!S_ISREG(st.st_mode)) {
        result->state = FileRead::State::NotAFile;
        result->problem = "not a regular file";
    } else if (st.st_size > kLargestStore) {
        tooLarge();
    } else {
        result->state = FileRead::State::Read;
        result->id = IdOf(st);
        char buffer[16384];
        for (;;) {
            const ssize_t got =
                Call(SystemCall::Read, [&] { return read(fd, buffer, sizeof buffer); });
            if (got > 0) {
                result->bytes.append(buffer, static_cast<size_t>(got));
                if (static_cast<int64_t>(result->bytes.size()) > kLargestStore) {
                    tooLarge();
                    break;
                }
            } else if (got == 0) {
                break;
            } else if (errno != EINTR) {
                settled = unreadable();
                break;
            }
        }
    }
    close(fd);
    return settled;
}

bool Alive(pid_t pid) {
    return kill(pid, 0) == 0 || errno == EPERM;
}

// A decimal number without a leading zero, as this program writes PIDs and counts.
bool TakeNumber(std::string_view& text, long long* number) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    if (digits == 0 || digits > 10 || text[0] == '0') {
        return false;
    }
    *number = std::stoll(std::string(text.substr(0, digits)));
    text.remove_prefix(digits);
    return true;
}

// The PID in a name a save leaves beside the store: "new-PID-N" from this version, and
// "check-PID-N" and "new-PID-N.lock" from earlier ones, which a player may still have;
// 0 for any other name.
pid_t LeftoverPid(std::string_view rest) {
    if (rest.starts_with("new-")) {
        rest.remove_prefix(4);
    } else if (rest.starts_with("check-")) {
        rest.remove_prefix(6);
    } else {
        return 0;
    }
    long long pid = 0;
    long long count = 0;
    if (!TakeNumber(rest, &pid) || !rest.starts_with('-')) {
        return 0;
    }
    rest.remove_prefix(1);
    if (!TakeNumber(rest, &count) || !(rest.empty() || rest == ".lock")) {
        return 0;
    }
    return pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

enum SwapResult { Failed = -1, Done = 0, Changed = 1 };

// Puts fresh in target's place, unless target is no longer `old`: a save of another copy
// that came between the last look and this step is swapped back into place.
int Swap(const std::string& fresh, const std::string& target, bool exists, const FileId& old) {
    if (!exists) {
        if (renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            return Done;
        }
        if (errno == EEXIST) {
            return Changed;
        }
    } else if (renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        // fresh now names the file that was in place.
        struct stat was {};
        if (stat(fresh.c_str(), &was) != 0 || IdOf(was) == old) {
            unlink(fresh.c_str());
            return Done;
        }
        // Back in place; should that fail, it is kept beside the store, not removed.
        return renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0
                   ? Changed
                   : Done;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return Failed;
    }
    // A file system without these: a plain rename.
    return rename(fresh.c_str(), target.c_str()) == 0 ? Done : Failed;
}

}  // namespace

void SetCallFilter(CallFilter filter) {
    Filter() = std::move(filter);
}

StoreFile::StoreFile(std::string path) : path_(std::move(path)) {}

std::string StoreFile::Target() const {
    return FollowLinks(path_);
}

FileRead StoreFile::Read() const {
    const std::string target = Target();
    FileRead result;
    for (int attempt = 1; !ReadOnce(target, &result) && attempt < kReadAttempts; ++attempt) {
        usleep(kRetryPauseUs);
    }
    return result;
}

FileId StoreFile::Current() const {
    return IdAt(Target());
}

StoreFile::Lock::Lock(Lock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

StoreFile::Lock& StoreFile::Lock::operator=(Lock&& other) noexcept {
    // The lock held before goes with other.
    std::swap(fd_, other.fd_);
    std::swap(path_, other.path_);
    return *this;
}

StoreFile::Lock::~Lock() {
    if (fd_ >= 0) {
        // Removed while still held, so that nobody locks a file that is going away.
        unlink(path_.c_str());
        close(fd_);
        fd_ = -1;
    }
}

StoreFile::Lock StoreFile::TakeLock(int waitMs) const {
    Lock lock;
    const std::string target = Target();
    if (!MakeFolders(FolderOf(target))) {
        return lock;
    }
    const std::string name = target + ".lock";
    for (int waited = 0;; waited += 5) {
        const int fd = Call(SystemCall::Open, [&] {
            return open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        });
        if (fd < 0) {
            return lock;
        }
        if (Call(SystemCall::Lock, [&] { return flock(fd, LOCK_EX | LOCK_NB); }) == 0) {
            // The last holder removes the file as it unlocks: the lock counts only if the
            // name still leads to the file locked.
            struct stat locked {};
            struct stat named {};
            if (fstat(fd, &locked) == 0 && stat(name.c_str(), &named) == 0 &&
                locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
                lock.fd_ = fd;
                lock.path_ = name;
                return lock;
            }
        } else if (errno != EWOULDBLOCK) {
            // A file system without locks: nobody can hold this one.
            unlink(name.c_str());
            close(fd);
            return lock;
        }
        close(fd);
        if (waited >= waitMs) {
            return lock;
        }
        usleep(5000);
    }
}

StoreFile::Outcome StoreFile::Replace(std::string_view bytes, const FileId& old,
                                      std::string* problem) const {
    const std::string target = Target();
    struct stat st {};
    const bool exists = Call(SystemCall::Status, [&] { return stat(target.c_str(), &st); }) == 0;
    if (!exists && errno != ENOENT) {
        *problem = Problem("cannot look at the file");
        return Outcome::Failed;
    }
    if ((exists ? IdOf(st) : FileId{}) != old) {
        return Outcome::Changed;
    }
    // A file the player made read-only is left as it is.
    if (exists && ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0)) {
        *problem = "the file is read-only";
        return Outcome::Failed;
    }
    // The folder of a file that is there is there too.
    const std::string folder = FolderOf(target);
    if (!exists && !MakeFolders(folder)) {
        *problem = Problem("cannot make the folder");
        return Outcome::Failed;
    }

    // A name beside the file that no process has used: the PID and a count within it.
    static long long serial = 0;
    std::string fresh;
    int fd = -1;
    do {
        fresh = target + ".new-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
        // Private from the first byte when the store is; a new store gets the usual mode.
        fd = Call(SystemCall::Open, [&] {
            return open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        exists ? 0600 : 0666);
        });
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0) {
        *problem = Problem("cannot create the new file");
        return Outcome::Failed;
    }
    auto fail = [&](const char* what) {
        *problem = Problem(what);
        close(fd);
        unlink(fresh.c_str());
        return Outcome::Failed;
    };
    if (exists) {
        // Owner and group where this process may set them (root may; a player may give
        // a group of their own), then the mode: chown clears set-id bits.
        if (st.st_uid != geteuid() || st.st_gid != getegid()) {
            if (Call(SystemCall::OwnerChange, [&] { return fchown(fd, st.st_uid, st.st_gid); }) !=
                0) {
                [[maybe_unused]] const int groupOnly = Call(SystemCall::OwnerChange, [&] {
                    return fchown(fd, static_cast<uid_t>(-1), st.st_gid);
                });
            }
        }
        if (Call(SystemCall::ModeChange, [&] { return fchmod(fd, st.st_mode & 07777); }) != 0) {
            return fail("cannot give the new file the store's mode");
        }
    }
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
            return fail("cannot write the new file");
        }
        put += static_cast<size_t>(wrote);
    }
    // On disk before it gets the store's name, so that a power cut after the rename
    // leaves the new store whole, not empty.
    if (Call(SystemCall::DataSync, [&] { return fdatasync(fd); }) != 0) {
        return fail("cannot sync the new file");
    }
    // What is on disk is what was meant, byte for byte.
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
            return fail("cannot read the new file back");
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    if (std::string_view(back.data(), got) != bytes) {
        errno = EIO;
        return fail("the new file does not read back as written");
    }
    if (close(fd) != 0) {
        unlink(fresh.c_str());
        *problem = Problem("cannot close the new file");
        return Outcome::Failed;
    }
    // Another copy that gave up waiting for this one's lock may have saved meanwhile:
    // its save is not to be replaced by a merge that did not see it.
    if (IdAt(target) != old) {
        unlink(fresh.c_str());
        return Outcome::Changed;
    }
    switch (static_cast<SwapResult>(
        Call(SystemCall::Rename, [&] { return Swap(fresh, target, exists, old); }))) {
        case SwapResult::Done:
            break;
        case SwapResult::Changed:
            unlink(fresh.c_str());
            return Outcome::Changed;
        case SwapResult::Failed:
            *problem = Problem("cannot rename the new file");
            unlink(fresh.c_str());
            return Outcome::Failed;
    }
    // The rename itself lasts once the folder is synced.
    const int folderFd = Call(
        SystemCall::Open, [&] { return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (folderFd < 0) {
        *problem = Problem("cannot open the folder to sync it");
        return Outcome::Failed;
    }
    const int synced = Call(SystemCall::FolderSync, [&] { return fsync(folderFd); });
    const int syncError = errno;
    close(folderFd);
    if (synced != 0) {
        errno = syncError;
        *problem = Problem("cannot sync the folder");
        return Outcome::Failed;
    }
    return Outcome::Replaced;
}

void StoreFile::RemoveLeftovers() const {
    const std::string target = Target();
    const std::string folder = FolderOf(target);
    const std::string prefix = NameOf(target) + ".";
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const time_t now = time(nullptr);
    const pid_t self = getpid();
    while (const dirent* item = readdir(dir)) {
        const std::string_view name(item->d_name);
        if (!name.starts_with(prefix)) {
            continue;
        }
        const std::string path = folder + "/" + std::string(name);
        const std::string_view rest = name.substr(prefix.size());
        if (rest == "lock") {
            // Nobody holds it: its holder is gone (this process holds its own lock through
            // another open file, so the probe fails on that).
            const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd >= 0) {
                if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    unlink(path.c_str());
                }
                close(fd);
            }
            continue;
        }
        const pid_t pid = LeftoverPid(rest);
        if (pid == 0 || pid == self) {
            continue;  // not of this program's making, or this save's own
        }
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            continue;
        }
        if (!Alive(pid) || now - st.st_mtime > kStaleLeftoverSeconds) {
            Call(SystemCall::Remove, [&] { return unlink(path.c_str()); });
        }
    }
    closedir(dir);
}

}  // namespace modSettings
