// SPDX-License-Identifier: GPL-3.0-or-later
// What a won game at a preset rank leads to: a strictly better time is stored, then the
// winner names himself and sees the table.
#pragma once

#include <cstdint>

#include "settings/modSettings.h"

class QWidget;

namespace dialogs {

// Returns at once unless rang is 0..2 and seconds beats Records[rang].Time; otherwise
// stores the time, shows dlgCongrat, then dlgWinners, and returns after both have closed.
void NewRecordFlow(modSettings::Settings& settings, int16_t rang, int16_t seconds, QWidget* owner);

}  // namespace dialogs
