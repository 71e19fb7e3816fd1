// SPDX-License-Identifier: GPL-3.0-or-later
// The client area below the menu bar: shows the window's persistent image, repainting
// the pixels it reports changed, with the keyboard's cursor over it; turns Qt's mouse
// events into button codes and positions in twips, and its key events into the field's
// keys. It holds the keyboard focus of the main window.
#pragma once

#include <QWidget>
#include <functional>
#include <utility>

#include "game/canvas.h"
#include "game/game_state.h"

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

// The field's keys, whatever key or combination gives each.
enum class FieldKey {
    Left,
    Right,
    Up,
    Down,
    RowStart,   // Home
    RowEnd,     // End
    FirstCell,  // Ctrl+Home
    LastCell,   // Ctrl+End
    Open,       // Space or Enter: the left button
    Mark,       // the Menu key or Shift+F10: the right button
};

class KeyHandler {
public:
    virtual ~KeyHandler() = default;
    // `repeat`: the key is held down and the keyboard repeats it.
    virtual void KeyDown(FieldKey key, bool repeat) = 0;
    // The key's last release, not one the keyboard's repeat makes.
    virtual void KeyUp(FieldKey key) = 0;
    // The pointer over the client area, at (x, y) in twips, moved; or pressed or released
    // a button, `held` telling whether any is still down.
    virtual void PointerMoved(float x, float y) = 0;
    virtual void PointerButtons(bool pressed, bool held) = 0;
    // The field lost the keyboard, so no key release will come.
    virtual void FocusLost() = 0;
};

class ClientArea final : public QWidget {
public:
    ClientArea(Canvas& canvas, PointerHandler& handler, KeyHandler& keys, QWidget* parent);
    // Runs after each press, release and key the area has handed on.
    void SetInputDone(std::function<void()> done) { inputDone_ = std::move(done); }
    // What the area shows, for a screen reader: the game's state, and the face's action.
    void Describe(const GameState& state, std::function<void()> newGame) {
        state_ = &state;
        newGame_ = std::move(newGame);
    }
    const GameState* State() const { return state_; }
    void NewGame() const {
        if (newGame_) {
            newGame_();
        }
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void PaintFrame(QPainter& painter, int ratio) const;
    void InputDone();

    const Canvas& canvas_;
    PointerHandler& handler_;
    KeyHandler& keys_;
    std::function<void()> inputDone_;
    const GameState* state_ = nullptr;
    std::function<void()> newGame_;
};

}  // namespace game
