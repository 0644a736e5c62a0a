#!/usr/bin/env python3
"""The published method in plain Python, for the speed comparison of
bench/speciate_bench.sh: reads the mapping, the model species weights and the
SPECIATE 5.2 gas profiles, and writes one GSPRO line per profile and model
species (profile, TOG, model species, mass fraction, model species weight,
mass fraction), as EPA's files are laid out.

usage: speciate_reference.py MECH DATA_DIR OUT
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "speciate"))
import compare_published  # noqa: E402


def main():
    mech, data, out = sys.argv[1:4]
    profiles, _, _ = compare_published.reference(mech, data)
    mw = {}
    with open(os.path.join(data, "s2s_mechanism_mw.csv")) as f:
        next(f)
        for line in f:
            m, species, weight = line.rstrip("\n").split(",")
            if m == mech:
                mw[species] = float(weight)
    with open(out, "w") as f:
        for code, species in profiles.items():
            for name, (_split, mass) in sorted(species.items()):
                f.write("%-20s TOG %-20s %.6E %.6E %.6E\n" % (code, name, mass, mw[name], mass))


if __name__ == "__main__":
    main()
