#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the game's pixel art and writes it into res/: the sheets and icons as XPM, and the
icon once more as SVG, one square per pixel, for the icon theme's scalable size.

Developer tool, not part of the build: the committed files are its output.
Run `python3 tools/make_sprites.py` after changing a drawing and commit the result.
Standard library only.
"""

import math
import os

# The only colours the sheets may use: the classic 16-colour palette entries we need.
# One XPM character per colour, the same in every file.
PALETTE = {
    "g": "#C0C0C0",  # light grey
    "d": "#808080",  # dark grey
    "w": "#FFFFFF",  # white
    "k": "#000000",  # black
    "r": "#FF0000",  # red
    "m": "#800000",  # dark red
    "b": "#0000FF",  # blue
    "n": "#000080",  # navy
    "G": "#008000",  # green
    "t": "#008080",  # teal
    "p": "#800080",  # purple
    "y": "#FFFF00",  # yellow
    "o": "#808000",  # olive
    ".": "None",  # transparent, icons only
}


class Canvas:
    def __init__(self, width, height, fill):
        self.width = width
        self.height = height
        self.px = [[fill] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def hline(self, x0, x1, y, c):
        for x in range(x0, x1 + 1):
            self.set(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(y0, y1 + 1):
            self.set(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            self.hline(x0, x1, y, c)

    def art(self, x0, y0, rows, colours):
        """Stamps a picture drawn as text; characters missing from `colours` are see-through."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch in colours:
                    self.set(x0 + dx, y0 + dy, colours[ch])

    def paste(self, other, x0, y0):
        for y in range(other.height):
            for x in range(other.width):
                self.set(x0 + x, y0 + y, other.get(x, y))


def write_xpm(path, name, canvas):
    used = sorted({c for row in canvas.px for c in row}, key=list(PALETTE).index)
    lines = ["/* XPM */", "/* SPDX-License-Identifier: GPL-3.0-or-later */",
             f"static const char* const {name}[] = {{"]
    body = [f"{canvas.width} {canvas.height} {len(used)} 1"]
    body += [f"{c} c {PALETTE[c]}" for c in used]
    body += ["".join(row) for row in canvas.px]
    lines += [f'"{s}",' for s in body[:-1]] + [f'"{body[-1]}"', "};"]
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def write_svg(path, canvas):
    """The picture as squares, one per pixel (a row's runs of one colour joined), so that it
    stays as crisp as the pixel art at any size."""
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<!-- SPDX-License-Identifier: GPL-3.0-or-later -->",
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{canvas.width}" '
        f'height="{canvas.height}" viewBox="0 0 {canvas.width} {canvas.height}" '
        'shape-rendering="crispEdges">',
    ]
    for y, row in enumerate(canvas.px):
        x = 0
        while x < canvas.width:
            c = row[x]
            run = 1
            while x + run < canvas.width and row[x + run] == c:
                run += 1
            if PALETTE[c] != "None":
                lines.append(f'<rect x="{x}" y="{y}" width="{run}" height="1" fill="{PALETTE[c]}"/>')
            x += run
    lines.append("</svg>")
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def stack(tiles):
    sheet = Canvas(tiles[0].width, tiles[0].height * len(tiles), "k")
    for k, tile in enumerate(tiles):
        sheet.paste(tile, 0, k * tile.height)
    return sheet


# ---------------------------------------------------------------- cells (101)

CELL = 16


def raised_square(n):
    """Light grey, lit from the upper left: white top row and left column, a dark grey line
    inside the right and bottom edges, black right column and bottom row."""
    t = Canvas(n, n, "g")
    t.hline(0, n - 2, 0, "w")
    t.vline(0, 0, n - 2, "w")
    t.vline(n - 2, 1, n - 2, "d")
    t.hline(1, n - 2, n - 2, "d")
    t.vline(n - 1, 0, n - 1, "k")
    t.hline(0, n - 1, n - 1, "k")
    return t


def closed_look():
    return raised_square(CELL)


def dotted_edges(t):
    # Odd pixels black: side by side these dots draw the grid between opened cells.
    for i in range(CELL):
        c = "k" if i % 2 else "g"
        t.set(15, i, c)
        t.set(i, 15, c)


def opened_look(fill="g"):
    t = Canvas(CELL, CELL, fill)
    dotted_edges(t)
    return t


def draw_mine(t):
    # Round body five across on (7, 7), spikes two more pixels on each axis,
    # a stud on each diagonal and a white glint at the body's upper left.
    for y in range(5, 10):
        for x in range(5, 10):
            if abs(x - 7) + abs(y - 7) <= 3:
                t.set(x, y, "k")
    for d in (3, 4):
        t.set(7, 7 - d, "k")
        t.set(7, 7 + d, "k")
        t.set(7 - d, 7, "k")
        t.set(7 + d, 7, "k")
    for sx in (-1, 1):
        for sy in (-1, 1):
            t.set(7 + 3 * sx, 7 + 3 * sy, "k")
    t.set(6, 6, "w")


# Cell digits: bold two-pixel strokes, 8 wide and 10 tall.
DIGITS = {
    1: [
        "...##...",
        "..###...",
        ".####...",
        "...##...",
        "...##...",
        "...##...",
        "...##...",
        "...##...",
        ".######.",
        ".######.",
    ],
    2: [
        ".######.",
        "########",
        "##....##",
        ".....###",
        "...####.",
        ".####...",
        "###.....",
        "##......",
        "########",
        "########",
    ],
    3: [
        "#######.",
        "########",
        "......##",
        "......##",
        "..#####.",
        "..#####.",
        "......##",
        "......##",
        "########",
        "#######.",
    ],
    4: [
        "...####.",
        "..#####.",
        ".###.##.",
        "###..##.",
        "##...##.",
        "########",
        "########",
        ".....##.",
        ".....##.",
        ".....##.",
    ],
    5: [
        "########",
        "########",
        "##......",
        "##......",
        "#######.",
        "########",
        "......##",
        "......##",
        "########",
        "#######.",
    ],
    6: [
        ".######.",
        "#######.",
        "##......",
        "##......",
        "#######.",
        "########",
        "##....##",
        "##....##",
        "########",
        ".######.",
    ],
    7: [
        "########",
        "########",
        ".....###",
        ".....##.",
        "....###.",
        "....##..",
        "...###..",
        "...##...",
        "...##...",
        "...##...",
    ],
    8: [
        ".######.",
        "########",
        "##....##",
        "##....##",
        ".######.",
        "########",
        "##....##",
        "##....##",
        "########",
        ".######.",
    ],
}
DIGIT_COLOURS = {1: "b", 2: "G", 3: "r", 4: "n", 5: "m", 6: "t", 7: "p", 8: "k"}
DIGIT_X, DIGIT_Y = 4, 3

QUESTION = [
    ".#####.",
    "##...##",
    "##...##",
    ".....##",
    "....##.",
    "...##..",
    "...##..",
    ".......",
    "...##..",
    "...##..",
]

def draw_flag(t):
    # Pennant on the left of the pole, its lower half in shadow; a stepped black foot.
    t.art(2, 2, [
        "....rr#",
        "..rrrr#",
        "rrrrrr#",
        "..mmmm#",
        "....mm#",
        "......#",
        "......#",
        "......#",
        "....####",
        "..########",
        "..########",
    ], {"r": "r", "m": "m", "#": "k"})


def draw_question(t, main, shade, x0, y0):
    if shade:
        t.art(x0 + 1, y0 + 1, QUESTION, {"#": shade})
    t.art(x0, y0, QUESTION, {"#": main})


def draw_cross(t):
    # Two-pixel red diagonals on the opened look: a flag stood here, but no mine.
    for i in range(2, 13):
        for dx in (0, 1):
            t.set(i + dx - 1, i, "r")
            t.set(14 - i - dx + 1, i, "r")


def cell_tiles():
    tiles = []
    t = closed_look()
    tiles.append(t)  # 0 closed
    t = closed_look()
    draw_flag(t)
    tiles.append(t)  # 1 flag
    t = closed_look()
    draw_question(t, "b", "n", 4, 2)
    tiles.append(t)  # 2 question mark
    t = opened_look("r")
    draw_mine(t)
    tiles.append(t)  # 3 the mine that was hit
    t = opened_look()
    draw_cross(t)
    tiles.append(t)  # 4 wrong flag: the cross alone, since the cell holds no mine
    t = opened_look()
    draw_mine(t)
    tiles.append(t)  # 5 mine
    t = opened_look()
    draw_question(t, "n", None, 4, 3)
    tiles.append(t)  # 6 question mark, opened
    for tile in range(7, 15):
        n = 15 - tile
        t = opened_look()
        t.art(DIGIT_X, DIGIT_Y, DIGITS[n], {"#": DIGIT_COLOURS[n]})
        tiles.append(t)
    tiles.append(opened_look())  # 15 opened, no mined neighbour
    return tiles


# --------------------------------------------------------------- digits (102)

DW, DH = 13, 23


def segment_pixels():
    """Pixels of the seven segments a..g inside the 11 x 21 area at (1, 1)."""
    seg = {s: set() for s in "abcdefg"}
    # Three pixels thick, each row or column one pixel shorter at both ends going
    # inwards, so that neighbouring segments meet only at a corner; the middle one
    # tapers both ways.
    for i in range(3):
        seg["a"].update((x, 1 + i) for x in range(2 + i, 11 - i))
        seg["d"].update((x, 21 - i) for x in range(2 + i, 11 - i))
        seg["f"].update((1 + i, y) for y in range(2 + i, 11 - i))
        seg["b"].update((11 - i, y) for y in range(2 + i, 11 - i))
        seg["e"].update((1 + i, y) for y in range(12 + i, 21 - i))
        seg["c"].update((11 - i, y) for y in range(12 + i, 21 - i))
    seg["g"].update((x, 11) for x in range(2, 11))
    seg["g"].update((x, 10) for x in range(3, 10))
    seg["g"].update((x, 12) for x in range(3, 10))
    return seg


SEGMENTS_LIT = {
    "-": "g",
    " ": "",
    0: "abcdef",
    1: "bc",
    2: "abged",
    3: "abgcd",
    4: "fgbc",
    5: "afgcd",
    6: "afgedc",
    7: "abc",
    8: "abcdefg",
    9: "abcdfg",
}


def digit_tile(symbol):
    t = Canvas(DW, DH, "k")
    for name, pixels in segment_pixels().items():
        lit = name in SEGMENTS_LIT[symbol]
        for x, y in pixels:
            if lit:
                t.set(x, y, "r")
            else:
                # Unlit segments glow faintly: dark red and black in a checkerboard.
                t.set(x, y, "m" if (x + y) % 2 == 0 else "k")
    return t


def digit_tiles():
    return [digit_tile("-"), digit_tile(" ")] + [digit_tile(11 - r) for r in range(2, 12)]


# ---------------------------------------------------------------- faces (103)

FS = 24


def raised_button():
    return raised_square(FS)


def pressed_button():
    t = Canvas(FS, FS, "g")
    t.vline(23, 0, 23, "w")
    t.hline(0, 23, 23, "w")
    t.hline(0, 22, 0, "k")
    t.vline(0, 0, 22, "k")
    t.hline(1, 22, 1, "d")
    t.vline(1, 1, 22, "d")
    return t


def disc_pixels():
    """A disc 17 pixels across centred on (8, 8) of a 17 x 17 box."""
    inside = set()
    for y in range(17):
        for x in range(17):
            if (x - 8) ** 2 + (y - 8) ** 2 <= 8.5**2 - 0.5:
                inside.add((x, y))
    return inside


SMILE = [
    "#.......#",
    ".#.....#.",
    "..#####..",
]
FROWN = [
    "..#####..",
    ".#.....#.",
    "#.......#",
]


def face(features):
    f = Canvas(17, 17, "g")
    inside = disc_pixels()
    for x, y in inside:
        edge = any((x + dx, y + dy) not in inside for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        f.set(x, y, "k" if edge else "y")
    features(f)
    return f, inside


def eyes_dots(f):
    f.rect(5, 5, 6, 6, "k")
    f.rect(10, 5, 11, 6, "k")


def smile(f):
    eyes_dots(f)
    f.art(4, 10, SMILE, {"#": "k"})


def sunglasses(f):
    f.art(1, 4, [
        "##.............##",
        ".###############.",
        "..######.######..",
        "...####...####...",
        "....##.....##....",
    ], {"#": "k"})
    f.art(4, 10, SMILE, {"#": "k"})


def lost(f):
    cross = ["#.#", ".#.", "#.#"]
    f.art(4, 4, cross, {"#": "k"})
    f.art(10, 4, cross, {"#": "k"})
    f.art(4, 11, FROWN, {"#": "k"})


def surprised(f):
    eye = [".#.", "#.#", "#.#", ".#."]
    f.art(4, 4, eye, {"#": "k"})
    f.art(10, 4, eye, {"#": "k"})
    f.art(6, 10, [
        ".###.",
        "#...#",
        "#...#",
        "#...#",
        ".###.",
    ], {"#": "k"})


def face_tile(button, features, offset):
    t = button()
    f, inside = face(features)
    for x, y in inside:
        t.set(3 + offset + x, 3 + offset + y, f.get(x, y))
    return t


def face_tiles():
    return [
        face_tile(pressed_button, smile, 1),  # 0 pressed
        face_tile(raised_button, sunglasses, 0),  # 1 won
        face_tile(raised_button, lost, 0),  # 2 lost
        face_tile(raised_button, surprised, 0),  # 3 surprised
        face_tile(raised_button, smile, 0),  # 4 normal
    ]


# ----------------------------------------------------------------- icons

def icon(size, body_r, axis_tip, diag_tip, diag_half, base_len, ridge):
    """A grey mine with eight spikes, lit from the upper left.

    Symmetric about the centre of the square. body_r: radius of the ball;
    axis_tip, diag_tip: how far the straight and the diagonal spikes reach from the
    centre (in pixels along x); diag_half: half width of a diagonal spike; base_len:
    how far past the ball the spikes stay one pixel thicker; ridge: colour of the
    middle pixel of a diagonal spike.
    """
    t = Canvas(size, size, ".")
    c = (size - 1) / 2
    lx, ly, lz = -0.5, -0.5, math.sqrt(0.5)  # light from the upper left, towards the viewer
    body = set()
    for y in range(size):
        for x in range(size):
            dx, dy = x - c, y - c
            if dx * dx + dy * dy <= body_r * body_r:
                body.add((x, y))
    # Spikes, drawn under the body, thicker where they leave it.
    for y in range(size):
        for x in range(size):
            dx, dy = x - c, y - c
            r = math.hypot(dx, dy)
            base = r <= body_r + base_len
            axis_half = 2 if base else 1
            along_y = abs(dx) < axis_half and abs(dy) <= axis_tip + 0.5
            along_x = abs(dy) < axis_half and abs(dx) <= axis_tip + 0.5
            diag_w = diag_half + (1 if base else 0)
            main_d = abs(x - y) <= diag_w and dx * dy > 0
            anti_d = abs(x + y - (size - 1)) <= diag_w and dx * dy < 0
            on_diag = (main_d or anti_d) and r <= diag_tip * math.sqrt(2) + 0.5
            if not (along_x or along_y or on_diag) or (x, y) in body:
                continue
            # The half of a spike turned to the light is light grey, the other black;
            # the middle pixel of an odd-width diagonal spike is dark grey.
            if along_y:
                side = -dx
            elif along_x:
                side = -dy
            elif main_d:
                side = y - x
            else:
                side = (size - 1) - (x + y)
            col = ridge if side == 0 else ("g" if side > 0 else "k")
            t.set(x, y, col)
    for x, y in body:
        dx, dy = (x - c) / body_r, (y - c) / body_r
        nz = math.sqrt(max(1 - dx * dx - dy * dy, 0))
        dot = dx * lx + dy * ly + nz * lz
        edge = any((x + ex, y + ey) not in body for ex, ey in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        if edge:
            col = "k"
        elif dot > 0.96:
            col = "w"
        elif dot > 0.72:
            col = "g"
        elif dot > 0.0:
            col = "d"
        else:
            col = "k"
        t.set(x, y, col)
    return t


def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "res")
    write_xpm(os.path.join(here, "101.xpm"), "cells", stack(cell_tiles()))
    write_xpm(os.path.join(here, "102.xpm"), "digits", stack(digit_tiles()))
    write_xpm(os.path.join(here, "103.xpm"), "faces", stack(face_tiles()))
    icon32 = icon(32, 9.3, 14, 10, 1, 2.5, "d")
    write_xpm(os.path.join(here, "icon32.xpm"), "icon32", icon32)
    write_svg(os.path.join(here, "icon.svg"), icon32)
    write_xpm(os.path.join(here, "icon16.xpm"), "icon16", icon(16, 4.8, 7, 5, 0, 0, "k"))


if __name__ == "__main__":
    main()
