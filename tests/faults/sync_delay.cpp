// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into the real program: its fdatasync() waits MINEVKA_TEST_SYNC_DELAY_MS
// milliseconds first, as on a busy disk, after creating the file named by
// MINEVKA_TEST_SYNC_MARK, so that a test knows the save is under way.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

extern "C" int fdatasync(int fd) {
    using Sync = int (*)(int);
    static const auto real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fdatasync"));
    if (const char* mark = std::getenv("MINEVKA_TEST_SYNC_MARK")) {
        const int made = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (made >= 0) {
            close(made);
        }
    }
    if (const char* delay = std::getenv("MINEVKA_TEST_SYNC_DELAY_MS")) {
        usleep(static_cast<useconds_t>(std::atoi(delay)) * 1000);
    }
    return real(fd);
}
