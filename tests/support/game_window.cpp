#include "support/game_window.h"

#include <gtest/gtest.h>
#include <QTest>

#include "game/layout.h"
#include "game/twips.h"

namespace testing_window {

std::string MemoryStore::Read(std::string_view section, std::string_view key,
                              std::string_view defaultText) {
    const auto it = values.find(std::string(section) + "/" + std::string(key));
    return it == values.end() ? std::string(defaultText) : it->second;
}

void MemoryStore::Write(std::string_view section, std::string_view key, std::string_view text) {
    values[std::string(section) + "/" + std::string(key)] = std::string(text);
    ++writes;
}

GameWindow::GameWindow(const std::map<std::string, std::string>& stored) {
    store.values = stored;
    window = std::make_unique<game::frmGame>(
        settings, game::frmGame::Services{store, random, [] { return 1.0f; }, clock});
    client = window->Client();
    window->show();
    // Shortcuts need the window active, as it is in play.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

GameWindow::~GameWindow() = default;

void GameWindow::Load(const fixture::Picture& picture) {
    fixture::Load(window->Field(), picture, /*rang=*/settings.Params.Rang);
}

QPoint GameWindow::CellCentre(int row, int column) {
    return {twips::ToPixels(layout::kFieldLeft) + 16 * (column - 1) + 8,
            twips::ToPixels(layout::kFieldTop) + 16 * (row - 1) + 8};
}

QPoint GameWindow::FaceCentre() const {
    return {twips::ToPixels(window->FaceX()) + 13, twips::ToPixels(layout::kFaceY) + 13};
}

namespace {

bool SameBlock(const QImage& image, int x, int y, const QImage& sheet, int sheetTop, int width,
               int height) {
    for (int dy = 0; dy < height; ++dy) {
        for (int dx = 0; dx < width; ++dx) {
            if (image.pixel(x + dx, y + dy) != sheet.pixel(dx, sheetTop + dy)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

int GameWindow::TileShown(int row, int column) const {
    const QPoint centre = CellCentre(row, column);
    for (int tile = 0; tile < 16; ++tile) {
        if (SameBlock(window->BackBuffer(), centre.x() - 8, centre.y() - 8, window->CellSheet(),
                      16 * tile, 16, 16)) {
            return tile;
        }
    }
    return -1;
}

int GameWindow::CounterShown(int index) const {
    const game::CounterDisplay& counter = window->Counter(index);
    int value = 0;
    for (int p = 0; p < 3; ++p) {
        int digit = -1;
        for (int d = 0; d <= 9 && digit < 0; ++d) {
            if (SameBlock(window->BackBuffer(), twips::ToPixels(counter.X) + 13 * p,
                          twips::ToPixels(counter.Y), window->DigitSheet(), 23 * (11 - d), 13,
                          23)) {
                digit = d;
            }
        }
        if (digit < 0) {
            return -1;
        }
        value = value * 10 + digit;
    }
    return value;
}

int GameWindow::FaceShown() const {
    for (int face = 0; face < 5; ++face) {
        if (SameBlock(window->BackBuffer(), twips::ToPixels(window->FaceX() + 15),
                      twips::ToPixels(layout::kFaceY + 15), window->FaceSheet(), 24 * face, 24,
                      24)) {
            return face;
        }
    }
    return -1;
}

}  // namespace testing_window
