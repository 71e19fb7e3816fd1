#include "dialogs/dialog_frame.h"

#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>

#include "game/twips.h"

namespace dialogs {

namespace {

// Keeps a dialog centred over its owner as the player sees both, frames included. The
// window manager adds the dialog's frame only after it is shown, so centre once at the
// show and again when the frame becomes known.
class CentreOverOwner final : public QObject {
public:
    explicit CentreOverOwner(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
                Centre();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowActivate:
                if (!framed_ && dialog_.isVisible() &&
                    dialog_.frameGeometry().size() != dialog_.geometry().size()) {
                    framed_ = true;
                    Centre();
                }
                break;
            default:
                break;
        }
        return false;
    }

private:
    void Centre() {
        const QWidget* owner = dialog_.parentWidget();
        if (!owner || !owner->isVisible()) {
            return;
        }
        const QRect over = owner->window()->frameGeometry();
        const QSize frame =
            dialog_.size() + (dialog_.frameGeometry().size() - dialog_.geometry().size());
        dialog_.move(over.x() + (over.width() - frame.width()) / 2,
                     over.y() + (over.height() - frame.height()) / 2);
    }

    QDialog& dialog_;
    bool framed_ = false;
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
    new CentreOverOwner(dialog);
}

void ShrinkFontToFit(QWidget& dialog, const std::function<bool(const QFontMetrics&)>& fits) {
    // Below this the texts would be too small to read; they are clipped instead.
    constexpr qreal kSmallestPointSize = 6.0;
    QFont smaller = dialog.font();
    while (!fits(QFontMetrics(smaller)) && smaller.pointSizeF() > kSmallestPointSize) {
        smaller.setPointSizeF(smaller.pointSizeF() - 0.5);
    }
    dialog.setFont(smaller);
}

bool CaptionFits(const QFontMetrics& metrics, const QPushButton& button) {
    const int margins = 2 * button.style()->pixelMetric(QStyle::PM_ButtonMargin);
    return metrics.horizontalAdvance(button.text()) + margins <= button.width();
}

}  // namespace dialogs
