#!/usr/bin/env python3
"""Compares smokeset's VOC files with the ones EPA published beside them.

EPA computed its files from SPECIATE 5.4, ours come from the SPECIATE 5.2
tables in data/speciate. For every published file (CB6R3_AE7: 7 GSPRO and 7
GSCNV; SAPRC07_CF2: 3 and 3) and ours of the same mechanism, run type and
model, profile by profile:

- a profile of the same composition in both versions agrees: the same model
  species, every number within 2e-6 relative; its GSCNV factor within 1e-7
  relative; and where its weights sum to exactly 100, its GSPRO and GSCNV
  lines are byte for byte EPA's;
- every profile that does not agree is explained in published_expectations.txt
  by a data revision, and the explanation is checked where the data allow: a
  profile added after 5.2 is not in our tables; a revised profile differs in
  a CRITERIA file (a profile that differed only where toxics are removed
  would be a fault of ours); a profile whose 5.4 weights were rescaled to
  sum to 100 has EPA's VOC -> TOG factor equal to ours times the 5.2 sum
  over 100.
An expectation that no file needs any more fails the test too, so that the
list stays exact.

usage: compare_published.py SMOKESET DATA_DIR [--keep DIR]
"""
import lzma
import os
import subprocess
import sys
import tempfile

PUBLISHED = [
    ("CB6R3_AE7", "CRITERIA", "CMAQ"), ("CB6R3_AE7", "CRITERIA", "CAMX"),
    ("CB6R3_AE7", "INTEGRATE_NONHAPTOG", "CMAQ"), ("CB6R3_AE7", "INTEGRATE_NONHAPTOG", "CAMX"),
    ("CB6R3_AE7", "INTEGRATE_MOVES", "CMAQ"),
    ("CB6R3_AE7", "NOINTEGRATE", "CMAQ"), ("CB6R3_AE7", "NOINTEGRATE", "CAMX"),
    ("SAPRC07_CF2", "CRITERIA", "CAMX"), ("SAPRC07_CF2", "INTEGRATE_NONHAPTOG", "CAMX"),
    ("SAPRC07_CF2", "NOINTEGRATE", "CAMX"),
]
DATE = "2026-02-19"
GSPRO_REL = 2e-6
GSCNV_REL = 1e-7


def data_lines(lines):
    """Profile -> its data lines in order; EPA's ' #NHAP' lines are headers."""
    out = {}
    for line in lines:
        if line.lstrip().startswith("#"):
            continue
        out.setdefault(line.split()[0], []).append(line)
    return out


def gscnv_lines(lines):
    out = {}
    for line in lines:
        if line.startswith("#"):
            continue
        f = line.split()
        out[(f[0], f[2])] = line
    return out


def close(a, b, rel):
    return a == b or abs(a - b) <= rel * max(abs(a), abs(b))


def gspro_agree(ours, theirs):
    if len(ours) != len(theirs):
        return False
    for a, b in zip(ours, theirs):
        fa, fb = a.split(), b.split()
        if fa[:3] != fb[:3]:
            return False
        if not all(close(float(x), float(y), GSPRO_REL) for x, y in zip(fa[3:], fb[3:])):
            return False
    return True


def read_weights(data):
    """Profile -> (sum of weights in file order, sum of VOC weights > 0)."""
    non_voc = {}
    with open(os.path.join(data, "speciate_species_properties.csv")) as f:
        next(f)
        for line in f:
            parts = line.rstrip("\n").split(",")
            non_voc[parts[0]] = parts[-2] == "1"
    sums = {}
    with open(os.path.join(data, "speciate_gas_species.csv")) as f:
        next(f)
        for line in f:
            code, species, weight = line.rstrip("\n").split(",")
            code = code.strip('"')
            w = float(weight)
            total, voc = sums.get(code, (0.0, 0.0))
            sums[code] = (total + w, voc + (w if w > 0 and not non_voc[species] else 0.0))
    return sums


def read_expectations(path):
    """Profile -> its reasons. A line is a reason and profile codes; a
    reason's line may go on in lines beginning with a blank."""
    expect = {}
    reason = None
    with open(path) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if not line[0].isspace():
                reason, words = words[0], words[1:]
            for code in words:
                expect.setdefault(code, set()).add(reason)
    return expect


def main():
    args = sys.argv[1:]
    keep = None
    if "--keep" in args:
        keep = args[args.index("--keep") + 1]
        del args[args.index("--keep"):args.index("--keep") + 2]
    smokeset, data = args
    here = os.path.dirname(os.path.abspath(__file__))
    expect = read_expectations(os.path.join(here, "published_expectations.txt"))
    weights = read_weights(data)
    out = keep or tempfile.mkdtemp()
    os.makedirs(out, exist_ok=True)
    subprocess.run([smokeset, "--data", data, "--mechanism", "CB6R3_AE7,SAPRC07_CF2",
                    "--out", out], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    failures = []
    used = set()
    differ_criteria = {}
    differ_any = set()
    for mech, run, aqm in PUBLISHED:
        stem = "%s_%s_VOC.%s" % (mech, run, aqm)
        with lzma.open(os.path.join(data, "s2s_gspro.%s.%s.txt.xz" % (stem, DATE)), "rt") as f:
            theirs = data_lines(f.read().splitlines())
        with open(os.path.join(out, "gspro.%s.txt" % stem)) as f:
            ours = data_lines(f.read().splitlines())
        with lzma.open(os.path.join(data, "s2s_gscnv.%s.%s.txt.xz" % (stem, DATE)), "rt") as f:
            cnv_theirs = gscnv_lines(f.read().splitlines())
        with open(os.path.join(out, "gscnv.%s.txt" % stem)) as f:
            cnv_ours = gscnv_lines(f.read().splitlines())
        counts = {"agree": 0, "identical": 0}
        differ = set()
        for code, lines in theirs.items():
            reasons = expect.get(code, set())
            if code not in ours:
                if "added-after-5.2" not in reasons or code in weights:
                    failures.append("%s: profile %s is not in our file" % (stem, code))
                used.add((code, "added-after-5.2"))
                continue
            if not gspro_agree(ours[code], lines):
                differ.add(code)
                differ_any.add(code)
                if "revised-after-5.2" not in reasons:
                    failures.append("%s: profile %s differs, not explained" % (stem, code))
                used.add((code, "revised-after-5.2"))
                continue
            counts["agree"] += 1
            exact = weights[code][0] == 100.0
            if exact and ours[code] != lines:
                failures.append("%s: profile %s: weights sum to 100, lines differ" % (stem, code))
            keys = [k for k in cnv_theirs if k[1] == code]
            for key in keys:
                a, b = cnv_ours.get(key), cnv_theirs[key]
                if a is None:
                    failures.append("%s: no GSCNV line %s" % (stem, key))
                    continue
                fa, fb = float(a.split()[3]), float(b.split()[3])
                if close(fa, fb, GSCNV_REL):
                    if exact and a != b:
                        failures.append("%s: GSCNV %s: weights sum to 100, line differs" %
                                        (stem, key))
                    continue
                # EPA's 5.4 weights of the profile sum to 100 where ours do not:
                # its factor 100 / VOC is ours scaled by our sum / 100.
                rescaled = close(fb, fa * weights[code][0] / 100.0, GSCNV_REL)
                if "rescaled-to-100" in reasons and rescaled and not key[0].startswith("NONHAP"):
                    used.add((code, "rescaled-to-100"))
                    continue
                failures.append("%s: GSCNV %s: %s against EPA's %s" % (stem, key, fa, fb))
            if exact and ours[code] == lines:
                counts["identical"] += 1
        if run == "CRITERIA":
            differ_criteria[mech] = differ
        print("%s: %d published profiles, %d agree (%d byte for byte), %d revised after 5.2"
              % (stem, len(theirs), counts["agree"], counts["identical"], len(differ)))
    # A revision of the weights shows in a CRITERIA file; a profile that
    # differed only after the removal of toxics would be a fault of ours.
    in_criteria = set().union(*differ_criteria.values())
    for code in sorted(differ_any - in_criteria):
        failures.append("profile %s differs only where toxics are removed" % code)
    for code, reasons in sorted(expect.items()):
        for reason in sorted(reasons):
            if (code, reason) not in used:
                failures.append("expectation no longer needed: %s %s" % (reason, code))
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
