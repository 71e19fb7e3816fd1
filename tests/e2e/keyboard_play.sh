#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A game won at the novice rank and its record entered with the keyboard alone, the board
# read by a screen reader's means (keyboard_play.py over AT-SPI); the store then holds the
# name typed and the time the clock showed.
#   keyboard_play.sh GAME PROBE SHEETS_DIR WM DPI SCALE
source "$(dirname "$0")/e2e_lib.sh"
E2E_TIME_LIMIT=320
e2e_setup "$@"
for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is not installed"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || e2e_fail "python3-pyatspi is not installed"

status=0
HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run" timeout "$E2E_TIME_LIMIT" \
    dbus-run-session -- bash -c '
        /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
        bus=$!
        env -u XDG_CONFIG_HOME QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 \
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1" >"$2/game.log" 2>&1 &
        game=$!
        /usr/bin/python3 "$3" Клава
        status=$?
        # The normal close, which writes the store.
        kill -TERM "$game" 2>/dev/null
        wait "$game" 2>/dev/null
        kill "$bus" 2>/dev/null
        wait "$bus" 2>/dev/null
        exit "$status"
    ' keyboard-play "$E2E_GAME" "$E2E_TMP" "$(dirname "$0")/keyboard_play.py" \
    >"$E2E_TMP/player.log" 2>&1 || status=$?
grep -v 'Failed to set fd limit' "$E2E_TMP/player.log" || true
[ "$status" -eq 0 ] || e2e_fail "no game won and recorded with the keyboard"
grep -qx 'Name0=Клава' "$(e2e_store_file)" || e2e_fail "the store holds no record for «Клава»"
time=$(sed -n 's/^Time0=" *\([0-9]*\)"$/\1/p' "$(e2e_store_file)")
[ -n "$time" ] && [ "$time" -lt 999 ] || e2e_fail "the store holds no record time"
e2e_log "the store: Name0=Клава, Time0=$time"
e2e_log "passed"
