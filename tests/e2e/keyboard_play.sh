#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A game won at the novice rank and its record entered with the keyboard alone, the board
# read by a screen reader's means (keyboard_play.py over AT-SPI); the store then holds the
# name typed and the time the clock showed.
#   keyboard_play.sh GAME PROBE SHEETS_DIR WM DPI SCALE
source "$(dirname "$0")/e2e_lib.sh"
E2E_TIME_LIMIT=320
e2e_setup "$@"
e2e_need_screen_reader

e2e_screen_reader_run "$(dirname "$0")/keyboard_play.py" "$E2E_TMP/player.log" Клава ||
    e2e_fail "no game won and recorded with the keyboard"
grep -qx 'Name0=Клава' "$(e2e_store_file)" || e2e_fail "the store holds no record for «Клава»"
time=$(sed -n 's/^Time0=" *\([0-9]*\)"$/\1/p' "$(e2e_store_file)")
[ -n "$time" ] && [ "$time" -lt 999 ] || e2e_fail "the store holds no record time"
e2e_log "the store: Name0=Клава, Time0=$time"
e2e_log "passed"
