#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two copies of the game on one store. Copy A clears the best times and closes; copy B,
# open all along, picks another rank and closes last. The store keeps A's cleared table
# (B never touched it) and B's rank (the last closer's).
source "$(dirname "$0")/e2e_lib.sh"
e2e_setup "$@"
e2e_write_store <<'STORE'
[Records]
Name0=Аня
Name1=Боря
Name2=Вера
Time0=" 50"
Time1=" 60"
Time2=" 70"

[Settings]
KolMines=" 10"
Rang=" 0"
SizeX=" 8"
SizeY=" 8"
STORE

# Keys into one copy's Игра menu: the menu, then the item's access key.
menu_item() {
    E2E_WIN=$1
    e2e_read_geometry
    e2e_menu_item "$2"
}

e2e_start_game
a_pid=$E2E_GAME_PID
a_win=$E2E_WIN
timeout 10 xdotool windowmove --sync "$a_win" 0 0 || e2e_fail "cannot move copy A"
e2e_start_game
b_pid=$E2E_GAME_PID
b_win=$E2E_WIN
timeout 10 xdotool windowmove --sync "$b_win" 600 400 || e2e_fail "cannot move copy B"

menu_item "$b_win" Cyrillic_pe
E2E_WIN=$b_win
width=$E2E_WIN_W
until e2e_read_geometry && [ "$E2E_WIN_W" -gt "$width" ]; do
    e2e_time_left || e2e_fail "copy B did not grow to the specialist's field"
    sleep 0.1
done
e2e_log "copy B plays the specialist's field"

menu_item "$a_win" Cyrillic_be
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Лучшее время$' | head -n 1) ||
    e2e_fail "copy A showed no best times"
timeout 10 xdotool windowfocus --sync "$dialog" || e2e_fail "cannot focus the best times"
# Tab to the reset button, press it, Tab back to OK, press it.
e2e_key Tab space Tab space
while xdotool search --onlyvisible --name '^Лучшее время$' >/dev/null 2>&1; do
    e2e_time_left || e2e_fail "the best times stayed open"
    sleep 0.1
done
e2e_log "copy A cleared the best times"

kill -TERM "$a_pid"
E2E_GAME_PID=$a_pid
e2e_wait_game_exit
[ "$E2E_GAME_STATUS" -eq 0 ] || e2e_fail "copy A ended with status $E2E_GAME_STATUS"
e2e_expect_first_store "after copy A"

kill -TERM "$b_pid"
E2E_GAME_PID=$b_pid
e2e_wait_game_exit
[ "$E2E_GAME_STATUS" -eq 0 ] || e2e_fail "copy B ended with status $E2E_GAME_STATUS"
e2e_expect_level_store "after copy B" 30 16 99 2
e2e_log "passed"
