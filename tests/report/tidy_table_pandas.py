#!/usr/bin/env python3
"""The tidy table of runreport, and the CSV summary as docs/tables.md reads it,
both read by pandas.

Runs the example (examples/assign) through Quorvel, then runreport with every
option, and reads the tidy table with pandas.read_csv and no options: one row
per summary row, the columns named, figures as numbers, names with commas and
quotes whole, the notes as a column. Skipped (status 77) when pandas is not
installed, unless QT_REQUIRE_PANDAS is set (CI sets it).

usage: tidy_table_pandas.py BINDIR EXAMPLESDIR
"""
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import pandas as pd
except ImportError:
    # Debian's python3-pandas belongs to the system's Python, which another
    # Python first on PATH does not see.
    system_python = "/usr/bin/python3"
    if os.path.exists(system_python) and os.path.realpath(sys.executable) != \
            os.path.realpath(system_python) and not os.environ.get("QT_PANDAS_RETRY"):
        os.environ["QT_PANDAS_RETRY"] = "1"
        os.execv(system_python, [system_python] + sys.argv)
    if os.environ.get("QT_REQUIRE_PANDAS"):
        print("FAILED: pandas is not installed and QT_REQUIRE_PANDAS is set")
        sys.exit(1)
    print("pandas is not installed (Debian: python3-pandas): skipped")
    sys.exit(77)

bin_dir, examples = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


with tempfile.TemporaryDirectory() as work:
    shutil.copytree(os.path.join(examples, "assign"), work, dirs_exist_ok=True)
    with open(os.path.join(work, "profiles.csv"), "w") as f:
        f.write('"PROFILE_CODE","PROFILE_NAME","PROFILE_TYPE"\n'
                '"EXH01","Light-duty exhaust, cold start","GAS"\n'
                '"COAT01","Coating ""A"" (water based)","GAS"\n')
    run = lambda *args: subprocess.run([os.path.join(bin_dir, args[0]), *args[1:]], cwd=work,
                                       capture_output=True, text=True)
    quorvel = run("Quorvel", "params.txt", "DEMO", "example")
    check(quorvel.returncode == 0, "Quorvel: " + quorvel.stdout + quorvel.stderr)
    report = run("runreport", "--mechanism", "DEMO", "--compounds", "params.txt", "--profiles",
                 "profiles.csv", "--table", "example.tidy.csv", "example.CSV", "example.GSP",
                 "example.html")
    check(report.returncode == 0 and report.stdout == "" and report.stderr == "",
          "runreport: %d %s%s" % (report.returncode, report.stdout, report.stderr))

    tidy_path = os.path.join(work, "example.tidy.csv")
    with open(tidy_path, "rb") as f:
        raw = f.read()
    check(b"\r" not in raw, "the tidy table has a CR")
    t = pd.read_csv(tidy_path)
    check(list(t.columns) == [
        "row", "profile", "profile_name", "msg", "InputWt", "AsnFrc", "UNRfrc", "NVfrc",
        "NOAfrc", "UNKfrc", "nVOCfrc", "Compounds", "Asns", "gspro_lines", "fraction_sum",
        "compounds_behind", "csv_line", "note"], "columns: %s" % list(t.columns))
    check(len(t) == 7, "rows: %d" % len(t))
    check(list(t.profile) == ["EXH01", "UNKN", "NOASN", "EXH02", "COAT01", "DSL01", "SOLV01"],
          "profiles: %s" % list(t.profile))
    for column in ["InputWt", "AsnFrc", "UNKfrc", "fraction_sum"]:
        check(t[column].dtype == "float64", "%s is %s" % (column, t[column].dtype))
    check(t.Compounds.dtype == "int64", "Compounds is %s" % t.Compounds.dtype)
    by = t.set_index("profile")
    check(by.loc["EXH01", "profile_name"] == "Light-duty exhaust, cold start", "EXH01's name")
    check(by.loc["COAT01", "profile_name"] == 'Coating "A" (water based)', "COAT01's name")
    check(pd.isna(by.loc["DSL01", "profile_name"]), "DSL01 has a name")
    check(by.loc["EXH02", "UNKfrc"] == -0.13, "EXH02's UNKfrc: %r" % by.loc["EXH02", "UNKfrc"])
    check(by.loc["COAT01", "InputWt"] == 400.0, "COAT01's InputWt")
    check(by.loc["UNKN", "note"] ==
          "Used to assign model species to unknown mass. File = unknown.dat", "UNKN's note")
    check(pd.isna(by.loc["EXH01", "note"]), "EXH01 has a note")
    check(by.loc["EXH01", "compounds_behind"] ==
          "unassigned: STYRENE 1.5 %; unknown: UNIDENTIFIED 13.0 %",
          "EXH01's compounds: %r" % by.loc["EXH01", "compounds_behind"])

    # The CSV summary itself, as docs/tables.md reads it.
    summary = pd.read_csv(os.path.join(work, "example.CSV"), skiprows=4)
    notes = summary[summary.Profile.isna()]
    rows = summary[summary.Profile.notna()].copy()
    rows["InputWt"] = pd.to_numeric(rows.InputWt, errors="coerce")
    check(len(rows) == 7, "summary rows: %d" % len(rows))
    check(list(notes.Msg) == ["[a]", "[b]", "[c]", "[d]"], "summary notes: %s" % list(notes.Msg))
    check(list(rows.Profile) == list(t.profile), "summary and tidy table disagree")
    for column in ["InputWt", "AsnFrc", "UNKfrc"]:
        check(rows[column].dtype == "float64", "summary %s is %s" % (column, rows[column].dtype))
        check(list(rows[column]) == list(t[column]), "%s differs between the two" % column)

if failures:
    for f in failures:
        print("FAILED:", f)
    sys.exit(1)
print("pandas %s reads the tidy table and the summary" % pd.__version__)
