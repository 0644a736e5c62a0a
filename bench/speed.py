#!/usr/bin/env python3
"""Whole-program speed report of both programs on the benchmark workloads
(bench/workloads.py), measured as ratios side by side in one run:

  - each program's time as a ratio to `wc -l` on its input and to `cat` of
    its own output files into a new file;
  - the empty run (tables loaded, no data) as a ratio to `true`;
  - peak memory on an input and on one four times its size;
  - time per output line with full-capacity tables and with tables of a
    quarter of that size.

  bench/speed.py [--bin DIR] [--base DIR] [--rounds N] [--work DIR] [--only GROUP...]
                 [--measure cpu|wall]

Every round runs each command once, one after the other, and a ratio is taken
within the round; the report gives the median over the rounds, so a machine
that is busy in one round does not distort the figures. The time measured is
the command's CPU time (user + system), which other work on a busy machine
disturbs far less than the wall clock; --measure wall takes the wall clock.
With --base, a second build (say, of an earlier commit) runs beside the first
in every round, and both are reported. Peak memory is measured by
/usr/bin/time.
"""

import argparse
import os
import shutil
import statistics
import sys
import time

import workloads

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


class Timing:
    def __init__(self, wall, cpu, kb, status):
        self.wall = wall  # seconds, wall clock
        self.cpu = cpu  # seconds, user + system
        self.kb = kb  # peak resident memory, when measured
        self.status = status


def spawn(argv, folder, stdout_path="/dev/null", memory=False):
    """Runs a command. With memory, through /usr/bin/time, which reports the
    peak resident memory of the command alone (a child of this Python
    process would count the parent's memory as well)."""
    os.chdir(folder)
    kb_file = os.path.join(folder, "peak-kb.txt")
    if memory:
        argv = [tool("time"), "-f", "%M", "-o", kb_file] + argv
    actions = [(os.POSIX_SPAWN_OPEN, 1, stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)]
    t0 = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    t1 = time.perf_counter()
    kb = None
    if memory:
        with open(kb_file) as f:
            kb = int(f.read().split()[-1])
        os.unlink(kb_file)
    return Timing(t1 - t0, usage.ru_utime + usage.ru_stime, kb, os.waitstatus_to_exitcode(status))


def tool(name):
    path = shutil.which(name)
    if path is None:
        sys.exit("speed.py: %s not found" % name)
    return path


class Bench:
    def __init__(self, work, builds, measure):
        self.work = work
        self.builds = builds  # label -> bin folder
        self.measure = measure  # "cpu" or "wall"
        self.times = {}  # key -> list of seconds, one per round
        self.memory = {}  # key -> peak kB

    def record(self, key, timing):
        seconds = timing.cpu if self.measure == "cpu" else timing.wall
        self.times.setdefault(key, []).append(seconds)
        if timing.kb is not None:
            self.memory[key] = max(self.memory.get(key, 0), timing.kb)

    def program(self, label, run_name, memory=True):
        run = workloads.run_by_name(run_name)
        folder = os.path.join(self.work, run.folder)
        for name in run.outputs:
            path = os.path.join(folder, name)
            if os.path.exists(path):
                os.unlink(path)
        argv = [os.path.join(self.builds[label], run.program)] + run.args
        timing = spawn(argv, folder, memory=memory)
        if timing.status != 0:
            sys.exit("speed.py: %s ended with status %d" % (" ".join(argv), timing.status))
        self.record((label, run_name), timing)

    def wc(self, key, folder, name):
        self.record(key, spawn([tool("wc"), "-l", name], os.path.join(self.work, folder)))

    def cat(self, key, folder, names):
        d = os.path.join(self.work, folder)
        copy = os.path.join(d, "copy.out")
        if os.path.exists(copy):
            os.unlink(copy)
        timing = spawn([tool("cat")] + names, d, copy)
        os.unlink(copy)
        self.record(key, timing)

    def true(self, key):
        self.record(key, spawn([tool("true")], self.work))

    def median(self, key):
        return statistics.median(self.times[key])

    def ratio(self, key, ref):
        """Median over the rounds of the ratio within each round."""
        pairs = zip(self.times[key], self.times[ref])
        return statistics.median(a / b for a, b in pairs)


EMPTY_REPEATS = 15  # empty runs are short: several per round, median of those


def round_of(bench, groups):
    labels = list(bench.builds)
    if "tindrel" in groups:
        for label in labels:
            bench.program(label, "tindrel-medium")
        bench.wc("wc medium.txt", "full", "medium.txt")
        bench.cat("cat medium.OBX", "full", ["medium.OBX"])
    if "quorvel" in groups:
        for label in labels:
            bench.program(label, "quorvel-medium")
        bench.wc("wc medium.OBX", "full", "medium.OBX")
        bench.cat("cat medium.GSP+CSV", "full", ["medium.GSP", "medium.CSV"])
    if "wide" in groups:
        for label in labels:
            bench.program(label, "quorvel-wide")
        bench.wc("wc wide.OBX", "full", "wide.OBX")
        bench.cat("cat wide.GSP+CSV", "full", ["wide.GSP", "wide.CSV"])
    if "empty" in groups:
        sub = Bench(bench.work, bench.builds, bench.measure)
        for _ in range(EMPTY_REPEATS):
            for label in labels:
                for name in ("tindrel-empty", "quorvel-empty"):
                    sub.program(label, name, memory=False)
            sub.true("true")
        for key, values in sub.times.items():
            bench.times.setdefault(key, []).append(statistics.median(values))
    if "scaling" in groups:
        for label in labels:
            for name in ("tindrel-small", "tindrel-quarter-small", "quorvel-small",
                         "quorvel-quarter-small", "quorvel-quarter-wide"):
                bench.program(label, name)


def count_lines(path):
    n = 0
    with open(path, "rb") as f:
        while True:
            chunk = f.read(1 << 20)
            if not chunk:
                return n
            n += chunk.count(b"\n")


def mb(path):
    return os.path.getsize(path) / 1e6


def report(bench, groups, rounds):
    labels = list(bench.builds)
    w = bench.work
    full = os.path.join(w, "full")
    quarter = os.path.join(w, "quarter")
    head = "%-44s" % "" + "".join("%14s" % label for label in labels)
    what = "CPU time (user + system)" if bench.measure == "cpu" else "wall-clock time"
    lines = ["Medians over %d rounds of %s; ratios are taken within each round." % (rounds, what),
             ""]

    def row(title, values, fmt):
        lines.append("%-44s" % title + "".join(("%14" + fmt) % v for v in values))

    def section(title, run_name, wc_key, cat_key, inp, outs):
        lines.append(title)
        lines.append("  input %s: %.1f MB; output %s: %.1f MB" %
                     (inp, mb(os.path.join(full, inp)), "+".join(outs),
                      sum(mb(os.path.join(full, o)) for o in outs)))
        lines.append(head)
        row("  time (s)", [bench.median((lab, run_name)) for lab in labels], ".3f")
        row("  / wc -l on the input", [bench.ratio((lab, run_name), wc_key) for lab in labels],
            ".1fx")
        row("  / cat of the output into a new file",
            [bench.ratio((lab, run_name), cat_key) for lab in labels], ".2fx")
        lines.append("  (wc -l %.3f s, cat %.3f s)" % (bench.median(wc_key), bench.median(cat_key)))
        lines.append("")

    if "tindrel" in groups:
        section("Tindrel, medium database, full tables", "tindrel-medium", "wc medium.txt",
                "cat medium.OBX", "medium.txt", ["medium.OBX"])
    if "quorvel" in groups:
        section("Quorvel on Tindrel's output of the medium database", "quorvel-medium",
                "wc medium.OBX", "cat medium.GSP+CSV", "medium.OBX", ["medium.GSP", "medium.CSV"])
    if "wide" in groups:
        section("Quorvel on 4,000 x 200 compound lines", "quorvel-wide", "wc wide.OBX",
                "cat wide.GSP+CSV", "wide.OBX", ["wide.GSP", "wide.CSV"])
    if "empty" in groups:
        lines.append("Empty run with full tables (median of %d runs per round)" % EMPTY_REPEATS)
        lines.append(head)
        for name, title in (("tindrel-empty", "  Tindrel / true"),
                            ("quorvel-empty", "  Quorvel / true")):
            row(title, [bench.ratio((lab, name), "true") for lab in labels], ".2fx")
            row("    time (ms)", [1000 * bench.median((lab, name)) for lab in labels], ".2f")
        lines.append("  (true %.2f ms)" % (1000 * bench.median("true")))
        lines.append("")
    if "scaling" in groups:
        lines.append("Peak memory (kB), input of 1x and 4x size")
        lines.append(head)
        for prog, small, medium in (("Tindrel", "tindrel-small", "tindrel-medium"),
                                    ("Quorvel", "quorvel-small", "quorvel-medium")):
            if (labels[0], medium) not in bench.memory:
                continue
            row("  %s 1x" % prog, [bench.memory[(lab, small)] for lab in labels], "d")
            row("  %s 4x" % prog, [bench.memory[(lab, medium)] for lab in labels], "d")
        lines.append("")
        lines.append("Time per output line (ns), full and quarter tables")
        lines.append(head)
        cases = (("Tindrel, 500,000 records", "tindrel-small", "tindrel-quarter-small",
                  "small.OBX"),
                 ("Quorvel on Tindrel's output", "quorvel-small", "quorvel-quarter-small",
                  "small.GSP"),
                 ("Quorvel on 4,000 x 200 lines", "quorvel-wide", "quorvel-quarter-wide",
                  "wide.GSP"))
        for title, at_full, at_quarter, out in cases:
            if (labels[0], at_full) not in bench.times:
                continue
            n_full = count_lines(os.path.join(full, out))
            n_quarter = count_lines(os.path.join(quarter, out))
            per_full = [1e9 * bench.median((lab, at_full)) / n_full for lab in labels]
            per_quarter = [1e9 * bench.median((lab, at_quarter)) / n_quarter for lab in labels]
            lines.append("  %s (%d and %d output lines)" % (title, n_full, n_quarter))
            row("    full tables", per_full, ".1f")
            row("    quarter tables", per_quarter, ".1f")
            row("    full / quarter", [a / b for a, b in zip(per_full, per_quarter)], ".2fx")
        lines.append("")
    return "\n".join(lines)


GROUPS = ["tindrel", "quorvel", "wide", "empty", "scaling"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "default", "bin"))
    parser.add_argument("--base", help="a second build to run beside the first")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--work", default=os.path.join(ROOT, "build", "bench-work"))
    parser.add_argument("--only", nargs="+", choices=GROUPS, default=GROUPS)
    parser.add_argument("--measure", choices=["cpu", "wall"], default="cpu",
                        help="time measured: user + system CPU time (default; steady on a "
                        "busy machine) or wall clock")
    a = parser.parse_args()
    builds = {}
    if a.base:
        builds["base"] = os.path.abspath(a.base)
    builds["this build"] = os.path.abspath(a.bin)
    work = os.path.abspath(a.work)
    workloads.generate(work)
    groups = set(a.only)
    if "scaling" in groups:  # memory at 4x and per-line figures need these
        groups |= {"tindrel", "quorvel", "wide"}
    bench = Bench(work, builds, a.measure)
    # The runs of Quorvel read what Tindrel wrote: one untimed pass first.
    for label in builds:
        for run in ("tindrel-medium", "tindrel-small", "tindrel-quarter-small"):
            bench.program(label, run)
        break
    bench.times.clear()
    bench.memory.clear()
    for r in range(a.rounds):
        round_of(bench, groups)
        print("round %d of %d done" % (r + 1, a.rounds), file=sys.stderr)
    print(report(bench, groups, a.rounds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
