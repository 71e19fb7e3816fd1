// SPDX-License-Identifier: GPL-3.0-or-later
// The lock one copy of the program holds while it reads, merges and replaces the store:
// flock() on "<store>.lock". Only its holder writes the store's name.
#pragma once

#include <string>

namespace modSettings {

class StoreLock {
public:
    enum class State {
        Held,
        Busy,      // another copy held it for as long as this one waited
        Unusable,  // no lock can be had here (a file system without locks): nobody holds one
    };

    // Tries every few milliseconds for waitMs.
    static StoreLock Take(const std::string& target, int waitMs);

    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&& other) noexcept;
    ~StoreLock();

    State state() const { return state_; }

private:
    StoreLock() = default;
    State state_ = State::Busy;
    int fd_ = -1;
    std::string path_;
};

}  // namespace modSettings
