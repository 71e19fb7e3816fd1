// The best-times table: time and holder for each preset rank, and its reset.
#pragma once

#include <QDialog>
#include <array>

#include "settings/modSettings.h"

class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace dialogs {

// The three rows are the indexed label groups Label1(i), Label2(i), Label3(i) for rank i;
// their object names are "Label1_0" ... "Label3_2".
class dlgWinners : public QDialog {
    Q_OBJECT

public:
    dlgWinners(modSettings::Settings& settings, QWidget* owner);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FitFont();
    void Load();
    void cmdReset_Click();

    modSettings::Settings& settings_;
    QPushButton* cmdOk;
    QPushButton* cmdReset;
    QGroupBox* Frame1;
    std::array<QLabel*, 3> Label1{};  // rank names
    std::array<QLabel*, 3> Label2{};  // times
    std::array<QLabel*, 3> Label3{};  // holders
};

// Shows dlgWinners modally over owner. "Сброс результатов" resets settings.Records at
// once, without confirmation.
void ShowWinners(modSettings::Settings& settings, QWidget* owner);

}  // namespace dialogs
