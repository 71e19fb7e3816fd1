// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/window_placement.h"

#include <QEvent>
#include <QWidget>

namespace desktop {

int KeepReachable(int centred, int size, int screenSize, int availableStart) {
    return size <= screenSize ? centred : availableStart;
}

QPoint Reachable(QPoint centred, QSize frame, const QRect& screen, const QRect& available) {
    // The axes are decided apart: a 1000 by 1200 frame on a 1920 by 1080 screen keeps its centred
    // x but takes the available area's y.
    return {KeepReachable(centred.x(), frame.width(), screen.width(), available.x()),
            KeepReachable(centred.y(), frame.height(), screen.height(), available.y())};
}

CentreWhenFramed::CentreWhenFramed(QWidget& window, Place place)
    : QObject(&window), window_(window), place_(std::move(place)) {
    window.installEventFilter(this);
}

void CentreWhenFramed::Centre() {
    // Until a frame is known the difference is zero, so place_ gets the bare window size.
    const QSize frame =
        window_.size() + (window_.frameGeometry().size() - window_.geometry().size());
    // Set before the move, whose own Move event comes back through eventFilter and would otherwise
    // centre again.
    framed_ = window_.frameGeometry().size() != window_.geometry().size();
    window_.move(place_(frame));
}

bool CentreWhenFramed::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
            // show() itself, not the window coming back from being minimized.
            if (!event->spontaneous()) {
                Centre();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            // Once framed_ is set these events no longer place the window, so the user can drag it
            // freely.
            if (!framed_ && window_.isVisible() &&
                window_.frameGeometry().size() != window_.geometry().size()) {
                Centre();
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace desktop
