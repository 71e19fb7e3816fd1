// SPDX-License-Identifier: GPL-3.0-or-later
// The real program as a child process, with a settings store of its own.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <string>

namespace faults_test {

inline constexpr uid_t kNobody = 65534;

// Whether an ordinary user can start the built program: every folder on its path must
// let others through.
bool OthersCanRun(const QString& path);

// The test's environment for the program: offscreen, with XDG_CONFIG_HOME of its own.
QProcessEnvironment ProgramEnvironment(const QString& configHome);

class Program {
public:
    Program(const QString& configHome, bool asNobody);
    // asNobody: run as an ordinary user (root writes anywhere); workingDirectory: empty
    // for the test's own; executable: empty for the program as built; brokenStderr: its
    // stderr a pipe whose reader is gone, as a closed terminal or launcher leaves it.
    Program(const QProcessEnvironment& environment, bool asNobody,
            const QString& workingDirectory = {}, const QString& executable = {},
            bool brokenStderr = false);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // True once the program is up and handles the signals; false if it died or hung.
    bool WaitUntilReady();
    void Send(int signal);
    // The program ended by itself, normally, with status 0.
    bool ClosedNormally();
    qint64 Pid() const { return process_.processId(); }
    // What it wrote on stdout and stderr so far.
    QByteArray Output();
    std::string Report();

private:
    QProcess process_;
    QByteArray output_;
};

}  // namespace faults_test
