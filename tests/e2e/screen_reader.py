#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader finds of the running game over AT-SPI, the desktop's accessibility
bus: the face, the counters and the field as a table on the main window; what it is told
as the keyboard plays (the cursor's cell in focus, its new name when opened or marked, the
end of the game once); the About box, opened by the menu item's own press action, with its
four links named, focusable and pressable.

    screen_reader.py        (the game already running on the session's accessibility bus,
                             on an 8 × 8 field with 49 mines, its window on $DISPLAY)
"""

import subprocess
import sys
import time

import pyatspi

from gi.repository import GLib

from atspi_game import application

LINKS = ["Письмо разработчикам", "Сообщить об ошибке", "Страница «Миневки»", "Новые версии"]


def tree(node):
    """The node and everything under it, as (role, name, actions, focusable, node) rows."""
    rows = []
    try:
        action = node.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        actions = []
    rows.append((node.getRoleName(), node.name, actions,
                 node.getState().contains(pyatspi.STATE_FOCUSABLE), node))
    for i in range(node.childCount):
        rows += tree(node.getChildAtIndex(i))
    return rows


def until(what, find, seconds=15):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.2)
    sys.exit(f"FAIL: {what}")


def named(rows, role, name):
    return [r for r in rows if r[0] == role and r[1] == name]


# What the game tells, as (event type, role, name, description, detail1), in order.
TOLD = []
TOLD_TYPES = ["focus:", "object:state-changed:focused", "object:property-change:accessible-name",
              "object:property-change:accessible-description"]


def on_event(event):
    try:
        source = event.source
        TOLD.append((event.type, source.getRoleName(), source.name, source.description,
                     event.detail1))
    except Exception as error:  # an object gone meanwhile
        TOLD.append((event.type, "?", str(error), "", 0))


def pump(seconds):
    """Lets the events that arrive within the time reach on_event."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def told_until(what, find, seconds=10):
    """Pumps events until find(TOLD) is true; the events seen so far are then taken."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump(0.1)
        if find(TOLD):
            seen = list(TOLD)
            TOLD.clear()
            return seen
    sys.exit(f"FAIL: not told: {what}; told: {TOLD}")


def show(step, seen, field):
    print(f"-- after {step}:")
    for kind, role, name, description, detail in seen:
        print(f"   event {kind} ({detail}) on {role} {name!r}"
              + (f" description {description!r}" if description else ""))
    focused = [r for r in tree(field) if r[4].getState().contains(pyatspi.STATE_FOCUSED)]
    print(f"   focused: {[r[1] for r in focused]}")


def keys(*names):
    for name in names:
        subprocess.run(["xdotool", "key", name], check=True)
        time.sleep(0.05)


def renamed(name):
    return lambda told: any(t[0].endswith("accessible-name") and t[2] == name for t in told)


def play(app, faults):
    """The keyboard's game as a screen reader hears it: a move, a mark, an opening, a loss."""
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Миневка$"],
                            capture_output=True, text=True).stdout.split()
    if not window:
        sys.exit("FAIL: no window «Миневка» on the display")
    subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], check=True, timeout=10)
    for kind in TOLD_TYPES:
        pyatspi.Registry.registerEventListener(on_event, kind)
    pump(1.0)
    TOLD.clear()
    field = [r for r in tree(app) if r[0] == "table"][0][4]
    table = field.queryTable()
    print(f"table {field.name!r}: {table.nRows} rows, {table.nColumns} columns, "
          f"{field.childCount} cells")
    if (table.nRows, table.nColumns, field.childCount) != (8, 8, 64):
        faults.append("the field is not a table of 8 rows and 8 columns")
    if table.getAccessibleAt(1, 2).name != "Ряд 2, столбец 3: закрыта":
        faults.append(f"the table's cell (1, 2) is {table.getAccessibleAt(1, 2).name!r}")

    keys("Down", "Right", "Right")
    cell = "Ряд 2, столбец 3: "
    seen = told_until("the focus on (2, 3)",
                      lambda told: any(t[0].startswith("focus") and t[2] == cell + "закрыта"
                                       for t in told))
    show("Down, Right, Right", seen, field)
    if not table.getAccessibleAt(1, 2).getState().contains(pyatspi.STATE_FOCUSED):
        faults.append("the cursor's cell is not the focused one")

    keys("Menu")
    show("the Menu key", told_until("the flag on (2, 3)", renamed(cell + "флажок")), field)
    keys("Menu")
    told_until("the question mark on (2, 3)", renamed(cell + "вопрос"))
    keys("Menu")
    told_until("(2, 3) closed again", renamed(cell + "закрыта"))

    def lost(told):
        return any(t[0].endswith("accessible-description") and t[3] == "Мина! Игра проиграна."
                   for t in told)

    keys("space")
    seen = told_until("(2, 3) opened", lambda told: any(
        t[0].endswith("accessible-name") and t[2].startswith(cell) and
        not t[2].endswith("закрыта") for t in told))
    show("Space", seen, field)
    ended = lost(seen)
    # Every cell in turn, until a mine: with 49 of them the game is lost within a few.
    keys("ctrl+Home")
    for _ in range(64):
        if ended:
            break
        keys("space", "Right")
        pump(0.3)
        if lost(TOLD):
            seen = told_until("the loss", lost)
            show("the Space that opened a mine", seen, field)
            ended = True
    if not ended:
        faults.append("no loss was told")
    face = [r for r in tree(app) if r[0] == "push button" and r[1] == "Новая игра"][0][4]
    if face.description != "Мина! Игра проиграна.":
        faults.append(f"the face's description is {face.description!r}")
    # An ended game opens nothing more and its end is not told twice.
    TOLD.clear()
    keys("Down", "space", "Menu")
    pump(1.0)
    if any(t[0].endswith("accessible-description") for t in TOLD):
        faults.append("the end was told again")
    if any(t[0].endswith("accessible-name") for t in TOLD):
        faults.append(f"a cell changed after the loss: {TOLD}")
    for kind in TOLD_TYPES:
        pyatspi.Registry.deregisterEventListener(on_event, kind)


def main():
    app = until("the game is not on the accessibility bus", application)
    rows = tree(app)
    for role, name, actions, _, _ in rows:
        if role != "table cell":
            print(f"{role} {name!r} {actions}")
    faults = []
    face = named(rows, "push button", "Новая игра")
    if not face or "Press" not in face[0][2]:
        faults.append("no button «Новая игра» with a press action")
    for name in ["Осталось мин: 49", "Прошло секунд: 0", "Игровое поле 8 × 8, мин: 49"]:
        if not [r for r in rows if r[1] == name]:
            faults.append(f"nothing named {name!r}")
    # Only the face acts: the counters, the field and its cells have no action.
    for role, name, actions, _, _ in rows:
        if actions and role in ("label", "table", "table cell"):
            faults.append(f"{role} {name!r} has the actions {actions}")
    play(app, faults)

    about = named(rows, "menu item", "О...")
    if not about:
        sys.exit("FAIL: no menu item «О...»")
    action = about[0][4].queryAction()
    # The box is modal: the game answers the press only once it is closed, so the press
    # is sent without waiting long for that answer.
    pyatspi.setTimeout(500, 500)
    try:
        action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
    except GLib.GError:
        pass

    def links():
        found = [r for r in tree(application()) if r[0] == "link"]
        return found if len(found) == len(LINKS) else None
    found = until("the About box shows no four links", links)
    for role, name, actions, focusable, _ in found:
        print(f"{role} {name!r} {actions}{' focusable' if focusable else ''}")
    if [r[1] for r in found] != LINKS:
        faults.append(f"the links are {[r[1] for r in found]}")
    for _, name, actions, focusable, _ in found:
        if "Press" not in actions or not focusable:
            faults.append(f"the link {name!r} lacks a press action or the focus")
    for fault in faults:
        print("FAIL:", fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
