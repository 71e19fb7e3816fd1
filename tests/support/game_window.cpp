// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/game_window.h"

#include <gtest/gtest.h>
#include <QTest>

#include "desktop/twips.h"
#include "game/layout.h"
#include "support/sprite_probe.h"

namespace testing_window {

// Runs a real game window on an in-memory store and reads back what it shows. The constructor
// fills the store, builds the window on it and waits until it is active; Load then replaces the
// field. The Shown methods compare the back buffer with the window's own sprite sheets, so they
// tell what was drawn and not what the field holds.
std::string MemoryStore::Read(std::string_view section, std::string_view key,
                              std::string_view defaultText) const {
    const auto it = values.find(std::string(section) + "/" + std::string(key));
    return it == values.end() ? std::string(defaultText) : it->second;
}

bool MemoryStore::Save(const Compose& compose) {
    for (auto& [key, text] : compose(*this, true)) {
        values[key] = std::move(text);
        // Counts each value handed over, even one equal to the text already stored.
        ++writes;
    }
    return true;
}

GameWindow::GameWindow(const std::map<std::string, std::string>& stored) {
    // Filled before the window is built, so its constructor can already find these values.
    store.values = stored;
    window = std::make_unique<game::frmGame>(
        settings, game::frmGame::Services{store, random, [] { return 1.0f; }, clock});
    client = window->Client();
    window->show();
    // Shortcuts need the window active, as it is in play.
    window->activateWindow();
    // EXPECT because ASSERT returns from the function, which a constructor does not allow; the
    // test goes on after a failure.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

GameWindow::~GameWindow() = default;

void GameWindow::Load(const fixture::Picture& picture) {
    // Passes the rank in the settings, as the fixture would otherwise take 3.
    fixture::Load(window->Field(), picture, /*rang=*/settings.Params.Rang);
}

QPoint GameWindow::CellCentre(int row, int column) {
    return sprite_probe::CellOrigin(row, column) + QPoint(8, 8);
}

QPoint GameWindow::FaceCentre() const {
    const game::WindowPicture& picture = window->Picture();
    return {twips::ToPixels(picture.FaceX()) + 13, twips::ToPixels(picture.FaceY()) + 13};
}

int GameWindow::TileShown(int row, int column) const {
    const game::WindowPicture& picture = window->Picture();
    return sprite_probe::TileShown(picture.BackBuffer(), picture.CellSheet(), row, column);
}

int GameWindow::CounterShown(int index) const {
    const game::WindowPicture& picture = window->Picture();
    const game::CounterDisplay& counter = picture.Counter(static_cast<field::CounterIndex>(index));
    return sprite_probe::CounterShown(picture.BackBuffer(), picture.DigitSheet(),
                                      {twips::ToPixels(counter.X), twips::ToPixels(counter.Y)});
}

int GameWindow::FaceShown() const {
    const game::WindowPicture& picture = window->Picture();
    // 15 twips are one pixel, so the probe starts one pixel in from the face's corner.
    return sprite_probe::FaceShown(
        picture.BackBuffer(), picture.FaceSheet(),
        {twips::ToPixels(picture.FaceX() + 15), twips::ToPixels(picture.FaceY() + 15)});
}

}  // namespace testing_window
