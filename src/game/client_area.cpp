#include "game/client_area.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "game/twips.h"

namespace game {

namespace {

int16_t ButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return kLeftButton;
        case Qt::RightButton:
            return kRightButton;
        case Qt::MiddleButton:
            return kMiddleButton;
        default:
            return 0;
    }
}

int16_t HeldButtons(Qt::MouseButtons buttons) {
    int16_t sum = 0;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (buttons & b) {
            sum = static_cast<int16_t>(sum + ButtonCode(b));
        }
    }
    return sum;
}

}  // namespace

ClientArea::ClientArea(const Canvas& canvas, PointerHandler& handler, QWidget* parent)
    : QWidget(parent), canvas_(canvas), handler_(handler) {
    // Every pixel is painted from the image; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientArea::paintEvent(QPaintEvent* event) {
    // A plain copy; on a high-density screen each image pixel becomes a sharp block.
    QPainter painter(this);
    const QRect r = event->rect();
    painter.drawImage(r, canvas_.Image(), r);
    // For the start-up benchmark: end the process once the first frame is painted.
    static const bool quitAfterFirstPaint =
        qEnvironmentVariableIsSet("MINEVKA_QUIT_AFTER_FIRST_PAINT");
    if (quitAfterFirstPaint) {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
}

void ClientArea::mousePressEvent(QMouseEvent* event) {
    if (const int16_t code = ButtonCode(event->button())) {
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
    if (const int16_t code = ButtonCode(event->button())) {
        handler_.MouseUp(code, twips::FromPixels(event->position().x()),
                         twips::FromPixels(event->position().y()));
    }
}

}  // namespace game
