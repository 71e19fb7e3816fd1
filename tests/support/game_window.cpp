// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/game_window.h"

#include <gtest/gtest.h>
#include <QTest>

#include "desktop/twips.h"
#include "game/layout.h"
#include "tests/support/sprite_probe.h"

namespace testing_window {

// Builds a real game window on test services and reads back what it has painted. The constructor
// fills the store, creates the window and waits until it is active; tests then load a picture, aim
// at pixel centres and ask which tile, number or face is shown. Those answers come from matching
// the picture's back buffer against its sprite sheets, at positions taken from the layout for the
// current width. The printers at the end make failed comparisons readable.
GameWindow::GameWindow(const std::map<std::string, std::string>& stored) {
    // Filled before the window exists, so whatever it reads while being built is already there.
    store.values = stored;
    window = std::make_unique<game::frmGame>(
        settings, game::frmGame::Services{store, random, [] { return 1.0f; }, clock});
    client = window->Client();
    window->show();
    // Shortcuts need the window active, as it is in play.
    window->activateWindow();
    // An EXPECT, since a fatal ASSERT returns from its function and can't be used in a
    // constructor.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

// Members go in reverse order, so the window is destroyed before the clock, random source,
// settings and store it was given.
GameWindow::~GameWindow() = default;

void GameWindow::Load(const fixture::Picture& picture) {
    // Passes the window's own rank, as the fixture would otherwise set its default of 3.
    fixture::Load(window->Field(), picture, /*rang=*/settings.Params.Rang);
}

QPoint GameWindow::CellCentre(int row, int column) {
    return sprite_probe::CellOrigin(row, column) + QPoint(8, 8);
}

QPoint GameWindow::FaceCentre() const {
    // The face's place depends on the number of columns, so this needs the window, unlike
    // CellCentre.
    const QRect face = layout::FaceBox(window->State().Field().SizeX()).Pixels();
    return face.topLeft() + QPoint(13, 13);
}

namespace {

template <typename Code>
std::optional<Code> Typed(int shown) {
    // Negative means no sprite matched; 0 is a real code and must pass.
    if (shown < 0) {
        return std::nullopt;
    }
    return static_cast<Code>(shown);
}

}  // namespace

std::optional<field::Tile> GameWindow::TileShown(int row, int column) const {
    const game::WindowPicture& picture = window->Picture();
    return Typed<field::Tile>(
        sprite_probe::TileShown(picture.BackBuffer(), picture.CellSheet(), row, column));
}

int GameWindow::CounterShown(int index) const {
    const game::WindowPicture& picture = window->Picture();
    // The digits are compared from this box's top left corner, which is worked out anew from the
    // current width.
    const twips::Box digits = layout::CounterBox(static_cast<field::CounterIndex>(index),
                                                 window->State().Field().SizeX());
    return sprite_probe::CounterShown(picture.BackBuffer(), picture.DigitSheet(),
                                      digits.Pixels().topLeft());
}

std::optional<field::Face> GameWindow::FaceShown() const {
    const game::WindowPicture& picture = window->Picture();
    // Uses the image's box, not the FaceBox that FaceCentre aims at, because the comparison must
    // start at the sprite's corner.
    return Typed<field::Face>(sprite_probe::FaceShown(
        picture.BackBuffer(), picture.FaceSheet(),
        layout::FaceImageBox(window->State().Field().SizeX()).Pixels().topLeft()));
}

}  // namespace testing_window

namespace field {

// Lives in the enum's own namespace, where GoogleTest finds it by argument-dependent lookup.
void PrintTo(Tile tile, std::ostream* out) {
    switch (tile) {
        case Tile::Closed:
            *out << "Tile::Closed";
            return;
        case Tile::Flag:
            *out << "Tile::Flag";
            return;
        case Tile::Question:
            *out << "Tile::Question";
            return;
        case Tile::MineHit:
            *out << "Tile::MineHit";
            return;
        case Tile::WrongFlag:
            *out << "Tile::WrongFlag";
            return;
        case Tile::Mine:
            *out << "Tile::Mine";
            return;
        case Tile::NavyQuestion:
            *out << "Tile::NavyQuestion";
            return;
        case Tile::OpenedEmpty:
            *out << "Tile::OpenedEmpty";
            return;
    }
    const int code = static_cast<int>(tile);
    // Opened tiles with a count have no case above; their codes fall as the count rises, so 7
    // prints OpenedTile(8) and 14 prints OpenedTile(1).
    if (code >= 7 && code < 15) {
        *out << "OpenedTile(" << 15 - code << ")";
    } else {
        *out << "tile " << code;
    }
}

void PrintTo(Face face, std::ostream* out) {
    // With no default case, a value outside the named faces drops out of the switch and is printed
    // as its number.
    switch (face) {
        case Face::Pressed:
            *out << "Face::Pressed";
            return;
        case Face::Won:
            *out << "Face::Won";
            return;
        case Face::Lost:
            *out << "Face::Lost";
            return;
        case Face::Surprised:
            *out << "Face::Surprised";
            return;
        case Face::Normal:
            *out << "Face::Normal";
            return;
    }
    *out << "face " << static_cast<int>(face);
}

}  // namespace field
