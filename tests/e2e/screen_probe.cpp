// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a screenshot of the game's client area and says what it shows, judged against
// the sprite sheets on disk, for the end-to-end scripts:
//
//   screen_probe SHEETS_DIR SHOT.png LEFT TOP COLUMNS ROWS [SCALE]
//
// LEFT, TOP: the client area's top-left corner on the screenshot, in screen pixels;
// SCALE: screen pixels per client pixel (whole). Prints
//
//   frame ok              or  frame wrong at X,Y   (client pixels)
//   mines 010             a digit that matches no row prints as ?
//   clock 000
//   face 4                0 pressed, 1 won, 2 lost, 3 surprised, 4 normal; ? none
//   cells ########        one line per row, the characters below
//
// Cell characters by tile: # closed, F flag, ? question mark, X the mine that was hit,
// W wrong flag, * mine, n navy question mark, 8..1 opened with that count, 0 opened
// empty; ~ when the cell matches no tile. Every sprite pixel must come out as an exact
// SCALE × SCALE block of its colour.
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "desktop/twips.h"
#include "game/layout.h"
#include "game/sheets.h"
#include "tests/support/sprite_probe.h"

namespace {

// Matches no pixel of a sheet, whose pixels are all opaque.
constexpr QRgb kNoColour = 0x01000000;

// The client area as it came out on the screen, one pixel per client pixel: a pixel
// whose SCALE × SCALE block is not of one colour, or lies off the screenshot, becomes
// kNoColour.
QImage ClientPixels(const QImage& shot, int left, int top, int scale, int width, int height) {
    QImage client(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(client.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int sx = left + scale * x;
            const int sy = top + scale * y;
            QRgb pixel = kNoColour;
            if (sx >= 0 && sy >= 0 && sx + scale <= shot.width() && sy + scale <= shot.height()) {
                pixel = shot.pixel(sx, sy) | 0xff000000;
                for (int j = 0; j < scale && pixel != kNoColour; ++j) {
                    for (int i = 0; i < scale; ++i) {
                        if ((shot.pixel(sx + i, sy + j) | 0xff000000) != pixel) {
                            pixel = kNoColour;
                            break;
                        }
                    }
                }
            }
            line[x] = pixel;
        }
    }
    return client;
}

QImage Sheet(const std::string& dir, const char* name) {
    QImage sheet(QString::fromStdString(dir + "/" + name));
    if (sheet.isNull()) {
        std::fprintf(stderr, "screen_probe: cannot read %s/%s\n", dir.c_str(), name);
        std::exit(2);
    }
    return sheet.convertToFormat(QImage::Format_RGB32);
}

QRgb At(const QImage& client, int x, int y) {
    return reinterpret_cast<const QRgb*>(client.constScanLine(y))[x];
}

// The outer frame, three raised rings, fills the client area to its last column and row;
// its first wrong pixel, if any.
bool FrameWrong(const QImage& client, int& wx, int& wy) {
    const QRgb white = qRgb(255, 255, 255);
    const QRgb darkGrey = qRgb(128, 128, 128);
    const int w = client.width() - 1;
    const int h = client.height() - 1;
    auto check = [&](int x, int y, QRgb want) {
        if (At(client, x, y) != want) {
            wx = x;
            wy = y;
            return false;
        }
        return true;
    };
    for (int k = 0; k < 3; ++k) {
        for (int y = k; y <= h - k - 1; ++y) {
            if (!check(k, y, white))
                return true;
        }
        for (int x = k; x <= w - k - 1; ++x) {
            if (!check(x, k, white))
                return true;
        }
        for (int y = k + 1; y <= h - k; ++y) {
            if (!check(w - k, y, darkGrey))
                return true;
        }
        for (int x = k + 1; x <= w - k; ++x) {
            if (!check(x, h - k, darkGrey))
                return true;
        }
    }
    return false;
}

std::string Counter(const QImage& client, const QImage& digits, int leftTwips) {
    const QPoint first(twips::ToPixels(leftTwips), twips::ToPixels(layout::kCounterTop));
    std::string text;
    for (int p = 0; p < 3; ++p) {
        const int digit = sprite_probe::DigitShown(
            client, digits, first + QPoint(sheets::kDigitWidthPixels * p, 0));
        text += digit < 0 ? '?' : static_cast<char>('0' + digit);
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7 && argc != 8) {
        std::fprintf(stderr,
                     "usage: screen_probe SHEETS_DIR SHOT.png LEFT TOP COLUMNS ROWS [SCALE]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const QImage shot =
        QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) {
        std::fprintf(stderr, "screen_probe: cannot read %s\n", argv[2]);
        return 2;
    }
    const int left = std::atoi(argv[3]);
    const int top = std::atoi(argv[4]);
    const int columns = std::atoi(argv[5]);
    const int rows = std::atoi(argv[6]);
    const int scale = argc == 8 ? std::atoi(argv[7]) : 1;
    if (columns < 1 || rows < 1 || scale < 1) {
        std::fprintf(stderr, "screen_probe: bad size or scale\n");
        return 2;
    }
    const QImage cells = Sheet(dir, "101.xpm");
    const QImage digits = Sheet(dir, "102.xpm");
    const QImage faces = Sheet(dir, "103.xpm");
    // The outer frame's right and bottom lines are the client's last column and row.
    const QImage client =
        ClientPixels(shot, left, top, scale, twips::ToPixels(layout::OuterFrameWidth(columns)) + 1,
                     twips::ToPixels(layout::OuterFrameHeight(rows)) + 1);

    int wx = 0;
    int wy = 0;
    if (FrameWrong(client, wx, wy)) {
        std::printf("frame wrong at %d,%d\n", wx, wy);
    } else {
        std::printf("frame ok\n");
    }
    std::printf("mines %s\n", Counter(client, digits, layout::kMinesCounterLeft).c_str());
    std::printf("clock %s\n", Counter(client, digits, layout::ClockLeft(columns)).c_str());

    const QPoint faceAt(twips::ToPixels(layout::FaceX(columns) + 15),
                        twips::ToPixels(layout::kFaceY + 15));
    const int face = sprite_probe::FaceShown(client, faces, faceAt);
    std::printf("face %c\n", face < 0 ? '?' : static_cast<char>('0' + face));

    static const char kTiles[] = "#F?XW*n876543210";
    for (int r = 1; r <= rows; ++r) {
        std::string line;
        for (int c = 1; c <= columns; ++c) {
            const int tile = sprite_probe::TileShown(client, cells, r, c);
            line += tile < 0 ? '~' : kTiles[tile];
        }
        std::printf("cells %s\n", line.c_str());
    }
    return 0;
}
