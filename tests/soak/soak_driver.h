// SPDX-License-Identifier: GPL-3.0-or-later
// The soak's walk: a long run of random gestures against the real window, offscreen.
// Presses, moves and releases of every mouse button anywhere on the window (and off it
// while a button is held), F2 and the menu's new game, the face as a button, rank changes
// (the densest custom fields among them, some through the size dialog), clock ticks up to
// 999, wins and losses, new records with names typed. Each event is told to the model
// first (soak_model.h), then sent; after it the checks (soak_checks.h) compare the window
// with the model. From the window the walk reads only the mines of each new field.
#pragma once

#include <QEvent>
#include <QPointF>
#include <QStringList>
#include <QTimer>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "field/random_source.h"
#include "game/frmGame.h"
#include "game/game_clock.h"
#include "settings/modSettings.h"
#include "tests/soak/soak_model.h"
#include "tests/support/game_window.h"

namespace soak {

class Driver {
public:
    // A walk from this seed, ended by a number of events or by wall time.
    Driver(uint64_t seed, uint64_t maxEvents, int64_t maxMilliseconds);
    ~Driver();

    // Walks; every difference from the model fails the test, with the seed and the last
    // events, and ends the walk.
    void Run();

private:
    void Step();
    void NewGameOfAnyKind();

    // Choices
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    double Real(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng_);
    }
    Qt::MouseButton PickButton();
    Qt::MouseButton PickHeld();
    QPointF PointIn(Cell cell, bool aimed = false);
    Cell AnyCell() { return {Int(1, model_.rows), Int(1, model_.columns)}; }
    std::optional<Cell> ClosedCell(bool mined);
    QPointF FacePoint();
    QPointF AnywhereOnClient();
    QPointF AnywhereNear();
    QPointF PickPressPoint(Qt::MouseButton button);
    QPointF PickReleasePoint();
    QPointF PickMovePoint();
    Qt::KeyboardModifiers PickModifiers();
    QString PickName();

    // Events
    void Send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers mods,
              const std::string& what);
    void MoveFirst(QPointF at);
    void TellMove(QPointF at);
    void Press(Qt::MouseButton button, QPointF at, bool doubleClick);
    void Release(Qt::MouseButton button, QPointF at);
    void ExpectRecordFlow(Cell opening);
    void Move(QPointF at);
    void AdvanceClock();
    void KeyF2();
    void MenuNewGame();
    void PresetRank(int rank);
    void CustomFieldDirect();
    void CustomFieldThroughDialog();
    void WatchModal();
    void GameEnded();

    // Checks
    void NewGameExpected();
    void SyncNewGame();
    void AfterEvent();
    void Check(const char* where);
    void Log(std::string line);
    void Problem(std::string text);
    void Report(const char* where);

    struct DialogPlan {
        QString rows, columns, mines;
        int how = 0;  // 0 Enter, 1 Esc, 2 close box
    };

    const uint64_t seed_;
    const uint64_t maxEvents_;
    const int64_t maxMilliseconds_;
    std::mt19937_64 rng_;
    std::mt19937 timeOfDay_;

    testing_window::MemoryStore store_;
    modSettings::Settings settings_;
    field::TwisterRandom random_;
    game::ManualClock clock_;
    std::unique_ptr<game::frmGame> window_;
    QWidget* client_ = nullptr;
    QTimer modalWatch_;
    std::optional<DialogPlan> plan_;

    // Pointer state, as the hardware has it.
    Qt::MouseButtons held_;
    QPointF pos_{-1, -1};
    QPointF downAt_{-1, -1};

    // What the game should be showing.
    GameModel model_;
    bool syncPending_ = false;
    // The best times the rules call for, and the record flow of the current release.
    std::array<modSettings::WinnerRecord, 3> table_;
    bool recordExpected_ = false;
    QString typedName_;
    QStringList seenDialogs_;

    uint64_t events_ = 0;
    uint64_t steps_ = 0;
    bool failed_ = false;
    std::vector<std::string> problems_;
    std::deque<std::string> recent_;
    int games_ = 0, wins_ = 0, losses_ = 0, denseGames_ = 0, dialogs_ = 0, clockAt999_ = 0;
    int records_ = 0, equalTimes_ = 0, presetWins_ = 0, beatableWins_ = 0;
};

}  // namespace soak
