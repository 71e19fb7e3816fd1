#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# First start with no settings store: the window's size, caption, icon and place, and what
# the client area shows. The program takes no options, so the toolkit's own must change
# nothing: a new caption, a mirrored layout, a style sheet that would make the menu bar tall.
source "$(dirname "$0")/e2e_lib.sh"
e2e_setup "$@"
echo 'QMenuBar { min-height: 90px; background: red; }' >"$E2E_TMP/tall.qss"
e2e_start_game -qwindowtitle Hacked -reverse -stylesheet "$E2E_TMP/tall.qss"

# The client area is 16·8 + 24 by 16·8 + 67 pixels, below a menu bar.
client_w=$((E2E_SCALE * 152))
client_h=$((E2E_SCALE * 195))
[ "$E2E_WIN_W" -eq "$client_w" ] || e2e_fail "window $E2E_WIN_W pixels wide, not $client_w"
menu_bar=$((E2E_WIN_H - client_h))
if [ "$menu_bar" -lt $((E2E_SCALE * 12)) ] || [ "$menu_bar" -gt $((E2E_SCALE * 40)) ]; then
    e2e_fail "window $E2E_WIN_H pixels high: no room for a menu bar above $client_h"
fi

caption=$(xprop -id "$E2E_WIN" _NET_WM_NAME)
[ "$caption" = '_NET_WM_NAME(UTF8_STRING) = "Миневка"' ] || e2e_fail "caption: $caption"
legacy=$(xprop -id "$E2E_WIN" WM_NAME)
[[ "$legacy" == *'= "Миневка"' ]] || e2e_fail "WM_NAME: $legacy"

# The window's icon carries the sizes a window manager draws. At a larger ratio the toolkit hands
# over each picture at that many device pixels, so the sizes are checked at ratio 1. The
# property is read raw (xprop draws only the smaller ones): width, height, the pixels, then
# the next picture.
if [ "$E2E_SCALE" -eq 1 ]; then
    icons=$(xprop -len 100000000 -notype -id "$E2E_WIN" -f _NET_WM_ICON 32c _NET_WM_ICON |
        sed 's/^[^=]*=//' | tr -s ', ' '\n\n' |
        awk 'NF { v[n++] = $1 } END { for (i = 0; i + 1 < n; i += 2 + v[i] * v[i + 1]) print v[i] "x" v[i + 1] }' |
        sort -n | tr '\n' ' ')
    want=$(for s in ${MINEVKA_WINDOW_ICON_SIZES:?the build sets the icon sizes}; do echo "${s}x${s}"; done |
        sort -n | tr '\n' ' ')
    [ "$icons" = "$want" ] || e2e_fail "window icon sizes: $icons, not $want"
fi

# Centred on the 1024 × 768 screen together with the window manager's frame.
e2e_read_frame
for axis in "x $E2E_OUTER_X $E2E_OUTER_W 1024" "y $E2E_OUTER_Y $E2E_OUTER_H 768"; do
    read -r name at size screen <<<"$axis"
    off=$((2 * at + size - screen))  # twice the distance from the centre
    [ "${off#-}" -le 2 ] || e2e_fail "not centred in $name: $at + $size on $screen"
done

if [ "$E2E_WM" != none ]; then
    # A fixed-size window: the window manager offers neither resizing nor maximizing.
    actions=$(xprop -id "$E2E_WIN" _NET_WM_ALLOWED_ACTIONS)
    for action in _NET_WM_ACTION_RESIZE _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT; do
        [[ "$actions" != *"$action"* ]] || e2e_fail "the window allows $action"
    done
fi

new_game() {
    shows "frame ok" && shows "mines 010" && shows "clock 000" && shows "face 4" && all_cells '#'
}
e2e_until "a new game: frame, 010, 000, smiling face, all cells closed" new_game
e2e_log "passed"
