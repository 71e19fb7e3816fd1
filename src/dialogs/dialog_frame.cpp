// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/dialog_frame.h"

#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "desktop/twips.h"
#include "desktop/window_placement.h"

namespace dialogs {

namespace {

// Where a box of `size` goes along one axis of the area from `start` over `length`: where
// it was put if it fits there, else moved the least to fit; a box larger than the area
// starts with it, so that its title bar stays within reach.
int Inside(int at, int size, int start, int length) {
    if (size >= length) {
        return start;
    }
    return std::clamp(at, start, start + length - size);
}

// Centred over the owner as the player sees both, frames included, and kept on the
// screen's available area, moved the least. Until the window manager has framed the dialog
// its frame is taken to be the owner's, the same decorations: the first place is then the
// last, and the dialog opens at the same place however soon the frame becomes known.
QPoint OverOwner(const QDialog& dialog, QSize frame) {
    const QWidget* owner = dialog.parentWidget();
    if (!owner || !owner->isVisible()) {
        return dialog.pos();
    }
    const QWidget& main = *owner->window();
    if (frame == dialog.size()) {
        frame += main.frameGeometry().size() - main.geometry().size();
    }
    const QRect over = main.frameGeometry();
    const QPoint centred(over.x() + (over.width() - frame.width()) / 2,
                         over.y() + (over.height() - frame.height()) / 2);
    const QScreen* screen = owner->screen();
    if (!screen) {
        return centred;
    }
    const QRect area = screen->availableGeometry();
    return {Inside(centred.x(), frame.width(), area.x(), area.width()),
            Inside(centred.y(), frame.height(), area.y(), area.height())};
}

// Esc reaches the dialog when no control took it; with no cancel button it stops there.
class IgnoreEsc final : public QObject {
public:
    explicit IgnoreEsc(QDialog& dialog) : QObject(&dialog) { dialog.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel);
    }
};

}  // namespace

QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(twips::ToPixels(left), twips::ToPixels(top), twips::ToPixels(width),
                 twips::ToPixels(height));
}

void SetUpDialog(QDialog& dialog, const QString& caption, int clientWidthTwips,
                 int clientHeightTwips) {
    dialog.setWindowTitle(caption);
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setFixedSize(twips::ToPixels(clientWidthTwips), twips::ToPixels(clientHeightTwips));
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSize(8);
    dialog.setFont(font);
    new desktop::CentreWhenFramed(dialog,
                                  [&dialog](QSize frame) { return OverOwner(dialog, frame); });
}

void SetKeys(QDialog& dialog, QPushButton& ok, QPushButton* cancel) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
    }
    ok.setDefault(true);
    if (cancel) {
        // QDialog answers Esc with reject(), which is what the cancel button does.
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    } else {
        new IgnoreEsc(dialog);
    }
}

bool Fits(const QFontMetrics& metrics, const Boxed& boxed) {
    const QWidget& control = *boxed.control;
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        const QString text = boxed.text.isEmpty() ? button->text() : boxed.text;
        const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin);
        return metrics.horizontalAdvance(text) + margins <= button->width() &&
               metrics.height() <= button->height();
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(&control)) {
        const QString text = boxed.text.isEmpty() ? frame->title() : boxed.text;
        return metrics.horizontalAdvance(text) <= frame->width();
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        QString text = boxed.text.isEmpty() ? label->text() : boxed.text;
        if (label->buddy()) {
            text.remove(u'&');
        }
        const int flags = Qt::AlignLeft | Qt::AlignTop | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, label->width(), QWIDGETSIZE_MAX), flags, text);
        return needed.width() <= label->width() && needed.height() <= label->height();
    }
    return true;
}

void FitFont(QDialog& dialog, const std::vector<Boxed>& texts) {
    // Below 8 pixels (6 points at 96 dpi) the texts would be too small to read; they are
    // clipped instead. The limit is in pixels: at 120 dpi a point takes more of them.
    constexpr qreal kSmallestPixelSize = 8.0;
    auto allFit = [&](const QFontMetrics& metrics) {
        for (const Boxed& boxed : texts) {
            if (!Fits(metrics, boxed)) {
                return false;
            }
        }
        return true;
    };
    QFont smaller = dialog.font();
    const qreal smallestPointSize = kSmallestPixelSize * 72.0 / QFontMetricsF(smaller).fontDpi();
    while (!allFit(QFontMetrics(smaller)) && smaller.pointSizeF() - 0.5 >= smallestPointSize) {
        smaller.setPointSizeF(smaller.pointSizeF() - 0.5);
    }
    dialog.setFont(smaller);
}

}  // namespace dialogs
