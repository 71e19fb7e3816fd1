// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/dlgCongrat.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <vector>

#include "dialogs/dialog_frame.h"
#include "params/game_params.h"

namespace dialogs {

namespace {

// The congratulation's last line, and the name of the box it asks to fill.
QString NamePrompt() {
    return QStringLiteral("Введите свое имя:");
}

}  // namespace

QString CongratText(int16_t rang) {
    static const std::array<QString, params::kRecordCount> kGroupWords = {
        QStringLiteral("новичков."),
        QStringLiteral("любителей."),
        QStringLiteral("профессионалов."),
    };
    return QStringLiteral("Поздравляю Вы стали чемпионом среди ") +
           kGroupWords.at(static_cast<size_t>(rang)) + u'\n' + NamePrompt();
}

dlgCongrat::dlgCongrat(modSettings::Settings& settings, int16_t rang, QWidget* owner)
    : QDialog(owner), settings_(settings), rang_(rang) {
    setObjectName(QStringLiteral("dlgCongrat"));
    SetUpDialog(*this, QStringLiteral("Примите поздравления!"), 2940, 2340);

    Text1_ = Place<QLineEdit>(this, QStringLiteral("Text1"), TwipsRect(120, 1200, 2655, 285));
    Text1_->setMaxLength(modSettings::kLongestName);
    // A screen reader names the box by the prompt, as it names the size dialog's by their
    // labels, and reads the name in it after.
    Text1_->setAccessibleName(NamePrompt());
    cmdOk_ = Place<QPushButton>(this, QStringLiteral("cmdOk"), TwipsRect(1560, 1800, 1215, 375),
                                QStringLiteral("OK"));
    Label1_ = Place<QLabel>(this, QStringLiteral("Label1"), TwipsRect(120, 240, 2655, 615));
    Label1_->setTextFormat(Qt::PlainText);
    Label1_->setWordWrap(true);
    Label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    setTabOrder(Text1_, cmdOk_);
    connect(cmdOk_, &QPushButton::clicked, this, &QDialog::accept);
    SetKeys(*this, *cmdOk_, nullptr);
    // The table holds the name as typed so far: a program ended while the box is open
    // (the display gone) keeps the new time with this name, not the last holder's.
    connect(Text1_, &QLineEdit::textChanged, this, [this] { Unload(); });

    // One font for every rank, fitted to the longest congratulation: the dialog looks the
    // same whichever group the winner joins.
    std::vector<Boxed> texts{{cmdOk_}};
    for (int16_t group = 0; group < params::kRecordCount; ++group) {
        texts.push_back({Label1_, CongratText(group)});
    }
    FitFont(*this, texts);
    Load();
    Text1_->setFocus();
}

void dlgCongrat::Load() {
    Label1_->setText(CongratText(rang_));
    const QString unknown = QString::fromUtf8(
        modSettings::kUnknownName.data(), static_cast<qsizetype>(modSettings::kUnknownName.size()));
    Text1_->setText(unknown);
    Text1_->setSelection(0, static_cast<int>(unknown.size()));  // typing replaces the default
}

void dlgCongrat::Unload() {
    settings_.Records.at(static_cast<size_t>(rang_)).Name = Text1_->text().toStdString();
}

void dlgCongrat::done(int result) {
    Unload();
    QDialog::done(result);
}

void ShowCongrat(modSettings::Settings& settings, int16_t rang, QWidget* owner) {
    if (!params::IsPresetRank(rang)) {
        return;
    }
    dlgCongrat dialog(settings, rang, owner);
    dialog.exec();
}

}  // namespace dialogs
