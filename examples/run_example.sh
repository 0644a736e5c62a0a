#!/usr/bin/env bash
# Runs the bundled example end to end in a scratch copy of examples/assign/,
# examples/prep/ and examples/first/:
#   1. Quorvel params.txt DEMO example        parameter file, mechanism in record format 2
#   2. Quorvel params.txt DEMO3 example3      the same profiles, mechanism in record format 3
#   3. Quorvel woodstove.EMC DEMO woodstove   a single-profile ".EMC" input
#   4. Quorvel database.txt DEMO speciate     an INPUT= line: Tindrel converts the
#                                             database file examples/prep/speciate4.txt
#   5. Quorvel first.txt TRIO first          the three-species mechanism of docs/formats.md
#   6. runreport example.CSV example.GSP example.html DEMOMS.DAT
#                                             the report page of run 1
# and prints the console output, exit status and output files of each run.
#
#   run_example.sh [BIN_DIR [RUN_DIR]]
# BIN_DIR holds Quorvel and Tindrel: by default build/default/bin of the
# source tree, or the bin/ directory of the installation this script belongs
# to. RUN_DIR is where the copy is made and the outputs stay: by default
# build/example-run of the source tree, or ./example-run when installed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ -f "$here/../CMakeLists.txt" ]; then
  default_bin="$here/../build/default/bin"
  default_run="$(cd "$here/.." && pwd)/build/example-run"
else
  default_bin="$here/../../../../bin"
  default_run="$PWD/example-run"
fi
bin="$(cd "${1:-$default_bin}" && pwd)"
run="${2:-$default_run}"
# Only a directory that an earlier run made is emptied.
if [ -e "$run" ] && [ ! -f "$run/.example-run" ] && [ -n "$(ls -A "$run" 2>/dev/null)" ]; then
  echo "run_example.sh: $run exists and is not an earlier example run; give another RUN_DIR" >&2
  exit 2
fi
rm -rf "$run"
mkdir -p "$run"
touch "$run/.example-run"
cp -r "$here/assign/." "$here/prep/." "$here/first/." "$run/"
chmod -R u+w "$run"
cd "$run"

overall=0
quorvel() {
  local out="$3"
  echo "== Quorvel $*"
  local status=0
  "$bin/Quorvel" "$@" || status=$?
  echo "== exit status $status"
  [ "$status" -eq 0 ] || overall=$status
  for f in "$out.GSP" "$out.CSV"; do
    echo "== $f"
    cat "$f"
  done
  echo
}

quorvel params.txt DEMO example
quorvel params.txt DEMO3 example3
quorvel woodstove.EMC DEMO woodstove
quorvel database.txt DEMO speciate
quorvel first.txt TRIO first

echo "== runreport example.CSV example.GSP example.html DEMOMS.DAT"
status=0
"$bin/runreport" example.CSV example.GSP example.html DEMOMS.DAT || status=$?
echo "== exit status $status"
[ "$status" -eq 0 ] || overall=$status
echo

echo "== outputs are in $run:"
(cd "$run" && ls -1 ./*.GSP ./*.CSV ./*.OBX ./*.html)
exit "$overall"
