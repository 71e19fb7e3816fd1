#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The X server dies under a running game, as when a session drops its display: the game
# ends the way the toolkit ends it, and the store holds what the player chose before, as
# after any close.
source "$(dirname "$0")/e2e_lib.sh"
e2e_setup "$@"
e2e_write_store <<'STORE'
[Records]
Name0=Аня
Time0=" 50"
STORE

e2e_start_game
e2e_until "a new game" shows "face 4"
width=$E2E_WIN_W
e2e_menu_item Cyrillic_el
until e2e_read_geometry && [ "$E2E_WIN_W" -gt "$width" ]; do
    e2e_time_left || e2e_fail "the window did not grow to the amateur's field"
    sleep 0.1
done
e2e_log "the amateur's field is shown; the X server goes"
kill -KILL "${E2E_PIDS[0]}"
e2e_wait_game_exit
grep -q "X11 connection broke" "$E2E_TMP/game.log" ||
    e2e_fail "the game ended otherwise than by the lost display"

e2e_expect_store "after the display went" <<'KEYS'
Settings/SizeX=" 16"
Settings/SizeY=" 16"
Settings/KolMines=" 40"
Settings/Rang=" 1"
Records/Name0=Аня
Records/Name1=Неизвестен
Records/Name2=Неизвестен
Records/Time0=" 50"
Records/Time1=" 999"
Records/Time2=" 999"
KEYS
e2e_log "passed"
