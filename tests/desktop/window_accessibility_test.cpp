// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds on the main window's client area, through Qt's accessibility
// tree: the face as the button «Новая игра», the counters named with the values they show,
// the field named with its size; the names follow the game.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <string>
#include <vector>

#include "game/window_accessibility.h"
#include "tests/support/game_window.h"

namespace {

struct Seen {
    QAccessible::Role role;
    std::string name;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
    *os << "role " << s.role << " \"" << s.name << "\"";
}

std::vector<Seen> Parts(QWidget* client) {
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(client);
    std::vector<Seen> parts;
    for (int i = 0; area != nullptr && i < area->childCount(); ++i) {
        QAccessibleInterface* part = area->child(i);
        parts.push_back({part->role(), part->text(QAccessible::Name).toStdString()});
        EXPECT_EQ(part->parent(), area);
        EXPECT_EQ(area->indexOfChild(part), i);
    }
    return parts;
}

std::vector<Seen> Expected(int mines, int seconds) {
    return {{QAccessible::Button, "Новая игра"},
            {QAccessible::StaticText, "Осталось мин: " + std::to_string(mines)},
            {QAccessible::StaticText, "Прошло секунд: " + std::to_string(seconds)},
            {QAccessible::Canvas, "Игровое поле 8 × 8, мин: 10"}};
}

TEST(WindowAccessibility, FaceCountersAndFieldFollowTheGame) {
    game::InstallWindowAccessibility();
    testing_window::GameWindow w;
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
    ASSERT_NE(face->actionInterface(), nullptr);
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Parts(w.client), Expected(10, 0));
}

}  // namespace
