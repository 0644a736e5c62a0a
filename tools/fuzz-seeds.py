#!/usr/bin/env python3
"""Seed inputs for the fuzz targets, taken from the whole-program test cases
(tests/cli) and the examples: each file goes to the targets that read files
of its kind, in the shape the target takes (a leading byte that picks the
file or the mode where the target has one).

  tools/fuzz-seeds.py OUTDIR

writes OUTDIR/<target>/<sha1> for every seed. Files larger than 4 KB are cut
to their first 4 KB at a line end (the campaign's -max_len). The campaign
(tools/fuzz-campaign.sh) merges them with tests/fuzz/corpus.
"""
import hashlib
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LIMIT = 4096


def cut(data: bytes) -> bytes:
    if len(data) <= LIMIT:
        return data
    end = data.rfind(b"\n", 0, LIMIT)
    return data[: end + 1] if end > 0 else data[:LIMIT]


# (name test, [(target, leading bytes)]): the leading bytes select the file
# or mode in targets that take one (see each target's comment).
def kinds(name: str):
    upper = name.upper()
    if upper == "SPECASN.DAT":
        return [("compound_table_file", b"\x00"), ("compound_table_file", b"\x01"),
                ("tindrel_run", b"\x01")]
    if upper.endswith("SARID.DAT"):
        return [("saroad_table_file", b""), ("tindrel_run", b"\x02")]
    if upper.endswith("MS.DAT"):
        return [("model_species_file", b""), ("quorvel_run", b"\x01")]
    if upper.endswith("ASN.DAT"):
        return [("assignment_file", b""), ("quorvel_run", b"\x02")]
    if upper.endswith(".EMC"):
        return [("emc_input", b"")]
    if upper.endswith(".OBX"):
        return [("compound_profile_file", b"\x00"), ("compound_profile_file", b"\x01")]
    if upper.endswith(".CSV") and not name.endswith(".csv"):
        return []  # a run's summary: taken with its GSPRO file below
    if name.endswith(".csv"):
        return ([("mechgen_tables", bytes([k])) for k in range(3)] + [("mechgen_run", b"\x00")] +
                [("speciate_tables", bytes([k])) for k in range(6)])
    if name in ("params.txt", "prof.txt", "first.txt") or name.endswith(".dat"):
        return [("parameter_file", b""), ("quorvel_run", b"\x00"), ("quorvel_run", b"\x03")]
    if name in ("db.txt", "direct.txt", "database.txt", "speciate4.txt"):
        return [("database_file", b"\x00"), ("database_file", b"\x01"), ("tindrel_run", b"\x00")]
    return []


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = pathlib.Path(sys.argv[1])
    count = 0

    def put(target: str, data: bytes) -> None:
        nonlocal count
        folder = out / target
        folder.mkdir(parents=True, exist_ok=True)
        (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)
        count += 1

    sources = [p for base in ("tests/cli", "examples") for p in (ROOT / base).rglob("*")
               if p.is_file() and "expect" not in p.parts]
    for path in sources:
        data = cut(path.read_bytes())
        for target, lead in kinds(path.name):
            put(target, lead + data)
        if path.name == "args":
            # One argument a line, as the argument targets take them.
            put("quorvel_arguments", data)
            put("tindrel_arguments", data)
        if path.suffix.upper() == ".CSV" and not path.name.endswith(".csv"):
            gspro = path.with_suffix(".GSP")
            if gspro.is_file():
                put("runreport_files", data + b"\xfe" + cut(gspro.read_bytes()))
    print(f"{count} seeds in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
