#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up time and peak memory of the game against its floor.

Runs the game (minevka) and the floor program (minevka_floor: a bare Qt main window with
the same menu bar and a back-buffered client of the same size) as whole processes, in
turn, several rounds. The game runs three times a round: as a returning player starts it
(the store its own first run left, which already holds what a close would write, so the
close writes nothing), as a first start (an empty store, written at close) and from a
store at the custom rank with the largest field (30 x 20 with 551 mines, written at close
since it lacks the best times). The first two show the first rank, 8 x 8, the size of the
floor's client; every run but the returning one gets a fresh XDG_CONFIG_HOME.

Both programs run with libminevka_first_paint_clock.so preloaded: it prints the monotonic
clock at the first paint of the main window's client and then closes the windows, as the
user's close would, so that each program ends by itself. For each process this gives the
time from just before the spawn to its first paint, the time of the whole run to the
process's exit (start, first paint and close: the game then saves its settings, the floor
has nothing to save), and the peak resident memory (ru_maxrss from wait4). It prints the
medians, the game's ratios to the floor and whether each aim is met (the aims are judged
on the returning player's run, the one players make every day).

    bench/startup.py [--build DIR] [--rounds N] [--platform offscreen|xcb] [--check]

The default platform is offscreen; with xcb the processes use the X server in DISPLAY.
Exit status: 0, or 1 with --check when an aim is missed.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# The aims: start-up and the whole run each within 1.10 times the floor, peak memory
# within the floor + 4 MiB.
TIME_RATIO_AIM = 1.10
MEMORY_MARGIN_AIM_KIB = 4 * 1024

PAINT_MARK = "minevka-first-paint-ns "

# The store of the largest field, in the form the game itself writes.
LARGEST_FIELD_STORE = """[Settings]
KolMines=" 551"
Rang=" 3"
SizeX=" 30"
SizeY=" 20"
"""


# A store kept from run to run, as a returning player's is.
RETURNING = "returning"


def config_for(store, returning):
    """The XDG_CONFIG_HOME to keep for a run, or None for a fresh one."""
    return returning if store is RETURNING else None


def run_once(program, store, clock, platform, display, config=None):
    """Seconds from spawn to first paint and to exit, and peak RSS in KiB, of one run.

    With config, the run uses that XDG_CONFIG_HOME as it stands and keeps it afterwards."""
    kept = config is not None
    if not kept:
        config = tempfile.mkdtemp(prefix="minevka-startup-")
    if store is not None and store is not RETURNING and not kept:
        name = os.path.basename(program)
        os.makedirs(os.path.join(config, name))
        with open(os.path.join(config, name, name + ".conf"), "w", encoding="utf-8") as f:
            f.write(store)
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = config
    env["QT_QPA_PLATFORM"] = platform
    env["LD_PRELOAD"] = clock
    if display:
        env["DISPLAY"] = display
    try:
        with tempfile.TemporaryFile() as errors:
            start = time.monotonic_ns()
            child = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                                     stderr=errors)
            _, status, usage = os.wait4(child.pid, 0)
            ended = time.monotonic_ns()
            child.returncode = os.waitstatus_to_exitcode(status)
            errors.seek(0)
            text = errors.read().decode("utf-8", "replace")
    finally:
        if not kept:
            shutil.rmtree(config, ignore_errors=True)
    if child.returncode != 0:
        sys.exit(f"{program} ended with status {child.returncode}:\n{text}")
    painted = [int(line[len(PAINT_MARK):]) for line in text.splitlines()
               if line.startswith(PAINT_MARK)]
    if not painted:
        sys.exit(f"{program} did not tell its first paint:\n{text}")
    return (painted[0] - start) / 1e9, (ended - start) / 1e9, usage.ru_maxrss


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "build"),
                        help="the build folder (default: build/ beside bench/)")
    parser.add_argument("--rounds", type=int, default=21,
                        help="runs of each program (default 21)")
    parser.add_argument("--platform", default="offscreen", choices=["offscreen", "xcb"])
    parser.add_argument("--check", action="store_true",
                        help="exit with status 1 when an aim is missed")
    args = parser.parse_args()

    game = os.path.join(args.build, "src", "minevka")
    floor = os.path.join(args.build, "bench", "minevka_floor")
    clock = os.path.join(args.build, "bench", "libminevka_first_paint_clock.so")
    for path in (game, floor, clock):
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: build the project first")
    display = os.environ.get("DISPLAY") if args.platform == "xcb" else None
    if args.platform == "xcb" and not display:
        sys.exit("--platform xcb needs DISPLAY")

    # (label, program, store contents, None for an empty store or RETURNING)
    runs = [("floor", floor, None), ("game", game, RETURNING), ("game first", game, None),
            ("game 30x20", game, LARGEST_FIELD_STORE)]
    # The returning player's store is the one the game's own first run leaves behind: every
    # later close finds it holding what it would write.
    returning = tempfile.mkdtemp(prefix="minevka-startup-returning-")
    # One run of each first, so that all start from warm file caches.
    for _, program, store in runs:
        run_once(program, store, clock, args.platform, display, config_for(store, returning))
    paints = {label: [] for label, _, _ in runs}
    exits = {label: [] for label, _, _ in runs}
    peaks = {label: [] for label, _, _ in runs}
    for round_ in range(args.rounds):
        # Rotate the order, so that none always follows the same one.
        shift = round_ % len(runs)
        for label, program, store in runs[shift:] + runs[:shift]:
            painted, ended, peak = run_once(program, store, clock, args.platform, display,
                                            config_for(store, returning))
            paints[label].append(painted)
            exits[label].append(ended)
            peaks[label].append(peak)

    shutil.rmtree(returning, ignore_errors=True)

    paint = {label: statistics.median(values) for label, values in paints.items()}
    exit_ = {label: statistics.median(values) for label, values in exits.items()}
    peak = {label: statistics.median(values) for label, values in peaks.items()}

    print(f"platform {args.platform}, {args.rounds} rounds, medians; "
          f"ratios and differences against the floor")
    best = {label: min(values) for label, values in paints.items()}
    print(f"{'':12} {'to first paint':>22} {'(best)':>8} {'whole run (to exit)':>24} "
          f"{'peak memory (max RSS)':>26}")
    for label, _, _ in runs:
        print(f"{label:12} {paint[label] * 1000:9.1f} ms  x{paint[label] / paint['floor']:.3f}"
              f" {best[label] * 1000:6.1f} ms"
              f"   {exit_[label] * 1000:9.1f} ms  x{exit_[label] / exit_['floor']:.3f}"
              f"   {peak[label] / 1024:9.1f} MiB  "
              f"{(peak[label] - peak['floor']) / 1024:+.2f} MiB")

    ratio = paint["game"] / paint["floor"]
    run_ratio = exit_["game"] / exit_["floor"]
    margin = peak["game"] - peak["floor"]
    time_met = ratio <= TIME_RATIO_AIM
    run_met = run_ratio <= TIME_RATIO_AIM
    memory_met = margin <= MEMORY_MARGIN_AIM_KIB
    print(f"start-up: x{ratio:.3f} the floor, aim x{TIME_RATIO_AIM:.2f}: "
          f"{'met' if time_met else 'MISSED'}")
    print(f"whole run: x{run_ratio:.3f} the floor, aim x{TIME_RATIO_AIM:.2f}: "
          f"{'met' if run_met else 'MISSED'}")
    print(f"peak memory: the floor {margin / 1024:+.2f} MiB, aim the floor "
          f"+{MEMORY_MARGIN_AIM_KIB // 1024} MiB: {'met' if memory_met else 'MISSED'}")
    if args.check and not (time_met and run_met and memory_met):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
