// SPDX-License-Identifier: GPL-3.0-or-later
// The new-record congratulation: names the rank's group and takes the winner's name.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

#include "settings/modSettings.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dialogs {

// The congratulation for a preset rank 0..2: the group word, a line break, the request
// for the name.
QString CongratText(int16_t rang);

class dlgCongrat : public QDialog {
    Q_OBJECT

public:
    // rang must be a preset rank, 0..2.
    dlgCongrat(modSettings::Settings& settings, int16_t rang, QWidget* owner);

    // Every way of closing (OK, Enter, the close box) passes through here, so the name
    // is stored however the dialog closes.
    void done(int result) override;

private:
    void Load();
    void Unload();

    modSettings::Settings& settings_;
    int16_t rang_;
    QLineEdit* Text1_;
    QPushButton* cmdOk_;
    QLabel* Label1_;
};

// Shows dlgCongrat modally over owner; Records[rang].Name takes the typed text exactly.
// Does nothing for a rank without a record entry.
void ShowCongrat(modSettings::Settings& settings, int16_t rang, QWidget* owner);

}  // namespace dialogs
