// The client area below the menu bar: shows the window's persistent image and turns
// Qt's mouse events into button codes and positions in twips.
#pragma once

#include <QWidget>

#include "game/canvas.h"

namespace game {

// Button codes: the one button that changed for a press or release, the sum of the
// held buttons for a move.
inline constexpr int16_t kLeftButton = 1;
inline constexpr int16_t kRightButton = 2;
inline constexpr int16_t kMiddleButton = 4;

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void MouseDown(int16_t button, float x, float y) = 0;
    virtual void MouseMove(int16_t buttons, float x, float y) = 0;
    virtual void MouseUp(int16_t button, float x, float y) = 0;
};

class ClientArea final : public QWidget {
public:
    ClientArea(const Canvas& canvas, PointerHandler& handler, QWidget* parent);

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
