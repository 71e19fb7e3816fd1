// SPDX-License-Identifier: GPL-3.0-or-later
// What saves killed long ago leave beside a store: files last written some time ago, and
// the PIDs of processes that have ended.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <ctime>

namespace testing_files {

// Sets the file's access and modification times to that many seconds ago.
inline void MakeOld(const QString& path, int seconds) {
    const time_t then = time(nullptr) - seconds;
    const utimbuf times{then, then};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0) << path.toStdString();
}

// The PID of a process that has ended.
inline pid_t DeadPid() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

}  // namespace testing_files
