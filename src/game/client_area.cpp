// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/client_area.h"

#include <QMouseEvent>
#include <QPainter>

#include "desktop/twips.h"

namespace game {

namespace {

Button ButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return Button::Left;
        case Qt::RightButton:
            return Button::Right;
        case Qt::MiddleButton:
            return Button::Middle;
        default:
            return Button::None;
    }
}

Button HeldButtons(Qt::MouseButtons buttons) {
    Button held = Button::None;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (buttons & b) {
            held = held | ButtonCode(b);
        }
    }
    return held;
}

}  // namespace

ClientArea::ClientArea(Canvas& canvas, PointerHandler& handler, QWidget* parent)
    : QWidget(parent), canvas_(canvas), handler_(handler) {
    // Every pixel is painted from the image; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    canvas.SetChangedHandler([this](const QRegion& pixels) { update(pixels); });
}

void ClientArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal dpr = devicePixelRatioF();
    const int ratio = qRound(dpr);
    if (dpr != ratio) {
        // A ratio that is not whole: a copy scaled by nearest neighbour.
        const QRect r = event->rect();
        painter.drawImage(r, canvas_.Image(), r);
        return;
    }
    // At a whole ratio the canvas keeps the image in device pixels, each image pixel a sharp
    // block: with the painter's scaling undone, a repaint is a plain copy. One rectangle of
    // the region at a time, each clipped to itself, so that Qt copies whole rows; under a
    // clip of many rectangles it would go span by span and hand the spans to its threads.
    painter.scale(1.0 / ratio, 1.0 / ratio);
    const QImage& shown = canvas_.ScreenImage(ratio);
    for (const QRect& r : event->region()) {
        const QRect pixels(r.topLeft() * ratio, r.size() * ratio);
        painter.setClipRect(pixels);
        painter.drawImage(pixels.topLeft(), shown, pixels);
    }
}

void ClientArea::mousePressEvent(QMouseEvent* event) {
    if (const Button code = ButtonCode(event->button()); code != Button::None) {
        handler_.MouseDown(code, twips::FromPixels(event->position().x()),
                           twips::FromPixels(event->position().y()));
    }
}

// A quick second click arrives as a double click; to the game it is just a press.
void ClientArea::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void ClientArea::mouseMoveEvent(QMouseEvent* event) {
    handler_.MouseMove(HeldButtons(event->buttons()), twips::FromPixels(event->position().x()),
                       twips::FromPixels(event->position().y()));
}

void ClientArea::mouseReleaseEvent(QMouseEvent* event) {
    if (const Button code = ButtonCode(event->button()); code != Button::None) {
        handler_.MouseUp(code, twips::FromPixels(event->position().x()),
                         twips::FromPixels(event->position().y()));
    }
}

}  // namespace game
