// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/dialogs/modal_script.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTest>
#include <QWindow>

namespace dialogs_test {

namespace {

// A step that leaves its dialog open this long has failed; the dialog is closed so that
// the test ends instead of hanging.
constexpr int kPollMs = 10;
// 300 polls of 10 ms give a step's dialog about three seconds to close.
constexpr int kMaxPollsOnSameDialog = 300;

// The target is looked up anew for each key, so a key that moves the focus decides where the next
// one goes. With no focus widget, the modal window itself gets the key.
void SendKey(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) {
        target = QApplication::activeModalWidget();
    }
    if (target == nullptr) {
        ADD_FAILURE() << "no window takes the key " << key;
        return;
    }
    QTest::sendKeyEvent(QTest::Click, target, key, text, modifiers);
}

}  // namespace

ModalScript::ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(kPollMs);
}

ModalScript::~ModalScript() {
    timer_.stop();
}

void ModalScript::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // A dialog that is not active yet has no keyboard focus, so its step waits for a later poll.
    if (modal == nullptr || !modal->isActiveWindow()) {
        return;
    }
    // last_ is a QPointer and turns null when its dialog is destroyed, so a new dialog at the same
    // address is not taken for the old one.
    if (modal == last_) {
        if (++pollsOnSameDialog_ > kMaxPollsOnSameDialog) {
            ADD_FAILURE() << "dialog " << modal->objectName().toStdString()
                          << " still open after its step";
            PressCloseBox(*modal);
        }
        return;
    }
    last_ = modal;
    pollsOnSameDialog_ = 0;
    ++seen_;
    auto* dialog = qobject_cast<QDialog*>(modal);
    // A dialog beyond the last step fails the test and is closed, so that the blocked caller can
    // return.
    if (next_ >= steps_.size() || dialog == nullptr) {
        ADD_FAILURE() << "unexpected modal window " << modal->objectName().toStdString();
        PressCloseBox(*modal);
        return;
    }
    steps_[next_++](*dialog);
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    const char ascii = QTest::keyToAscii(key);
    SendKey(key, ascii != 0 ? QString(QLatin1Char(ascii)) : QString(), modifiers);
}

void PressAlt(QChar letter) {
    // The key code is the capital's Unicode value: 'в' goes out as 0x0412 with the text "в".
    SendKey(static_cast<Qt::Key>(letter.toUpper().unicode()), QString(letter.toLower()),
            Qt::AltModifier);
}

void Type(const QString& text) {
    for (QChar c : text) {
        SendKey(static_cast<Qt::Key>(c.toUpper().unicode()), QString(c),
                c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

void ClearFocusedBox() {
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_Delete);
}

void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

void PressCloseBox(QWidget& window) {
    QCloseEvent close;
    // The event goes to the native window rather than through QWidget::close, and needs a window
    // that has been shown.
    QCoreApplication::sendEvent(window.windowHandle(), &close);
}

}  // namespace dialogs_test
