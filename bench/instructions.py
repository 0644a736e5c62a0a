#!/usr/bin/env python3
"""Instruction counts (valgrind callgrind) of both programs on small slices
of the benchmark workloads: a figure that does not move with the load of the
machine, beside the wall-clock ratios of bench/speed.py.

  bench/instructions.py [--bin DIR] [--base DIR] [--work DIR] [--keep]

Reports, per build: the instructions of the empty runs (tables only), and of
Tindrel per database record, Quorvel per compound line of Tindrel's output
and per compound line of the 4,000 x 200 shape, each without the empty run's
share. With --keep the callgrind files stay in the work folder for
callgrind_annotate.
"""

import argparse
import os
import subprocess
import sys

import workloads

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def instructions(bin_dir, run_name, work, keep, label):
    run = workloads.run_by_name(run_name)
    folder = os.path.join(work, run.folder)
    out = os.path.join(work, "callgrind.%s.%s" % (label.replace(" ", "_"), run_name))
    cmd = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
           os.path.join(bin_dir, run.program)] + run.args
    done = subprocess.run(cmd, cwd=folder, capture_output=True)
    if done.returncode != 0:
        sys.exit("instructions.py: %s failed:\n%s" % (" ".join(cmd), done.stderr.decode()))
    total = None
    with open(out) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                total = int(line.split()[1])
    if not keep:
        os.unlink(out)
    return total


def count_lines(path, prefix=None):
    n = 0
    with open(path, "rb") as f:
        for line in f:
            if prefix is None or line.startswith(prefix):
                n += 1
    return n


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "default", "bin"))
    parser.add_argument("--base", help="a second build to count beside the first")
    parser.add_argument("--work", default=os.path.join(ROOT, "build", "bench-work"))
    parser.add_argument("--keep", action="store_true")
    a = parser.parse_args()
    work = os.path.abspath(a.work)
    workloads.generate(work)
    builds = {}
    if a.base:
        builds["base"] = os.path.abspath(a.base)
    builds["this build"] = os.path.abspath(a.bin)

    full = os.path.join(work, "full")
    counts = {}
    for label, bin_dir in builds.items():
        for name in ("tindrel-empty", "quorvel-empty", "tindrel-probe", "quorvel-probe",
                     "quorvel-probe-wide"):
            counts[(label, name)] = instructions(bin_dir, name, work, a.keep, label)

    records = count_lines(os.path.join(full, "probe.txt"))
    obx_lines = count_lines(os.path.join(full, "probe.OBX"))
    wide_lines = count_lines(os.path.join(full, "probe-wide.OBX"))
    rows = [
        ("Tindrel empty run (tables only)", lambda lab: counts[(lab, "tindrel-empty")], "d"),
        ("Quorvel empty run (tables only)", lambda lab: counts[(lab, "quorvel-empty")], "d"),
        ("Tindrel per database record",
         lambda lab: (counts[(lab, "tindrel-probe")] - counts[(lab, "tindrel-empty")]) / records,
         ".0f"),
        ("Quorvel per line of Tindrel's output",
         lambda lab: (counts[(lab, "quorvel-probe")] - counts[(lab, "quorvel-empty")]) / obx_lines,
         ".0f"),
        ("Quorvel per line, 200-line profiles",
         lambda lab: (counts[(lab, "quorvel-probe-wide")] - counts[(lab, "quorvel-empty")]) /
         wide_lines, ".0f"),
    ]
    print("Instructions (callgrind): %d database records -> %d lines -> Quorvel; "
          "%d lines in 200-line profiles" % (records, obx_lines, wide_lines))
    print("%-40s" % "" + "".join("%14s" % label for label in builds))
    for title, value, fmt in rows:
        print("%-40s" % title + "".join(("%14" + fmt) % value(lab) for lab in builds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
