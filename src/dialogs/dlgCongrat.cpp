#include "dialogs/dlgCongrat.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <limits>

#include "dialogs/dialog_frame.h"

namespace dialogs {

namespace {

// Below this the texts would be too small to read; they are clipped instead.

bool IsPresetRank(int16_t rang) {
    return rang >= 0 && rang <= 2;
}

}  // namespace

QString CongratText(int16_t rang) {
    static const std::array<QString, 3> kGroupWords = {
        QStringLiteral("новичков."),
        QStringLiteral("любителей."),
        QStringLiteral("профессионалов."),
    };
    return QStringLiteral("Поздравляю Вы стали чемпионом среди ") +
           kGroupWords.at(static_cast<size_t>(rang)) + QStringLiteral("\nВведите свое имя:");
}

void dlgCongrat::FitFont() {
    // The wrapped congratulation must fit its label and the caption its button.
    auto fits = [&](const QFontMetrics& metrics) {
        const QRect wrapped =
            metrics.boundingRect(QRect(0, 0, Label1->width(), QWIDGETSIZE_MAX),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Label1->text());
        return wrapped.width() <= Label1->width() && wrapped.height() <= Label1->height() &&
               CaptionFits(metrics, *cmdOk);
    };
    ShrinkFontToFit(*this, fits);
}

dlgCongrat::dlgCongrat(modSettings::Settings& settings, int16_t rang, QWidget* owner)
    : QDialog(owner), settings_(settings), rang_(rang) {
    setObjectName(QStringLiteral("dlgCongrat"));
    SetUpDialog(*this, QStringLiteral("Примите поздравления!"), 2940, 2340);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwipsRect(120, 1200, 2655, 285));
    Text1->setMaxLength(std::numeric_limits<int>::max());

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(TwipsRect(1560, 1800, 1215, 375));
    cmdOk->setAutoDefault(false);
    cmdOk->setDefault(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwipsRect(120, 240, 2655, 615));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    setTabOrder(Text1, cmdOk);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    // The table holds the name as typed so far: a program ended while the box is open
    // (the display gone) keeps the new time with this name, not the last holder's.
    connect(Text1, &QLineEdit::textChanged, this, [this] { Unload(); });

    Load();
    FitFont();
    Text1->setFocus();
}

void dlgCongrat::Load() {
    Label1->setText(CongratText(rang_));
    const QString unknown = QString::fromUtf8(
        modSettings::kUnknownName.data(), static_cast<qsizetype>(modSettings::kUnknownName.size()));
    Text1->setText(unknown);
    Text1->setSelection(0, static_cast<int>(unknown.size()));  // typing replaces the default
}

void dlgCongrat::Unload() {
    settings_.Records.at(static_cast<size_t>(rang_)).Name = Text1->text().toStdString();
}

void dlgCongrat::done(int result) {
    Unload();
    QDialog::done(result);
}

void dlgCongrat::keyPressEvent(QKeyEvent* event) {
    // No cancel button: Esc does nothing here. The close box still closes through reject().
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowCongrat(modSettings::Settings& settings, int16_t rang, QWidget* owner) {
    if (!IsPresetRank(rang)) {
        return;
    }
    dlgCongrat dialog(settings, rang, owner);
    dialog.exec();
}

}  // namespace dialogs
