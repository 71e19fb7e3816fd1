#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Started where no display can be opened, the game ends with status 1 and one line saying
# so: not the toolkit's abort, its lines of advice and a core dump.
#   no_display.sh GAME
set -uo pipefail
game=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/minevka-nodisplay.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"

# A display number no X server holds: the lock files name the ones in use.
free_display=""
for n in $(seq 900 999); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        free_display=":$n"
        break
    fi
done
[ -n "$free_display" ] || { echo "FAIL: no free display number" >&2; exit 1; }

# name | environment given to the game (everything else about displays is unset)
cases=(
    "no DISPLAY at all|"
    "DISPLAY with no X server behind it|DISPLAY=$free_display"
    "the X11 platform asked for, no DISPLAY|QT_QPA_PLATFORM=xcb"
    "a Wayland session without the Wayland plugin|QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-$$"
)
failed=0
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    read -r -a assignments <<<"${entry#*|}"
    (
        cd "$work" &&
            ulimit -c 0 &&
            exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XAUTHORITY \
                HOME="$work" XDG_RUNTIME_DIR="$work/run" "${assignments[@]}" \
                timeout 20 "$game" >"$work/out" 2>"$work/err"
    )
    status=$?
    lines=$(wc -l <"$work/err")
    if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -q 'found no display' "$work/err" ||
        [ -s "$work/out" ]; then
        echo "FAIL: $name: status $status, $lines lines on stderr:" >&2
        cat "$work/err" >&2
        failed=1
    else
        echo "ok: $name: $(cat "$work/err")"
    fi
    # Nothing may be left behind, a store least of all.
    left=$(cd "$work" && find . -mindepth 1 -not -path ./run -not -name out -not -name err)
    if [ -n "$left" ]; then
        echo "FAIL: $name: left behind: $left" >&2
        failed=1
    fi
done
exit "$failed"
