// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/soak/soak_checks.h"

#include <QCoreApplication>
#include <QImage>
#include <sstream>

#include "tests/support/sprite_probe.h"

namespace soak {

namespace {

// Compares the game window with the model and words each mismatch as one line of text. Differences
// first makes sure that field, parameters and model agree on size and mine count, since the later
// loops index by the model's size. It then compares the field's state through CheckState, and
// after that the counters, the face and each cell's tile as found on the back buffer. ExpectedTile
// derives the tile from the model alone, so a wrong picture shows up even when the field's state
// is right. PaintsBackBuffer separately compares the widget's own painting with that buffer.
std::string At(int row, int column) {
    std::ostringstream text;
    text << '(' << row << ',' << column << ')';
    return text.str();
}

// The mine counter's first digit at (255, 240) twips, the clock's at (240·S − 480, 240).
bool CounterShows(const game::WindowPicture& picture, int columns, int index, int value) {
    // Twips become pixels at 15 to one: the mine counter starts at (17, 16), and with 8 columns
    // the clock starts at x = (1920 − 480) / 15 = 96.
    const QPoint at(index == 0 ? 255 / 15 : (240 * columns - 480) / 15, 240 / 15);
    return sprite_probe::CounterShows(picture.BackBuffer(), picture.DigitSheet(), at, value);
}

// The face image one pixel inside its box.
bool FaceShows(const game::WindowPicture& picture, const GameModel& model, int face) {
    const QPoint at((model.FaceLeftTwips() + 15) / 15, (225 + 15) / 15);
    return sprite_probe::FaceShown(picture.BackBuffer(), picture.FaceSheet(), at) == face;
}

// The tile the model calls for at a cell.
int ExpectedTile(const GameModel& model, int r, int c) {
    const int16_t cover = model.CoverAt(r, c);
    const bool mine = model.MineAt(r, c);
    // Opened cells come first, so they keep their number after the game ends: no neighbouring
    // mines gives tile 15, three give tile 12.
    if (cover == kOpened) {
        return 15 - model.Count(r, c);
    }
    // Only a lost game uncovers mines; after a win the cover still decides the tile.
    if (model.over && !model.won) {
        // Asked before the plain mine below, which would otherwise claim the hit cell too.
        if (model.hit && *model.hit == Cell{r, c}) {
            return Number(field::Tile::MineHit);
        }
        // A flagged mine falls through to the ordinary flag, while one under a question mark is
        // shown as a mine.
        if (mine && cover != kFlag) {
            return Number(field::Tile::Mine);
        }
        if (!mine && cover == kFlag) {
            return Number(field::Tile::WrongFlag);
        }
    }
    return cover == kFlag       ? Number(field::Tile::Flag)
           : cover == kQuestion ? Number(field::Tile::Question)
                                : Number(field::Tile::Closed);
}

void CheckState(const GameModel& model, const field::Minefield& f,
                std::vector<std::string>& problems) {
    for (int r = 0; r <= model.rows + 1; ++r) {
        for (int c = 0; c <= model.columns + 1; ++c) {
            // The ring too: closed, and never a mine.
            const int16_t cover = Number(f.Cover()(r, c));
            if (cover != model.CoverAt(r, c)) {
                problems.push_back("cell " + At(r, c) + " has cover " + std::to_string(cover) +
                                   ", " + std::to_string(model.CoverAt(r, c)) + " expected");
            }
            // Only mine or no mine is compared here, not the numbers in the content.
            if ((f.Content()(r, c) == field::kMine) != model.MineAt(r, c)) {
                problems.push_back("cell " + At(r, c) + " changed its mine");
            }
        }
    }
    if (f.ClosedLeft() != model.closedLeft) {
        problems.push_back("ClosedLeft " + std::to_string(f.ClosedLeft()) + ", " +
                           std::to_string(model.closedLeft) + " expected");
    }
    if (f.GameOver() != model.over) {
        problems.push_back(std::string("the game is ") + (f.GameOver() ? "over" : "not over"));
    }
}

}  // namespace

std::vector<std::string> Differences(const GameModel& model, const WindowState& shown) {
    std::vector<std::string> problems;
    const field::Minefield& f = shown.window.Field();
    const game::WindowPicture& picture = shown.window.Picture();
    const params::GameParams& params = shown.params;
    const int R = model.rows;
    const int S = model.columns;

    // X counts columns and Y counts rows. On a mismatch nothing more is compared, because the
    // loops below would index a field of another size.
    if (f.SizeX() != S || f.SizeY() != R || f.KolMines() != model.mines || params.SizeX != S ||
        params.SizeY != R || params.KolMines != model.mines) {
        problems.push_back("the field is not of the current parameters");
        return problems;
    }
    // Unlike the mismatch above, this does not end the comparison.
    if (S < 8 || S > 30 || R < 8 || R > 20 || model.mines < 10 ||
        model.mines > params::MaxMines(S, R) || params.Rang < 0 || params.Rang > 3) {
        problems.push_back("parameters out of range");
    }
    // The outer frame is 16·S + 23 by 16·R + 66 pixels (151 × 194 for 8 × 8); its
    // bevel's last line lies one pixel further.
    const QSize clientSize(16 * S + 24, 16 * R + 67);
    // For 8 × 8 both the widget and the buffer must be 152 × 195.
    if (shown.client.size() != clientSize || picture.BackBuffer().size() != clientSize) {
        problems.push_back("the client area is not the size of the field's layout");
    }
    CheckState(model, f, problems);

    if (!CounterShows(picture, S, 0, model.MinesLeft())) {
        problems.push_back("the mine counter does not show " + std::to_string(model.MinesLeft()));
    }
    if (!CounterShows(picture, S, 1, model.seconds)) {
        problems.push_back("the clock does not show " + std::to_string(model.seconds));
    }
    if (shown.clockEnabled != model.clockRunning) {
        problems.push_back(std::string("the clock is ") +
                           (shown.clockEnabled ? "running" : "stopped"));
    }
    // With the left button up the face shows the game's state.
    if (!shown.leftHeld) {
        // A won game is asked for first, as it may be over too and would then call for the lost
        // face.
        const int face = model.won    ? Number(field::Face::Won)
                         : model.over ? Number(field::Face::Lost)
                                      : Number(field::Face::Normal);
        if (!FaceShows(picture, model, face)) {
            problems.push_back("the face does not show " + std::to_string(face));
        }
    }

    // The ring around the field has no tile to compare, so rows and columns start at 1.
    for (int r = 1; r <= R; ++r) {
        for (int c = 1; c <= S; ++c) {
            const int expected = ExpectedTile(model, r, c);
            if (sprite_probe::CellShows(picture.BackBuffer(), picture.CellSheet(), r, c,
                                        expected)) {
                continue;
            }
            // The tile actually shown is looked up only after a mismatch, for the pressed look and
            // the message.
            const int tile =
                sprite_probe::TileShown(picture.BackBuffer(), picture.CellSheet(), r, c);
            // The cell under a held left button may show the pressed look.
            const bool pressedLook =
                !model.over && shown.leftHeld && model.CoverAt(r, c) == kClosed && model.pressed &&
                *model.pressed == Cell{r, c} && tile == Number(field::Tile::OpenedEmpty);
            // The pressed look is allowed but not demanded: a pressed cell still showing its
            // closed tile has already passed above.
            if (!pressedLook) {
                problems.push_back("cell " + At(r, c) + " shows tile " + std::to_string(tile) +
                                   ", tile " + std::to_string(expected) + " expected (cover " +
                                   std::to_string(model.CoverAt(r, c)) +
                                   (model.MineAt(r, c) ? ", a mine)" : ", no mine)"));
            }
        }
    }
    return problems;
}

bool PaintsBackBuffer(QWidget& client, const game::frmGame& window) {
    QCoreApplication::processEvents();
    // QImage equality also compares format and size, so the grab is converted first, and a grab of
    // another size counts as different.
    const QImage shown = client.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown == window.Picture().BackBuffer();
}

}  // namespace soak
