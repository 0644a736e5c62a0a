#!/usr/bin/env python3
"""Fails every input and output step of small runs, one at a time, and checks
each end.

    io_faults.py FAULT_BIN_DIR EXAMPLES_DIR

FAULT_BIN_DIR holds the fault builds of Quorvel and Tindrel (fault_main.cpp).
Each run below is first made whole, with its steps (every read of an input
file, every write, flush, rename and close of an output file or of standard
output) listed; then, for each step n, it is made again with step n failing
(a read with "Input/output error", the others with "No space left on
device"), once alone and once with every step after it failing too, as on a
failed disk. The hand-over run fails the steps of Quorvel and, apart, those
of the Tindrel it starts. Every such run must end:
  - with status 2 and, on standard error, the diagnostic of the program whose
    step failed ("<program>: cannot <write|close|...> <file>: <reason>") and
    nothing else;
  - with every input as it was, and no file but the outputs and their
    temporary names (<output>.<process number>.part);
  - after a failed read or a failed step of an output file: without the
    closing lines on the console; with no file of an output's own name
    unless one was there before the run, and then as it was (but for an
    output named before the rename of another failed); and with each
    output's temporary file holding the beginning of what the whole run
    wrote and nothing else (no bytes after a failed write): it is whole
    only where no write of it failed (its close or rename did, or another
    file's step, or a read);
  - where the pre-processor of the hand-over failed: with "Error running
    Tindrel with" on the console (the assigner finds no file of the
    pre-processor's output and goes on, as its manual says), that output
    under its temporary name only, and status 2;
  - after failed steps of standard output only: with the output files whole.
Prints one line per run that fails its checks, the runs that left an output
whole although they failed, and a count; exit status 1 when any run fails
its checks.
"""
import errno
import os
import re
import shutil
import subprocess
import sys
import tempfile

REASONS = "|".join(re.escape(os.strerror(e)) for e in (errno.EIO, errno.ENOSPC))
CLOSING = re.compile(rb"^ (Files = .* output\.|Profiles output =)", re.M)
PART = re.compile(r"^(.*)\.[0-9]+\.part$")
DIAGNOSTIC = re.compile(r"^(Quorvel|Tindrel): cannot [a-z ]+ (.*): (%s)\r$" % REASONS)


def snapshot(folder):
    files = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                files[name] = f.read()
    return files


class Run:
    """One command in a fresh copy of its input folders."""

    def __init__(self, name, program, args, folders, outputs, generated=None, earlier=None):
        self.name = name
        self.generated = generated or {}  # more input files: name -> bytes
        # Files of the outputs' names there before the run: name -> bytes.
        self.earlier = earlier or {}
        self.program = program
        self.args = args
        self.folders = folders
        self.outputs = outputs  # the files the whole run writes

    def run(self, bin_dir, env_extra):
        work = tempfile.mkdtemp(prefix="io_faults_")
        try:
            for folder in self.folders:
                for name in os.listdir(folder):
                    shutil.copy(os.path.join(folder, name), work)
            for name, data in list(self.generated.items()) + list(self.earlier.items()):
                with open(os.path.join(work, name), "wb") as f:
                    f.write(data)
            before = snapshot(work)
            steps_file = os.path.join(tempfile.gettempdir(), os.path.basename(work) + ".steps")
            env = dict(os.environ, QT_IO_STEPS=steps_file, **env_extra)
            done = subprocess.run([os.path.join(bin_dir, self.program)] + self.args, cwd=work,
                                  env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=60)
            steps = []
            if os.path.exists(steps_file):
                with open(steps_file) as f:
                    steps = [line.rstrip("\n").split(" ", 2) for line in f]
                os.remove(steps_file)
            return before, snapshot(work), done, steps
        finally:
            shutil.rmtree(work, ignore_errors=True)


def check(run, whole, own, n, after, result):
    """The faults of one faulty run, as a list of texts; and the outputs it
    left whole."""
    before, files, done, steps = result
    program = own[0][0]
    # The steps that failed, as the faulty run took them (threads may take
    # them in another order than the whole run did).
    own = [s for s in steps if s[0] == program]
    failed = {}  # the files whose steps failed: file -> those steps
    for _, kind, name in own[n - 1:] if after else own[n - 1:n]:
        failed.setdefault(name, set()).add(kind)
    problems = []
    if not failed:
        problems.append("took fewer than %d steps" % n)
    if done.returncode != 2:
        problems.append("status %d" % done.returncode)
    stderr = done.stderr.decode("utf-8", "replace").splitlines(True)
    diagnostics = [m for m in (DIAGNOSTIC.match(line) for line in stderr) if m]
    others = [line for line in stderr if not DIAGNOSTIC.match(line)]
    if not any(m.group(1) == program for m in diagnostics):
        problems.append("no diagnostic of %s on standard error" % program)
    if others:
        problems.append("standard error also holds %r" % "".join(others)[:200])
    for name, data in before.items():
        if name not in run.outputs and files.get(name) != data:
            problems.append("input %s changed" % name)
    # The outputs under their temporary names: output -> bytes.
    parts = {}
    for name in sorted(set(files) - set(before)):
        m = PART.match(name)
        if m and m.group(1) in run.outputs and m.group(1) not in parts:
            parts[m.group(1)] = files[name]
        elif name not in run.outputs:
            problems.append("left %s" % name)
    handed_over = program == "Tindrel" and run.program == "Quorvel"
    if set(failed) == {"standard output"}:
        # Only the console failed: the files are whole, under their names.
        for name in run.outputs:
            if files.get(name) != whole[name]:
                problems.append("%s not whole after a console failure" % name)
        if parts:
            problems.append("%s left unnamed after a console failure" % ", ".join(sorted(parts)))
        return problems, []
    if handed_over:
        # The assigner finds no output of the pre-processor and goes on.
        if b" Error running Tindrel with " not in done.stdout:
            problems.append("no 'Error running Tindrel' line")
        checked = [name for name in run.outputs if name.endswith(".OBX")]
    else:
        if CLOSING.search(done.stdout):
            problems.append("closing lines written")
        checked = [name for name in run.outputs if not name.endswith(".OBX")] \
            if run.program == "Quorvel" else run.outputs
    # A file of an output's own name is the one there before the run, or
    # none. (An output named before another output's rename failed keeps its
    # name.)
    renamed_before = any("rename" in kinds for kinds in failed.values())
    for name in checked:
        if renamed_before and name not in failed and files.get(name) == whole[name]:
            continue
        if name in before:
            if files.get(name) != before[name]:
                problems.append("earlier %s changed" % name)
        elif name in files:
            problems.append("%s left under its own name" % name)
    # What an output holds is what the whole run wrote up to where the
    # writing stopped: nothing after a failed write, no other bytes.
    left_whole = []
    for name in checked:
        if name not in parts:
            continue
        if not whole[name].startswith(parts[name]):
            problems.append("%s is not the beginning of the whole run's" % name)
        elif parts[name] == whole[name]:
            if not failed.get(name, {"close"}) <= {"close", "rename"}:
                problems.append("%s whole though a %s of it failed" %
                                (name, "/".join(sorted(failed[name]))))
            left_whole.append(name + " (unnamed)")
    return problems, left_whole


def long_inputs(assign, prep):
    """A parameter file of 400 profiles (the example's first, renamed), whose
    outputs take several blocks and whose profiles from the 65th on go
    through the worker threads; a database file of 3,000 profiles (the
    example's, renumbered), of several pieces, converted on worker threads."""
    with open(os.path.join(assign, "params.txt"), "rb") as f:
        lines = f.read().split(b"\n")
    first = lines.index(b"EXH01")
    profile = lines[first + 1:lines.index(b".", first) + 1]
    params = b"".join(b"\n".join([b"P%04d" % i] + profile) + b"\n" for i in range(400))
    with open(os.path.join(prep, "speciate4.txt"), "rb") as f:
        records = [line.split() for line in f.read().split(b"\n")
                   if line and not line.startswith(b"!")]
    database = b"".join(b"%d%s %s %s\n" % (i, code, species, mass)
                        for i in range(750) for code, species, mass in records)
    return {"long.txt": params}, {"long.db": database}


def main():
    bin_dir, examples = sys.argv[1], sys.argv[2]
    assign = os.path.join(examples, "assign")
    prep = os.path.join(examples, "prep")
    long_params, long_database = long_inputs(assign, prep)
    runs = [
        Run("Quorvel parameter file", "Quorvel", ["params.txt", "DEMO", "example"], [assign],
            ["example.GSP", "example.CSV"],
            earlier={"example.GSP": b"an earlier GSPRO file\r\n",
                     "example.CSV": b"an earlier summary\r\n"}),
        Run("Tindrel", "Tindrel", ["speciate4.txt", "S40", "speciate4"], [prep],
            ["speciate4.OBX"], earlier={"speciate4.OBX": b"an earlier OBX file\r\n"}),
        Run("Quorvel hand-over", "Quorvel", ["database.txt", "DEMO", "speciate"], [assign, prep],
            ["speciate.GSP", "speciate.CSV", "speciate4.OBX"]),
        Run("Quorvel 400 profiles", "Quorvel", ["long.txt", "DEMO", "long"], [assign],
            ["long.GSP", "long.CSV"], long_params),
        Run("Tindrel 3,000 profiles", "Tindrel", ["long.db", "S40", "long"], [prep],
            ["long.OBX"], long_database),
    ]
    failures = 0
    checked = 0
    whole_after_failure = []
    for run in runs:
        before, whole, done, steps = run.run(bin_dir, {})
        if done.returncode != 0 or not steps:
            print("FAIL %s: the whole run ends with status %d, %d steps:\n%s" %
                  (run.name, done.returncode, len(steps), done.stderr.decode(errors="replace")))
            failures += 1
            continue
        for name in run.outputs:
            if name not in whole:
                print("FAIL %s: the whole run writes no %s" % (run.name, name))
                failures += 1
        stray = sorted(set(whole) - set(before) - set(run.outputs))
        if stray:
            print("FAIL %s: the whole run leaves %s" % (run.name, ", ".join(stray)))
            failures += 1
        for program in sorted({s[0] for s in steps}):
            own = [s for s in steps if s[0] == program]
            for n, failing in enumerate(own, start=1):
                for after in (False, True):
                    fault = "%d%s" % (n, "+" if after else "")
                    result = run.run(bin_dir, {"QT_IO_FAULT_" + program: fault})
                    problems, left_whole = check(run, whole, own, n, after, result)
                    checked += 1
                    if left_whole:
                        whole_after_failure.append("%s, %s step %s (%s %s): %s" %
                                                   (run.name, program, fault, failing[1],
                                                    failing[2], ", ".join(left_whole)))
                    if problems:
                        failures += 1
                        print("FAIL %s, %s step %s (%s %s): %s" %
                              (run.name, program, fault, failing[1], failing[2],
                               "; ".join(problems)))
        print("%s: %d steps (%s)" % (run.name, len(steps),
                                      ", ".join("%s %d" % (p, sum(1 for s in steps if s[0] == p))
                                                for p in sorted({s[0] for s in steps}))))
    if whole_after_failure:
        print("outputs left whole, under their temporary names, by a run that failed (a "
              "failed close, rename, read, or step of another file):")
        for line in whole_after_failure:
            print("  " + line)
    print("%d passed, %d failed" % (checked - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
