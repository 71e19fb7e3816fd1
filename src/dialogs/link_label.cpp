// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/link_label.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace dialogs {

namespace {

// Presents a LinkLabel to assistive tools as a link. The label's constructor registers the
// factory, Qt calls that factory when it needs an interface for an object, and a press comes back
// as the label's own signal.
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
        // The base class's actions stay available after the press.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            emit static_cast<LinkLabel*>(widget())->Pressed();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

QAccessibleInterface* LinkFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(LinkLabel::staticMetaObject.className()) && object &&
        object->isWidgetType()) {
        return new LinkAccessible(static_cast<LinkLabel*>(object));
    }
    // Null declines the object, leaving Qt to try other factories or its default.
    return nullptr;
}

}  // namespace

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // A local static is initialized once, so later labels do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(LinkFactory);
        return true;
    }();
    (void)installed;
    setFocusPolicy(Qt::TabFocus);
}

}  // namespace dialogs
