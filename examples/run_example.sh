#!/usr/bin/env bash
# Runs the bundled example end to end in a scratch copy of examples/, with the
# programs of a build directory (default: build/default/bin).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(cd "${1:-$here/../build/default/bin}" && pwd)"
run="$here/../build/example-run"
rm -rf "$run"
mkdir -p "$run"
cp -r "$here/assign/." "$run/"
cd "$run"

echo "== Quorvel params.txt DEMO example   (in $run)"
status=0
"$bin/Quorvel" params.txt DEMO example || status=$?
echo "== exit status $status"
for f in example.GSP example.CSV; do
  echo "== $f"
  cat "$f"
done
exit "$status"
