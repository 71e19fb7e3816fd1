// SPDX-License-Identifier: GPL-3.0-or-later
// After every event of the soak: the window's state and every picture on its back buffer
// against the model. From the window only the field's state and the pictures are read.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "game/frmGame.h"
#include "params/game_params.h"
#include "tests/soak/soak_model.h"

namespace soak {

// What the window is now.
struct WindowState {
    const game::frmGame& window;
    const QWidget& client;
    const params::GameParams& params;
    bool clockEnabled = false;
    bool leftHeld = false;  // the face and the pressed look follow the left button
};

// Each way the window differs from the model, one line each; none when they agree.
std::vector<std::string> Differences(const GameModel& model, const WindowState& shown);

// Whether the client paints exactly the back buffer.
bool PaintsBackBuffer(QWidget& client, const game::frmGame& window);

}  // namespace soak
