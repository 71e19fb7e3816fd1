# SPDX-License-Identifier: GPL-3.0-or-later
"""The game as AT-SPI shows it, for the scripts that read it as a screen reader does."""

import pyatspi

APP = "minevka"


def application():
    """The game's node on the desktop, or None while it is not on the accessibility bus."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        child = desktop.getChildAtIndex(i)
        if child is not None and child.name == APP:
            return child
    return None
