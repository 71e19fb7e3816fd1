#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game on a Wayland desktop, natively: a headless weston, the game on Qt's Wayland
# platform. Its window carries the title and the desktop entry's id as its app id (what a
# Wayland shell matches the menu's entry by, as X11 uses the window class), and a SIGTERM
# from the session closes it with the store written.
#   wayland.sh GAME
source "$(dirname "$0")/e2e_lib.sh"
[ $# -eq 1 ] || { echo "usage: $0 GAME" >&2; exit 2; }
E2E_GAME=$1
e2e_begin wayland
command -v weston >/dev/null || e2e_fail "weston is not installed"

socket=minevka-$$
XDG_RUNTIME_DIR="$E2E_TMP/run" weston --backend=headless-backend.so --socket="$socket" \
    --idle-time=0 --no-config >"$E2E_TMP/weston.log" 2>&1 &
E2E_PIDS+=($!)
until [ -S "$E2E_TMP/run/$socket" ]; do
    kill -0 "${E2E_PIDS[0]}" 2>/dev/null || { cat "$E2E_TMP/weston.log" >&2; e2e_fail "weston ended"; }
    e2e_time_left || e2e_fail "weston made no socket"
    sleep 0.1
done
e2e_log "weston listens on $socket"

# The protocol on stderr shows what the game asks of the compositor. Qt's Wayland platform
# leaves some of libwayland's objects to the end of the process, and a plugin it unloads
# cannot be named in a suppression: under the sanitizers the leak check is left to the
# X11 tests, which run the same code of the game's own.
env -u DISPLAY -u XDG_CONFIG_HOME -u QT_SCALE_FACTOR -u QT_STYLE_OVERRIDE \
    HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run" WAYLAND_DISPLAY="$socket" \
    QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$E2E_GAME" >"$E2E_TMP/game.out" 2>"$E2E_TMP/protocol.log" &
E2E_GAME_PID=$!
E2E_PIDS+=("$E2E_GAME_PID")

shown() {
    grep -q 'xdg_toplevel@[0-9]*\.set_title("Миневка")' "$E2E_TMP/protocol.log" &&
        grep -q 'xdg_toplevel@[0-9]*\.set_app_id("org\.example\.minevka")' "$E2E_TMP/protocol.log" &&
        grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$E2E_TMP/protocol.log"
}
until shown; do
    kill -0 "$E2E_GAME_PID" 2>/dev/null || {
        grep -v '^\[' "$E2E_TMP/protocol.log" >&2
        e2e_fail "the game ended at start"
    }
    e2e_time_left || {
        grep -E 'set_title|set_app_id' "$E2E_TMP/protocol.log" >&2
        e2e_fail "no window titled Миневка with the app id org.example.minevka was drawn"
    }
    sleep 0.1
done
e2e_log "a window titled Миневка, app id org.example.minevka, drawn on Wayland"
[ ! -e "$(e2e_store_file)" ] || e2e_fail "the store was written before the end"

kill -TERM "$E2E_GAME_PID"
e2e_wait_game_exit
[ "$E2E_GAME_STATUS" -eq 0 ] || e2e_fail "after SIGTERM the game ended with status $E2E_GAME_STATUS"
# Only the protocol's own lines: the toolkit's warnings would be the player's too.
warnings=$(grep -v '^\[' "$E2E_TMP/protocol.log" | grep -v '^ *$' || true)
[ -z "$warnings" ] || e2e_fail "the game warned: $warnings"
e2e_expect_first_store "after SIGTERM on Wayland"
e2e_log "passed"
