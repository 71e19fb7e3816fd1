// SPDX-License-Identifier: GPL-3.0-or-later
// Only what changed reaches the screen: each drawing operation repaints its own pixels of
// the client area, never the whole window. Watched through the client's paint events.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/game_window.h"
#include "tests/support/mouse_events.h"

namespace {

using testing_window::GameWindow;

// Ten mines: down column 8 and in the two left corners.
const char* const kField = R"(
    *......*
    .......*
    .......*
    .......*
    .......*
    .......*
    .......*
    *......*
)";

// The union of the regions of the paint events the client receives.
class PaintWatcher final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++events;
        }
        return false;
    }
    QRegion painted;
    int events = 0;
};

// A region as its rectangles, in Qt's one canonical order: equal regions read alike.
std::string Describe(const QRegion& region) {
    std::string text;
    for (const QRect& r : region) {
        text += std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
                std::to_string(r.width()) + "x" + std::to_string(r.height()) + "; ";
    }
    return text.empty() ? "nothing" : text;
}

// Client pixels of the 8 × 8 window.
QRect Cell(int row, int column) {
    const QPoint centre = GameWindow::CellCentre(row, column);
    return {centre.x() - 8, centre.y() - 8, 16, 16};
}
const QRect kMinesCounter(17, 16, 39, 23);  // three digits of 13 × 23
const QRect kClock(96, 16, 39, 23);
const QRect kFace(63, 15, 26, 26);  // the face and its one-pixel outline

using mouse::Send;

struct RepaintCase {
    std::string name;
    std::function<void(GameWindow&)> act;
    std::vector<QRect> changed;
    friend void PrintTo(const RepaintCase& c, std::ostream* out) { *out << c.name; }
};

class Repaint : public testing::TestWithParam<RepaintCase> {};

TEST_P(Repaint, CoversExactlyThePixelsThatChanged) {
    GameWindow g;
    g.Load(fixture::Rows(kField));
    PaintWatcher watcher;
    QCoreApplication::processEvents();  // the first paint of the whole window
    g.client->installEventFilter(&watcher);

    GetParam().act(g);
    QCoreApplication::processEvents();
    g.client->removeEventFilter(&watcher);

    QRegion expected;
    for (const QRect& rect : GetParam().changed) {
        expected += rect;
    }
    EXPECT_GE(watcher.events, 1) << "nothing was painted";
    EXPECT_EQ(Describe(watcher.painted), Describe(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, Repaint,
    testing::Values(
        RepaintCase{
            "DrawCell",
            [](GameWindow& g) { g.window->Picture().DrawCell(3, 5, field::Tile::OpenedEmpty); },
            {Cell(3, 5)}},
        RepaintCase{"FlagWithRightButton",
                    [](GameWindow& g) {
                        const QPoint at = GameWindow::CellCentre(6, 2);
                        Send(g.client, QEvent::MouseButtonPress, at, Qt::RightButton,
                             Qt::RightButton);
                    },
                    {Cell(6, 2), kMinesCounter}},
        RepaintCase{"PressAndDragWithLeftButton",
                    [](GameWindow& g) {
                        Send(g.client, QEvent::MouseButtonPress, GameWindow::CellCentre(2, 2),
                             Qt::LeftButton, Qt::LeftButton);
                        Send(g.client, QEvent::MouseMove, GameWindow::CellCentre(2, 3),
                             Qt::NoButton, Qt::LeftButton);
                    },
                    {kFace, Cell(2, 2), Cell(2, 3)}},
        RepaintCase{"ClockTick", [](GameWindow& g) { g.window->Timer1_Timer(); }, {kClock}},
        // The first key shows the cursor and moves it: the cell it leaves and the next.
        RepaintCase{"CursorMove",
                    [](GameWindow& g) { QTest::keyClick(g.client, Qt::Key_Right); },
                    {Cell(1, 1), Cell(1, 2)}},
        RepaintCase{"SpaceHeldOnTheCursorsCell",
                    [](GameWindow& g) { QTest::keyPress(g.client, Qt::Key_Space); },
                    {kFace, Cell(1, 1)}},
        RepaintCase{
            "OpeningACountedCell",
            [](GameWindow& g) {
                const QPoint at = GameWindow::CellCentre(5, 7);
                Send(g.client, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
                Send(g.client, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            },
            // The clock starts at 001 with the first opening.
            {kFace, Cell(5, 7), kClock}},
        RepaintCase{
            "FloodOpeningFourColumns",
            [](GameWindow& g) {
                // A wall down column 5 stops the flood; nothing is drawn by this.
                g.Load(fixture::Rows(R"(
                            ....*...
                            ....*...
                            ....*...
                            ....*...
                            ....*...
                            ....*...
                            ....*...
                            ....*..*
                        )"));
                const QPoint at = GameWindow::CellCentre(4, 2);
                Send(g.client, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
                Send(g.client, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            },
            // Every cell of columns 1 to 4, reported as one region with the rest.
            [] {
                std::vector<QRect> changed{kFace, kClock};
                for (int row = 1; row <= 8; ++row) {
                    for (int column = 1; column <= 4; ++column) {
                        changed.push_back(Cell(row, column));
                    }
                }
                return changed;
            }()}),
    [](const testing::TestParamInfo<RepaintCase>& info) { return info.param.name; });

}  // namespace
