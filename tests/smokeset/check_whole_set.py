#!/usr/bin/env python3
"""Writes the whole VOC set (every mechanism of the shipped mapping, every
run type and model) with smokeset and checks it:

- every file has the bytes recorded in whole_set.sha256 (the same on every
  system the build runs on, Windows under wine included), and no other file
  is written;
- the CMAQ and CAMX files of one run differ only in header lines;
- with --smoke-reader, SMOKE's own readers accept every file: status 0, no
  warning, and in an INTEGRATE GSPRO every #NHAP definition read.

usage: check_whole_set.py --smokeset EXE --data DIR [--run-with CMD]
                          [--smoke-reader EXE] [--update]
"""
import argparse
import concurrent.futures
import hashlib
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SUMS = os.path.join(HERE, "whole_set.sha256")


def data_lines(path):
    with open(path, "rb") as f:
        return [line for line in f.read().split(b"\n") if not line.startswith(b"#")]


def pollutants(path, column):
    """The pollutants of a file's data lines, in order of first appearance."""
    seen = []
    for line in data_lines(path):
        f = line.split()
        if len(f) > column and f[column].decode() not in seen:
            seen.append(f[column].decode())
    return seen


def smoke_reader_check(reader, out, name):
    """Runs SMOKE's readers on one file; returns the faults found."""
    path = os.path.join(out, name)
    env = dict(os.environ, SMK_SOURCE="A")
    faults = []
    with open(path, "rb") as f:
        nhap = [line.split() for line in f.read().split(b"\n") if line.startswith(b"#NHAP")]
    if name.startswith("gspro."):
        pols = pollutants(path, 1)
        inv = os.path.join(out, name + ".inv")
        with open(inv, "w") as f:
            for p in pols + [p.replace("TOG", "VOC") for p in pols]:
                f.write("%s N\n" % p)
            for member in sorted({m[2].decode() for m in nhap}):
                f.write("%s V\n" % member)
        cmd = [reader, "gspro", path, ",".join(pols), inv]
    else:
        cmd = [reader, "gscnv", path, ",".join(pollutants(path, 0))]
    run = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    text = run.stdout.decode(errors="replace")
    if run.returncode != 0:
        faults.append("%s: SMOKE's reader ended with status %d" % (name, run.returncode))
    for line in text.splitlines():
        if "WARN" in line.upper():
            faults.append("%s: %s" % (name, line))
    if name.startswith("gspro."):
        # SMOKE keeps a member named twice once (EPA's PM tables name some
        # model species for both an element and its ion).
        members = len({m[2] for m in nhap})
        read = sum(1 for line in text.splitlines() if line.startswith("NHAPDEF"))
        if read != members:
            faults.append("%s: %d #NHAP members, %d definitions read" % (name, members, read))
        if "done (normal completion)" not in text:
            faults.append("%s: SMOKE's reader did not complete" % name)
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--smokeset", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--run-with", default="")
    ap.add_argument("--smoke-reader")
    ap.add_argument("--update", action="store_true")
    opts = ap.parse_args()
    out = tempfile.mkdtemp(prefix="smokeset-whole-")
    try:
        # The VOC set: every mechanism of the mapping (the PM family's set is
        # checked on its own).
        with open(os.path.join(opts.data, "s2s_mechanism_forImport_SPECIATEv5_4.csv")) as f:
            next(f)
            mechanisms = []
            for line in f:
                m = line.split(",", 1)[0]
                if m not in mechanisms:
                    mechanisms.append(m)
        cmd = shlex.split(opts.run_with) + [opts.smokeset, "--data", opts.data, "--mechanism",
                                            ",".join(mechanisms), "--out", out]
        run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if run.returncode != 0:
            sys.stdout.write(run.stderr.decode(errors="replace"))
            print("FAIL smokeset ended with status %d" % run.returncode)
            return 1
        names = sorted(os.listdir(out))
        sums = {}
        for name in names:
            with open(os.path.join(out, name), "rb") as f:
                sums[name] = hashlib.sha256(f.read()).hexdigest()
        if opts.update:
            with open(SUMS, "w") as f:
                for name in names:
                    f.write("%s  %s\n" % (sums[name], name))
            print("%d files recorded in %s" % (len(names), SUMS))
            return 0
        failures = []
        expected = {}
        with open(SUMS) as f:
            for line in f:
                digest, name = line.split()
                expected[name] = digest
        for name in sorted(set(expected) | set(sums)):
            if name not in sums:
                failures.append("%s was not written" % name)
            elif name not in expected:
                failures.append("%s was written, not expected" % name)
            elif sums[name] != expected[name]:
                failures.append("%s: bytes differ from the recorded ones" % name)
        pairs = 0
        for name in names:
            if ".CAMX." not in name:
                continue
            cmaq = name.replace(".CAMX.", ".CMAQ.")
            if cmaq in sums:
                pairs += 1
                if data_lines(os.path.join(out, name)) != data_lines(os.path.join(out, cmaq)):
                    failures.append("%s and %s differ beyond their headers" % (name, cmaq))
        print("%d files, %d CMAQ/CAMX pairs" % (len(names), pairs))
        if opts.smoke_reader:
            with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
                for faults in pool.map(lambda n: smoke_reader_check(opts.smoke_reader, out, n),
                                       names):
                    failures.extend(faults)
            print("SMOKE's readers: %d files read" % len(names))
        for f in failures:
            print("FAIL " + f)
        return 1 if failures else 0
    finally:
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
