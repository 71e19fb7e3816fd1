// SPDX-License-Identifier: GPL-3.0-or-later
// A label that stands for an address: it reports the pointer over it, the focus coming and
// going, and being followed (a left click on it, Space with the focus, a screen reader's
// press); it looks lit or plain as it is told, since which link is lit is the box's to
// decide. It takes the focus from Tab only, so the mouse meets a plain label. To a screen
// reader it is a link named by its text, with a press action.
#pragma once

#include <QLabel>

namespace dialogs {

class LinkLabel final : public QLabel {
    Q_OBJECT

public:
    LinkLabel(const QString& text, QWidget* parent);

    // Lit: blue and underlined; plain: navy.
    void SetLit(bool lit);

signals:
    // The pointer moved over the link, with or without a button held.
    void Hovered();
    void FocusTaken();
    void FocusLost();
    // A left press and release both on the link, Space with the focus, or a screen
    // reader's press action.
    void Followed();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // A left press began on the link, so that a release on it is a click.
    bool pressed_ = false;
};

}  // namespace dialogs
