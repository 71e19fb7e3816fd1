#include "dialogs/dlgWinners.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "dialogs/dialog_frame.h"

namespace dialogs {

namespace {

// Below this the texts would be too small to read; they are clipped instead.

QString TimeText(int16_t time) {
    return QString::number(time) + QStringLiteral(" сек.");
}

QLabel* RowLabel(QWidget* frame, const char* group, size_t index, const QRect& place) {
    auto* label = new QLabel(frame);
    label->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(group)).arg(index));
    label->setGeometry(place);
    // Names are the player's own text: shown as typed, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

void dlgWinners::FitFont() {
    // Every caption must fit its box. The names are the player's and may be of any length:
    // they are not measured.
    const QString widestTime = TimeText(modSettings::kNoRecordTime);
    auto fits = [&](const QFontMetrics& metrics) {
        for (size_t i = 0; i < 3; ++i) {
            if (metrics.horizontalAdvance(Label1[i]->text()) > Label1[i]->width() ||
                metrics.horizontalAdvance(widestTime) > Label2[i]->width()) {
                return false;
            }
        }
        for (const QPushButton* button : {cmdOk, cmdReset}) {
            if (!CaptionFits(metrics, *button)) {
                return false;
            }
        }
        return metrics.horizontalAdvance(Frame1->title()) <= Frame1->width();
    };
    ShrinkFontToFit(*this, fits);
}

dlgWinners::dlgWinners(modSettings::Settings& settings, QWidget* owner)
    : QDialog(owner), settings_(settings) {
    setObjectName(QStringLiteral("dlgWinners"));
    SetUpDialog(*this, QStringLiteral("Лучшее время"), 4680, 2130);

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(TwipsRect(3600, 1680, 975, 375));
    // Enter clicks OK wherever the focus is, a focused reset button included.
    cmdOk->setAutoDefault(false);
    cmdOk->setDefault(true);

    cmdReset = new QPushButton(QStringLiteral("Сброс результатов"), this);
    cmdReset->setObjectName(QStringLiteral("cmdReset"));
    cmdReset->setGeometry(TwipsRect(1800, 1680, 1695, 375));
    cmdReset->setAutoDefault(false);

    Frame1 = new QGroupBox(QStringLiteral("Победители по разрядам"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(TwipsRect(120, 120, 4455, 1455));

    static const std::array<const char*, 3> kRankNames = {
        "Новички:", "Любители:", "Профессионалы:"};
    static const std::array<int, 3> kRankNameWidths = {855, 855, 1455};
    for (size_t i = 0; i < 3; ++i) {
        const int top = 360 + 360 * static_cast<int>(i);
        Label1[i] = RowLabel(Frame1, "Label1", i, TwipsRect(120, top, kRankNameWidths[i], 255));
        Label1[i]->setText(QString::fromUtf8(kRankNames[i]));
        Label2[i] = RowLabel(Frame1, "Label2", i, TwipsRect(1920, top, 735, 255));
        Label3[i] = RowLabel(Frame1, "Label3", i, TwipsRect(2880, top, 1455, 255));
    }

    setTabOrder(cmdOk, cmdReset);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdReset, &QPushButton::clicked, this, &dlgWinners::cmdReset_Click);

    FitFont();
    Load();
    cmdOk->setFocus();
}

void dlgWinners::Load() {
    for (size_t i = 0; i < 3; ++i) {
        const modSettings::WinnerRecord& record = settings_.Records[i];
        Label2[i]->setText(TimeText(record.Time));
        Label3[i]->setText(QString::fromStdString(record.Name));
    }
}

void dlgWinners::cmdReset_Click() {
    for (modSettings::WinnerRecord& record : settings_.Records) {
        record = modSettings::WinnerRecord{};
    }
    Load();
}

void dlgWinners::keyPressEvent(QKeyEvent* event) {
    // No cancel button: Esc does nothing here. The close box still closes through reject().
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowWinners(modSettings::Settings& settings, QWidget* owner) {
    dlgWinners dialog(settings, owner);
    dialog.exec();
}

}  // namespace dialogs
