#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game as a screen reader meets it: a session bus with the accessibility bus on it, the
# game on a private X server with Qt's accessibility on, and screen_reader.py reading the
# tree over AT-SPI and playing with the keyboard, on a field of 8 × 8 with 49 mines so that
# the game it plays is soon lost.
#   screen_reader.sh GAME PROBE SHEETS_DIR WM DPI SCALE
source "$(dirname "$0")/e2e_lib.sh"
e2e_setup "$@"
for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is not installed"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || e2e_fail "python3-pyatspi is not installed"
e2e_write_store <<'STORE'
[Settings]
Rang=" 3"
SizeX=" 8"
SizeY=" 8"
KolMines=" 49"
STORE

# Everything on the session bus ends with dbus-run-session, which the deadline bounds.
status=0
HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run" timeout "$E2E_TIME_LIMIT" \
    dbus-run-session -- bash -c '
        /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
        bus=$!
        env -u XDG_CONFIG_HOME QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 \
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1" >"$2/game.log" 2>&1 &
        game=$!
        /usr/bin/python3 "$3"
        status=$?
        kill "$game" "$bus" 2>/dev/null
        wait "$game" "$bus" 2>/dev/null
        exit "$status"
    ' screen-reader "$E2E_GAME" "$E2E_TMP" "$(dirname "$0")/screen_reader.py" \
    >"$E2E_TMP/reader.log" 2>&1 || status=$?
# The session bus's complaint that it may not raise its file limit is about this machine.
grep -v 'Failed to set fd limit' "$E2E_TMP/reader.log" || true
[ "$status" -eq 0 ] || e2e_fail "the screen reader's view is not what it should be"
e2e_log "passed"
