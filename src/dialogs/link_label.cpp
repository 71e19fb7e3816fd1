// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/link_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>

namespace dialogs {

namespace {

// Turns a QLabel into a link that reports and does not act: mouse, keyboard and screen reader
// input end in signals, and whoever is connected decides what follows. A left press and its
// release are tied together by pressed_. LinkAccessible emits Followed on the label's behalf and
// reaches Qt through a factory that the first LinkLabel installs. No event handler changes the
// look; that is left to callers of SetLit.
const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);

class LinkAccessible final : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return static_cast<const LinkLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            emit static_cast<LinkLabel*>(widget())->Followed();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

QAccessibleInterface* LinkFactory(const QString& className, QObject* object) {
    // Qt asks the factory about objects of other classes too; the null result leaves those to the
    // other factories.
    if (className == QLatin1String(LinkLabel::staticMetaObject.className()) && object &&
        object->isWidgetType()) {
        return new LinkAccessible(static_cast<LinkLabel*>(object));
    }
    return nullptr;
}

}  // namespace

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // A local static is initialised once, so the factory is installed once however many links are
    // built.
    static const bool installed = [] {
        QAccessible::installFactory(LinkFactory);
        return true;
    }();
    (void)installed;
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, Qt sends move events only while a button is held, and passing over the
    // link would not emit Hovered.
    setMouseTracking(true);
}

void LinkLabel::SetLit(bool lit) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, lit ? kBlue : kNavy);
    setPalette(colours);
    QFont underlined = font();
    underlined.setUnderline(lit);
    setFont(underlined);
}

// The pointer's events stay with the link: the box's own surface puts the links out.
void LinkLabel::mouseMoveEvent(QMouseEvent* event) {
    emit Hovered();
    event->accept();
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
    }
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The widget that took the press also gets the release, even off its area, so the position
        // is tested: dragging away cancels the click.
        const bool click = pressed_ && rect().contains(event->position().toPoint());
        pressed_ = false;
        if (click) {
            emit Followed();
        }
    }
    event->accept();
}

// The first half of a double click has followed the link already.
void LinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends press, release, double click, release. With the flag down, the last release emits
    // nothing.
    pressed_ = false;
    event->accept();
}

// Space follows the link; Enter is left to the box, whose default button is OK.
void LinkLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        emit Followed();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    emit FocusTaken();
}

void LinkLabel::focusOutEvent(QFocusEvent* event) {
    QLabel::focusOutEvent(event);
    emit FocusLost();
}

}  // namespace dialogs
