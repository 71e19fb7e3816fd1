// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse events sent straight to a widget, as Qt's platform layer delivers them: QTest's
// own mouse functions keep one held button at most, and the game's gestures hold two.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>

namespace mouse {

// `button` is the one that changed (Qt::NoButton for a move), `held` the buttons down
// once the event has happened; `at` is in the widget's pixels.
inline void Send(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button,
                 Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

}  // namespace mouse
