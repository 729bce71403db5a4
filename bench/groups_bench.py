#!/usr/bin/env python3
"""Times FileRoll with ten announce groups against one, on the daily node.

    groups_bench.py --build BUILD_DIR [--data DIR] [--runs N]

Both runs read the same TICs and write the node-wide report; one group
takes every area into its own report and echo, ten groups share the areas
out between them by their masks, each with its own report and echo, all
posted in the one packet of the run. The TICs are read once whatever the
number of groups, so ten may cost at most GROUPS_LIMIT times one. Medians
of N runs, after one warm-up run of each that is not counted.
"""

import argparse
import os
import shutil
import statistics
import sys

import run_bench

GROUPS_LIMIT = 1.3

# The area tags of the synthetic node start with one of these (see
# bench/synthetic_names.cpp); the last group takes the last three.
PREFIXES = ["FIDO", "R50", "XFIDO", "BBS", "PNT", "WIN", "LINUX", "DOS", "OS2", "AMIGA HAM NEWS"]


def settings(out, pkt, groups):
    lines = ["VIEW 1", "PKTDIR " + pkt, "ADDRESS 2:5020/9999", "ECHO NEWFILES"]
    chosen = [["*"]] if groups == 1 else [p.split() for p in PREFIXES]
    for i, prefixes in enumerate(chosen):
        lines += [f"GROUP G{i}", "AREAS " + " ".join(p if p == "*" else p + ".*" for p in prefixes),
                  f"REPORT {out}/group{groups}-{i}.txt", f"ECHO G{i}.FILES", "ENDGROUP"]
    return "".join(line + "\r\n" for line in lines)


def measure(folder, groups, runs):
    prog = os.path.join(folder, "prog")
    seen = os.path.join(prog, "fileroll.dup")
    out = os.path.join(folder, "out")
    pkt = os.path.join(out, f"pkt{groups}")
    cwd = os.path.join(folder, f"groups{groups}")
    os.makedirs(cwd, exist_ok=True)
    with open(os.path.join(cwd, "fileroll.cfg"), "w", newline="") as f:
        f.write(settings(out, pkt, groups))
    report = os.path.join(out, "report.txt")
    walls = []
    for run in range(runs + 1):
        run_bench.fresh_copy(os.path.join(folder, "seen.dup"), seen)
        shutil.rmtree(pkt, ignore_errors=True)
        os.makedirs(pkt)
        argv = [os.path.join(prog, "fileroll"), os.path.join(folder, "tics"), os.path.join(folder, "files"), report]
        wall, _, code, _ = run_bench.timed(argv, cwd, os.path.join(out, "console.txt"))
        if code != 0:
            raise run_bench.Failure(f"{groups} groups: fileroll exited with {code}")
        if len([n for n in os.listdir(pkt) if n.endswith(".pkt")]) != 1:
            raise run_bench.Failure(f"{groups} groups: not one packet posted")
        if run > 0:
            walls.append(wall)
    return statistics.median(walls)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--data", default=None)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    data = os.path.abspath(args.data or os.path.join(build, "bench-data"))
    folder = run_bench.ensure_node(build, data, "daily")
    shutil.copy2(os.path.join(build, "fileroll"), os.path.join(folder, "prog", "fileroll"))
    one = measure(folder, 1, args.runs)
    ten = measure(folder, 10, args.runs)
    ratio = ten / one
    print(f"groups: 1 group {one * 1000:.1f} ms, 10 groups {ten * 1000:.1f} ms: {ratio:.2f}x "
          f"(at most {GROUPS_LIMIT}x)")
    return 0 if ratio <= GROUPS_LIMIT else 1


if __name__ == "__main__":
    sys.exit(main())
