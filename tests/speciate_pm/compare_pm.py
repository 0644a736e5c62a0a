#!/usr/bin/env python3
"""Compares our PM GSPRO files with the ones EPA published (data/speciate_pm).

EPA computed its files from SPECIATE 5.4's weights, ours come from 5.2's: a
profile agrees when every model species' mass fraction is within the
tolerance on both sides (a species missing on one side counts as 0 there,
so that a residual of rounding noise, 1.1e-16, is no difference). The
profiles compared are those in both files.

Checks (exit status 1 when one fails):
  - PM-AE6 INTEGRATE_TOM CMAQ (2026-02-19): at least 2,362 profiles within
    1e-4;
  - PM-AE6 CRITERIA CAMX (2026-02-19): at least 1,489 within 1e-4, 3,665
    within 1e-3;
  - PM-AE6 CRITERIA CMAQ made with the rule of 2026-02-11 (no PNCOM outside
    mobile and biomass-burning sources): at least 1,216 and 3,695;
  - the profiles whose data are the same in 5.2 and 5.4 agree, every one, in
    the other two files. Without 5.4's weights, those are told by the
    2026-02-11 CMAQ file, which carries every mapped species: its profile is
    the same as ours on every line to its printed digits (1e-6 relative).
    Whatever differs there has other weights in 5.4.

usage: compare_pm.py (--bin BINDIR | --ours DIR) PUBLISHED_DIR [--details N]
  --bin runs smokeset and pm_rule_2026_02_11 of BINDIR into a scratch folder;
  --ours takes the files from DIR: gspro.PM-AE6_INTEGRATE_TOM_PM.CMAQ.txt,
  gspro.PM-AE6_CRITERIA_PM.CAMX.txt and gspro.PM-AE6_CRITERIA_PM.CMAQ.2026-02-11.txt.
"""
import argparse
import collections
import lzma
import os
import subprocess
import sys
import tempfile

CHECKS = [
    # our file, published file, (tolerance, at least) ...
    ("gspro.PM-AE6_INTEGRATE_TOM_PM.CMAQ.txt",
     "s2s_gspro.PM-AE6_INTEGRATE_TOM_PM.CMAQ.2026-02-19.txt.xz", [(1e-4, 2362)]),
    ("gspro.PM-AE6_CRITERIA_PM.CAMX.txt",
     "s2s_gspro.PM-AE6_CRITERIA_PM.CAMX.2026-02-19.txt.xz", [(1e-4, 1489), (1e-3, 3665)]),
    ("gspro.PM-AE6_CRITERIA_PM.CMAQ.2026-02-11.txt",
     "s2s_gspro.PM-AE6_CRITERIA_PM.CMAQ.2026-02-11.txt.xz", [(1e-4, 1216), (1e-3, 3695)]),
]
SAME_DATA_FILE = 2  # the CHECKS entry that tells which profiles have the same data


def read(path):
    opener = lzma.open if path.endswith(".xz") else open
    profiles = collections.OrderedDict()
    with opener(path, "rt", newline="") as f:
        for line in f:
            if line.lstrip().startswith("#") or not line.strip():
                continue
            code, _pollutant, species, split, _divisor, mass = line.split()[:6]
            profiles.setdefault(code, {})[species] = (float(split), float(mass))
    return profiles


def worst(ours, published):
    """The largest difference of split factor or mass fraction."""
    worst_seen = 0.0
    for species in set(ours) | set(published):
        a = ours.get(species, (0.0, 0.0))
        b = published.get(species, (0.0, 0.0))
        worst_seen = max(worst_seen, abs(a[0] - b[0]), abs(a[1] - b[1]))
    return worst_seen


def same_to_printed_digits(ours, published):
    for species in set(ours) | set(published):
        a = ours.get(species, (0.0, 0.0))[1]
        b = published.get(species, (0.0, 0.0))[1]
        if abs(a - b) > 1e-6 * max(abs(a), abs(b)):
            return False
    return True


def write_ours(bin_dir, out):
    runs = [
        ["smokeset", "--mechanism", "PM-AE6", "--run-type", "CRITERIA,INTEGRATE_TOM"],
        ["pm_rule_2026_02_11", "--mechanism", "PM-AE6", "--run-type", "CRITERIA", "--aqm",
         "CMAQ", "--date", "2026-02-11"],
    ]
    for program, *arguments in runs:
        command = [os.path.join(bin_dir, program)] + arguments + ["--out", out]
        done = subprocess.run(command, capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"{' '.join(command)}: status {done.returncode}\n{done.stderr}")


def main():
    parser = argparse.ArgumentParser()
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--bin")
    source.add_argument("--ours")
    parser.add_argument("published")
    parser.add_argument("--details", type=int, default=0)
    args = parser.parse_args()
    if args.bin:
        with tempfile.TemporaryDirectory() as out:
            write_ours(args.bin, out)
            return compare(out, args)
    return compare(args.ours, args)


def compare(our_dir, args):
    status = 0
    files = []
    for our_name, published_name, limits in CHECKS:
        ours = read(f"{our_dir}/{our_name}")
        published = read(f"{args.published}/{published_name}")
        common = [code for code in published if code in ours]
        differences = {code: worst(ours[code], published[code]) for code in common}
        files.append((our_name, ours, published, differences))
        for tolerance, at_least in limits:
            agree = sum(1 for d in differences.values() if d <= tolerance)
            verdict = "ok" if agree >= at_least else "FAILED"
            print(f"{our_name}: {agree} of {len(common)} profiles within {tolerance:g} "
                  f"(at least {at_least}) {verdict}")
            if agree < at_least:
                status = 1
        shown = [code for code in common if differences[code] > limits[0][0]][:args.details]
        for code in shown:
            print(f"  {code}: {worst(ours[code], published[code]):.3g}")
            for species in sorted(set(ours[code]) | set(published[code])):
                print(f"    {species:12} ours {ours[code].get(species, (0, 0))[1]:.6E}"
                      f" published {published[code].get(species, (0, 0))[1]:.6E}")

    _name, ours, published, _d = files[SAME_DATA_FILE]
    same = {code for code in published if code in ours
            and same_to_printed_digits(ours[code], published[code])}
    for index, (our_name, _ours, _published, differences) in enumerate(files):
        if index == SAME_DATA_FILE:
            continue
        compared = [code for code in differences if code in same]
        failing = [code for code in compared if differences[code] > 1e-4]
        verdict = "ok" if not failing else "FAILED: " + " ".join(failing[:20])
        print(f"{our_name}: {len(compared) - len(failing)} of the {len(compared)} profiles "
              f"with the same data within 1e-4 {verdict}")
        if failing:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
