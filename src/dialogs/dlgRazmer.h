// SPDX-License-Identifier: GPL-3.0-or-later
// The custom field size dialog: rows, columns and mines, each moved into its range on OK.
#pragma once

#include <QDialog>

#include "params/game_params.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dialogs {

class dlgRazmer : public QDialog {
    Q_OBJECT

public:
    dlgRazmer(params::GameParams& params, QWidget* owner);

private:
    void Load();
    void cmdOk_Click();

    params::GameParams& params_;
    QLabel* Label1_;
    QLineEdit* Text1_;  // rows
    QLabel* Label2_;
    QLineEdit* Text2_;  // columns
    QLabel* Label3_;
    QLineEdit* Text3_;  // mines
    QPushButton* cmdOk_;
    QPushButton* cmdCancel_;
};

// Shows dlgRazmer modally over owner. OK writes SizeY, SizeX and KolMines, each moved to
// the nearest bound of its range; "Отмена", Esc and the close box write nothing. Rang is
// never touched.
void ShowRazmer(params::GameParams& params, QWidget* owner);

}  // namespace dialogs
