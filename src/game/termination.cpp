// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/termination.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <utility>

namespace game {

namespace {

// As pipe() has them: the signal handler writes to [1], the event loop reads [0].
int pipeEnds[2] = {-1, -1};

extern "C" void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
    errno = saved;
}

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

QWidget* windowAtExit = nullptr;

// The display going away ends the program inside the toolkit: Qt's X11 plugin calls
// exit(1), and no close event comes. The window is handed its close event here, so the
// settings are written as at any close. Nothing is shown or hidden: there is no display.
void CloseAtExit() {
    QWidget* window = std::exchange(windowAtExit, nullptr);
    const QCoreApplication* app = QCoreApplication::instance();
    if (window == nullptr || app == nullptr || QThread::currentThread() != app->thread()) {
        return;
    }
    QCloseEvent event;
    QCoreApplication::sendEvent(window, &event);
}

}  // namespace

TerminationSignals::TerminationSignals(QWidget& mainWindow) : mainWindow_(mainWindow) {
    // Registered after the window has loaded, so that Qt's globals it uses outlive it.
    static const bool registered = std::atexit(CloseAtExit) == 0;
    if (registered) {
        windowAtExit = &mainWindow;
    }
    closer_.setInterval(0);
    connect(&closer_, &QTimer::timeout, this, [this] { CloseNext(); });
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) {
        return;
    }
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Arrived(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) {
        sigaction(signal, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    if (windowAtExit == &mainWindow_) {
        windowAtExit = nullptr;
    }
    for (int signal : kSignals) {
        std::signal(signal, SIG_DFL);
    }
    for (int& end : pipeEnds) {
        if (end >= 0) {
            close(end);
            end = -1;
        }
    }
}

void TerminationSignals::Arrived() {
    char bytes[16];
    while (read(pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
    closer_.start();
}

void TerminationSignals::CloseNext() {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->close();
        return;
    }
    closer_.stop();
    mainWindow_.close();
}

}  // namespace game
