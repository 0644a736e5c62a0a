#!/usr/bin/env python3
"""smokeset's whole sets, timed side by side in one run: the VOC set (every
mechanism of the shipped mapping, every run type and model) and the PM set
(PM-AE6, PM-CR1, PM-CR2, PM-GC, every run type and model), each from the
shipped data, on two cores (taskset -c 0,1, as the targets are stated).

  bench/smokeset_sets.py [--bin DIR] [--rounds N] [--cores LIST]

Every round runs each set once; the report gives the median over the rounds
of the wall clock and the CPU time (user + system), the peak memory of one
run of each set (/usr/bin/time), the number of files and the time per file.
Targets: the VOC set in under 1 s, the PM set in under 0.5 s.

Beside them, once (it takes seconds), the VOC set in plain Python
(bench/smokeset_reference.py, EPA's method as docs/speciate.md renders it,
carried to every run type and the GSCNV files), with smokeset's time as a
share of it; its data lines are compared with smokeset's, byte for byte.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def voc_mechanisms(data):
    with open(os.path.join(data, "s2s_mechanism_forImport_SPECIATEv5_4.csv")) as f:
        next(f)
        names = []
        for line in f:
            name = line.split(",", 1)[0]
            if name not in names:
                names.append(name)
    return names


def timed(argv):
    t0 = time.perf_counter()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - t0
    if status != 0:
        sys.exit(f"{' '.join(argv)}: status {status}")
    return wall, usage.ru_utime + usage.ru_stime


def peak_kb(argv):
    out = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True).stderr
    return int(out.strip().splitlines()[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "default", "bin"))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--cores", default="0,1")
    args = parser.parse_args()
    smokeset = os.path.join(args.bin, "smokeset")
    pin = ["taskset", "-c", args.cores] if shutil.which("taskset") else []
    sets = {
        "VOC": ["--mechanism", ",".join(voc_mechanisms(os.path.join(ROOT, "data", "speciate")))],
        "PM": ["--mechanism", "PM-AE6,PM-CR1,PM-CR2,PM-GC"],
    }
    work = tempfile.mkdtemp(prefix="smokeset-bench-")
    try:
        commands = {}
        for name, arguments in sets.items():
            out = os.path.join(work, name)
            os.mkdir(out)
            commands[name] = pin + [smokeset] + arguments + ["--out", out]
            timed(commands[name])  # warms the cache
        walls = {name: [] for name in sets}
        cpus = {name: [] for name in sets}
        for _ in range(args.rounds):
            for name, argv in commands.items():
                wall, cpu = timed(argv)
                walls[name].append(wall)
                cpus[name].append(cpu)
        print(f"smokeset's sets, {args.rounds} rounds, cores {args.cores or 'all'}:")
        print(f"{'set':4} {'files':>5} {'wall s':>8} {'cpu s':>8} {'ms/file':>8} {'peak MB':>8}")
        for name, argv in commands.items():
            files = len(os.listdir(os.path.join(work, name)))
            wall = statistics.median(walls[name])
            cpu = statistics.median(cpus[name])
            kb = peak_kb(argv)
            print(f"{name:4} {files:5d} {wall:8.3f} {cpu:8.3f} {1000 * wall / files:8.2f} "
                  f"{kb / 1024:8.1f}")
        # EPA's method in plain Python on the same data, the VOC set.
        ref_out = os.path.join(work, "reference")
        os.mkdir(ref_out)
        reference = pin + [sys.executable, os.path.join(HERE, "smokeset_reference.py"),
                           os.path.join(ROOT, "data", "speciate"), ref_out,
                           "--check", os.path.join(work, "VOC")]
        wall, cpu = timed(reference)
        kb = peak_kb(reference)
        files = len(os.listdir(ref_out))
        print(f"{'Py':4} {files:5d} {wall:8.3f} {cpu:8.3f} {1000 * wall / files:8.2f} "
              f"{kb / 1024:8.1f}   (EPA's method in Python, VOC set; data lines as smokeset's)")
        print(f"smokeset's VOC set takes {statistics.median(walls['VOC']) / wall:.3f} of the "
              f"Python's time ({wall / statistics.median(walls['VOC']):.0f} times faster)")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
