#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader finds of the running game over AT-SPI, the desktop's accessibility
bus: the face, the counters and the field on the main window; the About box, opened by the
menu item's own press action, with its four links named, focusable and pressable.

    screen_reader.py        (the game already running on the session's accessibility bus)
"""

import sys
import time

import pyatspi
from gi.repository import GLib

APP = "minevka"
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


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        child = desktop.getChildAtIndex(i)
        if child is not None and child.name == APP:
            return child
    return None


def named(rows, role, name):
    return [r for r in rows if r[0] == role and r[1] == name]


def main():
    app = until("the game is not on the accessibility bus", application)
    rows = tree(app)
    for role, name, actions, _, _ in rows:
        print(f"{role} {name!r} {actions}")
    faults = []
    face = named(rows, "push button", "Новая игра")
    if not face or "Press" not in face[0][2]:
        faults.append("no button «Новая игра» with a press action")
    for name in ["Осталось мин: 10", "Прошло секунд: 0", "Игровое поле 8 × 8, мин: 10"]:
        if not [r for r in rows if r[1] == name]:
            faults.append(f"nothing named {name!r}")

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
