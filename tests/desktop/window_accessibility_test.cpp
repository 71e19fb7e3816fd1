// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds on the main window's client area, through Qt's accessibility
// tree: the face as the button «Новая игра», the counters named with the values they show,
// the field as a table of cells named by their state, the cursor's cell in focus; and what
// it is told as the game goes on.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <string>
#include <vector>

#include "game/window_accessibility.h"
#include "tests/support/game_window.h"

namespace {

using testing_window::GameWindow;

struct Seen {
    QAccessible::Role role;
    std::string name;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
    *os << "role " << s.role << " \"" << s.name << "\"";
}

std::string Name(QAccessibleInterface* node) {
    return node == nullptr ? "(none)" : node->text(QAccessible::Name).toStdString();
}

std::vector<Seen> Parts(QWidget* client) {
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(client);
    std::vector<Seen> parts;
    for (int i = 0; area != nullptr && i < area->childCount(); ++i) {
        QAccessibleInterface* part = area->child(i);
        parts.push_back({part->role(), Name(part)});
        EXPECT_EQ(part->parent(), area);
        EXPECT_EQ(area->indexOfChild(part), i);
    }
    return parts;
}

std::vector<Seen> Expected(int mines, int seconds) {
    return {{QAccessible::Button, "Новая игра"},
            {QAccessible::StaticText, "Осталось мин: " + std::to_string(mines)},
            {QAccessible::StaticText, "Прошло секунд: " + std::to_string(seconds)},
            {QAccessible::Table, "Игровое поле 8 × 8, мин: 10"}};
}

QAccessibleInterface* Part(QWidget* client, int index) {
    return QAccessible::queryAccessibleInterface(client)->child(index);
}
QAccessibleInterface* FieldOf(QWidget* client) {
    return Part(client, 3);
}
// The table's cell, 1-based as the names count.
QAccessibleInterface* CellOf(QWidget* client, int row, int column) {
    return FieldOf(client)->tableInterface()->cellAt(row - 1, column - 1);
}

TEST(WindowAccessibility, FaceCountersAndFieldFollowTheGame) {
    game::InstallWindowAccessibility();
    GameWindow w;
    ASSERT_EQ(Parts(w.client), Expected(10, 0));

    w.Load(fixture::Rows(R"(
        *******.
        **.*....
        ........
        ........
        ........
        ........
        ........
        ........
    )"));
    QTest::mouseClick(w.client, Qt::LeftButton, {}, w.CellCentre(2, 3));
    w.clock.Advance(3);
    QTest::mouseClick(w.client, Qt::RightButton, {}, w.CellCentre(1, 1));
    // The clock shows 1 from the first opening on.
    EXPECT_EQ(Parts(w.client), Expected(9, 4));

    // The face sits where it is drawn and starts a new game when pressed.
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(w.client);
    QAccessibleInterface* face = area->child(0);
    const QPoint faceOnScreen = w.client->mapToGlobal(w.FaceCentre());
    EXPECT_TRUE(face->rect().contains(faceOnScreen));
    EXPECT_EQ(area->childAt(faceOnScreen.x(), faceOnScreen.y()), face);
    const QPoint cellOnScreen = w.client->mapToGlobal(w.CellCentre(4, 4));
    EXPECT_EQ(area->childAt(cellOnScreen.x(), cellOnScreen.y()), area->child(3));
    EXPECT_EQ(area->child(3)->childAt(cellOnScreen.x(), cellOnScreen.y()), CellOf(w.client, 4, 4));
    ASSERT_NE(face->actionInterface(), nullptr);
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Parts(w.client), Expected(10, 0));
}

// On a field wider than high, every part's box is its drawn box and only the face acts.
TEST(WindowAccessibility, PartsOfAFieldWiderThanHigh) {
    game::InstallWindowAccessibility();
    GameWindow w;
    w.window->ApplyRank(2);
    QAccessibleInterface* face = Part(w.client, 0);
    QAccessibleInterface* field = FieldOf(w.client);
    EXPECT_EQ(Name(field), "Игровое поле 30 × 16, мин: 99");
    EXPECT_EQ(field->rect(), QRect(w.client->mapToGlobal(QPoint(12, 55)), QSize(480, 256)));
    // The face image and its one-pixel outline, 26 pixels square, from the box's corner.
    EXPECT_EQ(face->rect(),
              QRect(w.client->mapToGlobal(w.FaceCentre() - QPoint(13, 13)), QSize(26, 26)));
    EXPECT_NE(face->actionInterface(), nullptr);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(Part(w.client, i)->actionInterface(), nullptr) << Name(Part(w.client, i));
    }
    EXPECT_EQ(CellOf(w.client, 16, 30)->actionInterface(), nullptr);

    QAccessibleTableInterface* table = field->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 16);
    EXPECT_EQ(table->columnCount(), 30);
    EXPECT_EQ(field->childCount(), 16 * 30);
    EXPECT_EQ(table->cellAt(16, 0), nullptr);
    EXPECT_EQ(table->cellAt(0, 30), nullptr);
    QAccessibleInterface* last = CellOf(w.client, 16, 30);
    EXPECT_EQ(Name(last), "Ряд 16, столбец 30: закрыта");
    EXPECT_EQ(last->role(), QAccessible::Cell);
    EXPECT_EQ(last->parent(), field);
    EXPECT_EQ(field->child(field->indexOfChild(last)), last);
    EXPECT_EQ(last->tableCellInterface()->rowIndex(), 15);
    EXPECT_EQ(last->tableCellInterface()->columnIndex(), 29);
    EXPECT_EQ(last->rect(),
              QRect(w.client->mapToGlobal(w.CellCentre(16, 30) - QPoint(8, 8)), QSize(16, 16)));
    // A smaller field drops the cells it no longer has.
    w.window->ApplyRank(0);
    EXPECT_FALSE(last->isValid());
    EXPECT_EQ(field->childCount(), 64);
}

// Each cell says its row, its column and what it shows, a lost game's mines too.
TEST(WindowAccessibility, CellsAreNamedByWhatTheyShow) {
    game::InstallWindowAccessibility();
    GameWindow w;
    w.Load(fixture::Rows(R"(
        *Fq*F...
        o*Q.....
        **......
        ........
        ........
        ........
        .......o
        f......*
    )"));
    struct Case {
        int row, column;
        const char* inPlay;
        const char* lost;
    };
    const std::vector<Case> cases{
        {1, 1, "закрыта", "мина"},
        {1, 2, "флажок", "флажок"},
        {1, 3, "вопрос", "вопрос"},
        {1, 4, "закрыта", "мина"},
        {1, 5, "флажок", "флажок"},
        {2, 1, "5 мин рядом", "5 мин рядом"},
        {2, 3, "вопрос", "мина"},
        {7, 8, "1 мина рядом", "1 мина рядом"},
        {8, 1, "флажок", "флажок без мины"},
        {8, 8, "закрыта", "мина"},
    };
    auto expectNames = [&](bool lost) {
        for (const Case& c : cases) {
            EXPECT_EQ(Name(CellOf(w.client, c.row, c.column)),
                      "Ряд " + std::to_string(c.row) + ", столбец " + std::to_string(c.column) +
                          ": " + (lost ? c.lost : c.inPlay));
        }
    };
    expectNames(false);
    w.window->Field().OpenCell(5, 5);
    EXPECT_EQ(Name(CellOf(w.client, 5, 5)), "Ряд 5, столбец 5: пусто");
    EXPECT_EQ(Name(CellOf(w.client, 2, 4)), "Ряд 2, столбец 4: 3 мины рядом");
    w.window->Field().OpenCell(1, 4);
    expectNames(true);
}

// What the screen reader is sent, as type and the name or description of its object.
std::vector<std::string>& Told() {
    static std::vector<std::string> told;
    return told;
}

void Record(QAccessibleEvent* event) {
    QAccessibleInterface* node = event->accessibleInterface();
    switch (event->type()) {
        case QAccessible::Focus:
            Told().push_back("focus " + Name(node));
            break;
        case QAccessible::NameChanged:
            Told().push_back("name " + Name(node));
            break;
        case QAccessible::DescriptionChanged:
            Told().push_back("description " + Name(node) + ": " +
                             node->text(QAccessible::Description).toStdString());
            break;
        default:
            break;
    }
}

std::vector<std::string> TakeTold() {
    return std::exchange(Told(), {});
}

class Telling : public testing::Test {
protected:
    // Before any window: Qt keeps the first interface it makes for a widget.
    static void SetUpTestSuite() { game::InstallWindowAccessibility(); }
    Telling() {
        game::ListenAsScreenReader(Record);
        w.Load(fixture::Rows(kField));
        TakeTold();
    }
    ~Telling() override { game::ListenAsScreenReader(nullptr); }

    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    static constexpr const char* kField = R"(
        .*......
        ........
        ........
        ........
        ........
        ........
        ........
        .......*
    )";
    GameWindow w;
};

TEST_F(Telling, TheCursorsCellIsInFocusAndNamedAnewWhenItChanges) {
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(w.client);
    EXPECT_EQ(area->focusChild(), CellOf(w.client, 1, 1));
    EXPECT_TRUE(CellOf(w.client, 1, 1)->state().focused);

    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);  // (2, 3)
    EXPECT_EQ(TakeTold(), (std::vector<std::string>{"focus Ряд 2, столбец 1: закрыта",
                                                    "focus Ряд 2, столбец 2: закрыта",
                                                    "focus Ряд 2, столбец 3: закрыта"}));
    EXPECT_EQ(area->focusChild(), CellOf(w.client, 2, 3));
    EXPECT_FALSE(CellOf(w.client, 1, 1)->state().focused);

    // A move that stops at the edge, and a mark: no focus again, a new name.
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);  // (1, 3), then the edge
    Key(Qt::Key_Menu);
    EXPECT_EQ(TakeTold(), (std::vector<std::string>{"focus Ряд 1, столбец 3: закрыта",
                                                    "name Ряд 1, столбец 3: флажок"}));
    // A click elsewhere changes no name of the cursor's cell: nothing is told.
    QTest::mouseClick(w.client, Qt::RightButton, {}, w.CellCentre(6, 6));
    EXPECT_EQ(TakeTold(), std::vector<std::string>{});

    // The opening of a region that reaches the cursor's cell renames it.
    Key(Qt::Key_Menu);
    Key(Qt::Key_Menu);  // closed again
    TakeTold();
    QTest::mouseClick(w.client, Qt::LeftButton, {}, w.CellCentre(5, 1));
    EXPECT_EQ(TakeTold(), std::vector<std::string>{"name Ряд 1, столбец 3: 1 мина рядом"});
}

TEST_F(Telling, TheEndOfAGameIsToldOnce) {
    Key(Qt::Key_Right);
    TakeTold();
    Key(Qt::Key_Space);
    EXPECT_EQ(TakeTold(),
              (std::vector<std::string>{"name Ряд 1, столбец 2: мина",
                                        "description Новая игра: Мина! Игра проиграна."}));
    Key(Qt::Key_Space);
    Key(Qt::Key_Left);
    Key(Qt::Key_Space);
    EXPECT_EQ(TakeTold(), std::vector<std::string>{"focus Ряд 1, столбец 1: закрыта"})
        << "an ended game opens nothing and is not told again";

    // A new game keeps the cursor and the next game's end is told in its turn.
    Key(Qt::Key_F2);
    w.Load(fixture::Rows(kField));
    for (auto& record : w.settings.Records) {
        record.Time = 0;  // no record dialog
    }
    TakeTold();
    w.window->Field().ShowCounter(field::CounterIndex::Clock, 56);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Space);  // (4, 1) floods all but (1, 1) and the mines
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Space);
    EXPECT_EQ(TakeTold(),
              (std::vector<std::string>{
                  "focus Ряд 2, столбец 1: закрыта", "focus Ряд 3, столбец 1: закрыта",
                  "focus Ряд 4, столбец 1: закрыта", "name Ряд 4, столбец 1: пусто",
                  "focus Ряд 1, столбец 1: закрыта", "name Ряд 1, столбец 1: 1 мина рядом",
                  "description Новая игра: Победа! Время: 57 сек."}));
}

}  // namespace
