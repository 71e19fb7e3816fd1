#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A game won with the keyboard alone, as a blind player wins it: the cells' names read over
AT-SPI, the cursor moved with the arrows, cells opened with Space and mines flagged with the
Menu key; a lost game is followed by F2 and another. The win at the novice rank opens the
record's dialogs: the name is typed and both are closed with Enter.

    keyboard_play.py NAME   (the game running on the session's accessibility bus, its
                             window on $DISPLAY, at the novice rank)
"""

import itertools
import random
import subprocess
import sys
import time

from atspi_game import application


def find(node, role, name=None):
    if node.getRoleName() == role and (name is None or node.name == name):
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), role, name)
        if found is not None:
            return found
    return None


def keys(*names):
    for name in names:
        subprocess.run(["xdotool", "key", name], check=True)
        time.sleep(0.03)


class Board:
    """The field as its cells' names tell it."""

    def __init__(self, table):
        self.table = table.queryTable()
        self.rows = self.table.nRows
        self.columns = self.table.nColumns

    def read(self):
        state = {}
        for r in range(self.rows):
            for c in range(self.columns):
                text = self.table.getAccessibleAt(r, c).name.split(": ", 1)[1]
                if text == "пусто":
                    state[r, c] = 0
                elif text.endswith("рядом"):
                    state[r, c] = int(text.split()[0])
                else:
                    state[r, c] = text  # закрыта, флажок, вопрос, мина
        return state

    def neighbours(self, r, c):
        for dr, dc in itertools.product((-1, 0, 1), repeat=2):
            if (dr or dc) and 0 <= r + dr < self.rows and 0 <= c + dc < self.columns:
                yield r + dr, c + dc


def next_moves(board, state):
    """Cells certainly free and cells certainly mined, by the counts around them."""
    free, mines = set(), set()
    for (r, c), value in state.items():
        if not isinstance(value, int) or value == 0:
            continue
        around = list(board.neighbours(r, c))
        closed = [p for p in around if state[p] == "закрыта"]
        flagged = [p for p in around if state[p] == "флажок"]
        if value == len(flagged):
            free.update(closed)
        elif value == len(flagged) + len(closed):
            mines.update(closed)
    return free, mines


def main():
    name = sys.argv[1]
    # Long enough for several games on a loaded machine: a guess may lose one.
    deadline = time.monotonic() + 270
    app = None
    while app is None and time.monotonic() < deadline:
        app = application()
        time.sleep(0.2)
    if app is None:
        sys.exit("FAIL: the game is not on the accessibility bus")
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Миневка$"],
                            capture_output=True, text=True).stdout.split()
    subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], check=True, timeout=10)
    board = Board(find(app, "table"))
    face = find(app, "push button", "Новая игра")
    at = [0, 0]  # the cursor, which starts on the first cell and stays there across games

    def go(r, c):
        # The row first, then the column, one key a cell.
        for axis, target, back, forth in ((0, r, "Up", "Down"), (1, c, "Left", "Right")):
            while at[axis] != target:
                step = 1 if at[axis] < target else -1
                keys(forth if step > 0 else back)
                at[axis] += step

    games = 0
    while time.monotonic() < deadline:
        games += 1
        print(f"game {games}")
        while time.monotonic() < deadline:
            state = board.read()
            if face.description.startswith("Мина!"):
                print(f"  lost: {face.description}")
                keys("F2")
                time.sleep(0.3)
                break
            if face.description.startswith("Победа!"):
                print(f"  {face.description}")
                return record(name, time.monotonic() + 60)
            free, mines = next_moves(board, state)
            if mines:
                for r, c in sorted(mines):
                    go(r, c)
                    keys("Menu")
                    print(f"  flag ({r + 1}, {c + 1})")
                time.sleep(0.1)
                continue
            if not free:
                closed = [p for p, v in state.items() if v == "закрыта"]
                guess = random.choice(closed)
                free = {guess}
                print(f"  guess ({guess[0] + 1}, {guess[1] + 1})")
            for r, c in sorted(free):
                go(r, c)
                keys("space")
            time.sleep(0.15)
            if face.description.startswith("Победа!"):
                print(f"  {face.description}")
                return record(name, time.monotonic() + 60)
    sys.exit("FAIL: no game won in time")


def record(name, deadline):
    """The record's two dialogs, from the keyboard: the name typed, Enter, Enter."""
    while find(application(), "text") is None:
        if time.monotonic() > deadline:
            sys.exit("FAIL: no name box for the record")
        time.sleep(0.2)
    box = find(application(), "text")
    print(f"  the name box: {box.name!r}")
    if box.name != "Введите свое имя:":
        sys.exit(f"FAIL: the name box is named {box.name!r}")
    subprocess.run(["xdotool", "type", "--delay", "50", name], check=True)
    time.sleep(0.3)
    keys("Return")
    while find(application(), "label", name) is None:
        if time.monotonic() > deadline:
            sys.exit("FAIL: the best times do not show the name")
        time.sleep(0.2)
    print(f"  the best times show {name!r}")
    keys("Return")
    return 0


if __name__ == "__main__":
    sys.exit(main())
