// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window, offscreen: a whole new game at 30 × 20, and a whole gesture whose
// release floods the field, each up to the paint that puts it on screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPoint>
#include <QRegion>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/twips.h"
#include "field/minefield.h"
#include "field/random_source.h"
#include "game/frmGame.h"
#include "game/game_clock.h"
#include "game/layout.h"
#include "settings/modSettings.h"
#include "tests/support/memory_store.h"
#include "tests/support/mouse_events.h"

namespace {

// Counts the paint events of the client area and gathers what they repaint.
class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
    int paints = 0;
    QRegion painted;
};

// The pixels of a region, each once.
int Area(const QRegion& region) {
    int area = 0;
    for (const QRect& r : region) {
        area += r.width() * r.height();
    }
    return area;
}

// The window at the custom rank with the given size, shown, with its first paint done.
struct Window {
    Window(int columns, int rows, int mines) {
        store.values = {
            {"Settings/SizeX", modSettings::StoredNumber(static_cast<int16_t>(columns))},
            {"Settings/SizeY", modSettings::StoredNumber(static_cast<int16_t>(rows))},
            {"Settings/KolMines", modSettings::StoredNumber(static_cast<int16_t>(mines))},
            {"Settings/Rang", " 3"}};
        window = std::make_unique<game::frmGame>(
            settings, game::frmGame::Services{store, random, [] { return 43200.0f; }, clock});
        client = window->Client();
        client->installEventFilter(&counter);
        window->show();
        Paint();
    }
    ~Window() { client->removeEventFilter(&counter); }

    // Delivers what is pending, the paint of the changed pixels included.
    static void Paint() { QCoreApplication::processEvents(); }

    testing_window::MemoryStore store;
    modSettings::Settings settings;
    field::TwisterRandom random;
    game::ManualClock clock;
    PaintCounter counter;
    std::unique_ptr<game::frmGame> window;
    QWidget* client = nullptr;
};

void NewGame(benchmark::State& state) {
    Window w(30, 20, static_cast<int>(state.range(0)));
    const bool paint = state.range(1) != 0;
    const int before = w.counter.paints;
    for (auto _ : state) {
        w.window->NewGame();
        if (paint) {
            Window::Paint();
        }
    }
    if (paint && w.counter.paints - before < static_cast<int>(state.iterations())) {
        state.SkipWithError("a new game was not painted");
    }
    state.counters["paints"] =
        benchmark::Counter(w.counter.paints - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(NewGame)
    ->ArgNames({"mines", "painted"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({551, 1})
    ->Unit(benchmark::kMillisecond);

// A field of 30 × 20 with mines only where the rows say, counts worked out.
field::CellGrid Content(int columns, int rows, const std::vector<std::pair<int, int>>& mines) {
    field::CellGrid content(rows, columns);
    for (const auto& [r, c] : mines) {
        content(r, c) = field::kMine;
    }
    for (int r = 0; r <= rows + 1; ++r) {
        for (int c = 0; c <= columns + 1; ++c) {
            if (content(r, c) == field::kMine) {
                continue;
            }
            int16_t n = 0;
            for (int rr = r - 1; rr <= r + 1; ++rr) {
                for (int cc = c - 1; cc <= c + 1; ++cc) {
                    n = static_cast<int16_t>(n + (rr >= 1 && rr <= rows && cc >= 1 &&
                                                  cc <= columns &&
                                                  content(rr, cc) == field::kMine));
                }
            }
            content(r, c) = n;
        }
    }
    return content;
}

QPoint CellCentre(int row, int column) {
    return {twips::ToPixels(layout::kFieldLeft) + 16 * (column - 1) + 8,
            twips::ToPixels(layout::kFieldTop) + 16 * (row - 1) + 8};
}

using mouse::Send;

// Press on (10, 5), ten moves along the row to (10, 15), release there: the release
// floods the field. Case 0: a wall of mines down column 29 stops the flood after 560
// cells, and the game goes on. Case 1: ten mines in the bottom right corner, so the flood
// opens the other 590 cells and wins (at the custom rank, with no record dialog).
void FloodGesture(benchmark::State& state) {
    std::vector<std::pair<int, int>> mines;
    if (state.range(0) == 0) {
        for (int r = 1; r <= 20; ++r) {
            mines.emplace_back(r, 29);
        }
    } else {
        for (int c = 21; c <= 30; ++c) {
            mines.emplace_back(20, c);
        }
    }
    Window w(30, 20, static_cast<int>(mines.size()));
    const field::CellGrid content = Content(30, 20, mines);
    const field::CoverGrid cover(20, 30);
    const int expectedClosed = state.range(0) == 0 ? 40 : 10;
    int paints = 0;
    bool flooded = true;
    for (auto _ : state) {
        state.PauseTiming();
        w.window->NewGame();
        w.window->Field().LoadPosition(content, cover);
        Window::Paint();
        const int before = w.counter.paints;
        state.ResumeTiming();

        Send(w.client, QEvent::MouseButtonPress, CellCentre(10, 5), Qt::LeftButton, Qt::LeftButton);
        for (int column = 6; column <= 15; ++column) {
            Send(w.client, QEvent::MouseMove, CellCentre(10, column), Qt::NoButton, Qt::LeftButton);
        }
        Send(w.client, QEvent::MouseButtonRelease, CellCentre(10, 15), Qt::LeftButton,
             Qt::NoButton);
        Window::Paint();

        state.PauseTiming();
        paints += w.counter.paints - before;
        flooded = flooded && w.window->Field().ClosedLeft() == expectedClosed;
        state.ResumeTiming();
    }
    if (!flooded) {
        state.SkipWithError("the release did not flood the field");
    }
    state.counters["paints"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
    // QT_SCALE_FACTOR=2 runs the same gesture on a screen of device pixel ratio 2.
    const std::string cells = state.range(0) == 0 ? "560 cells" : "590 cells, won";
    state.SetLabel(cells + ", ratio " + std::to_string(qRound(w.client->devicePixelRatioF())));
}
BENCHMARK(FloodGesture)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// The keyboard's cursor moved one cell, right then left along row 10 of a 30 × 20 field,
// each move up to its paint. The figure is what a move repaints, in cells of 16 × 16
// pixels: the cell the frame leaves and the one it goes to, at most.
void CursorMove(benchmark::State& state) {
    Window w(30, 20, 99);
    auto key = [&](Qt::Key k) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, k, Qt::NoModifier);
            QApplication::sendEvent(w.client, &event);
        }
    };
    key(Qt::Key_End);
    for (int i = 0; i < 9; ++i) {
        key(Qt::Key_Down);
    }
    key(Qt::Key_Home);  // (10, 1), shown
    Window::Paint();
    int moves = 0;
    int largest = 0;
    int64_t pixels = 0;
    bool right = true;
    for (auto _ : state) {
        w.counter.painted = QRegion();
        key(right ? Qt::Key_Right : Qt::Key_Left);
        Window::Paint();
        state.PauseTiming();
        const int area = Area(w.counter.painted);
        largest = std::max(largest, area);
        pixels += area;
        ++moves;
        if (w.window->KeyCursor().Column() == (right ? 30 : 1)) {
            right = !right;
        }
        state.ResumeTiming();
    }
    const double cell = 16.0 * 16.0;
    state.counters["cells_repainted"] = benchmark::Counter(pixels / cell / std::max(moves, 1));
    state.counters["most_cells"] = benchmark::Counter(largest / cell);
    if (largest > 2 * 16 * 16) {
        state.SkipWithError("a move repainted more than the two cells it touches");
    }
}
BENCHMARK(CursorMove)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
