// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the real program, as a slow disk or an odd file system would make it:
//   MINEVKA_TEST_SYNC_DELAY_MS    fdatasync() waits that many milliseconds first;
//   MINEVKA_TEST_RENAME_DELAY_MS  rename() waits that many milliseconds first;
//   MINEVKA_TEST_NO_RENAMEAT2     renameat2() answers EINVAL, as on a FUSE mount;
//   MINEVKA_TEST_CALL_LOG         each rename() and fsync() that went through is written to
//                                 that file as a line: "rename FROM TO", "fsync PATH";
// and before a wait the file named by MINEVKA_TEST_SYNC_MARK is made, so that a test knows
// the save is under way.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

void Log(const std::string& line) {
    const char* log = std::getenv("MINEVKA_TEST_CALL_LOG");
    if (log == nullptr) {
        return;
    }
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
        const std::string text = line + "\n";
        [[maybe_unused]] const ssize_t written = write(fd, text.data(), text.size());
        close(fd);
    }
}

void MarkAndWait(const char* delayVariable) {
    const char* delay = std::getenv(delayVariable);
    if (delay == nullptr) {
        return;
    }
    if (const char* mark = std::getenv("MINEVKA_TEST_SYNC_MARK")) {
        const int made = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (made >= 0) {
            close(made);
        }
    }
    usleep(static_cast<useconds_t>(std::atoi(delay)) * 1000);
}

}  // namespace

extern "C" int fdatasync(int fd) {
    using Sync = int (*)(int);
    static const auto real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fdatasync"));
    MarkAndWait("MINEVKA_TEST_SYNC_DELAY_MS");
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    MarkAndWait("MINEVKA_TEST_RENAME_DELAY_MS");
    const int renamed = real(from, to);
    if (renamed == 0) {
        Log(std::string("rename ") + from + " " + to);
    }
    return renamed;
}

extern "C" int fsync(int fd) {
    using Sync = int (*)(int);
    static const auto real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"));
    const int synced = real(fd);
    char path[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    if (synced == 0 && readlink(link.c_str(), path, sizeof path - 1) > 0) {
        Log(std::string("fsync ") + path);
    }
    return synced;
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned int flags) {
    using Rename = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "renameat2"));
    if (std::getenv("MINEVKA_TEST_NO_RENAMEAT2") != nullptr) {
        errno = EINVAL;
        return -1;
    }
    return real(fromFolder, from, toFolder, to, flags);
}
