// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game_clock.h"

namespace game {

// Only sets the timer up; ticks begin with SetEnabled. The precise type avoids the 5% tolerance of
// Qt's coarse timers.
TimerClock::TimerClock() {
    timer_.setInterval(1000);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

void TimerClock::SetEnabled(bool enabled) {
    if (enabled) {
        timer_.start();
    } else {
        timer_.stop();
    }
}

}  // namespace game
