#!/usr/bin/env python3
"""Checks that the worked example of the file-format manual is the one that
runs: the input files shown in its last section must be the files of
examples/first/, and the console output and output files shown must be the
expected results of the whole-program case that runs them.

usage: formats_example.py MANUAL EXAMPLE_DIR CASE_EXPECT_DIR
"""
import os
import re
import sys


def main():
    manual, example, expect = sys.argv[1:4]
    text = open(manual, encoding="utf-8").read()
    section = text[text.index("## A first mechanism and input"):]
    blocks = re.findall(r"^```\n(.*?)^```", section, re.S | re.M)
    shown = dict(zip(["TRIOMS.DAT", "TRIOASN.DAT", "first.txt", "stdout", "first.GSP", "first.CSV"],
                     blocks))
    if len(shown) != 6:
        print("the manual's example shows %d blocks, expected 6" % len(blocks))
        return 1
    files = {name: os.path.join(example, name) for name in ("TRIOMS.DAT", "TRIOASN.DAT", "first.txt")}
    files["stdout"] = os.path.join(expect, "stdout")
    files["first.GSP"] = os.path.join(expect, "files", "first.GSP")
    files["first.CSV"] = os.path.join(expect, "files", "first.CSV")
    failures = []
    for name, path in files.items():
        want = open(path, "rb").read()
        got = shown[name].encode("latin-1")
        if name in ("stdout", "first.GSP", "first.CSV"):
            got = got.replace(b"\n", b"\r\n")  # the programs end every line with CR LF
        if got != want:
            failures.append("%s: the manual shows\n%s\nbut %s holds\n%s" % (name, got, path, want))
    if failures:
        print("\n".join(failures))
        return 1
    print("ok: the manual's example matches %s and %s" % (example, expect))
    return 0


if __name__ == "__main__":
    sys.exit(main())
