#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/screenshot-wide.png, the picture software centres show: a game in progress at
# the specialist rank, the window with its frame on a plain background, 16:9, every pixel
# doubled. Uses the built game and the end-to-end tests' X server, window manager and probe.
#   tools/make-screenshot.sh [BUILD_DIR]     (BUILD_DIR: build/ by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
source "$root/tests/e2e/e2e_lib.sh"
e2e_setup "$build/src/minevka" "$build/tests/e2e/e2e_screen_probe" "$root/res" openbox 96 1

mkdir -p "$E2E_TMP/home/.config/minevka"
printf '[Settings]\nSizeX=" 30"\nSizeY=" 16"\nKolMines=" 99"\nRang=" 2"\n' \
    >"$E2E_TMP/home/.config/minevka/minevka.conf"
E2E_COLUMNS=30
E2E_ROWS=16
e2e_start_game
e2e_until "a new game at the specialist rank" shows "face 4"

# Open cells until a good part of the field is open, starting again after a loss.
opened() {
    echo $((E2E_COLUMNS * E2E_ROWS - $(count_cells '#')))
}
tries=0
while [ "$(opened)" -lt 120 ]; do
    tries=$((tries + 1))
    [ "$tries" -le 200 ] || e2e_fail "no game opened far enough"
    e2e_click_cell 1 $((RANDOM % E2E_ROWS + 1)) $((RANDOM % E2E_COLUMNS + 1))
    sleep 0.1
    e2e_look
    if shows "face 2"; then
        e2e_focus
        e2e_key F2
        e2e_until "a new game after the loss" shows "face 4"
    fi
done
# Two flags, on closed cells next to opened ones.
flags=0
for ((r = 2; r < E2E_ROWS && flags < 2; r += 3)); do
    for ((c = 2; c < E2E_COLUMNS && flags < 2; c++)); do
        if cell_is "$r" "$c" '#' && [[ "$(cell "$r" $((c - 1)))" == [1-8] ]]; then
            e2e_click_cell 3 "$r" "$c"
            flags=$((flags + 1))
        fi
    done
done
xdotool mousemove 0 0
sleep 1.5
e2e_look
shows "face 4" || e2e_fail "the game ended while flagging"

# The window with its frame, on a 704 × 396 background, then doubled: 1408 × 792.
IFS=', ' read -r left right top bottom <<<"$(xprop -id "$E2E_WIN" _NET_FRAME_EXTENTS | sed 's/^.*= //')"
frame="$((E2E_WIN_W + left + right))x$((E2E_WIN_H + top + bottom))+$((E2E_WIN_X - left))+$((E2E_WIN_Y - top))"
convert -size 704x396 xc:'#3c6e71' \( "$E2E_TMP/shot.png" -crop "$frame" +repage \) \
    -gravity center -composite -scale 200% "$root/docs/screenshot-wide.png"
e2e_log "wrote docs/screenshot-wide.png ($(identify -format '%wx%h' "$root/docs/screenshot-wide.png"))"
