// What every dialog of the game shares: controls placed in twips, a fixed frame with
// only a close box, and the small sans font the layouts were made for.
#pragma once

#include <QRect>
#include <QString>

class QDialog;
class QWidget;

namespace dialogs {

QRect TwipsRect(int left, int top, int width, int height);

// Caption, fixed client size in twips, close box only, 8-point sans font.
void SetUpDialog(QDialog& dialog, const QString& caption, int clientWidthTwips,
                 int clientHeightTwips);

}  // namespace dialogs
