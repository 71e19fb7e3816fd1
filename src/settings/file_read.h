// SPDX-License-Identifier: GPL-3.0-or-later
// A file of the store read whole, when it is a regular file of a sane size.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace modSettings {

// A file as it was seen: enough to tell whether it is still the same one.
struct FileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedNs = 0;
    bool operator==(const FileId&) const = default;
};

FileId IdOf(const struct stat& st);
// The file now at path; the default when there is none.
FileId IdAt(const std::string& path);

struct FileRead {
    enum class State {
        Missing,     // nothing there yet
        Read,        // a regular file, read whole
        Unreadable,  // a file that cannot be read (no permission, a failing disk)
        NotAFile,    // a pipe, a folder or a device in the file's place
        TooLarge,    // larger than any store this program writes
    };
    State state = State::Missing;
    std::string bytes;
    FileId id;            // of the file read; the default when missing
    std::string problem;  // why it is unreadable, not a file or too large
};

// Files larger than this are no store of this program's: it reads them as far as this and
// writes none larger (its own lines take a few hundred bytes).
inline constexpr int64_t kLargestStore = 1 << 20;

// Retries a transient failure (no file descriptors left, an interrupted call) a few times
// before it calls the file unreadable.
FileRead ReadFile(const std::string& path);

}  // namespace modSettings
