// SPDX-License-Identifier: GPL-3.0-or-later
// The game's one-second clock. The window talks to this interface so that tests can
// tick it by hand instead of waiting. It owns only whether it runs; the seconds are the
// field's (field::Minefield::Counters), and each tick, frmGame::Timer1_Timer, adds one.
#pragma once

#include <QTimer>
#include <functional>

namespace game {

class GameClock {
public:
    virtual ~GameClock() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    // Called once a second while enabled.
    void SetTickHandler(std::function<void()> handler) { tick_ = std::move(handler); }

protected:
    void Tick() {
        if (tick_) {
            tick_();
        }
    }

private:
    std::function<void()> tick_;
};

// The real clock: a 1000 ms timer on the GUI thread.
class TimerClock final : public GameClock {
public:
    TimerClock();
    void SetEnabled(bool enabled) override;
    bool Enabled() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

// A clock for tests: Advance() delivers the ticks that many seconds would.
class ManualClock final : public GameClock {
public:
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool Enabled() const override { return enabled_; }
    void Advance(int seconds) {
        for (int i = 0; i < seconds && enabled_; ++i) {
            Tick();
        }
    }

private:
    bool enabled_ = false;
};

}  // namespace game
