// The custom field size dialog: rows, columns and mines, each moved into its range on OK.
#pragma once

#include <QDialog>

#include "settings/modSettings.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dialogs {

class dlgRazmer : public QDialog {
    Q_OBJECT

public:
    dlgRazmer(modSettings::GameParams& params, QWidget* owner);

private:
    void FitFont();
    void Load();
    void cmdOk_Click();

    modSettings::GameParams& params_;
    QLabel* Label1;
    QLineEdit* Text1;  // rows
    QLabel* Label2;
    QLineEdit* Text2;  // columns
    QLabel* Label3;
    QLineEdit* Text3;  // mines
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
};

// Shows dlgRazmer modally over owner. OK writes SizeY, SizeX and KolMines, each moved to
// the nearest bound of its range; "Отмена", Esc and the close box write nothing. Rang is
// never touched.
void ShowRazmer(modSettings::GameParams& params, QWidget* owner);

}  // namespace dialogs
