#!/usr/bin/env python3
"""Times FileRoll on synthetic nodes against the I/O floor of the same work.

    run_bench.py --build BUILD_DIR [--data DIR] [--runs N] [--only NAME] SUITE

SUITE is smoke (CI: one tiny node, one run), standard (make bench) or large
(make bench-large: the million-TIC scale step). Each node is generated once
into DIR and reused while the generator is unchanged. Every run starts from
a fresh copy of the node's seen-list, so all runs do the same work. Medians
of N runs are reported, after one warm-up run that is not counted; the
warm-up run also counts the threads FileRoll runs on.
"""

import argparse
import collections
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import threading
import time

# Node shapes: TICs in TicPath, of them not yet reported, seen-list lines
# (0: no seen-list at all), areas.
NODES = {
    "tiny": (300, 120, 2000, 20),
    "daily": (2000, 2000, 50000, 200),
    "backlog": (100000, 1000, 1000000, 200),
    "first-2000": (100000, 100000, 0, 2000),
    "first-1": (100000, 100000, 0, 1),
    "first-10k": (10000, 10000, 0, 2000),
    "first-1m": (1000000, 1000000, 0, 2000),
}

# The cores this process may run on, as FileRoll counts them.
CORES = len(os.sched_getaffinity(0))

# Every run at most this many times the floor.
RATIO_LIMIT = 1.3
# A first run of 100,000 TICs reads them on several threads: with four cores
# or more it beats the single-threaded floor.
FIRST_RUN_LIMIT = 0.8 if CORES >= 4 else RATIO_LIMIT

Scenario = collections.namedtuple("Scenario", "name node view ratio_target")

SUITES = {
    "smoke": [Scenario("smoke", "tiny", 1, None)],
    "standard": [
        Scenario("daily", "daily", 1, RATIO_LIMIT),
        Scenario("backlog", "backlog", 1, RATIO_LIMIT),
        Scenario("first-run-2000areas-v1", "first-2000", 1, FIRST_RUN_LIMIT),
        Scenario("first-run-2000areas-v3", "first-2000", 3, FIRST_RUN_LIMIT),
        Scenario("first-run-1area-v1", "first-1", 1, FIRST_RUN_LIMIT),
        Scenario("first-run-1area-v3", "first-1", 3, FIRST_RUN_LIMIT),
        Scenario("scale-10k", "first-10k", 1, None),
        Scenario("scale-100k", "first-2000", 1, None),
    ],
    "large": [
        Scenario("scale-100k", "first-2000", 1, None),
        Scenario("scale-1m", "first-1m", 1, None),
    ],
}

# Each step of ten times the TICs may cost at most this many times the time.
SCALE_FACTOR_LIMIT = 11.0


def memory_limit_mib(listed, seen_lines):
    return 64 + (160 * listed + 64 * seen_lines) / (1024 * 1024)


def file_digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def read_info(path):
    info = {}
    with open(path) as f:
        for line in f:
            key, _, value = line.strip().partition("=")
            info[key] = int(value)
    return info


def ensure_node(build, data, name):
    """Generates the node unless it is there from the same generator."""
    generator = os.path.join(build, "bench", "fileroll_gen_node")
    folder = os.path.join(data, name)
    stamp = os.path.join(folder, "generator.sha256")
    digest = file_digest(generator)
    if os.path.exists(stamp) and os.path.exists(os.path.join(folder, "node.info")):
        with open(stamp) as f:
            if f.read().strip() == digest:
                return folder
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(data, exist_ok=True)
    tics, fresh, seen, areas = NODES[name]
    start = time.perf_counter()
    subprocess.run([generator, folder] + [str(v) for v in (tics, fresh, seen, areas)], check=True)
    with open(stamp, "w") as f:
        f.write(digest + "\n")
    print(f"generated {name}: {tics:,} TICs in {time.perf_counter() - start:.1f} s", flush=True)
    return folder


class ThreadWatch:
    """Counts the threads of a running child, at its busiest, from /proc."""

    def __init__(self, pid):
        self.pid = pid
        self.most = 0
        self.done = threading.Event()
        self.thread = threading.Thread(target=self._watch, daemon=True)
        self.thread.start()

    def _watch(self):
        task = f"/proc/{self.pid}/task"
        while not self.done.is_set():
            try:
                self.most = max(self.most, len(os.listdir(task)))
            except OSError:
                pass
            time.sleep(0.0002)

    def stop(self):
        self.done.set()
        self.thread.join()
        return self.most


def timed(argv, cwd, stdout_path, count_threads=False):
    """Runs one child; its wall time in seconds, peak RSS in MiB, exit code
    and, when asked, the most threads it ran at once (else 0)."""
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        try:
            os.chdir(cwd)
            fd = os.open(stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
            os.dup2(fd, 1)
            os.execv(argv[0], argv)
        finally:
            os._exit(127)
    watch = ThreadWatch(pid) if count_threads else None
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    threads = watch.stop() if watch else 0
    return wall, usage.ru_maxrss / 1024, os.waitstatus_to_exitcode(status), threads


def count_lines(path):
    if not os.path.exists(path):
        return 0
    with open(path, "rb") as f:
        return f.read().count(b"\r\n")


class Failure(Exception):
    pass


def fresh_copy(master, path):
    """Puts a copy of `master` at `path`, or nothing when there is none."""
    if os.path.exists(master):
        shutil.copyfile(master, path)
    elif os.path.exists(path):
        os.remove(path)


def measure(build, folder, scenario, runs):
    info = read_info(os.path.join(folder, "node.info"))
    prog = os.path.join(folder, "prog")
    program = os.path.join(prog, "fileroll")
    shutil.copy2(os.path.join(build, "fileroll"), program)
    floor = os.path.abspath(os.path.join(build, "bench", "fileroll_floor"))
    seen_master = os.path.join(folder, "seen.dup")
    seen = os.path.join(prog, "fileroll.dup")
    out = os.path.join(folder, "out")
    os.makedirs(out, exist_ok=True)
    report = os.path.join(out, "report.txt")
    floor_seen = os.path.join(out, "floor.dup")
    floor_report = os.path.join(out, "floor-report.txt")
    tics = os.path.join(folder, "tics")
    files = os.path.join(folder, "files")
    cwd = os.path.join(folder, f"view{scenario.view}")
    console = os.path.join(out, "console.txt")

    walls, floors, rss = [], [], []
    threads = 0
    for run in range(runs + 1):
        fresh_copy(seen_master, seen)
        if os.path.exists(report):
            os.remove(report)

        wall, peak, code, used = timed([program, tics, files, report], cwd, console, count_threads=run == 0)
        threads = max(threads, used)
        if code != 0:
            raise Failure(f"{scenario.name}: fileroll exited with {code}")
        recorded = count_lines(seen) - info["seen_lines"]
        if recorded != info["fresh"]:
            raise Failure(f"{scenario.name}: {recorded} names recorded, expected {info['fresh']}")
        if info["listed"] > 0 and not os.path.exists(report):
            raise Failure(f"{scenario.name}: no report written")
        report_bytes = os.path.getsize(report) if os.path.exists(report) else 0

        fresh_copy(seen_master, floor_seen)
        if os.path.exists(floor_report):
            os.remove(floor_report)
        floor_wall, _, code, _ = timed([floor, tics, files, floor_seen, "admitted.lst", str(report_bytes),
                                        floor_report], folder, console)
        with open(console) as f:
            touched = dict(kv.split("=") for kv in f.read().split())
        if (code != 0 or int(touched["tics"]) != info["fresh"] or int(touched["files"]) != info["fresh"]
                or count_lines(floor_seen) != count_lines(seen)
                or os.path.getsize(floor_report) != report_bytes):
            raise Failure(f"{scenario.name}: the floor did not do the whole job: {touched}")
        if run > 0:
            walls.append(wall)
            floors.append(floor_wall)
            rss.append(peak)
    return info, statistics.median(walls), statistics.median(floors), max(rss), threads


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the CMake build folder")
    parser.add_argument("--data", help="where the nodes are generated (default BUILD/bench-data)")
    parser.add_argument("--runs", type=int, default=5, help="timed runs per scenario")
    parser.add_argument("--only", action="append", help="run only this scenario of the suite (repeatable)")
    parser.add_argument("suite", choices=sorted(SUITES))
    args = parser.parse_args()
    data = os.path.abspath(args.data or os.path.join(args.build, "bench-data"))
    build = os.path.abspath(args.build)

    results = []
    try:
        for scenario in SUITES[args.suite]:
            if args.only and scenario.name not in args.only:
                continue
            folder = ensure_node(build, data, scenario.node)
            info, wall, floor, peak, threads = measure(build, folder, scenario, args.runs)
            results.append((scenario, info, wall, floor, peak, threads))
            print(f"measured {scenario.name}: {wall:.3f} s (floor {floor:.3f} s), {threads} threads",
                  flush=True)
    except Failure as failure:
        print(f"bench: FAILED: {failure}", file=sys.stderr)
        return 1

    missed = []
    print()
    print(f"FileRoll on synthetic nodes: medians of {args.runs} runs, warm page cache, {CORES} cores")
    print()
    header = (f"{'scenario':<24} {'TICs':>9} {'new':>9} {'seen-list':>10} {'wall s':>8} {'floor s':>8}"
              f" {'ratio':>6} {'target':>7} {'threads':>7} {'RSS MiB':>8} {'limit':>7} {'us/TIC':>7}")
    print(header)
    print("-" * len(header))
    by_name = {}
    for scenario, info, wall, floor, peak, threads in results:
        ratio = wall / floor
        limit = memory_limit_mib(info["listed"], info["seen_lines"])
        target = f"<={scenario.ratio_target}" if scenario.ratio_target else "-"
        marks = []
        if scenario.ratio_target and ratio > scenario.ratio_target:
            marks.append("ratio")
        if peak > limit:
            marks.append("memory")
        missed += [f"{scenario.name} {m}" for m in marks]
        print(f"{scenario.name:<24} {info['tics']:>9,} {info['fresh']:>9,} {info['seen_lines']:>10,}"
              f" {wall:>8.3f} {floor:>8.3f} {ratio:>6.2f} {target:>7} {threads:>7} {peak:>8.1f} {limit:>7.1f}"
              f" {wall / info['tics'] * 1e6:>7.2f}" + ("  MISSED " + ",".join(marks) if marks else ""))
        by_name[scenario.name] = (info["tics"], wall)

    steps = sorted(v for k, v in by_name.items() if k.startswith("scale-"))
    for (small_tics, small_wall), (big_tics, big_wall) in zip(steps, steps[1:]):
        factor = big_wall / small_wall
        ok = factor <= SCALE_FACTOR_LIMIT * big_tics / small_tics / 10
        print(f"scale {small_tics:,} -> {big_tics:,} TICs: time x{factor:.1f}"
              f" (target <= x{SCALE_FACTOR_LIMIT:g} per 10x){'' if ok else '  MISSED'}")
        if not ok:
            missed.append(f"scale {small_tics} -> {big_tics}")
    print()
    for scenario, info, wall, floor, peak, threads in results:
        print(f"bench: {scenario.name} tics={info['tics']} wall_s={wall:.4f} floor_s={floor:.4f}"
              f" ratio={wall / floor:.3f} threads={threads} peak_rss_mib={peak:.1f}"
              f" us_per_tic={wall / info['tics'] * 1e6:.2f}")
    print()
    if missed:
        print("targets missed: " + "; ".join(missed))
        return 1
    print("targets: all met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
