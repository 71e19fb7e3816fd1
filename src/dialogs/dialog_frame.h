// SPDX-License-Identifier: GPL-3.0-or-later
// What every dialog of the game shares: controls placed in twips, a fixed frame with
// only a close box centred over its owner, the small sans font the layouts were made
// for, stepped down until every text fits its box, and the rules for Enter and Esc.
#pragma once

#include <QRect>
#include <QString>
#include <utility>
#include <vector>

class QDialog;
class QFontMetrics;
class QPushButton;
class QWidget;

namespace dialogs {

QRect TwipsRect(int left, int top, int width, int height);

// Every control of a dialog is made the same way: constructed on the dialog (or a frame
// of it) with the arguments before the parent, named, and placed at its box, a TwipsRect.
template <class Control, class... Arguments>
Control* Place(QWidget* parent, const QString& name, const QRect& box, Arguments&&... arguments) {
    auto* control = new Control(std::forward<Arguments>(arguments)..., parent);
    control->setObjectName(name);
    control->setGeometry(box);
    return control;
}

// Caption, fixed client size in twips, close box only, 8-point sans font, centred over
// the owner once shown and again once framed.
void SetUpDialog(QDialog& dialog, const QString& caption, int clientWidthTwips,
                 int clientHeightTwips);

// Enter anywhere clicks `ok`, whatever button has the focus. Esc clicks `cancel`; with
// no cancel button Esc does nothing (the close box still closes).
void SetKeys(QDialog& dialog, QPushButton& ok, QPushButton* cancel);

// A text that must fit a control of the dialog in the dialog's font: a label's (wrapped
// if the label wraps, without its access-key mark), a button's caption with the style's
// margins, a group box's title. `text` stands in for what the control will show, when
// that is not yet set; empty means the control's own text.
struct Boxed {
    const QWidget* control;
    QString text = {};
};
bool Fits(const QFontMetrics& metrics, const Boxed& boxed);

// "Sans Serif" is DejaVu Sans on a fresh Debian, wider than the font the boxes were laid
// out for, and a screen of 120 dpi makes every point larger still: steps the dialog's
// font down from its 8 points, half a point at a time and no lower than 8 pixels, until
// every one of the texts fits.
void FitFont(QDialog& dialog, const std::vector<Boxed>& texts);

}  // namespace dialogs
