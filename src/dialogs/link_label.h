// SPDX-License-Identifier: GPL-3.0-or-later
// A label that stands for an address. To a screen reader it is a link named by its text,
// with a press action; it takes the focus from Tab only, so the mouse meets a plain label.
#pragma once

#include <QLabel>

namespace dialogs {

class LinkLabel final : public QLabel {
    Q_OBJECT

public:
    LinkLabel(const QString& text, QWidget* parent);

signals:
    // A screen reader's press action.
    void Pressed();
};

}  // namespace dialogs
