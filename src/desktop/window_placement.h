// SPDX-License-Identifier: GPL-3.0-or-later
// Placing a top-level window, frame included, for the main window and every dialog.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

namespace desktop {

// Where the framed window goes on one axis: `centred` when the window fits the screen
// along it; otherwise the start of the available area, so that the title bar and the
// menu stay within reach.
int KeepReachable(int centred, int size, int screenSize, int availableStart);

// The frame's top-left corner for a window whose frame is `frame` large, from where
// centring put it: unchanged where the window fits the screen, else on the start of the
// screen's available area.
QPoint Reachable(QPoint centred, QSize frame, const QRect& screen, const QRect& available);

// Keeps a window where `place` says, once the window manager's frame is known too. The
// frame arrives only after the window is shown, so the window is placed whenever it is
// shown and once more when the frame becomes known. `place` gets the frame's size and gives
// its top-left corner.
class CentreWhenFramed final : public QObject {
public:
    using Place = std::function<QPoint(QSize frame)>;
    CentreWhenFramed(QWidget& window, Place place);

    // Places the window now, with the frame if it is known already.
    void Centre();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    Place place_;
    bool framed_ = false;
};

}  // namespace desktop
