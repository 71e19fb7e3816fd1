// SPDX-License-Identifier: GPL-3.0-or-later
// Drives modal dialogs from inside their own event loop, the way a player would: each step
// gets the next dialog that becomes the active modal window and acts on it with real key
// and mouse events.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace dialogs_test {

class ModalScript {
public:
    using Step = std::function<void(QDialog&)>;

    // Starts watching at once; call before the code that shows the dialogs.
    explicit ModalScript(std::vector<Step> steps);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Dialogs that opened and were handed to a step so far.
    int DialogsSeen() const { return seen_; }

private:
    void Poll();

    std::vector<Step> steps_;
    size_t next_ = 0;
    int seen_ = 0;
    int pollsOnSameDialog_ = 0;
    QPointer<QWidget> last_;
    QTimer timer_;
};

// Key presses as a keyboard sends them, to the focus widget of the active window.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Alt and a letter (a Cyrillic access key as well).
void PressAlt(QChar letter);
// Types text character by character, Cyrillic included.
void Type(const QString& text);
// Ctrl+A then Delete: empties the focused box.
void ClearFocusedBox();
// A left click in the middle of the widget.
void Click(QWidget* widget);
// What the window manager's close box does: a close request to the window.
void PressCloseBox(QWidget& window);

}  // namespace dialogs_test
