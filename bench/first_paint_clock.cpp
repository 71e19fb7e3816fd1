// Preloaded into both programs by startup.py (LD_PRELOAD), so that each tells when its
// first frame was painted without a line of timing code in the game: with
// MINEVKA_QUIT_AFTER_FIRST_PAINT set, both the game and the floor answer their first
// paint with QTimer::singleShot(0, qApp, &QCoreApplication::quit). This library takes the
// place of QCoreApplication::quit, prints the monotonic clock on the first call and hands
// on to Qt's own. The extra turn of the event loop before it is the same in both.
#include <dlfcn.h>

#include <QCoreApplication>
#include <cstdio>
#include <ctime>

void QCoreApplication::quit() {
    static bool told = false;
    if (!told) {
        told = true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "minevka-first-paint-ns %lld\n",
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stderr);
    }
    using Quit = void (*)();
    static const auto qtQuit =
        reinterpret_cast<Quit>(dlsym(RTLD_NEXT, "_ZN16QCoreApplication4quitEv"));
    if (qtQuit != nullptr) {
        qtQuit();
    }
}
