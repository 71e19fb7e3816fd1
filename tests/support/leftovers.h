// SPDX-License-Identifier: GPL-3.0-or-later
// What saves killed long ago leave beside a store: files last written some time ago, and
// the PIDs of processes that have ended.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <ctime>

namespace testing_files {

// Sets the file's access and modification times to that many seconds before the time of
// a file just made beside it: the folder's clock, which a faked or skewed clock of this
// process does not move. (statx, which libfaketime leaves alone, as it leaves utime.)
inline void MakeOld(const QString& path, int seconds) {
    const QByteArray probe = QFile::encodeName(path + QStringLiteral(".clock-probe"));
    const int fd = open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << probe.constData();
    struct statx st {};
    ASSERT_EQ(statx(fd, "", AT_EMPTY_PATH, STATX_MTIME, &st), 0);
    close(fd);
    unlink(probe.constData());
    const time_t then = static_cast<time_t>(st.stx_mtime.tv_sec) - seconds;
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
