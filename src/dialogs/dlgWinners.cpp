// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/dlgWinners.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "dialogs/dialog_frame.h"

namespace dialogs {

namespace {

// Shows one row per preset rank with its best time and holder, read from the caller's settings.
// The constructor builds the widgets, fits the font and then calls Load, which copies Records into
// the labels. A reset writes straight to the same settings and calls Load again, so the labels
// follow the data. The settings are held by reference and must outlive the dialog.
QString TimeText(int16_t time) {
    return QString::number(time) + QStringLiteral(" сек.");
}

QLabel* RowLabel(QWidget* frame, const char* group, size_t index, const QRect& place) {
    auto* label =
        Place<QLabel>(frame, QStringLiteral("%1_%2").arg(QLatin1String(group)).arg(index), place);
    // Names are the player's own text: shown as typed, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

void dlgWinners::FitFont() {
    // The names are the player's and may be of any length: they are not measured. A time
    // is at most as wide as the one of no record.
    const QString widestTime = TimeText(modSettings::kNoRecordTime);
    std::vector<Boxed> texts{{cmdOk_}, {cmdReset_}, {Frame1_}};
    // Load has not run yet, so the time labels have no text to go by and widestTime stands in for
    // it. Label3_ is left out.
    for (size_t i = 0; i < Label1_.size(); ++i) {
        texts.push_back({Label1_[i]});
        texts.push_back({Label2_[i], widestTime});
    }
    // The qualifier is needed: inside the class, the member FitFont hides the namespace's function
    // of that name.
    dialogs::FitFont(*this, texts);
}

dlgWinners::dlgWinners(modSettings::Settings& settings, QWidget* owner)
    : QDialog(owner), settings_(settings) {
    setObjectName(QStringLiteral("dlgWinners"));
    SetUpDialog(*this, QStringLiteral("Лучшее время"), 4680, 2130);

    cmdOk_ = Place<QPushButton>(this, QStringLiteral("cmdOk"), TwipsRect(3600, 1680, 975, 375),
                                QStringLiteral("OK"));
    cmdReset_ =
        Place<QPushButton>(this, QStringLiteral("cmdReset"), TwipsRect(1800, 1680, 1695, 375),
                           QStringLiteral("Сброс результатов"));
    Frame1_ = Place<QGroupBox>(this, QStringLiteral("Frame1"), TwipsRect(120, 120, 4455, 1455),
                               QStringLiteral("Победители по разрядам"));

    static const std::array<const char*, params::kRecordCount> kRankNames = {
        "Новички:", "Любители:", "Профессионалы:"};
    static const std::array<int, params::kRecordCount> kRankNameWidths = {855, 855, 1455};
    for (size_t i = 0; i < Label1_.size(); ++i) {
        // Rows lie 360 twips apart, so the tops are 360, 720 and 1080 for i = 0, 1 and 2.
        const int top = 360 + 360 * static_cast<int>(i);
        Label1_[i] = RowLabel(Frame1_, "Label1", i, TwipsRect(120, top, kRankNameWidths[i], 255));
        Label1_[i]->setText(QString::fromUtf8(kRankNames[i]));
        Label2_[i] = RowLabel(Frame1_, "Label2", i, TwipsRect(1920, top, 735, 255));
        Label3_[i] = RowLabel(Frame1_, "Label3", i, TwipsRect(2880, top, 1455, 255));
    }

    setTabOrder(cmdOk_, cmdReset_);
    connect(cmdOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdReset_, &QPushButton::clicked, this, &dlgWinners::cmdReset_Click);
    SetKeys(*this, *cmdOk_, nullptr);

    FitFont();
    Load();
    cmdOk_->setFocus();
}

void dlgWinners::Load() {
    for (size_t i = 0; i < Label1_.size(); ++i) {
        const modSettings::WinnerRecord& record = settings_.Records[i];
        Label2_[i]->setText(TimeText(record.Time));
        Label3_[i]->setText(QString::fromStdString(record.Name));
    }
}

void dlgWinners::cmdReset_Click() {
    for (modSettings::WinnerRecord& record : settings_.Records) {
        // The record is replaced whole, so time and holder go back to WinnerRecord's defaults
        // together.
        record = modSettings::WinnerRecord{};
    }
    // Set on every reset, even when the table already held the defaults; the dialog does not clear
    // it.
    settings_.RecordsReset = true;
    Load();
}

void ShowWinners(modSettings::Settings& settings, QWidget* owner) {
    dlgWinners dialog(settings, owner);
    // Blocks until the dialog closes, so the local object lives as long as it is on screen.
    dialog.exec();
}

}  // namespace dialogs
