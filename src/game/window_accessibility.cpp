// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/window_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <array>

#include "desktop/twips.h"
#include "game/client_area.h"
#include "game/frmGame.h"
#include "game/layout.h"

namespace game {

namespace {

// Gives assistive tools a small tree under the client area: one area node with a leaf for the
// face, each counter and the field. Qt asks the factory for a node when it meets a client area,
// and the node creates its leaves and registers them. The leaves hold no copies of names or
// places; they reach the game window through the client widget and work out each answer from its
// present field, picture and layout. The leaves live as long as their area node, which deletes
// them.
enum class Part { Face, Mines, Clock, Field };
// The order here is the child index a screen reader sees. A new part needs an entry here and a
// case in text, rect and role.
constexpr std::array<Part, 4> kParts = {Part::Face, Part::Mines, Part::Clock, Part::Field};

// The area's accessible parts, each found by the window's state when asked, never kept.
class PartAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PartAccessible(QAccessibleInterface& area, ClientArea* client, Part part)
        : area_(area), client_(client), part_(part) {}

    bool isValid() const override { return !client_.isNull() && Window() != nullptr; }
    // No QObject stands behind a part, so Qt cannot drop it when some object dies; the area's
    // destructor has to.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return area_.window(); }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return &area_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override {
        const frmGame* window = Window();
        if (kind != QAccessible::Name || window == nullptr) {
            return {};
        }
        const field::Minefield& field = window->Field();
        switch (part_) {
            case Part::Face:
                return QStringLiteral("Новая игра");
            case Part::Mines:
                return QStringLiteral("Осталось мин: %1")
                    .arg(window->Picture().CounterValue(field::CounterIndex::Mines));
            case Part::Clock:
                return QStringLiteral("Прошло секунд: %1")
                    .arg(window->Picture().CounterValue(field::CounterIndex::Clock));
            case Part::Field:
                // Each arg fills the lowest marker left, so the order is columns, rows, mines: 30,
                // 16 and 99 read as a field 30 × 16 with 99 mines.
                return QStringLiteral("Игровое поле %1 × %2, мин: %3")
                    .arg(field.SizeX())
                    .arg(field.SizeY())
                    .arg(field.KolMines());
        }
        return {};
    }

    QRect rect() const override {
        const frmGame* window = Window();
        if (window == nullptr) {
            return {};
        }
        const int columns = window->Field().SizeX();
        const int rows = window->Field().SizeY();
        // Worked out in twips from the constants the picture is drawn with, then turned into
        // pixels. An 8 × 8 field at 180, 825 becomes 128 pixels square at 12, 55.
        QRect twipsBox;
        switch (part_) {
            case Part::Face:
                twipsBox = QRect(layout::FaceX(columns), layout::kFaceY,
                                 layout::kFaceSize + twips::kPerPixel,
                                 layout::kFaceSize + twips::kPerPixel);
                break;
            case Part::Mines:
                twipsBox = QRect(layout::kMinesFrameLeft, layout::kCounterFrameTop,
                                 layout::kCounterFrameWidth, layout::kCounterFrameHeight);
                break;
            case Part::Clock:
                twipsBox = QRect(layout::ClockFrameLeft(columns), layout::kCounterFrameTop,
                                 layout::kCounterFrameWidth, layout::kCounterFrameHeight);
                break;
            case Part::Field:
                twipsBox = QRect(layout::kFieldLeft, layout::kFieldTop, layout::FieldWidth(columns),
                                 layout::FieldHeight(rows));
                break;
        }
        const QPoint topLeft(twips::ToPixels(twipsBox.x()), twips::ToPixels(twipsBox.y()));
        // Qt expects screen coordinates here. The widget is still there, since Window() gave a
        // window above.
        return QRect(client_->mapToGlobal(topLeft),
                     QSize(twips::ToPixels(twipsBox.width()), twips::ToPixels(twipsBox.height())));
    }

    QAccessible::Role role() const override {
        switch (part_) {
            case Part::Face:
                return QAccessible::Button;
            case Part::Mines:
            case Part::Clock:
                return QAccessible::StaticText;
            case Part::Field:
                return QAccessible::Canvas;
        }
        return QAccessible::NoRole;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = client_.isNull() || !client_->isVisible();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Qt casts the returned pointer straight back to the action interface, so it must point at
        // that base, not at the start of the object. Parts other than the face give null and so
        // offer no action.
        return type == QAccessible::ActionInterface && part_ == Part::Face
                   ? static_cast<QAccessibleActionInterface*>(this)
                   : nullptr;
    }

    // The face's one action: what a click on it does.
    QStringList actionNames() const override { return {pressAction()}; }
    // The part is not checked here, because only the face hands out this interface. An unknown
    // action name does nothing.
    void doAction(const QString& action) override {
        if (frmGame* window = Window(); window != nullptr && action == pressAction()) {
            window->NewGame();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Null when the client area is gone or its top-level widget is not a frmGame, so every caller
    // tests the result.
    frmGame* Window() const {
        return client_.isNull() ? nullptr : dynamic_cast<frmGame*>(client_->window());
    }

    // A plain reference is enough: the area deletes its parts in its own destructor, so it
    // outlives them.
    QAccessibleInterface& area_;
    // Becomes null by itself when the widget is deleted, as a part may still be asked something
    // after that.
    QPointer<ClientArea> client_;
    Part part_;
};

class AreaAccessible final : public QAccessibleWidget {
public:
    explicit AreaAccessible(ClientArea* client) : QAccessibleWidget(client, QAccessible::Client) {
        for (std::size_t i = 0; i < kParts.size(); ++i) {
            // Registering hands the new object to Qt, which owns it from then on; only its id is
            // kept here.
            parts_[i] = QAccessible::registerAccessibleInterface(
                new PartAccessible(*this, client, kParts[i]));
        }
    }
    ~AreaAccessible() override {
        for (QAccessible::Id id : parts_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    // Counts the parts alone: child widgets that QAccessibleWidget would list are left out.
    int childCount() const override { return static_cast<int>(parts_.size()); }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < childCount()
                   ? QAccessible::accessibleInterface(parts_[static_cast<std::size_t>(index)])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i) {
            // Comparing pointers works because Qt returns the same registered object for an id
            // each time.
            if (QAccessible::accessibleInterface(parts_[static_cast<std::size_t>(i)]) == child) {
                return i;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The point and the boxes are both in screen coordinates. The boxes do not overlap, so the
        // order of the search does not matter, and without a game window they are empty and
        // contain no point.
        for (int i = 0; i < childCount(); ++i) {
            if (child(i)->rect().contains(x, y)) {
                return child(i);
            }
        }
        return nullptr;
    }

private:
    std::array<QAccessible::Id, kParts.size()> parts_{};
};

// Found by its type, not by the class name Qt asks with: the client area may or may not
// have a meta-object of its own.
QAccessibleInterface* WindowFactory(const QString&, QObject* object) {
    // Qt offers the factory objects of other kinds too; null sends it on to the other factories.
    // The node returned for a client area belongs to Qt.
    auto* client = dynamic_cast<ClientArea*>(object);
    return client != nullptr ? new AreaAccessible(client) : nullptr;
}

}  // namespace

void InstallWindowAccessibility() {
    // The initialiser of a local static runs once, so calling this again does not install the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(WindowFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace game
