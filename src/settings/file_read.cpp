// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/file_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "settings/system_calls.h"

namespace modSettings {
namespace {

// A transient failure (no descriptors left, an interrupted call) is tried this often.
constexpr int kReadAttempts = 4;
constexpr useconds_t kRetryPauseUs = 20'000;

// Errors outside this list, such as EACCES, settle the result at the first attempt.
bool Transient(int error) {
    return error == EMFILE || error == ENFILE || error == EINTR || error == EAGAIN ||
           error == ENOMEM || error == EIO;
}

// One attempt; false when it may be worth another.
bool ReadOnce(const std::string& path, FileRead* result) {
    *result = {};
    // Settled unless errno says the failure may pass.
    const auto unreadable = [result] {
        result->state = FileRead::State::Unreadable;
        result->problem = std::strerror(errno);
        // Bytes read before the failure are dropped, so a partial file is never passed on as
        // contents.
        result->bytes.clear();
        return !Transient(errno);
    };
    const auto tooLarge = [result] {
        result->state = FileRead::State::TooLarge;
        result->problem = "larger than " + std::to_string(kLargestStore) + " bytes";
        result->bytes.clear();
    };
    const int fd = Call(SystemCall::Open, [&] {
        // O_NONBLOCK lets the open of a pipe with no writer return at once, so that the type check
        // below can refuse it. O_NOCTTY keeps a terminal at this path from becoming the
        // controlling one.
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
        result->problem = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    } else if (st.st_size > kLargestStore) {
        tooLarge();
    } else {
        result->state = FileRead::State::Read;
        // Taken from the open descriptor, so it describes the file being read even if another is
        // renamed over the path meanwhile.
        result->id = IdOf(st);
        char buffer[16384];
        for (;;) {
            const ssize_t got =
                Call(SystemCall::Read, [&] { return read(fd, buffer, sizeof buffer); });
            if (got > 0) {
                result->bytes.append(buffer, static_cast<size_t>(got));
                // The file may have grown since fstat, so the limit is checked again on what
                // arrived: 1048576 bytes pass, one more does not.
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

}  // namespace

// Device and inode change when another file takes the name; size and modification time show a
// rewrite in place.
FileId IdOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

FileId IdAt(const std::string& path) {
    struct stat st {};
    if (Call(SystemCall::Status, [&] { return stat(path.c_str(), &st); }) != 0) {
        return {};
    }
    return IdOf(st);
}

FileRead ReadFile(const std::string& path) {
    FileRead result;
    // ReadOnce runs before the count is tested: at most four attempts with three pauses, 60 ms in
    // all. Each attempt resets the result, so the last one's state and problem are what the caller
    // gets.
    for (int attempt = 1; !ReadOnce(path, &result) && attempt < kReadAttempts; ++attempt) {
        usleep(kRetryPauseUs);
    }
    return result;
}

}  // namespace modSettings
