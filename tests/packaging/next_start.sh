#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a close writes, the next start reads: a first game picks «Любитель» and ends by
# «Выход»; the store holds that rank, and the game started again opens on its 16 x 16 field
# with 40 mines. A close that changes nothing leaves the store as it was.
#   next_start.sh GAME PROBE SHEETS_DIR none|openbox DPI SCALE
source "$(dirname "$0")/../e2e/e2e_lib.sh"
e2e_setup "$@"

e2e_start_game
e2e_until "a new game" shows "face 4"
width=$E2E_WIN_W
e2e_menu_item Cyrillic_el
until e2e_read_geometry && [ "$E2E_WIN_W" -gt "$width" ]; do
    e2e_time_left || e2e_fail "the window did not grow to the amateur's field"
    sleep 0.1
done
e2e_menu_item Cyrillic_yeru
e2e_wait_game_exit
[ "$E2E_GAME_STATUS" -eq 0 ] || e2e_fail "the first game ended with status $E2E_GAME_STATUS"
e2e_expect_level_store "after «Любитель» and «Выход»" 16 16 40 1
cp "$(e2e_store_file)" "$E2E_TMP/first.conf"
inode=$(stat -c %i "$(e2e_store_file)")

E2E_COLUMNS=16
E2E_ROWS=16
e2e_start_game
[ "$E2E_WIN_W" -eq $((E2E_SCALE * (16 * 16 + 24))) ] ||
    e2e_fail "the second start's window is $E2E_WIN_W pixels wide, not the amateur's field"
fresh() { all_cells '#' && shows "mines 040" && shows "clock 000" && shows "face 4"; }
e2e_until "the second start on the 16 x 16 field with 40 mines" fresh
e2e_menu_item Cyrillic_yeru
e2e_wait_game_exit
[ "$E2E_GAME_STATUS" -eq 0 ] || e2e_fail "the second game ended with status $E2E_GAME_STATUS"
# A save is a new file renamed over the old one: the same file is one nobody wrote.
if ! cmp -s "$E2E_TMP/first.conf" "$(e2e_store_file)" ||
    [ "$(stat -c %i "$(e2e_store_file)")" != "$inode" ]; then
    e2e_fail "a close that changed nothing rewrote the store"
fi
e2e_log "passed"
