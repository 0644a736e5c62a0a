#!/usr/bin/env bash
# Runs the bundled example end to end in a scratch copy of examples/assign/,
# with the programs of a build directory (default: build/default/bin):
#   1. Quorvel params.txt DEMO example        parameter file, mechanism in record format 2
#   2. Quorvel params.txt DEMO3 example3      the same profiles, mechanism in record format 3
#   3. Quorvel woodstove.EMC DEMO woodstove   a single-profile ".EMC" input
#   4. Quorvel database.txt DEMO speciate     an INPUT= line: Tindrel converts the
#                                             database file examples/prep/speciate4.txt
#   5. runreport example.CSV example.GSP example.html DEMOMS.DAT
#                                             the report page of run 1
# and prints the console output, exit status and output files of each run.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(cd "${1:-$here/../build/default/bin}" && pwd)"
run="$(cd "$here/.." && pwd)/build/example-run"
rm -rf "$run"
mkdir -p "$run"
cp -r "$here/assign/." "$here/prep/." "$run/"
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

echo "== runreport example.CSV example.GSP example.html DEMOMS.DAT"
status=0
"$bin/runreport" example.CSV example.GSP example.html DEMOMS.DAT || status=$?
echo "== exit status $status"
[ "$status" -eq 0 ] || overall=$status
echo

echo "== outputs are in $run:"
(cd "$run" && ls -1 ./*.GSP ./*.CSV ./*.OBX ./*.html)
exit "$overall"
