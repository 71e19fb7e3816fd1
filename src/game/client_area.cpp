// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/client_area.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <optional>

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

std::optional<FieldKey> KeyOf(const QKeyEvent& event) {
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    switch (event.key()) {
        case Qt::Key_Left:
            return FieldKey::Left;
        case Qt::Key_Right:
            return FieldKey::Right;
        case Qt::Key_Up:
            return FieldKey::Up;
        case Qt::Key_Down:
            return FieldKey::Down;
        case Qt::Key_Home:
            return control ? FieldKey::FirstCell : FieldKey::RowStart;
        case Qt::Key_End:
            return control ? FieldKey::LastCell : FieldKey::RowEnd;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return FieldKey::Open;
        case Qt::Key_Menu:
            return FieldKey::Mark;
        case Qt::Key_F10:
            if (event.modifiers().testFlag(Qt::ShiftModifier)) {
                return FieldKey::Mark;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// The cursor's frame: black, white and black rings from the cell's edge in, so that it
// stands out on the light and dark edges of closed cells, on opened ones and on the red of
// a mine; the tiles' pictures start inside it (a flag's tip alone reaches it).
constexpr QRgb kFrameOuter = qRgb(0, 0, 0);
constexpr QRgb kFrameInner = qRgb(255, 255, 255);

void Ring(QPainter& painter, const QRect& box, int width, QRgb colour) {
    const QColor c = QColor::fromRgb(colour);
    painter.fillRect(QRect(box.left(), box.top(), box.width(), width), c);
    painter.fillRect(QRect(box.left(), box.bottom() - width + 1, box.width(), width), c);
    painter.fillRect(QRect(box.left(), box.top(), width, box.height()), c);
    painter.fillRect(QRect(box.right() - width + 1, box.top(), width, box.height()), c);
}

}  // namespace

ClientArea::ClientArea(Canvas& canvas, PointerHandler& handler, KeyHandler& keys, QWidget* parent)
    : QWidget(parent), canvas_(canvas), handler_(handler), keys_(keys) {
    // Every pixel is painted from the image; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The field takes the keys; moves without a button tell that the pointer is back.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    canvas.SetChangedHandler([this](const QRegion& pixels) { update(pixels); });
}

// The frame in device pixels, `ratio` to a pixel of the image, so that each of its rings is
// a whole block at every whole ratio.
void ClientArea::PaintFrame(QPainter& painter, int ratio) const {
    const std::optional<QRect>& frame = canvas_.Frame();
    if (!frame) {
        return;
    }
    const QRect box(frame->topLeft() * ratio, frame->size() * ratio);
    painter.setClipping(false);
    Ring(painter, box, ratio, kFrameOuter);
    Ring(painter, box.adjusted(ratio, ratio, -ratio, -ratio), ratio, kFrameInner);
    Ring(painter, box.adjusted(2 * ratio, 2 * ratio, -2 * ratio, -2 * ratio), ratio, kFrameOuter);
}

void ClientArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal dpr = devicePixelRatioF();
    const int ratio = qRound(dpr);
    if (dpr != ratio) {
        // A ratio that is not whole: a copy scaled by nearest neighbour.
        const QRect r = event->rect();
        painter.drawImage(r, canvas_.Image(), r);
        PaintFrame(painter, 1);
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
    PaintFrame(painter, ratio);
}

void ClientArea::mousePressEvent(QMouseEvent* event) {
    if (const Button code = ButtonCode(event->button()); code != Button::None) {
        keys_.PointerButtons(true, true);
        handler_.MouseDown(code, twips::FromPixels(event->position().x()),
                           twips::FromPixels(event->position().y()));
        InputDone();
    }
}

// A quick second click arrives as a double click; to the game it is just a press.
void ClientArea::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void ClientArea::mouseMoveEvent(QMouseEvent* event) {
    keys_.PointerMoved(twips::FromPixels(event->position().x()),
                       twips::FromPixels(event->position().y()));
    handler_.MouseMove(HeldButtons(event->buttons()), twips::FromPixels(event->position().x()),
                       twips::FromPixels(event->position().y()));
}

void ClientArea::mouseReleaseEvent(QMouseEvent* event) {
    if (const Button code = ButtonCode(event->button()); code != Button::None) {
        keys_.PointerButtons(false, event->buttons() != Qt::NoButton);
        handler_.MouseUp(code, twips::FromPixels(event->position().x()),
                         twips::FromPixels(event->position().y()));
        InputDone();
    }
}

}  // namespace game

namespace game {

// Keys the field does not take go on to the window: Alt opens the menu, F2 is the menu's.
void ClientArea::keyPressEvent(QKeyEvent* event) {
    const std::optional<FieldKey> key = KeyOf(*event);
    // While a dialog is open the field takes no key, whatever delivers one.
    if (!key || QApplication::activeModalWidget() != nullptr) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    keys_.KeyDown(*key, event->isAutoRepeat());
    InputDone();
}

void ClientArea::keyReleaseEvent(QKeyEvent* event) {
    const std::optional<FieldKey> key = KeyOf(*event);
    if (!key || QApplication::activeModalWidget() != nullptr) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // A held key repeats as releases and presses; only the last release counts.
    if (!event->isAutoRepeat()) {
        keys_.KeyUp(*key);
        InputDone();
    }
}

void ClientArea::InputDone() {
    if (inputDone_) {
        inputDone_();
    }
}

void ClientArea::focusOutEvent(QFocusEvent* event) {
    keys_.FocusLost();
    QWidget::focusOutEvent(event);
}

// The Menu key marks the cell (keyPressEvent); the context menu Qt makes of it is no more.
void ClientArea::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

// Tab has nowhere else to go in the main window: the field keeps the focus.
bool ClientArea::focusNextPrevChild(bool) {
    return false;
}

}  // namespace game
