// SPDX-License-Identifier: GPL-3.0-or-later
// The store's file on disk: found through its links, read only when it is a regular file
// of a sane size, locked while one copy of the program saves, and replaced in one step.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace modSettings {

// A file as it was seen: enough to tell whether it is still the same one.
struct FileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedNs = 0;
    bool operator==(const FileId&) const = default;
};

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
    std::string problem;  // why it is unreadable or too large
};

// Files larger than this are no store of this program's (it writes a few hundred bytes).
inline constexpr int64_t kLargestStore = 1 << 20;

// The system calls a save makes, for tests that fail or slow each one in turn.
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
    Status,
    Remove,
    MakeFolder,
};

// Called before each system call of a read or a save: 0 lets it run, an errno value fails
// it with that error, kShortWrite makes a write put half its bytes. Tests only.
inline constexpr int kShortWrite = -1;
using CallFilter = std::function<int(SystemCall)>;
void SetCallFilter(CallFilter filter);

class StoreFile {
public:
    // path: the store as named; it may be a symbolic link.
    explicit StoreFile(std::string path);

    const std::string& Path() const { return path_; }
    // The file the links end at: the one read and replaced.
    std::string Target() const;

    // Retries a transient failure (no file descriptors left, an interrupted call) a few
    // times before it calls the file unreadable.
    FileRead Read() const;
    // The file now in the target's place; the default when there is none.
    FileId Current() const;

    // flock() on "<target>.lock", held while one copy saves; waits at most waitMs.
    class Lock {
    public:
        Lock() = default;
        Lock(Lock&& other) noexcept;
        Lock& operator=(Lock&& other) noexcept;
        ~Lock();
        bool Held() const { return fd_ >= 0; }

    private:
        friend class StoreFile;
        int fd_ = -1;
        std::string path_;
    };
    Lock TakeLock(int waitMs) const;

    enum class Outcome { Replaced, Changed, Failed };
    // Writes bytes to a new file beside the target, with the mode of the file it replaces
    // (`old`, or the default one) from its first byte and its owner and group where the
    // process may set them, syncs and reads it back, and renames it over the target if
    // the target is still `old`; then syncs the folder. Changed: the target was replaced
    // meanwhile, nothing done. Failed: the previous file left as it was (unless only the
    // folder's sync failed), *problem says why.
    Outcome Replace(std::string_view bytes, const FileId& old, std::string* problem) const;

    // Removes what saves of this store that were killed left beside it, matched exactly
    // by the names this program's saves give them (or gave them in earlier versions), once
    // their process is gone (or long stale).
    void RemoveLeftovers() const;

private:
    std::string path_;
};

}  // namespace modSettings
