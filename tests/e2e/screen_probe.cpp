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

namespace {

struct Probe {
    QImage shot;
    int left = 0;
    int top = 0;
    int scale = 1;

    // Client pixel (x, y) as it came out on the screen, or an impossible colour when any
    // screen pixel of its block differs from the others or lies off the screenshot.
    QRgb At(int x, int y) const {
        const int sx = left + scale * x;
        const int sy = top + scale * y;
        if (sx < 0 || sy < 0 || sx + scale > shot.width() || sy + scale > shot.height()) {
            return 0x01000000;
        }
        const QRgb first = shot.pixel(sx, sy);
        for (int j = 0; j < scale; ++j) {
            for (int i = 0; i < scale; ++i) {
                if (shot.pixel(sx + i, sy + j) != first) {
                    return 0x02000000;
                }
            }
        }
        return first | 0xff000000;
    }

    bool Shows(const QImage& sheet, int tile, int width, int height, int x, int y) const {
        for (int j = 0; j < height; ++j) {
            for (int i = 0; i < width; ++i) {
                if (At(x + i, y + j) != (sheet.pixel(i, tile * height + j) | 0xff000000)) {
                    return false;
                }
            }
        }
        return true;
    }
};

QImage Sheet(const std::string& dir, const char* name) {
    QImage sheet(QString::fromStdString(dir + "/" + name));
    if (sheet.isNull()) {
        std::fprintf(stderr, "screen_probe: cannot read %s/%s\n", dir.c_str(), name);
        std::exit(2);
    }
    return sheet.convertToFormat(QImage::Format_RGB32);
}

// The outer frame, three raised rings, fills the client area to its last column and row;
// its first wrong pixel, if any.
bool FrameWrong(const Probe& p, int columns, int rows, int& wx, int& wy) {
    const QRgb white = qRgb(255, 255, 255);
    const QRgb darkGrey = qRgb(128, 128, 128);
    const int w = 16 * columns + 23;
    const int h = 16 * rows + 66;
    auto check = [&](int x, int y, QRgb want) {
        if (p.At(x, y) != want) {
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

std::string Counter(const Probe& p, const QImage& digits, int x) {
    std::string text;
    for (int position = 0; position < 3; ++position) {
        char shown = '?';
        for (int d = 0; d <= 9; ++d) {
            if (p.Shows(digits, 11 - d, 13, 23, x + 13 * position, 16)) {
                shown = static_cast<char>('0' + d);
                break;
            }
        }
        text += shown;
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
    Probe p;
    p.shot = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (p.shot.isNull()) {
        std::fprintf(stderr, "screen_probe: cannot read %s\n", argv[2]);
        return 2;
    }
    p.left = std::atoi(argv[3]);
    p.top = std::atoi(argv[4]);
    const int columns = std::atoi(argv[5]);
    const int rows = std::atoi(argv[6]);
    p.scale = argc == 8 ? std::atoi(argv[7]) : 1;
    if (columns < 1 || rows < 1 || p.scale < 1) {
        std::fprintf(stderr, "screen_probe: bad size or scale\n");
        return 2;
    }
    const QImage cells = Sheet(dir, "101.xpm");
    const QImage digits = Sheet(dir, "102.xpm");
    const QImage faces = Sheet(dir, "103.xpm");

    int wx = 0;
    int wy = 0;
    if (FrameWrong(p, columns, rows, wx, wy)) {
        std::printf("frame wrong at %d,%d\n", wx, wy);
    } else {
        std::printf("frame ok\n");
    }
    std::printf("mines %s\n", Counter(p, digits, 17).c_str());
    std::printf("clock %s\n", Counter(p, digits, 16 * columns - 32).c_str());

    char face = '?';
    for (int f = 0; f < 5; ++f) {
        if (p.Shows(faces, f, 24, 24, 8 * columns, 16)) {
            face = static_cast<char>('0' + f);
            break;
        }
    }
    std::printf("face %c\n", face);

    static const char kTiles[] = "#F?XW*n876543210";
    for (int r = 1; r <= rows; ++r) {
        std::string line;
        for (int c = 1; c <= columns; ++c) {
            char shown = '~';
            for (int tile = 0; tile < 16; ++tile) {
                if (p.Shows(cells, tile, 16, 16, 12 + 16 * (c - 1), 55 + 16 * (r - 1))) {
                    shown = kTiles[tile];
                    break;
                }
            }
            line += shown;
        }
        std::printf("cells %s\n", line.c_str());
    }
    return 0;
}
