// What every dialog of the game shares: controls placed in twips, a fixed frame with
// only a close box, and the small sans font the layouts were made for.
#pragma once

#include <QRect>
#include <QString>
#include <functional>

class QDialog;
class QFontMetrics;
class QPushButton;
class QWidget;

namespace dialogs {

QRect TwipsRect(int left, int top, int width, int height);

// Caption, fixed client size in twips, close box only, 8-point sans font.
void SetUpDialog(QDialog& dialog, const QString& caption, int clientWidthTwips,
                 int clientHeightTwips);

// "Sans Serif" is DejaVu Sans on a fresh Debian, wider than the font the boxes were laid out
// for: steps the dialog's font down from its 8 points, half a point at a time and no lower
// than 6, until fits() holds.
void ShrinkFontToFit(QWidget& dialog, const std::function<bool(const QFontMetrics&)>& fits);

// Whether a button's caption fits inside it, with the style's margins.
bool CaptionFits(const QFontMetrics& metrics, const QPushButton& button);

}  // namespace dialogs
