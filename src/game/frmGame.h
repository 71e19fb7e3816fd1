// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the menu, loading and closing, new games and their sizing, and the
// clock. What it shows is its WindowPicture; the pointer is its Gesture; the rules of
// play live in field::Minefield and draw through that picture.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>

#include "field/cursor.h"
#include "field/field_view.h"
#include "field/minefield.h"
#include "field/random_source.h"
#include "game/client_area.h"
#include "game/game_clock.h"
#include "game/game_state.h"
#include "game/gesture.h"
#include "game/keyboard.h"
#include "game/modRegistry.h"
#include "game/picture.h"
#include "settings/modSettings.h"

class QAction;

namespace desktop {
class CentreWhenFramed;
}

namespace game {

class frmGame final : public QMainWindow, public field::GameEnd {
public:
    // What the window needs from outside: the store, the random source, the time of day
    // for reseeding it, and the clock.
    struct Services {
        modSettings::SettingsStore& store;
        field::RandomSource& random;
        std::function<float()> secondsSinceMidnight;
        GameClock& clock;
    };

    // Builds the window and runs its load event; the caller shows it.
    frmGame(modSettings::Settings& settings, Services services);
    ~frmGame() override;

    void ApplyRank(int16_t index);
    void NewGame();

    // The clock's tick: one second more on the seconds counter.
    void Timer1_Timer();

    // The end of a game, called by the rules.
    void StopClock() override;
    void NewRecordFlow(int16_t rang, int16_t seconds) override;

    // The game's state, read-only, for the screen-reader parts and the tests.
    const GameState& State() const { return state_; }
    // For the tests and the benchmarks: what is shown, the rules' state, the gesture.
    const WindowPicture& Picture() const { return picture_; }
    WindowPicture& Picture() { return picture_; }
    const field::Minefield& Field() const { return field_; }
    field::Minefield& Field() { return field_; }
    const Gesture& Pointer() const { return gesture_; }
    const field::Cursor& KeyCursor() const { return cursor_; }
    const Keyboard& Keys() const { return keyboard_; }
    QWidget* Client() const { return client_; }
    QAction* RankItem(int index) const { return mnuGameRang_[index]; }
    QAction* NewGameItem() const { return mnuGameNew_; }
    QAction* ExitItem() const { return mnuGameExit_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Load();
    void Unload();
    void BuildMenu();
    QPoint CentredOnScreen(QSize frame) const;
    void StartClock();

    modSettings::Settings& settings_;
    Services services_;
    modRegistry::Registry registry_;
    WindowPicture picture_;
    field::Minefield field_;
    Gesture gesture_;
    field::Cursor cursor_;
    Keyboard keyboard_;
    GameState state_;
    ClientArea* client_ = nullptr;
    desktop::CentreWhenFramed* centring_ = nullptr;

    QAction* mnuGameNew_ = nullptr;
    std::array<QAction*, 4> mnuGameRang_{};
    QAction* mnuGameWinners_ = nullptr;
    QAction* mnuGameExit_ = nullptr;
    QAction* mnuAbout_ = nullptr;

    bool unloaded_ = false;
};

}  // namespace game
