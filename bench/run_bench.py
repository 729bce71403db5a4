#!/usr/bin/env python3
"""Times FileRoll on synthetic nodes against the I/O floors of the same work.

    run_bench.py --build BUILD_DIR [--data DIR] [--runs N] [--only NAME] [--pinned CORES] SUITE

SUITE is smoke (CI: one tiny node, one run), standard (make bench) or large
(make bench-large: the million-TIC scale step). Each node is generated once
into DIR and reused while the generator is unchanged. Every run starts from
a fresh copy of the node's seen-list, so all runs do the same work. Medians
of N runs are reported, after one warm-up run that is not counted; the
warm-up run also counts the threads FileRoll runs on.

Each run is set against two floors: the work in one thread, and the same
work with the TIC reads and stats spread over every CPU the process may use
(fileroll_floor --parallel). With --pinned CORES every round also runs
FileRoll and the parallel floor pinned to the first CORES of those CPUs (as
taskset -c 0-1 does for 2), and the table shows both side by side.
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
    "backlog-10m": (100000, 1000, 10000000, 200),
    "first-2000": (100000, 100000, 0, 2000),
    "first-1": (100000, 100000, 0, 1),
    "first-10k": (10000, 10000, 0, 2000),
    "first-1m": (1000000, 1000000, 0, 2000),
}

# The cores this process may run on, as FileRoll counts them.
CORES = len(os.sched_getaffinity(0))

# Every run at most this many times the parallel floor, on all the CPUs and
# pinned; a seen-list of ten million lines may cost a little more.
RATIO_LIMIT = 1.2
LONG_SEEN_LIST_LIMIT = 1.3
# Peak RSS may grow by at most this much from a seen-list of a million lines
# to one of ten million: a run keeps only the lines that name a listed TIC.
SEEN_LIST_RSS_GROWTH_MIB = 4.0

Scenario = collections.namedtuple("Scenario", "name node view ratio_target")

SUITES = {
    "smoke": [Scenario("smoke", "tiny", 1, None)],
    "standard": [
        Scenario("daily", "daily", 1, RATIO_LIMIT),
        Scenario("backlog", "backlog", 1, RATIO_LIMIT),
        Scenario("backlog-10m-seen", "backlog-10m", 1, LONG_SEEN_LIST_LIMIT),
        Scenario("first-run-2000areas-v1", "first-2000", 1, RATIO_LIMIT),
        Scenario("first-run-2000areas-v3", "first-2000", 3, RATIO_LIMIT),
        Scenario("first-run-1area-v1", "first-1", 1, RATIO_LIMIT),
        Scenario("first-run-1area-v3", "first-1", 3, RATIO_LIMIT),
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


def timed(argv, cwd, stdout_path, count_threads=False, cpus=None):
    """Runs one child, on `cpus` when given; its wall time in seconds, peak
    RSS in MiB, exit code and, when asked, the most threads it ran at once
    (else 0)."""
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        try:
            if cpus:
                os.sched_setaffinity(0, cpus)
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


Timings = collections.namedtuple("Timings", "wall floor parallel peak threads")


def measure(build, folder, scenario, runs, pinned):
    """Medians of `runs` rounds on every CPU and, with `pinned`, on those
    CPUs alone (None otherwise)."""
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

    def run_program(cpus, count_threads):
        fresh_copy(seen_master, seen)
        if os.path.exists(report):
            os.remove(report)
        wall, peak, code, used = timed([program, tics, files, report], cwd, console, count_threads, cpus)
        if code != 0:
            raise Failure(f"{scenario.name}: fileroll exited with {code}")
        recorded = count_lines(seen) - info["seen_lines"]
        if recorded != info["fresh"]:
            raise Failure(f"{scenario.name}: {recorded} names recorded, expected {info['fresh']}")
        if info["listed"] > 0 and not os.path.exists(report):
            raise Failure(f"{scenario.name}: no report written")
        return wall, peak, used

    def run_floor(parallel, cpus, report_bytes, seen_lines):
        fresh_copy(seen_master, floor_seen)
        if os.path.exists(floor_report):
            os.remove(floor_report)
        argv = [floor] + (["--parallel"] if parallel else []) + [
            tics, files, floor_seen, "admitted.lst", str(report_bytes), floor_report]
        wall, _, code, _ = timed(argv, folder, console, cpus=cpus)
        with open(console) as f:
            touched = dict(kv.split("=") for kv in f.read().split())
        if (code != 0 or int(touched["tics"]) != info["fresh"] or int(touched["files"]) != info["fresh"]
                or count_lines(floor_seen) != seen_lines
                or os.path.getsize(floor_report) != report_bytes):
            raise Failure(f"{scenario.name}: the floor did not do the whole job: {touched}")
        return wall

    full = collections.defaultdict(list)
    alone = collections.defaultdict(list)
    threads = 0
    for run in range(runs + 1):
        wall, peak, used = run_program(None, run == 0)
        threads = max(threads, used)
        report_bytes = os.path.getsize(report) if os.path.exists(report) else 0
        seen_lines = count_lines(seen)
        floor_wall = run_floor(False, None, report_bytes, seen_lines)
        parallel_wall = run_floor(True, None, report_bytes, seen_lines)
        if run > 0:
            full["wall"].append(wall)
            full["floor"].append(floor_wall)
            full["parallel"].append(parallel_wall)
            full["peak"].append(peak)
        if pinned:
            wall, peak, _ = run_program(pinned, False)
            parallel_wall = run_floor(True, pinned, report_bytes, seen_lines)
            if run > 0:
                alone["wall"].append(wall)
                alone["parallel"].append(parallel_wall)
                alone["peak"].append(peak)

    def summed(values, count):
        return Timings(statistics.median(values["wall"]), statistics.median(values["floor"]) if values["floor"] else 0,
                       statistics.median(values["parallel"]), max(values["peak"]), count)

    return info, summed(full, threads), summed(alone, 0) if pinned else None


def pinned_cpus(count):
    """The first `count` CPUs this process may use, as taskset -c 0-1 gives
    two."""
    usable = sorted(os.sched_getaffinity(0))
    if count < 1:
        raise SystemExit(f"run_bench.py: --pinned {count}: at least one core")
    if count > len(usable):
        print(f"bench: --pinned {count}: this process may use {len(usable)} CPUs, pinned to those", flush=True)
    return set(usable[:count])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the CMake build folder")
    parser.add_argument("--data", help="where the nodes are generated (default BUILD/bench-data)")
    parser.add_argument("--runs", type=int, default=5, help="timed runs per scenario")
    parser.add_argument("--only", action="append", help="run only this scenario of the suite (repeatable)")
    parser.add_argument("--pinned", type=int, metavar="CORES",
                        help="also run each round on the first CORES usable CPUs alone")
    parser.add_argument("suite", choices=sorted(SUITES))
    args = parser.parse_args()
    data = os.path.abspath(args.data or os.path.join(args.build, "bench-data"))
    build = os.path.abspath(args.build)
    pinned = pinned_cpus(args.pinned) if args.pinned else None

    results = []
    try:
        for scenario in SUITES[args.suite]:
            if args.only and scenario.name not in args.only:
                continue
            folder = ensure_node(build, data, scenario.node)
            info, full, alone = measure(build, folder, scenario, args.runs, pinned)
            results.append((scenario, info, full, alone))
            line = (f"measured {scenario.name}: {full.wall:.3f} s (floors {full.floor:.3f} s,"
                    f" parallel {full.parallel:.3f} s), {full.threads} threads")
            if alone:
                line += f"; on {len(pinned)} cores {alone.wall:.3f} s (parallel floor {alone.parallel:.3f} s)"
            print(line, flush=True)
    except Failure as failure:
        print(f"bench: FAILED: {failure}", file=sys.stderr)
        return 1

    missed = []
    print()
    print(f"FileRoll on synthetic nodes: medians of {args.runs} runs, warm page cache, {CORES} cores"
          + (f", and pinned to {len(pinned)} of them" if pinned else "")
          + f"; load {os.getloadavg()[0]:.2f}")
    print("to 1t: to the floor in one thread; to par: to the parallel floor")
    print()
    header = (f"{'scenario':<24} {'TICs':>9} {'new':>9} {'seen-list':>10} {'wall s':>8} {'floor s':>8}"
              f" {'par s':>7} {'to 1t':>6} {'to par':>6} {'target':>7} {'threads':>7} {'RSS MiB':>8} {'limit':>7}")
    if pinned:
        header += f" | {len(pinned)} cores: {'wall s':>7} {'par s':>7} {'to par':>6} {'RSS MiB':>8}"
    print(header)
    print("-" * len(header))
    by_name = {}
    for scenario, info, full, alone in results:
        limit = memory_limit_mib(info["listed"], info["seen_lines"])
        target = f"<={scenario.ratio_target}" if scenario.ratio_target else "-"
        marks = []
        if scenario.ratio_target and full.wall / full.parallel > scenario.ratio_target:
            marks.append("ratio")
        if alone and scenario.ratio_target and alone.wall / alone.parallel > scenario.ratio_target:
            marks.append(f"ratio on {len(pinned)} cores")
        if full.peak > limit or (alone and alone.peak > limit):
            marks.append("memory")
        missed += [f"{scenario.name} {m}" for m in marks]
        line = (f"{scenario.name:<24} {info['tics']:>9,} {info['fresh']:>9,} {info['seen_lines']:>10,}"
                f" {full.wall:>8.3f} {full.floor:>8.3f} {full.parallel:>7.3f} {full.wall / full.floor:>6.2f}"
                f" {full.wall / full.parallel:>6.2f} {target:>7} {full.threads:>7} {full.peak:>8.1f} {limit:>7.1f}")
        if alone:
            line += (f" | {'':>{len(str(len(pinned))) + 7}} {alone.wall:>7.3f} {alone.parallel:>7.3f}"
                     f" {alone.wall / alone.parallel:>6.2f} {alone.peak:>8.1f}")
        print(line + ("  MISSED " + ",".join(marks) if marks else ""))
        by_name[scenario.name] = (info, full)

    steps = sorted((info["tics"], full.wall) for k, (info, full) in by_name.items() if k.startswith("scale-"))
    for (small_tics, small_wall), (big_tics, big_wall) in zip(steps, steps[1:]):
        factor = big_wall / small_wall
        ok = factor <= SCALE_FACTOR_LIMIT * big_tics / small_tics / 10
        print(f"scale {small_tics:,} -> {big_tics:,} TICs: time x{factor:.1f}"
              f" (target <= x{SCALE_FACTOR_LIMIT:g} per 10x){'' if ok else '  MISSED'}")
        if not ok:
            missed.append(f"scale {small_tics} -> {big_tics}")
    if "backlog" in by_name and "backlog-10m-seen" in by_name:
        growth = by_name["backlog-10m-seen"][1].peak - by_name["backlog"][1].peak
        ok = growth <= SEEN_LIST_RSS_GROWTH_MIB
        print(f"seen-list 1,000,000 -> 10,000,000 lines: peak RSS {growth:+.1f} MiB"
              f" (target <= {SEEN_LIST_RSS_GROWTH_MIB:g}){'' if ok else '  MISSED'}")
        if not ok:
            missed.append("seen-list RSS growth")
    print()
    for scenario, info, full, alone in results:
        line = (f"bench: {scenario.name} tics={info['tics']} wall_s={full.wall:.4f} floor_s={full.floor:.4f}"
                f" parallel_floor_s={full.parallel:.4f} ratio={full.wall / full.floor:.3f}"
                f" parallel_ratio={full.wall / full.parallel:.3f} threads={full.threads}"
                f" peak_rss_mib={full.peak:.1f} us_per_tic={full.wall / info['tics'] * 1e6:.2f}")
        if alone:
            line += (f" pinned_cores={len(pinned)} pinned_wall_s={alone.wall:.4f}"
                     f" pinned_parallel_floor_s={alone.parallel:.4f}"
                     f" pinned_parallel_ratio={alone.wall / alone.parallel:.3f} pinned_peak_rss_mib={alone.peak:.1f}")
        print(line)
    print()
    if missed:
        print("targets missed: " + "; ".join(missed))
        return 1
    print("targets: all met")
    return 0


if __name__ == "__main__":
    sys.exit(main())
