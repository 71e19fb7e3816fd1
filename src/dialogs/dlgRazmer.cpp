// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/dlgRazmer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <limits>

#include "dialogs/dialog_frame.h"
#include "params/read_number.h"

namespace dialogs {

namespace {

// The boxes take text of any length while typing; it is only read on OK.
constexpr int kNoLengthLimit = std::numeric_limits<int>::max();

QLineEdit* NumberBox(QWidget* parent, const QString& name, int top) {
    auto* box = Place<QLineEdit>(parent, name, TwipsRect(1440, top, 1215, 285));
    box->setMaxLength(kNoLengthLimit);
    return box;
}

QLabel* BoxLabel(QWidget* parent, const QString& name, const QString& caption, int top, int width,
                 QLineEdit* buddy) {
    auto* label = Place<QLabel>(parent, name, TwipsRect(240, top, width, 255), caption);
    label->setBuddy(buddy);  // the access key focuses the box after the label
    return label;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, int top) {
    return Place<QPushButton>(parent, name, TwipsRect(2880, top, 1095, 375), caption);
}

}  // namespace

dlgRazmer::dlgRazmer(params::GameParams& params, QWidget* owner) : QDialog(owner), params_(params) {
    setObjectName(QStringLiteral("dlgRazmer"));
    SetUpDialog(*this, QStringLiteral("Размер игрового поля"), 4110, 1755);

    Text1_ = NumberBox(this, QStringLiteral("Text1"), 240);
    Label1_ =
        BoxLabel(this, QStringLiteral("Label1"), QStringLiteral("&Высота:"), 240, 735, Text1_);
    Text2_ = NumberBox(this, QStringLiteral("Text2"), 720);
    Label2_ =
        BoxLabel(this, QStringLiteral("Label2"), QStringLiteral("&Ширина:"), 720, 735, Text2_);
    Text3_ = NumberBox(this, QStringLiteral("Text3"), 1200);
    Label3_ =
        BoxLabel(this, QStringLiteral("Label3"), QStringLiteral("&Число мин:"), 1200, 975, Text3_);
    cmdOk_ = Button(this, QStringLiteral("cmdOk"), QStringLiteral("OK"), 240);
    cmdCancel_ = Button(this, QStringLiteral("cmdCancel"), QStringLiteral("Отмена"), 720);

    setTabOrder(Text1_, Text2_);
    setTabOrder(Text2_, Text3_);
    setTabOrder(Text3_, cmdOk_);
    setTabOrder(cmdOk_, cmdCancel_);

    connect(cmdOk_, &QPushButton::clicked, this, &dlgRazmer::cmdOk_Click);
    // "Отмена", Esc and the close box all end in reject(): nothing is written.
    SetKeys(*this, *cmdOk_, cmdCancel_);

    FitFont(*this, {{Label1_}, {Label2_}, {Label3_}, {cmdOk_}, {cmdCancel_}});
    Load();
    Text1_->setFocus();
}

void dlgRazmer::Load() {
    Text1_->setText(QString::number(params_.SizeY));
    Text2_->setText(QString::number(params_.SizeX));
    Text3_->setText(QString::number(params_.KolMines));
}

void dlgRazmer::cmdOk_Click() {
    // Read wide so that a number beyond 16 bits ("40000") is moved to the bound like any
    // other; the sizes are clamped before the mine limit is taken from them.
    int32_t sizeY = params::ReadNumber(Text1_->text().toStdString());
    int32_t sizeX = params::ReadNumber(Text2_->text().toStdString());
    int32_t mines = params::ReadNumber(Text3_->text().toStdString());
    sizeX = std::clamp(sizeX, params::kMinSizeX, params::kMaxSizeX);
    sizeY = std::clamp(sizeY, params::kMinSizeY, params::kMaxSizeY);
    mines = std::max(mines, params::kMinMines);
    mines = std::min(mines, params::MaxMines(sizeX, sizeY));
    params_.SizeY = static_cast<int16_t>(sizeY);
    params_.SizeX = static_cast<int16_t>(sizeX);
    params_.KolMines = static_cast<int16_t>(mines);
    accept();
}

void ShowRazmer(params::GameParams& params, QWidget* owner) {
    dlgRazmer dialog(params, owner);
    dialog.exec();
}

}  // namespace dialogs
