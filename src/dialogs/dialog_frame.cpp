#include "dialogs/dialog_frame.h"

#include <QDialog>
#include <QFont>

#include "game/twips.h"

namespace dialogs {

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
}

}  // namespace dialogs
