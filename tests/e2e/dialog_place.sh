#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Dialogs on a small screen at scale 2, under a window manager: each opens centred over the
# main window where it fits, and otherwise moved the least to lie on the screen; the size
# dialog opens at the same place however quickly the rank changed before it.
#   dialog_place.sh GAME PROBE SHEETS_DIR openbox DPI SCALE
source "$(dirname "$0")/e2e_lib.sh"
E2E_SCREEN=800x600
e2e_setup "$@"
[ "$E2E_WM" != none ] || e2e_fail "the frames' places need a window manager"
E2E_COLUMNS=30
E2E_ROWS=20
e2e_write_store <<'STORE'
[Settings]
Rang=" 3"
SizeX=" 30"
SizeY=" 20"
KolMines=" 99"
STORE
e2e_start_game
MAIN=$E2E_WIN

# dialog_frame TITLE: waits for the dialog and its frame, then sets E2E_OUTER_* to its frame.
dialog_frame() {
    local title=$1 last="" now=""
    E2E_WIN=""
    while true; do
        e2e_time_left || e2e_fail "«$title» did not open and settle"
        sleep 0.2
        E2E_WIN=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1) || true
        [ -n "$E2E_WIN" ] || continue
        xprop -id "$E2E_WIN" _NET_FRAME_EXTENTS | grep -q = || continue
        e2e_read_geometry
        e2e_read_frame
        now="$E2E_OUTER_X $E2E_OUTER_Y $E2E_OUTER_W $E2E_OUTER_H"
        [ "$now" = "$last" ] && break
        last=$now
    done
    e2e_log "«$title»: frame at $E2E_OUTER_X,$E2E_OUTER_Y, $E2E_OUTER_W x $E2E_OUTER_H"
}

main_frame() {
    E2E_WIN=$MAIN
    e2e_read_geometry
    e2e_read_frame
    MAIN_X=$E2E_OUTER_X MAIN_Y=$E2E_OUTER_Y MAIN_W=$E2E_OUTER_W MAIN_H=$E2E_OUTER_H
}

# expect_axis NAME AT SIZE OVER_AT OVER_SIZE SCREEN: centred over the main window if that
# lies on the screen, else at the nearest place that does, or at 0 when too large.
expect_axis() {
    local name=$1 at=$2 size=$3 over_at=$4 over_size=$5 screen=$6 want
    want=$((over_at + (over_size - size) / 2))
    if [ "$size" -ge "$screen" ]; then
        want=0
    elif [ "$want" -lt 0 ]; then
        want=0
    elif [ $((want + size)) -gt "$screen" ]; then
        want=$((screen - size))
    fi
    local off=$((at - want))
    [ "${off#-}" -le 1 ] || e2e_fail "$TITLE: at $at in $name, $want expected (size $size over $over_at + $over_size)"
}

# open_and_check TITLE KEY...: opens the dialog by the keys and checks its place against the
# main window's, once both have settled.
open_and_check() {
    TITLE=$1
    shift
    keys_slowly "$@"
    dialog_frame "$TITLE"
    main_frame
    expect_axis x "$E2E_OUTER_X" "$E2E_OUTER_W" "$MAIN_X" "$MAIN_W" 800
    expect_axis y "$E2E_OUTER_Y" "$E2E_OUTER_H" "$MAIN_Y" "$MAIN_H" 600
    DIALOG_AT="$E2E_OUTER_X,$E2E_OUTER_Y"
}

# One key at a time, each given the time to open what it opens.
keys_slowly() {
    local key
    for key in "$@"; do
        e2e_key "$key"
        sleep 0.4
    done
}

e2e_focus_main() {
    E2E_WIN=$MAIN
    e2e_focus
}

close_dialog() {
    e2e_key "$1"
    while xdotool search --onlyvisible --name "^$TITLE\$" >/dev/null 2>&1; do
        e2e_time_left || e2e_fail "«$TITLE» did not close"
        sleep 0.1
    done
}

# The 30 × 20 field is wider than the screen: the main window starts at the left edge, and
# a dialog centred over it would run past the right one.
e2e_focus_main
open_and_check "Лучшее время" alt+Cyrillic_i Cyrillic_be
close_dialog Return
# "О..." is the menu bar's second item.
e2e_focus_main
open_and_check "О программе" alt+Cyrillic_i Right Return
close_dialog Return

# The size dialog, each time opened at once after a change of rank, while the window
# manager is still moving the resized main window.
places=()
for round in 1 2 3 4 5 6; do
    e2e_focus_main
    keys_slowly alt+Cyrillic_i
    e2e_key Cyrillic_el
    open_and_check "Размер игрового поля" alt+Cyrillic_i Cyrillic_de
    places+=("$DIALOG_AT")
    close_dialog Escape
done
for place in "${places[@]}"; do
    [ "$place" = "${places[0]}" ] || e2e_fail "the size dialog opened at ${places[*]}"
done
e2e_log "passed"
