#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Real clicks and keys: a flag, the clock, an opened cell, and F2.
source "$(dirname "$0")/e2e_lib.sh"
e2e_setup "$@"
e2e_start_game
e2e_until "a new game" shows "face 4"

# A right click flags the cell and lowers the mine counter.
e2e_click_cell 3 3 5
flagged() { cell_is 3 5 F && shows "mines 009" && [ "$(count_cells '#')" -eq 63 ]; }
e2e_until "a flag on (3, 5) alone, mine counter 009" flagged

# A left release on the flag opens nothing but starts the clock, which shows 1 at once
# and 2 a second later.
e2e_click_cell 1 3 5
started=$SECONDS
clock_started() { ! shows "clock 000"; }
e2e_until "the clock started" clock_started
[ $((SECONDS - started)) -le 2 ] || e2e_fail "the clock took $((SECONDS - started)) s to start"
shows "clock 001" || e2e_fail "the clock did not start at 001"
if ! cell_is 3 5 F || ! shows "face 4"; then
    e2e_fail "the flag or the face changed"
fi
e2e_until "the clock at 002" shows "clock 002"

# A left click on a closed cell opens it: a count, or the mine that ends the game.
e2e_click_cell 1 6 2
opened() {
    case "$(cell 6 2)" in
        [0-8]) shows "face 4" || shows "face 1" ;;
        X) shows "face 2" ;;
        *) return 1 ;;
    esac
}
e2e_until "cell (6, 2) opened, the face to match" opened

# F2 starts a new game: every cell closed, the clock stopped at 000.
e2e_focus
e2e_key F2
new_game() { all_cells '#' && shows "clock 000" && shows "mines 010" && shows "face 4"; }
e2e_until "a new game after F2" new_game
sleep 1.5
e2e_look
new_game || e2e_fail "the clock ran on after F2"
e2e_log "passed"
