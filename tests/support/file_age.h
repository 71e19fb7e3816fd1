// SPDX-License-Identifier: GPL-3.0-or-later
// Files made to look as if they were last written some time ago.
#pragma once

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

}  // namespace testing_files
