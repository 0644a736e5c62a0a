#!/usr/bin/env python3
"""EPA's VOC method in plain Python (double precision), for the whole set:
every mechanism of the mapping, every run type (CRITERIA,
INTEGRATE_NONHAPTOG, INTEGRATE_MOVES with CMAQ only, NOINTEGRATE) and model,
the GSPRO and GSCNV files in EPA's layout. The rendering of docs/speciate.md
(bench/speciate_reference.py, CRITERIA GSPRO of one mechanism) carried to
the run types and the GSCNV files of docs/smoke.md; bench/smokeset_sets.py
times it beside smokeset, and with --check it also compares its data lines
with smokeset's files in a folder, byte for byte.

usage: smokeset_reference.py DATA_DIR OUT_DIR [--check SMOKESET_OUT_DIR]
"""
import csv
import os
import sys

RUNS = [  # name, pollutant, toxics table, renormalise, integrate, GSCNV append
    ("CRITERIA", "TOG", None, True, False, True),
    ("INTEGRATE_NONHAPTOG", "NONHAPTOG", "s2s_tbl_tox_NBAFM.csv", True, True, False),
    ("INTEGRATE_MOVES", "NONHAPTOG", "s2s_tbl_tox_MOVES_HAPS.csv", True, True, False),
    ("NOINTEGRATE", "TOG", "s2s_tbl_tox_NBAFM.csv", False, False, False),
]
METHANE = "529"


def read(data, name):
    with open(os.path.join(data, name), newline="") as f:
        return list(csv.DictReader(f))


def main():
    data, out = sys.argv[1], sys.argv[2]
    check = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--check" else None
    non_voc = {r["SPECIES_ID"]: r["NonVOCTOG"] in ("1", "TRUE")
               for r in read(data, "speciate_species_properties.csv")}
    weights = {}
    for r in read(data, "speciate_gas_species.csv"):
        weights.setdefault(r["PROFILE_CODE"], []).append((r["SPECIES_ID"],
                                                          float(r["WEIGHT_PERCENT"])))
    profiles = sorted(code for code, rows in weights.items()
                      if 95 <= sum(w for _, w in rows) <= 105)
    mw, mapping, mechanisms = {}, {}, []
    for r in read(data, "s2s_mechanism_mw.csv"):
        mw.setdefault(r["Mechanism"], {})[r["Species"]] = float(r["SPEC_MW"])
    for r in read(data, "s2s_mechanism_forImport_SPECIATEv5_4.csv"):
        if r["Mechanism"] not in mapping:
            mechanisms.append(r["Mechanism"])
        mapping.setdefault(r["Mechanism"], {}).setdefault(r["SPECIES_ID"], []).append(
            (r["Species"], float(r["Moles"])))
    toxics = {}
    for _, _, table, _, _, _ in RUNS:
        if table and table not in toxics:
            toxics[table] = {}
            for r in read(data, table):
                toxics[table].setdefault(r["AQM"], []).append((r["SPECIES_ID"], r["Inv.Species"]))
    append = read(data, "s2s_gscnv_append.csv")
    failures = 0
    for mech in mechanisms:
        weight = mw.get(mech, {})
        factor = {}
        for sid, groups in mapping[mech].items():
            eff = sum(n * weight[ms] for ms, n in groups)
            factor[sid] = [(ms, n * weight[ms] / eff) for ms, n in groups]
        tracer = mech == "CB6R3_AE7_TRACER"
        for run, pollutant, table, renormalise, integrate, add_rows in RUNS:
            for aqm in ("CMAQ", "CAMX"):
                rows = toxics[table].get(aqm, []) if table else []
                if table and not rows:
                    continue
                removed = {sid for sid, _ in rows}
                gspro, gscnv, cnv = [], [], {}
                for code in profiles:
                    positive = [(s, w) for s, w in weights[code] if w > 0]
                    kept = [(s, w) for s, w in positive if s not in removed]
                    total = sum(w for _, w in (kept if renormalise else positive))
                    mass, nmog = {}, 0.0
                    for sid, w in kept:
                        f = w / total
                        if sid != METHANE:
                            nmog += f
                        for ms, k in factor[sid]:
                            mass[ms] = mass.get(ms, 0.0) + f * k
                    for ms in sorted(mass):
                        if tracer and ms == "NONBAF":
                            continue
                        gspro.append("%-20s %-20s %-10s %-13s %-13s %-13s" % (
                            code, pollutant, ms, "%.6E" % mass[ms], "%.6E" % weight[ms],
                            "%.6E" % mass[ms]))
                    if not tracer:
                        gspro.append("%-20s %-20s %-10s %-13s %-13s %-13s" % (
                            code, pollutant, "NMOG", "%.6E" % nmog, "%.6E" % 1.0, "%.6E" % nmog))
                    base = [(s, w) for s, w in positive if not (integrate and s in removed)]
                    voc = sum(w for s, w in base if not non_voc[s])
                    cnv[code] = 0.0 if voc == 0 else (
                        sum(w for _, w in base) / voc if integrate else 100.0 / voc)
                    inp, outp = ("NONHAPVOC", "NONHAPTOG") if integrate else ("VOC", "TOG")
                    gscnv.append("%-20s %-20s %-20s %-20s" % (inp, outp, code, "%.8f" % cnv[code]))
                if add_rows:
                    for r in append:
                        gscnv.append("%-20s %-20s %-20s %-20s" % (
                            r["INPUT.POLL"], r["OUTPUT.POLL"], r["PROFILE"],
                            "%.8f" % cnv[r["PROFILE"]]))
                stem = "%s_%s_VOC.%s.txt" % (mech, run, aqm)
                for kind, lines in (("gspro", gspro), ("gscnv", gscnv)):
                    text = "\n".join(lines) + "\n"
                    with open(os.path.join(out, "%s.%s" % (kind, stem)), "w", newline="") as f:
                        f.write(text)
                    if check:
                        with open(os.path.join(check, "%s.%s" % (kind, stem)), newline="") as f:
                            theirs = "".join(l for l in f if not l.startswith("#"))
                        if theirs != text:
                            print("differs: %s.%s" % (kind, stem))
                            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
