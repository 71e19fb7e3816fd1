// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into both programs by startup.py (LD_PRELOAD), so that each tells when its
// first frame was painted and then ends, without a line of benchmark code in either.
// It takes the place of QApplication::exec: before handing on to Qt's own, it watches
// for the first paint of the main window's client (its central widget), prints the
// monotonic clock there and quits at the next turn of the event loop, as a program
// closed by its user would: the game then saves its settings as at any close.
#include <dlfcn.h>

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {

class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (told_ || event->type() != QEvent::Paint || !watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        const auto* window = qobject_cast<const QMainWindow*>(widget->window());
        if (window == nullptr || window->centralWidget() != widget) {
            return false;
        }
        told_ = true;
        // After this paint has been delivered.
        QTimer::singleShot(0, qApp, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::fprintf(stderr, "minevka-first-paint-ns %lld\n",
                         static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stderr);
            // Closing the windows is what the user's close would do.
            QApplication::closeAllWindows();
            QCoreApplication::quit();
        });
        return false;
    }

private:
    bool told_ = false;
};

}  // namespace

int QApplication::exec() {
    static FirstPaint firstPaint;
    qApp->installEventFilter(&firstPaint);
    using Exec = int (*)();
    static const auto qtExec = reinterpret_cast<Exec>(dlsym(RTLD_NEXT, "_ZN12QApplication4execEv"));
    return qtExec != nullptr ? qtExec() : 1;
}
