#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A screen of 320 × 240 under a window manager: along an axis where the framed window
# fits, it is centred; where it does not, its frame starts at the screen's top or left
# edge, so that the title bar and the menu stay within reach.
source "$(dirname "$0")/e2e_lib.sh"
E2E_SCREEN=320x240
e2e_setup "$@"
[ "$E2E_WM" != none ] || e2e_fail "the frame's position needs a window manager"

# expect_axis NAME AT SIZE SCREEN FITS: centred when it fits, else at the edge.
expect_axis() {
    local name=$1 at=$2 size=$3 screen=$4 fits=$5 off
    if [ "$fits" = fits ]; then
        [ "$size" -le "$screen" ] || e2e_fail "$RANK_NAME: $size pixels in $name, not within $screen"
        off=$((2 * at + size - screen))  # twice the distance from the centre
        [ "${off#-}" -le 2 ] || e2e_fail "$RANK_NAME: fits in $name but not centred: $at + $size on $screen"
    else
        [ "$size" -gt "$screen" ] || e2e_fail "$RANK_NAME: $size pixels in $name fit $screen"
        [ "$at" -eq 0 ] || e2e_fail "$RANK_NAME: too large in $name, yet at $at, not 0"
    fi
}

# The rank, its name, and whether its framed window fits across and down.
for rank in "0 novice fits fits" "1 amateur fits over" "2 specialist over over"; do
    read -r rang RANK_NAME across down <<<"$rank"
    mkdir -p "$(dirname "$(e2e_store_file)")"
    printf '[Settings]\nRang=" %s"\n' "$rang" >"$(e2e_store_file)"
    e2e_start_game
    e2e_read_frame
    e2e_log "$RANK_NAME: frame at $E2E_OUTER_X,$E2E_OUTER_Y, $E2E_OUTER_W x $E2E_OUTER_H"
    expect_axis x "$E2E_OUTER_X" "$E2E_OUTER_W" 320 "$across"
    expect_axis y "$E2E_OUTER_Y" "$E2E_OUTER_H" 240 "$down"
    # The normal close, as the session ends it; this game is then off the list to stop.
    kill -TERM "$E2E_GAME_PID"
    e2e_wait_game_exit
    kept=()
    for pid in "${E2E_PIDS[@]}"; do
        [ "$pid" = "$E2E_GAME_PID" ] || kept+=("$pid")
    done
    E2E_PIDS=("${kept[@]}")
done
e2e_log "passed"
