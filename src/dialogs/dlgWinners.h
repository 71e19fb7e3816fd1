// SPDX-License-Identifier: GPL-3.0-or-later
// The best-times table: time and holder for each preset rank, and its reset.
#pragma once

#include <QDialog>
#include <array>

#include "params/game_params.h"
#include "settings/modSettings.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace dialogs {

// The three rows are the indexed label groups Label1(i), Label2(i), Label3(i) for rank i;
// their object names are "Label1_0" ... "Label3_2".
class dlgWinners : public QDialog {
    Q_OBJECT

public:
    dlgWinners(modSettings::Settings& settings, QWidget* owner);

private:
    void FitFont();
    void Load();
    void cmdReset_Click();

    modSettings::Settings& settings_;
    QPushButton* cmdOk_;
    QPushButton* cmdReset_;
    QGroupBox* Frame1_;
    std::array<QLabel*, params::kRecordCount> Label1_{};  // rank names
    std::array<QLabel*, params::kRecordCount> Label2_{};  // times
    std::array<QLabel*, params::kRecordCount> Label3_{};  // holders
};

// Shows dlgWinners modally over owner. "Сброс результатов" resets settings.Records at
// once, without confirmation.
void ShowWinners(modSettings::Settings& settings, QWidget* owner);

}  // namespace dialogs
