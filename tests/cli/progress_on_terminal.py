#!/usr/bin/env python3
"""Progress on a terminal: each program, with standard error on a
pseudo-terminal, shows its progress line there and clears it before anything
else is written; its files and standard output are byte for byte those of a
run whose standard error is not a terminal, which shows nothing extra.

usage: progress_on_terminal.py BIN_DIR FIXTURES_DIR
"""
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import tty

PROGRESS = re.compile(rb"\r(Quorvel|Tindrel): \d+ profiles?, \d+% read(, \d+ profiles/s)?")


def run(exe, args, work, terminal):
    """Runs exe in work; returns (status, stdout, bytes shown on standard error)."""
    if not terminal:
        p = subprocess.run([exe] + args, cwd=work, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=300)
        return p.returncode, p.stdout, p.stderr
    master, slave = pty.openpty()
    tty.setraw(slave)  # bytes as written: no CR added before LF
    shown = bytearray()

    def drain():
        while True:
            try:
                data = os.read(master, 4096)
            except OSError:
                return
            if not data:
                return
            shown.extend(data)

    reader = threading.Thread(target=drain)
    reader.start()
    p = subprocess.Popen([exe] + args, cwd=work, stdout=subprocess.PIPE, stderr=slave)
    os.close(slave)
    out, _ = p.communicate(timeout=300)
    reader.join(timeout=30)
    os.close(master)
    return p.returncode, out, bytes(shown)


def files(work):
    found = {}
    for name in sorted(os.listdir(work)):
        with open(os.path.join(work, name), "rb") as f:
            found[name] = f.read()
    return found


def without_progress(shown):
    """What stays on the screen: every progress line must have been blanked
    out (carriage return, blanks, carriage return) before anything else."""
    text = PROGRESS.sub(b"", shown)
    return re.sub(rb"\r +\r", b"", text)


def main():
    bin_dir, fixtures = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = []

    def check(what, ok):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    top = tempfile.mkdtemp(prefix="progress_")
    try:
        inputs = os.path.join(top, "inputs")
        os.makedirs(inputs)
        for fixture in ("tindrel_tables", "mech2"):
            for name in os.listdir(os.path.join(fixtures, fixture)):
                shutil.copy(os.path.join(fixtures, fixture, name), inputs)
        # 12000 profiles of three records each, for both programs.
        with open(os.path.join(inputs, "db.txt"), "wb") as f:
            for i in range(12000):
                for uid, mass in (("43202", "1.5"), ("43203", "2.0"), ("43204", "0.5")):
                    f.write(b"P%05d %s %s\r\n" % (i, uid.encode(), mass.encode()))
        with open(os.path.join(inputs, "db.txt"), "rb") as f:
            bad = f.read() + b"P99999 NOUID 1.0\r\n"
        with open(os.path.join(inputs, "bad.txt"), "wb") as f:
            f.write(bad)
        subprocess.run([os.path.join(bin_dir, "Tindrel"), "db.txt", "NONE", "big"], cwd=inputs,
                       stdout=subprocess.DEVNULL, check=True, timeout=300)

        runs = [
            ("Tindrel", ["db.txt", "NONE", "out"], 0),
            ("Quorvel", ["big.OBX", "MECH2", "run1"], 0),
            ("Tindrel", ["bad.txt", "NONE", "out"], 2),  # ends on a data error
        ]
        for program, args, status in runs:
            name = program + " " + " ".join(args)
            results = {}
            for terminal in (True, False):
                work = os.path.join(top, "%s_%s_%s" % (program, args[0], terminal))
                shutil.copytree(inputs, work)
                results[terminal] = run(os.path.join(bin_dir, program), args, work, terminal) + (
                    files(work),)
            t_status, t_out, t_shown, t_files = results[True]
            n_status, n_out, n_err, n_files = results[False]
            check(name + ": status", t_status == status and n_status == status)
            check(name + ": progress shown on the terminal", PROGRESS.search(t_shown) is not None)
            check(name + ": standard output identical", t_out == n_out)
            check(name + ": files identical", t_files == n_files)
            check(name + ": nothing extra off a terminal", PROGRESS.search(n_err) is None)
            check(name + ": terminal left as without progress", without_progress(t_shown) == n_err)
    finally:
        shutil.rmtree(top, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
