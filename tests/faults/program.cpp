// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/faults/program.h"

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace faults_test {
namespace {

// Runs a program as a child process with a chosen environment, user and stderr, and judges how it
// ends. A test constructs a Program, which starts it at once, then calls WaitUntilReady, Send and
// ClosedNormally in that order. What the child writes gathers in output_, since each read empties
// the QProcess buffer.
constexpr int kStartMs = 20000;  // generous: the sanitizer build starts slowly
constexpr int kCloseMs = 30000;

// The signals the program has a handler for, from /proc: once all three are caught its
// window has loaded, and a signal no longer ends it the default way.
bool HandlesTerminationSignals(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QFile::ReadOnly)) {
        return false;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            // The mask is hexadecimal, with signal n at bit n - 1: SIGHUP (1), SIGINT (2) and
            // SIGTERM (15) together give 0x4003.
            const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
            auto has = [caught](int signal) { return (caught >> (signal - 1)) & 1u; };
            return ok && has(SIGTERM) && has(SIGINT) && has(SIGHUP);
        }
    }
    return false;
}

}  // namespace

bool OthersCanRun(const QString& path) {
    // Climbs from the file itself to the root, which is not checked: /a/b tests /a/b, then /a. A
    // failed stat counts as no access.
    for (QFileInfo info(path); !info.isRoot(); info = QFileInfo(info.absolutePath())) {
        struct stat st {};
        if (stat(info.absoluteFilePath().toLocal8Bit().constData(), &st) != 0 ||
            (st.st_mode & S_IXOTH) == 0) {
            return false;
        }
    }
    return true;
}

QProcessEnvironment ProgramEnvironment(const QString& configHome) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    return env;
}

Program::Program(const QString& configHome, bool asNobody)
    : Program(ProgramEnvironment(configHome), asNobody) {}

Program::Program(const QProcessEnvironment& environment, bool asNobody,
                 const QString& workingDirectory, const QString& executable, bool brokenStderr) {
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(brokenStderr ? QProcess::SeparateChannels
                                                : QProcess::MergedChannels);
    if (!workingDirectory.isEmpty()) {
        process_.setWorkingDirectory(workingDirectory);
    }
    process_.setChildProcessModifier([asNobody, brokenStderr] {
        // Runs in the child before exec. Groups and gid must change before setuid, which gives up
        // the right to change them.
        if (asNobody &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(127);
        }
        int ends[2];
        // With the only read end closed, a write to descriptor 2 finds no reader.
        if (brokenStderr && (pipe(ends) != 0 || close(ends[0]) != 0 || dup2(ends[1], 2) != 2)) {
            _exit(127);
        }
    });
    process_.start(executable.isEmpty() ? QStringLiteral(MINEVKA_EXECUTABLE) : executable, {});
}

Program::~Program() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(kCloseMs);
    }
}

bool Program::WaitUntilReady() {
    if (!process_.waitForStarted(kStartMs)) {
        return false;
    }
    for (int waited = 0; waited < kStartMs; waited += 10) {
        if (HandlesTerminationSignals(process_.processId())) {
            return true;
        }
        // This wait is also the pause between polls, so an early exit ends the loop at once; 20000
        // ms allows 2000 polls.
        if (process_.waitForFinished(10)) {
            return false;
        }
    }
    return false;
}

void Program::Send(int signal) {
    ::kill(static_cast<pid_t>(process_.processId()), signal);
}

bool Program::ClosedNormally() {
    // Also false if the process was already seen to finish, so only the first call after the
    // signal can succeed.
    if (!process_.waitForFinished(kCloseMs)) {
        return false;
    }
    output_ += process_.readAll();
    // The output is searched too, because a sanitizer can report an error and still let the
    // program exit with 0.
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0 &&
           !output_.contains("Sanitizer") && !output_.contains("runtime error");
}

QByteArray Program::Output() {
    output_ += process_.readAll();
    return output_;
}

std::string Program::Report() {
    Output();
    return "exit status " + std::to_string(process_.exitStatus()) + ", code " +
           std::to_string(process_.exitCode()) + ", output:\n" + output_.toStdString();
}

}  // namespace faults_test
