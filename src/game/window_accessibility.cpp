// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/window_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <array>
#include <optional>

#include "desktop/twips.h"
#include "game/client_area.h"
#include "game/game_state.h"
#include "game/layout.h"
#include "params/game_params.h"

namespace game {

namespace {

// Maps the client area to a tree of accessibility interfaces and sends events as the game goes on.
// WindowFactory makes an AreaAccessible when Qt asks about the widget; the area registers its four
// parts at once, while the field makes its cells on first demand. Names, places and states are
// read from the game at each question, so the tree needs no refreshing. Interfaces are held as ids
// in Qt's registry, and whoever registered one deletes it. The Tell functions need
// InstallWindowAccessibility called first, since they reach the area through the factory, and they
// remember on the area what has been told.
enum class Part { Face, Mines, Clock, Field };
// The order must be that of the enumerators: AreaAccessible uses a Part's value as the index of
// its child, so Field has to stand at index 3 for the cast in Field() to hold.
constexpr std::array<Part, 4> kParts = {Part::Face, Part::Mines, Part::Clock, Part::Field};

// The QPointer turns null when the widget is destroyed, so an interface that outlives it gets null
// here instead of a dangling pointer. A non-null result therefore also proves that the client is
// alive, which callers rely on before using client_.
const GameState* StateOf(const QPointer<ClientArea>& client) {
    return client.isNull() ? nullptr : client->State();
}

// A box of the client area as the screen has it.
QRect OnScreen(const ClientArea& client, const twips::Box& box) {
    // Only the corner is mapped, for the size is the same on the screen as in the client area.
    const QRect pixels = box.Pixels();
    return QRect(client.mapToGlobal(pixels.topLeft()), pixels.size());
}

// "2 мины рядом": the noun agrees with the count, 1 to 8.
QString MinesAround(int count) {
    // 1 takes «мина», 2 to 4 «мины», 5 to 8 «мин»: a count of 3 fails the first test, passes the
    // second and reads "3 мины рядом".
    const QString noun = count == 1   ? QStringLiteral("мина")
                         : count <= 4 ? QStringLiteral("мины")
                                      : QStringLiteral("мин");
    return QStringLiteral("%1 %2 рядом").arg(count).arg(noun);
}

// What a cell shows, in words: a lost game shows its mines and its wrong flags.
QString CellState(const field::Minefield& field, int row, int column) {
    // Where a mine lies may reach the words only together with `lost`; used alone it would read
    // out the mines of a game still being played.
    const bool mine = field.Content()(row, column) == field::kMine;
    const bool lost = field.GameOver() && !field.Won();
    switch (field.Cover()(row, column)) {
        case field::CoverState::Opened: {
            // For an opened cell the content is the number spoken: 0 becomes «пусто», anything
            // else goes to MinesAround.
            const int count = field.Content()(row, column);
            return count == 0 ? QStringLiteral("пусто") : MinesAround(count);
        }
        case field::CoverState::Flag:
            // A flag that stands on a mine keeps its plain name after a loss; only the wrong one
            // is named apart.
            return lost && !mine ? QStringLiteral("флажок без мины") : QStringLiteral("флажок");
        case field::CoverState::Question:
            return lost && mine ? QStringLiteral("мина") : QStringLiteral("вопрос");
        case field::CoverState::Closed:
            return lost && mine ? QStringLiteral("мина") : QStringLiteral("закрыта");
    }
    // Reached only by a value outside the enumerators; the cell then has an empty state.
    return {};
}

// Row and column are spoken 1-based, as the game counts them. TellCellsChanged compares this whole
// text, so a change of state is noticed only if it changes the words.
QString CellName(const field::Minefield& field, int row, int column) {
    return QStringLiteral("Ряд %1, столбец %2: %3")
        .arg(row)
        .arg(column)
        .arg(CellState(field, row, column));
}

// Cells refer to their table and the table creates cells, so the cell's methods that need the full
// table type are defined after both classes.
class FieldAccessible;

// One cell of the field, 1-based; valid while the field has it.
class CellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CellAccessible(FieldAccessible& table, ClientArea* client, int row, int column)
        : table_(table), client_(client), row_(row), column_(column) {}

    // Only the upper bounds are tested, since FieldAccessible::Cell makes no cell below 1. A cell
    // at column 20 turns invalid when the field shrinks to 9 columns and valid again when it grows
    // back.
    bool isValid() const override {
        const GameState* game = StateOf(client_);
        return game != nullptr && row_ <= game->Field().SizeY() && column_ <= game->Field().SizeX();
    }
    QObject* object() const override { return nullptr; }
    // Defined below FieldAccessible, whose full type it needs.
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

    // Only the name has text. A cell now outside the field must answer with nothing, because
    // CellName would read the field beyond its size.
    QString text(QAccessible::Text kind) const override {
        const GameState* game = StateOf(client_);
        if (kind != QAccessible::Name || game == nullptr || !isValid()) {
            return {};
        }
        return CellName(game->Field(), row_, column_);
    }
    // The place follows from the row and column alone, so a living client is enough and no game is
    // asked for.
    QRect rect() const override {
        if (client_.isNull()) {
            return {};
        }
        return OnScreen(*client_, layout::CellBox(row_, column_));
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State state;
        const GameState* game = StateOf(client_);
        // The order matters: a non-null game proves the client is there before it is dereferenced.
        state.invisible = game == nullptr || !client_->isVisible();
        state.focusable = true;
        // Focused means both that the client area has the keyboard and that the game's cursor is
        // on this cell; the widget's focus alone would not tell which cell.
        state.focused = game != nullptr && client_->hasFocus() && game->Cursor().Row() == row_ &&
                        game->Cursor().Column() == column_;
        return state;
    }
    // The result is a void pointer, so the cast to the exact base has to be made here: with two
    // base classes, a plain `this` could point at the wrong one.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Qt counts table rows and columns from 0, the game from 1: the game's row 1 is rowIndex 0.
    int columnIndex() const override { return column_ - 1; }
    int rowIndex() const override { return row_ - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // A plain reference is enough, because the table's destructor deletes its cells.
    FieldAccessible& table_;
    QPointer<ClientArea> client_;
    int row_;
    int column_;
};

// The area's accessible parts, each found by the game's state when asked, never kept.
class PartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PartAccessible(QAccessibleInterface& area, ClientArea* client, Part part)
        : area_(area), client_(client), part_(part) {}

    bool isValid() const override { return Game() != nullptr; }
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
        const GameState* game = Game();
        if (game == nullptr) {
            return {};
        }
        const field::Minefield& field = game->Field();
        // Has to come before the test for Name, which would return an empty text for the
        // description. TellGameEnded announces the change of this text.
        if (kind == QAccessible::Description && part_ == Part::Face) {
            return Outcome(*game);
        }
        if (kind != QAccessible::Name) {
            return {};
        }
        switch (part_) {
            case Part::Face:
                return QStringLiteral("Новая игра");
            case Part::Mines:
                return QStringLiteral("Осталось мин: %1").arg(game->Counters().MinesLeft());
            case Part::Clock:
                return QStringLiteral("Прошло секунд: %1").arg(game->Counters().Seconds());
            case Part::Field:
                return QStringLiteral("Игровое поле %1 × %2, мин: %3")
                    .arg(field.SizeX())
                    .arg(field.SizeY())
                    .arg(field.KolMines());
        }
        return {};
    }

    // How the game ended, or nothing while it is on.
    static QString Outcome(const GameState& game) {
        // The seconds in the winning text are those of the counter at the time of asking.
        const field::Minefield& field = game.Field();
        if (!field.GameOver()) {
            return {};
        }
        return field.Won() ? QStringLiteral("Победа! Время: %1 сек.").arg(game.Counters().Seconds())
                           : QStringLiteral("Мина! Игра проиграна.");
    }

    // Computed from the current field size, because the number of columns moves the face and the
    // counters.
    QRect rect() const override {
        const GameState* game = Game();
        if (game == nullptr) {
            return {};
        }
        const int columns = game->Field().SizeX();
        const int rows = game->Field().SizeY();
        twips::Box box;
        switch (part_) {
            case Part::Face:
                // The outline's two edges are pixels of the box too.
                box = layout::FaceBox(columns).WithFarEdges();
                break;
            case Part::Mines:
                box = layout::CounterFrameBox(field::CounterIndex::Mines, columns);
                break;
            case Part::Clock:
                box = layout::CounterFrameBox(field::CounterIndex::Clock, columns);
                break;
            case Part::Field:
                box = layout::FieldBox(columns, rows);
                break;
        }
        // Game() was not null, so the client is alive here.
        return OnScreen(*client_, box);
    }

    QAccessible::Role role() const override {
        switch (part_) {
            case Part::Face:
                return QAccessible::Button;
            case Part::Mines:
            case Part::Clock:
                return QAccessible::StaticText;
            case Part::Field:
                return QAccessible::Table;
        }
        return QAccessible::NoRole;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = client_.isNull() || !client_->isVisible();
        // Of the four parts only the field can take the focus, and the focus is then reported on
        // one of its cells.
        state.focusable = part_ == Part::Field;
        return state;
    }

    // Every part inherits the action interface, but only the face admits to it; the others answer
    // null, so Qt sees no action on them.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface && part_ == Part::Face
                   ? static_cast<QAccessibleActionInterface*>(this)
                   : nullptr;
    }

    // The face's one action: what a click on it does.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // Compared with the same pressAction() that actionNames() lists; any other name is
        // ignored.
        if (!client_.isNull() && action == pressAction()) {
            client_->NewGame();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    const GameState* Game() const { return StateOf(client_); }

    QAccessibleInterface& area_;
    QPointer<ClientArea> client_;
    Part part_;
};

// The field: a table of the game's rows and columns. A cell keeps its interface for the
// program's life, whatever size the field takes meanwhile, so that a screen reader holding
// it finds the same cell again.
class FieldAccessible final : public PartAccessible, public QAccessibleTableInterface {
public:
    FieldAccessible(QAccessibleInterface& area, ClientArea* client)
        : PartAccessible(area, client, Part::Field) {
        // Id 0 stands for a cell whose interface has not been made yet; Cell and the destructor
        // both test for it.
        cells_.fill(0);
    }
    ~FieldAccessible() override {
        for (QAccessible::Id id : cells_) {
            if (id != 0) {
                QAccessible::deleteAccessibleInterface(id);
            }
        }
    }

    // The cell (row, column), 1-based, or none outside the field.
    QAccessibleInterface* Cell(int row, int column) const {
        // The bounds are the current game's, so a cell already made for a larger field is not
        // handed out while the field is smaller.
        const GameState* game = Game();
        if (game == nullptr || row < 1 || column < 1 || row > game->Field().SizeY() ||
            column > game->Field().SizeX()) {
            return nullptr;
        }
        // The stride is the greatest width, not the current one, so a cell keeps its slot when the
        // field changes size: row 2, column 1 is always slot kMaxSizeX. The array must have room
        // for the greatest row count times that stride.
        QAccessible::Id& id =
            cells_[static_cast<size_t>((row - 1) * params::kMaxSizeX + column - 1)];
        if (id == 0) {
            // The const_cast is needed because Qt's queries are const while the cell keeps a
            // non-const reference to its table.
            id = QAccessible::registerAccessibleInterface(
                new CellAccessible(const_cast<FieldAccessible&>(*this), client_, row, column));
        }
        return QAccessible::accessibleInterface(id);
    }
    QAccessibleInterface* CursorCell() const {
        const GameState* game = Game();
        return game == nullptr ? nullptr : Cell(game->Cursor().Row(), game->Cursor().Column());
    }

    // No game counts as an empty table: childCount() is then 0 and child() finds nothing.
    int Columns() const { return Game() == nullptr ? 0 : Game()->Field().SizeX(); }
    int Rows() const { return Game() == nullptr ? 0 : Game()->Field().SizeY(); }

    int childCount() const override { return Rows() * Columns(); }
    QAccessibleInterface* child(int index) const override {
        const int columns = Columns();
        // Children run row by row: with 9 columns, index 10 is row 10 / 9 + 1 = 2, column 10 % 9 +
        // 1 = 2. The range test comes first, so zero columns are never divided by.
        return index < 0 || index >= childCount() ? nullptr
                                                  : Cell(index / columns + 1, index % columns + 1);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        // A cell of another table, or one the current field no longer has, gets -1 instead of an
        // index that belongs to a different cell.
        if (cell == nullptr || child->parent() != this || !child->isValid()) {
            return -1;
        }
        // The reverse of child(): with 9 columns, row index 1 and column index 1 give 1 * 9 + 1 =
        // 10.
        return cell->rowIndex() * Columns() + cell->columnIndex();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (client_.isNull()) {
            return nullptr;
        }
        // Screen pixels become client pixels, then twips, the unit the layout works in. Whatever
        // cell the layout finds, Cell still checks it against the field.
        const QPoint at = client_->mapFromGlobal(QPoint(x, y)) * twips::kPerPixel;
        const auto [row, column] = layout::PaintedCellAt(at.x(), at.y());
        return Cell(row, column);
    }
    QAccessibleInterface* focusChild() const override {
        return !client_.isNull() && client_->hasFocus() ? CursorCell() : nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : nullptr;
    }

    // The table's interface, 0-based.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        return Cell(row + 1, column + 1);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return Columns(); }
    int rowCount() const override { return Rows(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Mutable because cells are made on demand inside const queries.
    mutable std::array<QAccessible::Id, params::kLargestField> cells_{};
};

QWindow* CellAccessible::window() const {
    return table_.window();
}

QAccessibleInterface* CellAccessible::parent() const {
    return &table_;
}

class AreaAccessible final : public QAccessibleWidget {
public:
    explicit AreaAccessible(ClientArea* client) : QAccessibleWidget(client, QAccessible::Client) {
        for (std::size_t i = 0; i < kParts.size(); ++i) {
            PartAccessible* part = kParts[i] == Part::Field
                                       ? new FieldAccessible(*this, client)
                                       : new PartAccessible(*this, client, kParts[i]);
            // The registry holds the object and only its id is kept, which the destructor uses to
            // delete it.
            parts_[i] = QAccessible::registerAccessibleInterface(part);
        }
    }
    ~AreaAccessible() override {
        for (QAccessible::Id id : parts_) {
            // Deleting the field's part also runs its destructor, which deletes the cells it made.
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return static_cast<int>(parts_.size()); }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < childCount()
                   ? QAccessible::accessibleInterface(parts_[static_cast<std::size_t>(index)])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i) {
            if (QAccessible::accessibleInterface(parts_[static_cast<std::size_t>(i)]) == child) {
                return i;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The first part that contains the point wins. A part has an empty rectangle when there is
        // no game, so nothing is found then.
        for (int i = 0; i < childCount(); ++i) {
            if (child(i)->rect().contains(x, y)) {
                return child(i);
            }
        }
        return nullptr;
    }
    // The keyboard is on the cursor's cell.
    QAccessibleInterface* focusChild() const override { return Field().focusChild(); }

    FieldAccessible& Field() const {
        // The cast holds because kParts follows the enum and the constructor put a FieldAccessible
        // at this index; the part lives as long as the area.
        return static_cast<FieldAccessible&>(*child(static_cast<int>(Part::Field)));
    }
    QAccessibleInterface& Face() const { return *child(static_cast<int>(Part::Face)); }

    // What a screen reader has been told: the cell in focus and its name, and whether the
    // game's end has been spoken.
    std::optional<QAccessibleInterface*> toldCell;
    QString toldName;
    bool toldEnd = false;

private:
    std::array<QAccessible::Id, kParts.size()> parts_{};
};

// Found by its type, not by the class name Qt asks with: the client area may or may not
// have a meta-object of its own.
QAccessibleInterface* WindowFactory(const QString&, QObject* object) {
    auto* client = dynamic_cast<ClientArea*>(object);
    // Null leaves any other object to Qt's remaining factories.
    return client != nullptr ? new AreaAccessible(client) : nullptr;
}

void (*testListener)(QAccessibleEvent*) = nullptr;

// The area's interface, when a screen reader listens.
AreaAccessible* Listening(QWidget* client) {
    // Stopping here spares the game the building of names and interfaces when nobody would receive
    // them.
    if (client == nullptr || (!QAccessible::isActive() && testListener == nullptr)) {
        return nullptr;
    }
    // The query makes the area's interface on the first call. The cast gives null for any widget
    // that is not described by an AreaAccessible.
    return dynamic_cast<AreaAccessible*>(QAccessible::queryAccessibleInterface(client));
}

void Tell(QAccessibleInterface* node, QAccessible::Event type) {
    // Built from the interface, as parts and cells have no QObject. The event lives on the stack,
    // so a listener must not keep the pointer after it returns.
    QAccessibleEvent event(node, type);
    if (testListener != nullptr) {
        testListener(&event);
    }
    QAccessible::updateAccessibility(&event);
}

}  // namespace

void InstallWindowAccessibility() {
    // A static local runs its initializer once, so repeated calls do not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(WindowFactory);
        return true;
    }();
    (void)installed;
}

namespace {

// The cursor's cell, when a screen reader listens to the area and the field has one.
QAccessibleInterface* ListenedCursorCell(QWidget* client, AreaAccessible** area) {
    *area = Listening(client);
    return *area == nullptr ? nullptr : (*area)->Field().CursorCell();
}

}  // namespace

void TellCursorMoved(QWidget* client) {
    AreaAccessible* area = nullptr;
    QAccessibleInterface* cell = ListenedCursorCell(client, &area);
    if (cell == nullptr) {
        return;
    }
    // Remembered even when the area lacks the keyboard and no event goes out, so that a later
    // TellCellsChanged compares with the right cell and name.
    area->toldCell = cell;
    area->toldName = cell->text(QAccessible::Name);
    if (client->hasFocus()) {
        Tell(cell, QAccessible::Focus);
    }
}

void TellCellsChanged(QWidget* client) {
    AreaAccessible* area = nullptr;
    QAccessibleInterface* cell = ListenedCursorCell(client, &area);
    if (cell == nullptr) {
        return;
    }
    const QString name = cell->text(QAccessible::Name);
    // A new name is told only for the cell already told about: flagging it turns «закрыта» into
    // «флажок» and sends an event. If the cursor's cell is a different one, its name is merely
    // remembered below.
    if (area->toldCell == cell && name != area->toldName) {
        Tell(cell, QAccessible::NameChanged);
    }
    // Stored in either case, so the same change is not told twice.
    area->toldCell = cell;
    area->toldName = name;
}

void TellGameEnded(QWidget* client) {
    AreaAccessible* area = Listening(client);
    // While nobody listens the flag stays unset, so an end not heard can still be told by a later
    // call. Whether the game is over is not tested here; the caller must call after the field has
    // its outcome.
    if (area == nullptr || area->toldEnd) {
        return;
    }
    TellCellsChanged(client);
    // Set before the event goes out, so a call made from within a listener finds the end already
    // told.
    area->toldEnd = true;
    Tell(&area->Face(), QAccessible::DescriptionChanged);
}

void TellNewGame(QWidget* client) {
    AreaAccessible* area = Listening(client);
    if (area == nullptr) {
        return;
    }
    // Without this reset the end of the next game would be held back by TellGameEnded.
    area->toldEnd = false;
    TellCellsChanged(client);
}

void ListenAsScreenReader(void (*listener)(QAccessibleEvent*)) {
    testListener = listener;
}

}  // namespace game
