#!/usr/bin/env bash
# Line and branch coverage of the whole test suite (unit tests, whole-program
# cases, fuzz corpus replays and every other CTest test), per folder of the
# sources: builds the `coverage` preset (clang++ source-based coverage), runs
# every test with each process writing its counts, merges them and prints a
# table. Needs clang++, llvm-profdata and llvm-cov (Debian: clang, llvm).
#
#   tools/coverage.sh [--files] [--html] [-j N]
#
# --files also lists every source file; --html writes the annotated sources
# to build/coverage/html/index.html (what no test reaches is shown in red).
# The figures are those of the tests as they stand: a test that fails is
# named, and its counts are taken all the same.
set -euo pipefail
cd "$(dirname "$0")/.."

files=no
html=no
jobs=2
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=yes ;;
    --html) html=yes ;;
    -j) jobs="$2"; shift ;;
    -j*) jobs="${1#-j}" ;;
    *) echo "usage: tools/coverage.sh [--files] [--html] [-j N]" >&2; exit 2 ;;
  esac
  shift
done

tool() {
  for candidate in "$1" /usr/lib/llvm-*/bin/"$1"; do
    command -v "$candidate" >/dev/null 2>&1 && { echo "$candidate"; return; }
  done
  echo "coverage: $1 not found (Debian: apt-get install llvm)" >&2
  exit 1
}
profdata="$(tool llvm-profdata)"
cov="$(tool llvm-cov)"

build=build/coverage
cmake --preset coverage >/dev/null
cmake --build --preset coverage -j"$jobs"

# Every process of a test (the programs a case runs, the pre-processor they
# start, a run dropped to another user) writes its counts to a file of its
# own.
rm -rf "$build/profiles"
mkdir -p "$build/profiles"
chmod 1777 "$build/profiles"
failed=0
ctest --preset coverage -j"$jobs" >"$build/ctest.log" 2>&1 || failed=1
tail -n 1 "$build/ctest.log"
if [ "$failed" = 1 ]; then
  echo "failed tests (their counts are included):"
  sed -n '/The following tests FAILED/,$p' "$build/ctest.log" | grep -E '^\s+[0-9]+ - ' || true
fi

# A process stopped while it wrote its counts (a case's file-size limit)
# leaves a file that cannot be read: it is left out, with a warning.
"$profdata" merge -sparse -failure-mode=all "$build"/profiles/*.profraw -o "$build/coverage.profdata"

objects=()
for program in "$build"/bin/* "$build"/fault_bin/*; do
  [ -x "$program" ] && [ -f "$program" ] || continue
  if [ ${#objects[@]} -eq 0 ]; then objects+=("$program"); else objects+=(-object "$program"); fi
done
# Only the project's own sources: not the tests, the fuzz targets, the
# generated headers or the system's.
ignore='(^|/)(tests|bench|build)/|^/usr/'
"$cov" export -summary-only -instr-profile "$build/coverage.profdata" \
  -ignore-filename-regex="$ignore" "${objects[@]}" >"$build/summary.json"
if [ "$html" = yes ]; then
  "$cov" show -format=html -show-branches=count -instr-profile "$build/coverage.profdata" \
    -ignore-filename-regex="$ignore" -output-dir "$build/html" "${objects[@]}"
  echo "annotated sources: $build/html/index.html"
fi

python3 - "$build/summary.json" "$PWD" "$files" <<'EOF'
import json
import sys

summary, root, list_files = sys.argv[1], sys.argv[2].rstrip("/") + "/", sys.argv[3] == "yes"
data = json.load(open(summary))["data"][0]["files"]
folders = {}
rows = []
for f in data:
    name = f["filename"]
    name = name[len(root):] if name.startswith(root) else name
    folder = name.split("/")[0] + "/" if "/" in name else "./"
    s = f["summary"]
    counts = (s["lines"]["covered"], s["lines"]["count"], s["branches"]["covered"],
              s["branches"]["count"])
    rows.append((name, counts))
    total = folders.setdefault(folder, [0, 0, 0, 0])
    for i, c in enumerate(counts):
        total[i] += c

def pct(covered, count):
    return "%5.1f %%" % (100.0 * covered / count) if count else "    -  "

def line(name, c):
    return "%-34s %7d %7d %s %7d %7d %s" % (name, c[0], c[1], pct(c[0], c[1]), c[2], c[3],
                                              pct(c[2], c[3]))

print("%-34s %7s %7s %7s %7s %7s %7s" % ("folder", "lines", "of", "", "branch", "of", ""))
everything = [0, 0, 0, 0]
for folder in sorted(folders):
    print(line(folder, folders[folder]))
    everything = [a + b for a, b in zip(everything, folders[folder])]
print(line("all", everything))
if list_files:
    print()
    for name, c in sorted(rows):
        print(line(name, c))
EOF
exit "$failed"
