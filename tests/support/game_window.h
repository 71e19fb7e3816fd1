// SPDX-License-Identifier: GPL-3.0-or-later
// A main window for tests: an in-memory store, scripted mines and a hand-driven clock.
#pragma once

#include <QPoint>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "field/field_view.h"
#include "field/random_source.h"
#include "game/frmGame.h"
#include "game/game_clock.h"
#include "settings/modSettings.h"
#include "tests/support/field_fixture.h"
#include "tests/support/memory_store.h"

namespace testing_window {

// Always the first free position: mines fill the field from the top left.
class FirstCellRandom : public field::RandomSource {
public:
    void Reseed(float) override {}
    double Next() override { return 0.0; }
};

struct GameWindow {
    explicit GameWindow(const std::map<std::string, std::string>& stored = {});
    ~GameWindow();

    // Replaces the field with a picture (see field_fixture.h) of the window's size.
    void Load(const fixture::Picture& picture);

    // Pixel positions on the client area.
    static QPoint CellCentre(int row, int column);
    QPoint FaceCentre() const;

    // The cell tile the back buffer shows at (row, column), if it matches one.
    std::optional<field::Tile> TileShown(int row, int column) const;
    // The number the counter shows, or -1 if its digits match no digit row.
    int CounterShown(int index) const;
    // The face the back buffer shows, if it matches one.
    std::optional<field::Face> FaceShown() const;

    MemoryStore store;
    modSettings::Settings settings;
    FirstCellRandom random;
    game::ManualClock clock;
    std::unique_ptr<game::frmGame> window;
    QWidget* client = nullptr;
};

}  // namespace testing_window

namespace field {

// A failed comparison names the tile or face instead of printing its bytes.
void PrintTo(Tile tile, std::ostream* out);
void PrintTo(Face face, std::ostream* out);

}  // namespace field
