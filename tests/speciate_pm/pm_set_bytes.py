#!/usr/bin/env python3
"""Writes the whole PM set with the shipped data and holds every file to the
SHA-256 recorded in pm_set.sha256: the same bytes from run to run and on
every system (a Windows build runs it under wine).

With --smoke-reader, SMOKE's own GSPRO reader reads every file (status 0,
no warning, every #NHAP member of an INTEGRATE file defined), as the VOC
set's check has it read (tests/smokeset/check_whole_set.py).

usage: pm_set_bytes.py BINDIR [--run-with CMD] [--windows] [--update]
                       [--smoke-reader EXE]
  --update rewrites pm_set.sha256 from this run (after a change of method
  or data that is meant).
"""
import argparse
import hashlib
import os
import shlex
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RECORD = os.path.join(HERE, "pm_set.sha256")
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "smokeset"))
from check_whole_set import smoke_reader_check  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin")
    parser.add_argument("--run-with", default="")
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("--update", action="store_true")
    parser.add_argument("--smoke-reader")
    args = parser.parse_args()
    program = os.path.join(args.bin, "smokeset" + (".exe" if args.windows else ""))
    with tempfile.TemporaryDirectory() as out:
        command = shlex.split(args.run_with) + [
            program, "--mechanism", "PM-AE6,PM-CR1,PM-CR2,PM-GC", "--out", out]
        done = subprocess.run(command, capture_output=True, text=True)
        if done.returncode != 0:
            print(f"{' '.join(command)}: status {done.returncode}\n{done.stdout}{done.stderr}")
            return 1
        got = {}
        for name in sorted(os.listdir(out)):
            with open(os.path.join(out, name), "rb") as f:
                got[name] = hashlib.sha256(f.read()).hexdigest()
        faults = []
        if args.smoke_reader:
            for name in got:
                faults.extend(smoke_reader_check(args.smoke_reader, out, name))
            for fault in faults:
                print("FAIL " + fault)
            print(f"SMOKE's reader: {len(got)} files read")
    if args.update:
        with open(RECORD, "w", newline="\n") as f:
            for name, digest in got.items():
                f.write(f"{digest}  {name}\n")
        print(f"{len(got)} files recorded in {RECORD}")
        return 0
    expected = {}
    with open(RECORD) as f:
        for line in f:
            digest, name = line.split()
            expected[name] = digest
    status = 1 if faults else 0
    for name in sorted(set(expected) | set(got)):
        if expected.get(name) != got.get(name):
            print(f"{name}: recorded {expected.get(name, 'none')}, written {got.get(name, 'none')}")
            status = 1
    if status == 0:
        print(f"{len(got)} files as recorded")
    return status


if __name__ == "__main__":
    sys.exit(main())
