#!/usr/bin/env python3
"""Compares our GSPRO file for a mechanism with the one EPA published for it.

Profile by profile, every model species must agree in mass fraction and in
split factor, each within 0.5 % relative or 1e-4 absolute; a model species
missing on one side counts as 0 there. The published NMOG line is not part of
our output and is not compared. Our NVOL and NROG lines carry the mass
fraction as split factor (the published files divide it by 142.3), so only
their mass fractions are compared.

Every profile that does not agree is diagnosed against a reference: the
published method applied in double precision to the SPECIATE 5.2 weights in
data/speciate/ (weights <= 0 dropped, the rest normalised to 1; each species
gives model species m the mass w * moles * MW(m) / MW_eff and the moles
w * moles / MW_eff, MW_eff = sum of moles * MW over its mapping; species
without a mapping dropped):
  - reference agrees with the published profile, ours does not: a fault of
    our chain;
  - reference and published differ: the published profile was computed from a
    composition other than SPECIATE 5.2's (revised after 5.2); with
    sub-cases: model species appear that no species of the 5.2 profile maps
    to, or only the fractions differ;
  - profile only in the published file: not in SPECIATE 5.2.
Profiles whose composition is the same in both versions are those where the
reference agrees with the published profile; of these at least 99 % must
agree with ours (exit status 1 otherwise).

usage: compare_published.py MECH OUR.GSP PUBLISHED.txt.xz DATA_DIR [--details N]
"""
import argparse
import collections
import csv
import lzma
import sys

REL, ABS = 0.005, 1e-4
SPECIAL = {"NVOL", "NROG"}


def close(a, b):
    d = abs(a - b)
    return d <= ABS or d <= REL * abs(b)


def read_published(path):
    profiles = collections.OrderedDict()
    with lzma.open(path, "rt") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            code, _tog, species, factor, divisor, mass = line.split()[:6]
            if species == "NMOG":
                continue
            # The published line gives the mass fraction and the model species
            # weight as divisor; moles per unit mass is their quotient.
            profiles.setdefault(code, {})[species] = (float(factor) / float(divisor), float(mass))
    return profiles


def read_ours(path):
    profiles = collections.OrderedDict()
    with open(path, newline="") as f:
        for line in f:
            code, _tog, species, split, _divisor, mass = line.rstrip("\r\n").split(",")
            profiles.setdefault(code, {})[species] = (float(split), float(mass))
    return profiles


def reference(mech, data):
    mw = {}
    with open(data + "/s2s_mechanism_mw.csv", newline="") as f:
        for r in csv.DictReader(f):
            if r["Mechanism"] == mech:
                mw[r["Species"]] = float(r["SPEC_MW"])
    mapping = collections.defaultdict(list)
    with open(data + "/s2s_mechanism_forImport_SPECIATEv5_4.csv", newline="") as f:
        for r in csv.DictReader(f):
            if r["Mechanism"] == mech:
                mapping[r["SPECIES_ID"]].append((r["Species"], float(r["Moles"])))
    weights = collections.OrderedDict()
    with open(data + "/speciate_gas_species.csv", newline="") as f:
        for r in csv.DictReader(f):
            weights.setdefault(r["PROFILE_CODE"], []).append((r["SPECIES_ID"], float(r["WEIGHT_PERCENT"])))
    profiles = collections.OrderedDict()
    for code, rows in weights.items():
        total = sum(w for _, w in rows)
        if not 95 <= total <= 105:
            continue
        positive = sum(w for _, w in rows if w > 0)
        out = {}
        for sid, w in rows:
            if w <= 0 or sid not in mapping:
                continue
            w /= positive
            eff = sum(moles * mw[ms] for ms, moles in mapping[sid])
            for ms, moles in mapping[sid]:
                split, mass = out.get(ms, (0.0, 0.0))
                out[ms] = (split + w * moles / eff, mass + w * moles * mw[ms] / eff)
        profiles[code] = out
    return profiles, mapping, weights


def differences(ours, published):
    """Model species of a profile that disagree: (species, what, ours, published)."""
    found = []
    for ms in sorted(set(ours) | set(published)):
        o_split, o_mass = ours.get(ms, (0.0, 0.0))
        p_split, p_mass = published.get(ms, (0.0, 0.0))
        if not close(o_mass, p_mass):
            found.append((ms, "mass", o_mass, p_mass))
        if ms not in SPECIAL and not close(o_split, p_split):
            found.append((ms, "split", o_split, p_split))
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("mech")
    ap.add_argument("ours")
    ap.add_argument("published")
    ap.add_argument("data")
    ap.add_argument("--details", type=int, default=0, help="show this many disagreeing profiles per class")
    opts = ap.parse_args()

    published = read_published(opts.published)
    ours = read_ours(opts.ours)
    ref, mapping, weights = reference(opts.mech, opts.data)

    classes = collections.OrderedDict((k, []) for k in (
        "agree", "ours_differ_reference_agrees", "revised_new_model_species",
        "revised_fractions", "not_in_speciate_5_2", "only_ours"))
    same_composition = same_and_agree = 0
    ours_as_reference = 0
    largest_revision = 0.0
    for code, pub in published.items():
        if code not in ref:
            classes["not_in_speciate_5_2"].append((code, []))
            continue
        mine = ours.get(code, {})
        ours_diff = differences(mine, pub)
        ref_diff = differences(ref[code], pub)
        ours_as_reference += not differences(mine, ref[code])
        if not ref_diff:
            same_composition += 1
            same_and_agree += not ours_diff
        if not ours_diff:
            classes["agree"].append((code, []))
        elif not ref_diff:
            classes["ours_differ_reference_agrees"].append((code, ours_diff))
        else:
            reachable = {ms for sid, _ in weights[code] for ms, _ in mapping.get(sid, [])}
            new = [ms for ms in pub if ms not in reachable]
            key = "revised_new_model_species" if new else "revised_fractions"
            classes[key].append((code, ref_diff))
            largest_revision = max([largest_revision] + [abs(d[2] - d[3]) for d in ref_diff if d[1] == "mass"])
    for code in ours:
        if code not in published:
            classes["only_ours"].append((code, []))

    in_both = sum(len(v) for k, v in classes.items() if k not in ("not_in_speciate_5_2", "only_ours"))
    print("%s: %d published profiles, %d ours, %d in both" % (opts.mech, len(published), len(ours), in_both))
    for k, v in classes.items():
        share = " (%.1f %% of those in both)" % (100.0 * len(v) / in_both) if in_both and k not in (
            "not_in_speciate_5_2", "only_ours") else ""
        print("  %-30s %5d%s" % (k, len(v), share))
    share_same = 100.0 * same_and_agree / same_composition if same_composition else 0.0
    print("  same composition in both versions (reference agrees with published): %d, of which ours agree: %d (%.2f %%)"
          % (same_composition, same_and_agree, share_same))
    print("  ours agree with the reference on the SPECIATE 5.2 weights: %d of %d" % (ours_as_reference, in_both))
    print("  largest mass-fraction difference between reference and published in revised profiles: %.4f"
          % largest_revision)
    if opts.details:
        for k, v in classes.items():
            if k in ("agree", "only_ours", "not_in_speciate_5_2"):
                continue
            for code, diffs in v[:opts.details]:
                worst = max(diffs, key=lambda d: abs(d[2] - d[3])) if diffs else None
                print("  %s %s: %d differences; largest %s" % (k, code, len(diffs), worst))
    if share_same < 99.0:
        print("FAIL: fewer than 99 % of the profiles of unchanged composition agree")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
