// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/new_record_flow.h"

#include "dialogs/dlgCongrat.h"
#include "dialogs/dlgWinners.h"
#include "params/game_params.h"

namespace dialogs {

void NewRecordFlow(modSettings::Settings& settings, int16_t rang, int16_t seconds, QWidget* owner) {
    if (!params::IsPresetRank(rang)) {
        return;
    }
    modSettings::WinnerRecord& record = settings.Records[static_cast<size_t>(rang)];
    if (seconds >= record.Time) {
        return;  // an equal time does not replace the record
    }
    // The time is in the table before the name is asked for, so dlgWinners shows both.
    record.Time = seconds;
    ShowCongrat(settings, rang, owner);
    ShowWinners(settings, owner);
}

}  // namespace dialogs
