# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the end-to-end tests: a private X server (Xvfb), optionally a window manager,
# the game in a fresh HOME, real input through xdotool, and screenshots read by
# screen_probe against the sprite sheets.
#
# A test script sources this file and calls e2e_setup with its command line:
#   SCRIPT GAME PROBE SHEETS_DIR WM DPI SCALE
#     GAME       the executable under test (built or installed)
#     PROBE      the screen_probe helper
#     SHEETS_DIR the folder holding 101.xpm, 102.xpm and 103.xpm
#     WM         none or openbox
#     DPI        the X resource Xft.dpi the toolkit reads (96 is a plain screen)
#     SCALE      the device pixel ratio the game must end up with at that DPI
# Everything started here is stopped on exit, and every wait gives up at a deadline, so
# a test fails rather than hangs.
set -euo pipefail

E2E_TIME_LIMIT=${E2E_TIME_LIMIT:-90}  # seconds for the whole test
E2E_WAIT=${E2E_WAIT:-15}              # seconds for one expected change on screen
E2E_PIDS=()
E2E_TMP=""

e2e_log() {
    echo "[$(date +%T)] $*"
}

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -n "$E2E_TMP" ] && [ -f "$E2E_TMP/shot.png" ]; then
        local keep
        keep="$PWD/$E2E_NAME-failure.png"
        cp "$E2E_TMP/shot.png" "$keep" 2>/dev/null && echo "last screenshot: $keep" >&2
    fi
    if [ -n "$E2E_TMP" ] && [ -s "$E2E_TMP/look.txt" ]; then
        echo "the probe read:" >&2
        cat "$E2E_TMP/look.txt" >&2
    fi
    if [ -n "$E2E_TMP" ] && [ -s "$E2E_TMP/game.log" ]; then
        echo "the game wrote:" >&2
        cat "$E2E_TMP/game.log" >&2
    fi
    exit 1
}

e2e_cleanup() {
    local status=$?
    local i
    # Newest first: the game, then the window manager, then the X server.
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        kill -TERM "${E2E_PIDS[i]}" 2>/dev/null || true
    done
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        local waited=0
        while kill -0 "${E2E_PIDS[i]}" 2>/dev/null && [ "$waited" -lt 50 ]; do
            sleep 0.1
            waited=$((waited + 1))
        done
        kill -KILL "${E2E_PIDS[i]}" 2>/dev/null || true
        wait "${E2E_PIDS[i]}" 2>/dev/null || true
    done
    [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP"
    exit "$status"
}

e2e_time_left() {
    [ "$SECONDS" -lt "$E2E_DEADLINE" ]
}

# The deadline, the cleanup on exit and a fresh folder with an empty HOME and runtime
# folder, for a test named $1 (the name a failure's screenshot is kept under).
e2e_begin() {
    E2E_NAME=$1
    E2E_DEADLINE=$((SECONDS + E2E_TIME_LIMIT))
    trap e2e_cleanup EXIT
    trap 'e2e_fail "stopped by a signal"' TERM INT HUP
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/minevka-e2e.XXXXXX")
    mkdir -m 700 "$E2E_TMP/home" "$E2E_TMP/run"
}

e2e_setup() {
    if [ $# -ne 6 ]; then
        echo "usage: $0 GAME PROBE SHEETS_DIR none|openbox DPI SCALE" >&2
        exit 2
    fi
    E2E_GAME=$1
    E2E_PROBE=$2
    E2E_SHEETS=$3
    E2E_WM=$4
    E2E_DPI=$5
    E2E_SCALE=$6
    e2e_begin "$(basename "$0" .sh)-$E2E_WM-$E2E_DPI"
    local tool
    for tool in Xvfb setxkbmap xdotool xwininfo xprop import "$E2E_GAME" "$E2E_PROBE"; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is not installed"
    done
    e2e_start_x
    if [ "$E2E_WM" = openbox ]; then
        e2e_start_openbox
    elif [ "$E2E_WM" != none ]; then
        e2e_fail "unknown window manager $E2E_WM"
    fi
}

# Xvfb on the first free display of MINEVKA_E2E_DISPLAYS ("first last"), its screen
# E2E_SCREEN pixels large (1024x768 unless the script says otherwise). Xvfb takes the
# display's lock file itself, so tests started together never share one; it reports the
# display on -displayfd once it accepts clients.
e2e_start_x() {
    local first last display pid
    read -r first last <<<"${MINEVKA_E2E_DISPLAYS:-60 79}"
    for display in $(shuf -i "$first-$last"); do
        [ -e "/tmp/.X$display-lock" ] && continue
        : >"$E2E_TMP/displayfd"
        Xvfb ":$display" -screen 0 "${E2E_SCREEN:-1024x768}x24" -nolisten tcp -noreset -displayfd 3 \
            3>"$E2E_TMP/displayfd" >"$E2E_TMP/xvfb.log" 2>&1 &
        pid=$!
        while kill -0 "$pid" 2>/dev/null && [ ! -s "$E2E_TMP/displayfd" ] && e2e_time_left; do
            sleep 0.05
        done
        if [ -s "$E2E_TMP/displayfd" ] && kill -0 "$pid" 2>/dev/null; then
            E2E_PIDS+=("$pid")
            export DISPLAY=":$display"
            unset XAUTHORITY WAYLAND_DISPLAY
            # A Russian keyboard, as the game's players have: xdotool then finds the
            # Cyrillic access keys on the keyboard instead of remapping a spare key for
            # each, which races with the toolkit reading the new keyboard map.
            setxkbmap -layout ru || e2e_fail "cannot set a Russian keyboard"
            if [ "$E2E_DPI" != 96 ]; then
                xprop -root -format RESOURCE_MANAGER 8s \
                    -set RESOURCE_MANAGER "Xft.dpi:	$E2E_DPI"
            fi
            e2e_log "X server on $DISPLAY"
            return 0
        fi
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    e2e_fail "no free X display in ${MINEVKA_E2E_DISPLAYS:-60 79}"
}

e2e_start_openbox() {
    HOME="$E2E_TMP/home" openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_PIDS+=("$!")
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        e2e_time_left || e2e_fail "openbox did not start"
        sleep 0.05
    done
    e2e_log "openbox manages the screen"
}

# Starts the game in the fresh HOME, with the arguments given, waits for its window and reads
# its geometry: E2E_WIN, E2E_WIN_X, E2E_WIN_Y, E2E_WIN_W, E2E_WIN_H (the window without the
# window manager's frame, in screen pixels).
e2e_start_game() {
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u QT_SCALE_FACTOR \
        -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR -u QT_ENABLE_HIGHDPI_SCALING \
        -u QT_FONT_DPI -u QT_STYLE_OVERRIDE \
        HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run" QT_QPA_PLATFORM=xcb \
        "$E2E_GAME" "$@" >"$E2E_TMP/game.log" 2>&1 &
    E2E_GAME_PID=$!
    E2E_PIDS+=("$E2E_GAME_PID")
    E2E_WIN=""
    until [ -n "$E2E_WIN" ]; do
        kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game ended at start"
        e2e_time_left || e2e_fail "the game showed no window"
        sleep 0.1
        E2E_WIN=$(xdotool search --onlyvisible --pid "$E2E_GAME_PID" 2>/dev/null | head -n 1) ||
            true
    done
    # Let it settle: under a window manager the window is centred again once framed.
    local last="" now=""
    while true; do
        e2e_read_geometry
        now="$E2E_WIN_X $E2E_WIN_Y $E2E_WIN_W $E2E_WIN_H"
        if [ "$E2E_WM" = none ] || xprop -id "$E2E_WIN" _NET_FRAME_EXTENTS | grep -q =; then
            [ "$now" = "$last" ] && break
        fi
        e2e_time_left || e2e_fail "the window did not settle"
        last=$now
        sleep 0.3
    done
    e2e_log "window $E2E_WIN at $E2E_WIN_X,$E2E_WIN_Y, $E2E_WIN_W x $E2E_WIN_H"
}

e2e_read_geometry() {
    local info
    info=$(xwininfo -id "$E2E_WIN")
    E2E_WIN_X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    E2E_WIN_Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    E2E_WIN_W=$(sed -n 's/^ *Width: *//p' <<<"$info")
    E2E_WIN_H=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# The window with the window manager's frame around it, from E2E_WIN_*: E2E_OUTER_X,
# E2E_OUTER_Y, E2E_OUTER_W, E2E_OUTER_H (no frame without a window manager).
e2e_read_frame() {
    local left=0 right=0 top=0 bottom=0 extents
    if extents=$(xprop -id "$E2E_WIN" _NET_FRAME_EXTENTS 2>/dev/null) &&
        [[ "$extents" == *=* ]]; then
        IFS=', ' read -r left right top bottom <<<"${extents#*= }"
    fi
    E2E_OUTER_X=$((E2E_WIN_X - left))
    E2E_OUTER_Y=$((E2E_WIN_Y - top))
    E2E_OUTER_W=$((E2E_WIN_W + left + right))
    E2E_OUTER_H=$((E2E_WIN_H + top + bottom))
}

# The client area sits at the bottom of the window, below the menu bar.
e2e_client_origin() {
    E2E_CLIENT_X=$E2E_WIN_X
    E2E_CLIENT_Y=$((E2E_WIN_Y + E2E_WIN_H - E2E_SCALE * (16 * E2E_ROWS + 67)))
}

E2E_COLUMNS=8
E2E_ROWS=8

# One screenshot, read by the probe into $E2E_TMP/look.txt.
e2e_look() {
    timeout 20 import -silent -window root "png:$E2E_TMP/shot.png" ||
        e2e_fail "no screenshot"
    e2e_client_origin
    "$E2E_PROBE" "$E2E_SHEETS" "$E2E_TMP/shot.png" "$E2E_CLIENT_X" "$E2E_CLIENT_Y" \
        "$E2E_COLUMNS" "$E2E_ROWS" "$E2E_SCALE" >"$E2E_TMP/look.txt" ||
        e2e_fail "the probe failed"
}

# Conditions on the last look.
shows() {
    grep -Fxq "$1" "$E2E_TMP/look.txt"
}
# The character the probe read for cell (row, column).
cell() {
    awk -v r="$1" -v c="$2" '$1 == "cells" && ++n == r { print substr($2, c, 1) }' \
        "$E2E_TMP/look.txt"
}
cell_is() {
    [ "$(cell "$1" "$2")" = "$3" ]
}
# How many cells the probe read as the character.
count_cells() {
    awk -v ch="$1" '$1 == "cells" { n += gsub("[" ch "]", "", $2) } END { print n + 0 }' \
        "$E2E_TMP/look.txt"
}
all_cells() {
    local line
    line=$(printf "%${E2E_COLUMNS}s" "" | tr ' ' "$1")
    [ "$(grep -c -Fx "cells $line" "$E2E_TMP/look.txt")" -eq "$E2E_ROWS" ]
}

# e2e_until WHAT COMMAND...: screenshots until COMMAND holds on one, or fails the test.
e2e_until() {
    local what=$1
    shift
    local give_up=$((SECONDS + E2E_WAIT))
    while true; do
        e2e_look
        if "$@"; then
            e2e_log "seen: $what"
            return 0
        fi
        if [ "$SECONDS" -ge "$give_up" ] || ! e2e_time_left; then
            e2e_fail "not seen: $what"
        fi
        sleep 0.1
    done
}

# Screen position of the middle of client pixel (x, y).
e2e_screen_x() {
    echo $((E2E_CLIENT_X + E2E_SCALE * $1 + E2E_SCALE / 2))
}
e2e_screen_y() {
    echo $((E2E_CLIENT_Y + E2E_SCALE * $1 + E2E_SCALE / 2))
}

# e2e_click_cell BUTTON ROW COLUMN: a real click in the middle of the cell.
e2e_click_cell() {
    e2e_client_origin
    local x y
    x=$(e2e_screen_x $((12 + 16 * ($3 - 1) + 8)))
    y=$(e2e_screen_y $((55 + 16 * ($2 - 1) + 8)))
    xdotool mousemove "$x" "$y"
    xdotool click "$1"
}

# Keyboard input goes to the focused window.
e2e_focus() {
    if [ "$E2E_WM" = none ]; then
        timeout 10 xdotool windowfocus --sync "$E2E_WIN" || e2e_fail "cannot focus the window"
    else
        timeout 10 xdotool windowactivate --sync "$E2E_WIN" ||
            e2e_fail "cannot activate the window"
    fi
}

e2e_key() {
    xdotool key "$@"
}

# Chooses an item of the Игра menu of $E2E_WIN by the access keys: the menu, then the
# item's own key (Cyrillic_el for "&Любитель", Cyrillic_yeru for "В&ыход", ...).
e2e_menu_item() {
    e2e_focus
    e2e_key alt+Cyrillic_i
    menu_open() { ! shows "frame ok"; }  # the menu covers the client area
    e2e_until "the Игра menu open" menu_open
    e2e_key "$1"
}

# Puts the text on standard input in the store's place before the game starts.
e2e_write_store() {
    mkdir -p "$(dirname "$(e2e_store_file)")"
    cat >"$(e2e_store_file)"
}

# Waits for the game to end by itself and sets E2E_GAME_STATUS.
# shellcheck disable=SC2034  # read by the test scripts
e2e_wait_game_exit() {
    while kill -0 "$E2E_GAME_PID" 2>/dev/null; do
        e2e_time_left || e2e_fail "the game did not end"
        sleep 0.1
    done
    E2E_GAME_STATUS=0
    wait "$E2E_GAME_PID" || E2E_GAME_STATUS=$?
}

e2e_store_file() {
    echo "$E2E_TMP/home/.config/minevka/minevka.conf"
}

# Every key of the store, as Section/Key=value, sorted.
e2e_stored_keys() {
    awk '/^\[.*\]$/ { section = substr($0, 2, length($0) - 2); next }
         /=/ { print section "/" $0 }' "$(e2e_store_file)" | LC_ALL=C sort
}

# The store holds exactly the keys given on stdin (Section/Key=value, any order), and
# nothing but the store is left in its folder. The argument says when, for the failure.
e2e_expect_store() {
    local when=$1 expected actual left
    expected=$(LC_ALL=C sort)
    [ -f "$(e2e_store_file)" ] || e2e_fail "$when, there is no store at $(e2e_store_file)"
    actual=$(e2e_stored_keys)
    if [ "$actual" != "$expected" ]; then
        diff <(echo "$expected") <(echo "$actual") >&2 || true
        e2e_fail "$when, the store holds other values"
    fi
    left=$(ls -A "$(dirname "$(e2e_store_file)")")
    [ "$left" = minevka.conf ] || e2e_fail "$when, left beside the store: $left"
}

# The store after a close with this rank and field, every best time unset:
#   e2e_expect_level_store WHEN SIZEX SIZEY KOLMINES RANG
e2e_expect_level_store() {
    e2e_expect_store "$1" <<KEYS
Settings/SizeX=" $2"
Settings/SizeY=" $3"
Settings/KolMines=" $4"
Settings/Rang=" $5"
Records/Name0=Неизвестен
Records/Name1=Неизвестен
Records/Name2=Неизвестен
Records/Time0=" 999"
Records/Time1=" 999"
Records/Time2=" 999"
KEYS
}

# The store a first game writes when it closes: the defaults, every best time unset.
e2e_expect_first_store() {
    e2e_expect_level_store "$1" 8 8 10 0
}

# The tools a screen reader's run needs; fails naming the one missing.
e2e_need_screen_reader() {
    local tool
    for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is not installed"
    done
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || e2e_fail "python3-pyatspi is not installed"
}

# The game on a session bus of its own with the accessibility bus on it, Qt's accessibility
# on, and SCRIPT (Python) reading it over AT-SPI with ARGUMENTs; then the game's normal close
# (SIGTERM), which writes its store. SCRIPT's output goes to LOG, and its status is the
# function's. Everything on the bus ends with dbus-run-session, which the deadline bounds.
#   e2e_screen_reader_run SCRIPT LOG [ARGUMENT...]
e2e_screen_reader_run() {
    local script=$1 log=$2 status=0
    shift 2
    HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run" timeout "$E2E_TIME_LIMIT" \
        dbus-run-session -- bash -c '
            /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
            bus=$!
            env -u XDG_CONFIG_HOME QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 \
                QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1" >"$2/game.log" 2>&1 &
            game=$!
            /usr/bin/python3 -B "$3" "${@:4}"  # -B: nothing written into the sources
            status=$?
            kill -TERM "$game" 2>/dev/null
            wait "$game" 2>/dev/null
            kill "$bus" 2>/dev/null
            wait "$bus" 2>/dev/null
            exit "$status"
        ' screen-reader "$E2E_GAME" "$E2E_TMP" "$script" "$@" >"$log" 2>&1 || status=$?
    # The session bus's complaint that it may not raise its file limit is about this machine.
    grep -v 'Failed to set fd limit' "$log" || true
    return "$status"
}
