#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up, whole run and peak memory of the game against its floor, and the flooding gesture.

Runs the game (minevka) and the floor program (minevka_floor: a bare Qt main window with
the same menu bar and a back-buffered client of the same size) as whole processes, in
turn, several rounds. The game runs three times a round: as a returning player starts it
(the store its own first run left, which already holds what a close would write, so the
close writes nothing), as a first start (an empty store, written at close) and from a
store at the custom rank with the largest field (30 x 20 with 551 mines, written at close
since it lacks the best times). The first two show the first rank, 8 x 8, the size of the
floor's client. Every run, the floor's too, gets a fresh XDG_CONFIG_HOME, removed after
it; the returning player's holds a copy of the store kept from the game's own first run,
so that no case runs in a folder the others do not have (a run in a folder kept from run to
run made the next process, whichever it was, start 1.5 to 10 ms later).

Both programs run with libminevka_first_paint_clock.so preloaded: it prints the monotonic
clock at the first paint of the main window's client and then closes the windows, as the
user's close would, so that each program ends by itself. For each process this gives the
time from just before the spawn to its first paint, the time of the whole run to the
process's exit (start, first paint and close: the game then saves its settings, the floor
has nothing to save), and the peak resident memory (ru_maxrss from wait4).

Every game run is paired with the floor's run of the same round: a ratio or a difference
is taken within the round, and the figure shown is the median over the rounds, so that a
change in the machine's load between rounds moves both sides of a pair alike. The order
of the runs turns from round to round.

With --before, a second build (the same project before a change) runs in the same rounds,
interleaved with the first, and the table shows both: one run of each under one load.

The flooding gesture is bench/window_bench's FloodGesture/0 (560 cells), at scale factors
1 and 2 (QT_SCALE_FACTOR), offscreen, its repetitions interleaved between the builds; the
figure is the median of the repetitions' times.

    bench/startup.py [--build DIR] [--before DIR] [--rounds N] [--platform offscreen|xcb]
                     [--flood-repetitions N] [--check]

The default platform is offscreen; with xcb the processes use the X server in DISPLAY.
Exit status: 0, or 1 with --check when a goal is missed by the build of --build.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PAINT_MARK = "minevka-first-paint-ns "

# The store of the largest field, in the form the game itself writes.
LARGEST_FIELD_STORE = """[Settings]
KolMines=" 551"
Rang=" 3"
SizeX=" 30"
SizeY=" 20"
"""

# The store the game's own first run leaves, copied into every returning run's folder.
RETURNING = "returning"

# The game's runs: (key, label, store contents, None for an empty store, or RETURNING).
CASES = [("returning", "returning player", RETURNING),
         ("first", "first start", None),
         ("largest", "largest field, 30 x 20", LARGEST_FIELD_STORE)]

# The goals: (what, case or scale, limit); ratios to the floor, MiB over the floor, ms.
RUN_GOALS = {"returning": 1.05, "first": 1.10, "largest": 1.10}
MEMORY_GOALS_MIB = {"returning": 0.5, "first": 0.5}
FLOOD_GOALS_MS = {1: 0.4, 2: 0.6}
FLOOD_BENCHMARK = "FloodGesture/0"


class Build:
    def __init__(self, name, folder):
        self.name = name
        self.game = os.path.join(folder, "src", "minevka")
        self.floor = os.path.join(folder, "bench", "minevka_floor")
        self.clock = os.path.join(folder, "bench", "libminevka_first_paint_clock.so")
        self.window_bench = os.path.join(folder, "bench", "window_bench")
        for path in (self.game, self.floor, self.clock, self.window_bench):
            if not os.path.exists(path):
                sys.exit(f"{path} is missing: build the project first")
        # The returning player's store is the one the game's own first run leaves behind:
        # every later close finds it holding what it would write.
        self.returning = tempfile.mkdtemp(prefix="minevka-startup-returning-")


def run_once(program, store, clock, platform, display, returning=None, kept=None):
    """Seconds from spawn to first paint and to exit, and peak RSS in KiB, of one run.

    Every run gets a fresh XDG_CONFIG_HOME, removed afterwards. With returning, it holds a
    copy of that folder's stores, as they stand. With kept, the run uses that folder
    instead and leaves it as the run left it."""
    config = kept if kept is not None else tempfile.mkdtemp(prefix="minevka-startup-")
    if returning is not None:
        shutil.copytree(returning, config, dirs_exist_ok=True)
    elif store is not None:
        name = os.path.basename(program)
        os.makedirs(os.path.join(config, name))
        with open(os.path.join(config, name, name + ".conf"), "w", encoding="utf-8") as f:
            f.write(store)
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = config
    env["QT_QPA_PLATFORM"] = platform
    env["LD_PRELOAD"] = clock
    env.pop("QT_SCALE_FACTOR", None)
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
        if kept is None:
            shutil.rmtree(config, ignore_errors=True)
    if child.returncode != 0:
        sys.exit(f"{program} ended with status {child.returncode}:\n{text}")
    painted = [int(line[len(PAINT_MARK):]) for line in text.splitlines()
               if line.startswith(PAINT_MARK)]
    if not painted:
        sys.exit(f"{program} did not tell its first paint:\n{text}")
    return (painted[0] - start) / 1e9, (ended - start) / 1e9, usage.ru_maxrss


def run_case(build, store, platform, display, floor=None):
    program = floor if floor is not None else build.game
    returning = build.returning if store is RETURNING else None
    return run_once(program, store, build.clock, platform, display, returning)


def flood_times(build, scale, repetitions):
    """The gesture's times in ms, one a repetition, at a scale factor, offscreen."""
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["QT_SCALE_FACTOR"] = str(scale)
    env.pop("LD_PRELOAD", None)
    result = subprocess.run(
        [build.window_bench, f"--benchmark_filter=^{FLOOD_BENCHMARK}$",
         f"--benchmark_repetitions={repetitions}", "--benchmark_min_time=0.1",
         "--benchmark_format=json"],
        env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True, text=True)
    report = json.loads(result.stdout)
    units = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    return [b["real_time"] * units[b["time_unit"]] for b in report["benchmarks"]
            if b.get("run_type") == "iteration" and not b.get("error_occurred")]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "build"),
                        help="the build folder (default: build/ beside bench/)")
    parser.add_argument("--before", help="a build from before a change, run alongside")
    parser.add_argument("--rounds", type=int, default=61,
                        help="rounds, each one run of every case (default 61)")
    parser.add_argument("--platform", default="offscreen", choices=["offscreen", "xcb"])
    parser.add_argument("--flood-repetitions", type=int, default=30,
                        help="gestures timed at each scale and build (default 30; 0: none)")
    parser.add_argument("--check", action="store_true",
                        help="exit with status 1 when a goal is missed")
    args = parser.parse_args()

    display = os.environ.get("DISPLAY") if args.platform == "xcb" else None
    if args.platform == "xcb" and not display:
        sys.exit("--platform xcb needs DISPLAY")
    builds = [Build("after", args.build)]
    if args.before:
        builds.insert(0, Build("before", args.before))
    after = builds[-1]
    load_at_start = os.getloadavg()

    # (build, case key or "floor", store)
    runs = [(after, "floor", None)] + [(b, key, store) for b in builds for key, _, store in CASES]
    for build in builds:
        run_once(build.game, None, build.clock, args.platform, display, kept=build.returning)
    # One run of each first, so that all start from warm file caches.
    for build, key, store in runs:
        run_case(build, store, args.platform, display, after.floor if key == "floor" else None)
    results = {(b.name, key): [] for b, key, _ in runs}
    for round_ in range(args.rounds):
        # Turn the order, so that none always follows the same one.
        shift = round_ % len(runs)
        for build, key, store in runs[shift:] + runs[:shift]:
            results[(build.name, key)].append(
                run_case(build, store, args.platform, display,
                         after.floor if key == "floor" else None))
    for build in builds:
        shutil.rmtree(build.returning, ignore_errors=True)

    floods = {}
    if args.flood_repetitions > 0:
        # A few repetitions at a time, the builds taking turns.
        batch = 5
        for scale in FLOOD_GOALS_MS:
            for build in builds:
                floods[(build.name, scale)] = []
            done = 0
            while done < args.flood_repetitions:
                n = min(batch, args.flood_repetitions - done)
                for build in builds:
                    floods[(build.name, scale)] += flood_times(build, scale, n)
                done += n
    load_at_end = os.getloadavg()

    floor = results[(after.name, "floor")]

    def paired(name, key, index, compare):
        """The median and the quartiles of a pair's figure over the rounds."""
        values = [compare(g[index], f[index]) for g, f in zip(results[(name, key)], floor)]
        if len(values) < 2:
            return values[0], values[0], values[0]
        low, median, high = statistics.quantiles(values, n=4)
        return median, low, high

    def ratio(name, key, index):
        return paired(name, key, index, lambda g, f: g / f)

    def margin_mib(name, key):
        return paired(name, key, 2, lambda g, f: (g - f) / 1024)

    def median_of(rows, index):
        return statistics.median(r[index] for r in rows)

    print(f"platform {args.platform}, {args.rounds} rounds; each game run paired with the "
          f"floor's run of its round, medians over the rounds")
    print(f"load average (1, 5, 15 min) {load_at_start[0]:.1f} {load_at_start[1]:.1f} "
          f"{load_at_start[2]:.1f} at the start, {load_at_end[0]:.1f} {load_at_end[1]:.1f} "
          f"{load_at_end[2]:.1f} at the end, on {os.cpu_count()} processors")
    print("(in brackets: the middle half of the rounds, from the first to the third quartile)")
    print(f"floor: first paint {median_of(floor, 0) * 1000:.1f} ms, whole run "
          f"{median_of(floor, 1) * 1000:.1f} ms, peak memory {median_of(floor, 2) / 1024:.2f} MiB")
    names = [b.name for b in builds]
    header = f"{'':48} {'goal':>11}" + "".join(f" {n:>22}" for n in names) + "  met"
    print(header)
    missed = []

    def row(text, goal, values, met):
        shown = f"{goal:>11}" if goal is not None else f"{'-':>11}"
        verdict = "" if met is None else ("yes" if met else "NO")
        print(f"{text:48} {shown}" + "".join(f" {v:>22}" for v in values) + f"  {verdict}")
        if met is False:
            missed.append(text)

    for key, label, _ in CASES:
        values = [ratio(n, key, 1) for n in names]
        goal = RUN_GOALS.get(key)
        row(f"whole run / floor, {label}", f"x{goal:.2f}" if goal else None,
            [f"x{m:.3f} ({lo:.3f}-{hi:.3f})" for m, lo, hi in values],
            None if goal is None else values[-1][0] <= goal)
    for key, label, _ in CASES:
        values = [ratio(n, key, 0) for n in names]
        row(f"to first paint / floor, {label}", None,
            [f"x{m:.3f} ({lo:.3f}-{hi:.3f})" for m, lo, hi in values], None)
    for key, label, _ in CASES:
        values = [margin_mib(n, key) for n in names]
        goal = MEMORY_GOALS_MIB.get(key)
        row(f"peak memory - floor, {label}", f"+{goal:.2f} MiB" if goal else None,
            [f"{m:+.2f} MiB ({lo:+.2f}/{hi:+.2f})" for m, lo, hi in values],
            None if goal is None else values[-1][0] <= goal)
    for key, label, _ in CASES:
        values = [median_of(results[(n, key)], 1) * 1000 for n in names]
        row(f"whole run, {label}", None, [f"{v:.1f} ms" for v in values], None)
    for scale, goal in FLOOD_GOALS_MS.items():
        if (after.name, scale) not in floods:
            continue
        values = [statistics.median(floods[(n, scale)]) for n in names]
        row(f"flooding gesture, 560 cells, scale {scale}", f"{goal:.2f} ms",
            [f"{v:.3f} ms" for v in values], values[-1] <= goal)
    if missed:
        print("missed: " + "; ".join(missed))
    else:
        print("every goal met")
    return 1 if args.check and missed else 0


if __name__ == "__main__":
    sys.exit(main())
