#!/usr/bin/env python3
"""Checks that the programs still write exactly the bytes they wrote when the
reference list was made: every output file, the console output and the exit
status of every benchmark run (bench/workloads.py) and of the bundled example.

  bench/outputs.py check  [--bin DIR] [--work DIR]   compare with the list
  bench/outputs.py record [--bin DIR] [--work DIR]   rewrite the list

The list (bench/expected_outputs.txt) holds one SHA-256 digest and size per
output, so the check needs only the generated inputs, not stored outputs.
Exit status 0 when everything matches, 1 otherwise.
"""

import argparse
import hashlib
import os
import subprocess
import sys

import workloads

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
EXPECTED = os.path.join(HERE, "expected_outputs.txt")


def digest_bytes(data):
    return "%s %d" % (hashlib.sha256(data).hexdigest(), len(data))


def digest_file(path):
    h = hashlib.sha256()
    size = 0
    with open(path, "rb") as f:
        while True:
            chunk = f.read(1 << 20)
            if not chunk:
                break
            h.update(chunk)
            size += len(chunk)
    return "%s %d" % (h.hexdigest(), size)


def benchmark_outputs(bin_dir, work):
    workloads.generate(work)
    results = []
    for run in workloads.RUNS:
        folder = os.path.join(work, run.folder)
        for name in run.outputs:
            path = os.path.join(folder, name)
            if os.path.exists(path):
                os.unlink(path)
        done = subprocess.run([os.path.join(bin_dir, run.program)] + run.args, cwd=folder,
                              capture_output=True)
        results.append((run.name + "/status", str(done.returncode)))
        results.append((run.name + "/stdout", digest_bytes(done.stdout)))
        results.append((run.name + "/stderr", digest_bytes(done.stderr)))
        for name in run.outputs:
            path = os.path.join(folder, name)
            value = digest_file(path) if os.path.exists(path) else "missing"
            results.append((run.name + "/" + name, value))
    return results


def example_outputs(bin_dir):
    run_dir = os.path.join(ROOT, "build", "example-run")
    done = subprocess.run([os.path.join(ROOT, "examples", "run_example.sh"), bin_dir, run_dir],
                          capture_output=True)
    stdout = done.stdout.replace(run_dir.encode(), b"<run>")
    results = [("example/status", str(done.returncode)), ("example/stdout", digest_bytes(stdout))]
    for name in sorted(os.listdir(run_dir)):
        if name.endswith((".GSP", ".CSV", ".OBX")):
            results.append(("example/" + name, digest_file(os.path.join(run_dir, name))))
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("mode", choices=["check", "record"])
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "default", "bin"))
    parser.add_argument("--work", default=os.path.join(ROOT, "build", "bench-work"))
    a = parser.parse_args()
    bin_dir = os.path.abspath(a.bin)
    results = benchmark_outputs(bin_dir, os.path.abspath(a.work)) + example_outputs(bin_dir)

    if a.mode == "record":
        with open(EXPECTED, "w") as f:
            for key, value in results:
                f.write("%s %s\n" % (key, value))
        print("recorded %d outputs in %s" % (len(results), EXPECTED))
        return 0

    expected = {}
    with open(EXPECTED) as f:
        for line in f:
            key, value = line.rstrip("\n").split(" ", 1)
            expected[key] = value
    failures = 0
    seen = set()
    for key, value in results:
        seen.add(key)
        if expected.get(key) != value:
            failures += 1
            print("DIFFERS  %s: %s, expected %s" % (key, value, expected.get(key, "nothing")))
    for key in expected:
        if key not in seen:
            failures += 1
            print("MISSING  %s" % key)
    print("%d outputs compared, %d differ or are missing" % (len(expected), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
