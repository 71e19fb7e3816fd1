#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# "Выход" from the menu, by its access keys: the game ends with status 0 and writes the
# store, which nothing wrote before.
source "$(dirname "$0")/e2e_lib.sh"
e2e_setup "$@"
e2e_start_game
e2e_until "a new game" shows "face 4"
store=$(e2e_store_file)
[ ! -e "$store" ] || e2e_fail "the store was written before the end"

e2e_menu_item Cyrillic_yeru
e2e_wait_game_exit
[ "$E2E_GAME_STATUS" -eq 0 ] || e2e_fail "the game ended with status $E2E_GAME_STATUS"

e2e_expect_first_store "after Выход"
e2e_log "passed"
