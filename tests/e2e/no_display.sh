#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Started where no display can be opened, the game ends with status 1 and one line saying
# so, naming what is really missing: not the toolkit's abort, its lines of advice and a
# core dump.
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

# A Wayland socket its compositor left behind: it exists, and nobody listens on it.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/run/stale-0"
# Where Qt's Wayland platform is installed, a dead socket is to blame; elsewhere the package.
if dpkg-query -W -f='${Status}' qt6-wayland 2>/dev/null | grep -q "install ok installed"; then
    no_compositor="no Wayland compositor answers at $work/run"
else
    no_compositor="Wayland needs the qt6-wayland package"
fi

# name | what the line must say | environment given to the game (everything else about
# displays is unset)
cases=(
    "no DISPLAY at all|X11 needs DISPLAY, which is not set|"
    "DISPLAY with no X server behind it|no X server answers at DISPLAY=$free_display|DISPLAY=$free_display"
    "the X11 platform asked for, no DISPLAY|X11 needs DISPLAY, which is not set|QT_QPA_PLATFORM=xcb"
    "Wayland asked for, no compositor|$no_compositor/wayland-$$|QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-$$"
    "Wayland with EGL asked for, no compositor|$no_compositor/wayland-$$|QT_QPA_PLATFORM=wayland-egl WAYLAND_DISPLAY=wayland-$$"
    "Wayland asked for, a stale socket|$no_compositor/stale-0|QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=stale-0"
    "a Wayland session, no compositor|$no_compositor/wayland-0|XDG_SESSION_TYPE=wayland"
)
failed=0
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    rest=${entry#*|}
    expected=${rest%%|*}
    read -r -a assignments <<<"${rest#*|}"
    (
        cd "$work" &&
            ulimit -c 0 &&
            exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XAUTHORITY \
                -u XDG_SESSION_TYPE -u XDG_CURRENT_DESKTOP -u XDG_SESSION_DESKTOP \
                HOME="$work" XDG_RUNTIME_DIR="$work/run" "${assignments[@]}" \
                timeout 20 "$game" >"$work/out" 2>"$work/err"
    )
    status=$?
    lines=$(wc -l <"$work/err")
    if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -qF 'found no display' "$work/err" ||
        ! grep -qF -- "$expected" "$work/err" || [ -s "$work/out" ]; then
        echo "FAIL: $name: status $status, $lines lines on stderr, expected '$expected':" >&2
        cat "$work/err" >&2
        failed=1
    else
        echo "ok: $name: $(cat "$work/err")"
    fi
    # Nothing may be left behind, a store least of all.
    left=$(cd "$work" && find . -mindepth 1 -not -path ./run -not -path ./run/stale-0 \
        -not -name out -not -name err)
    if [ -n "$left" ]; then
        echo "FAIL: $name: left behind: $left" >&2
        failed=1
    fi
done
exit "$failed"
