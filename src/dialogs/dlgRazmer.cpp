#include "dialogs/dlgRazmer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <limits>

#include "dialogs/dialog_frame.h"

namespace dialogs {

namespace {

// The boxes take text of any length while typing; it is only read on OK.
constexpr int kNoLengthLimit = std::numeric_limits<int>::max();

QLineEdit* NumberBox(QWidget* parent, const char* name, int top) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(TwipsRect(1440, top, 1215, 285));
    box->setMaxLength(kNoLengthLimit);
    return box;
}

QLabel* BoxLabel(QWidget* parent, const char* name, const QString& caption, int top, int width,
                 QLineEdit* buddy) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(TwipsRect(240, top, width, 255));
    label->setBuddy(buddy);  // the access key focuses the box after the label
    return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, int top) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(TwipsRect(2880, top, 1095, 375));
    // Enter clicks OK wherever the focus is, a focused "Отмена" included.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

void dlgRazmer::FitFont() {
    // Step the font down until every caption fits its box.
    auto fits = [&](const QFontMetrics& metrics) {
        for (const QLabel* label : {Label1, Label2, Label3}) {
            if (metrics.horizontalAdvance(QString(label->text()).remove(u'&')) > label->width()) {
                return false;
            }
        }
        for (const QPushButton* button : {cmdOk, cmdCancel}) {
            if (!CaptionFits(metrics, *button)) {
                return false;
            }
        }
        return true;
    };
    ShrinkFontToFit(*this, fits);
}

dlgRazmer::dlgRazmer(modSettings::GameParams& params, QWidget* owner)
    : QDialog(owner), params_(params) {
    setObjectName(QStringLiteral("dlgRazmer"));
    SetUpDialog(*this, QStringLiteral("Размер игрового поля"), 4110, 1755);

    Text1 = NumberBox(this, "Text1", 240);
    Label1 = BoxLabel(this, "Label1", QStringLiteral("&Высота:"), 240, 735, Text1);
    Text2 = NumberBox(this, "Text2", 720);
    Label2 = BoxLabel(this, "Label2", QStringLiteral("&Ширина:"), 720, 735, Text2);
    Text3 = NumberBox(this, "Text3", 1200);
    Label3 = BoxLabel(this, "Label3", QStringLiteral("&Число мин:"), 1200, 975, Text3);
    cmdOk = Button(this, "cmdOk", QStringLiteral("OK"), 240);
    cmdOk->setDefault(true);
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("Отмена"), 720);

    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, cmdOk);
    setTabOrder(cmdOk, cmdCancel);

    connect(cmdOk, &QPushButton::clicked, this, &dlgRazmer::cmdOk_Click);
    // Esc and the close box end in reject() as well: nothing is written.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    FitFont();
    Load();
    Text1->setFocus();
}

void dlgRazmer::Load() {
    Text1->setText(QString::number(params_.SizeY));
    Text2->setText(QString::number(params_.SizeX));
    Text3->setText(QString::number(params_.KolMines));
}

void dlgRazmer::cmdOk_Click() {
    // Read wide so that a number beyond 16 bits ("40000") is moved to the bound like any
    // other; the sizes are clamped before the mine limit is taken from them.
    int32_t sizeY = modSettings::ReadNumber(Text1->text().toStdString());
    int32_t sizeX = modSettings::ReadNumber(Text2->text().toStdString());
    int32_t mines = modSettings::ReadNumber(Text3->text().toStdString());
    sizeX = std::clamp(sizeX, modSettings::kMinSizeX, modSettings::kMaxSizeX);
    sizeY = std::clamp(sizeY, modSettings::kMinSizeY, modSettings::kMaxSizeY);
    mines = std::max(mines, modSettings::kMinMines);
    mines = std::min(mines, modSettings::MaxMines(sizeX, sizeY));
    params_.SizeY = static_cast<int16_t>(sizeY);
    params_.SizeX = static_cast<int16_t>(sizeX);
    params_.KolMines = static_cast<int16_t>(mines);
    accept();
}

void ShowRazmer(modSettings::GameParams& params, QWidget* owner) {
    dlgRazmer dialog(params, owner);
    dialog.exec();
}

}  // namespace dialogs
