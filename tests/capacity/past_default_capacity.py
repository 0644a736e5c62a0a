#!/usr/bin/env python3
"""2,285 different species (as many as the SPECIATE 5.2 gas profiles use), in
two profiles, through both programs.

Tindrel converts it with an S40 table of 2,285 codes, then Quorvel assigns the
compound profile file under a mechanism of 2,285 compounds. A build with the
default capacities must stop at the SAROAD table and at the compound table
with the overflow messages; a build with the raised capacities must finish
both runs with the exact outputs below.

usage: past_default_capacity.py --bin DIR --expect default|raised
"""
import argparse
import os
import subprocess
import sys
import tempfile

N = 2285


def write(path, lines):
    with open(path, "w", newline="") as f:
        f.write("".join(line + "\n" for line in lines))


def make_inputs(work):
    codes = range(1, N + 1)
    write(os.path.join(work, "S40SARID.DAT"),
          ["species ID to UID", "."] + ["%d U%d" % (i, i) for i in codes])
    write(os.path.join(work, "SPECASN.DAT"),
          ["UID to compound", "."] + ["%-16s%-16s%10s" % ("U%d" % i, "C%04d" % i, "1.0") for i in codes])
    write(os.path.join(work, "db.csv"), ["P%d,%d,1" % (1 + 2 * i // (N + 1), i) for i in codes])
    write(os.path.join(work, "BIGMS.DAT"), ["model species", ".", "%-16s   %7.2f" % ("VOC", 1.0)])
    write(os.path.join(work, "BIGASN.DAT"),
          ["FORMAT=2", "."] + ["%-16s%8.3f      1  %-16s%7.3f " % ("C%04d" % i, 1.0, "VOC", 1.0) for i in codes])


def run(exe, args, work):
    return subprocess.run([exe] + args, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--expect", choices=("default", "raised"), required=True)
    opts = ap.parse_args()
    bindir = os.path.abspath(opts.bin)
    failures = []

    def check(what, got, want):
        if got != want:
            failures.append("%s:\n--- expected\n%r\n--- actual\n%r" % (what, want, got))

    with tempfile.TemporaryDirectory(prefix="capacity_") as work:
        make_inputs(work)
        tindrel = run(os.path.join(bindir, "Tindrel"), ["db.csv", "S40", "big"], work)
        if opts.expect == "default":
            check("Tindrel status", tindrel.returncode, 2)
            check("Tindrel output", tindrel.stdout,
                  b" TOO MANY SAROAD ASSIGNMENTS\r\n INCREASE MAXSAR IN TALLISOR\r\n"
                  b" No data or error in SAROAD assignment file = S40SARID.DAT\r\n")
            # Quorvel alone, on the compound profile file Tindrel would have written.
            write(os.path.join(work, "big.OBX"),
                  ["MULTI-PROF Input=db.csv S40 ", "..", "P1"] + ["%-16s1.0000E+00" % ("C%04d" % i) for i in range(1, N + 1)])
        else:
            check("Tindrel status", tindrel.returncode, 0)
            check("Tindrel output", tindrel.stdout,
                  b" Tindrel processed     2 profiles from db.csv for S40 \r\n File = big.OBX output.\r\n")
            with open(os.path.join(work, "big.OBX"), "rb") as f:
                obx = f.read().split(b"\r\n")
            check("compound lines written", len(obx) - 6, N)
            check("last compound line", obx[-2], b"C2285           1.0000E+00")
        quorvel = run(os.path.join(bindir, "Quorvel"), ["big.OBX", "BIG", "out"], work)
        if opts.expect == "default":
            check("Quorvel status", quorvel.returncode, 2)
            check("Quorvel output", quorvel.stdout, b" Too many compounds.  Increase MAXSPC\r\n")
        else:
            check("Quorvel status", quorvel.returncode, 0)
            with open(os.path.join(work, "out.GSP"), "rb") as f:
                check("GSPRO file", f.read(), b"P1,TOG,VOC,1.0000E+00,1.0,1.0000000\r\nP2,TOG,VOC,1.0000E+00,1.0,1.0000000\r\n")
            with open(os.path.join(work, "out.CSV"), "rb") as f:
                rows = f.read().split(b"\r\n")
            check("CSV rows of the two profiles", rows[5:7],
                  [b"P1,ok,1142.0000, 1.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,1142,  1",
                   b"P2,ok,1143.0000, 1.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,1143,  1"])
    if failures:
        print("FAIL\n" + "\n".join(failures))
        return 1
    print("ok: 2285 species with the %s capacities" % opts.expect)
    return 0


if __name__ == "__main__":
    sys.exit(main())
