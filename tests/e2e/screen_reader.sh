#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game as a screen reader meets it: a session bus with the accessibility bus on it, the
# game on a private X server with Qt's accessibility on, and screen_reader.py reading the
# tree over AT-SPI and playing with the keyboard, on a field of 8 × 8 with 49 mines so that
# the game it plays is soon lost.
#   screen_reader.sh GAME PROBE SHEETS_DIR WM DPI SCALE
source "$(dirname "$0")/e2e_lib.sh"
e2e_setup "$@"
e2e_need_screen_reader
e2e_write_store <<'STORE'
[Settings]
Rang=" 3"
SizeX=" 8"
SizeY=" 8"
KolMines=" 49"
STORE

e2e_screen_reader_run "$(dirname "$0")/screen_reader.py" "$E2E_TMP/reader.log" ||
    e2e_fail "the screen reader's view is not what it should be"
e2e_log "passed"
