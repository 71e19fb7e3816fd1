// SPDX-License-Identifier: GPL-3.0-or-later
// The client area below the menu bar: shows the window's persistent image, repainting
// the pixels it reports changed, and turns Qt's mouse events into button codes and
// positions in twips.
#pragma once

#include <QWidget>

#include "game/canvas.h"

namespace game {

// Button codes: the one button that changed for a press or release; for a move, the
// held buttons together (Left | Right is 3).
enum class Button : int16_t { None = 0, Left = 1, Right = 2, Middle = 4 };
constexpr Button operator|(Button a, Button b) {
    return static_cast<Button>(static_cast<int16_t>(a) | static_cast<int16_t>(b));
}

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void MouseDown(Button button, float x, float y) = 0;
    virtual void MouseMove(Button held, float x, float y) = 0;
    virtual void MouseUp(Button button, float x, float y) = 0;
};

class ClientArea final : public QWidget {
public:
    ClientArea(Canvas& canvas, PointerHandler& handler, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const Canvas& canvas_;
    PointerHandler& handler_;
};

}  // namespace game
