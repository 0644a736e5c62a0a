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
# and prints one line for each run (its exit status and what it wrote).
#
#   run_example.sh [BIN_DIR [RUN_DIR]]
# BIN_DIR holds Quorvel and Tindrel: by default build/programs/bin of the
# source tree, or the bin/ directory of the installation this script belongs
# to. RUN_DIR is where the copy is made and the outputs stay: by default
# ./example-run. The runs are made in a scratch folder beside it, which
# replaces an earlier example run only when every run succeeded; a run that
# fails shows what it said, and the earlier outputs stay.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ -f "$here/../CMakeLists.txt" ]; then
  default_bin="$here/../build/programs/bin"
else
  default_bin="$here/../../../../bin"
fi
bin="$(cd "${1:-$default_bin}" && pwd)"
run="${2:-$PWD/example-run}"
# Only a directory that an earlier run made is replaced.
if [ -e "$run" ] && [ ! -f "$run/.example-run" ] && [ -n "$(ls -A "$run" 2>/dev/null)" ]; then
  echo "run_example.sh: $run exists and is not an earlier example run; give another RUN_DIR" >&2
  exit 2
fi
mkdir -p "$(dirname "$run")"
run="$(cd "$(dirname "$run")" && pwd)/$(basename "$run")"
work="$(mktemp -d "$(dirname "$run")/.example-run.XXXXXX")"
trap 'rm -rf "$work"' EXIT
touch "$work/.example-run"
cp -r "$here/assign/." "$here/prep/." "$here/first/." "$work/"
chmod -R u+w "$work"
cd "$work"

overall=0
# step NAME OUTPUT... -- COMMAND...: runs the command, prints its status and
# outputs on one line; on failure also what it said.
step() {
  local name="$1" outputs=()
  shift
  while [ "$1" != -- ]; do outputs+=("$1"); shift; done
  shift
  local status=0
  "$@" > "$work/.console" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    echo "$name: status 0 -> ${outputs[*]}"
  else
    echo "$name: status $status; it said:" >&2
    cat "$work/.console" >&2
    overall=$status
  fi
}
quorvel() { step "Quorvel $*" "$3.GSP" "$3.CSV" -- "$bin/Quorvel" "$@"; }

quorvel params.txt DEMO example
quorvel params.txt DEMO3 example3
quorvel woodstove.EMC DEMO woodstove
quorvel database.txt DEMO speciate
quorvel first.txt TRIO first
step "runreport example.CSV example.GSP example.html DEMOMS.DAT" example.html -- \
  "$bin/runreport" example.CSV example.GSP example.html DEMOMS.DAT
rm -f "$work/.console"

if [ "$overall" -ne 0 ]; then
  echo "run_example.sh: a run failed; $run is as it was" >&2
  exit "$overall"
fi
cd /
rm -rf "$run"
mv "$work" "$run"
echo "outputs in $run"
