#!/bin/sh
# Regenerates tests/data/edit_descriptors.txt: compiles the Fortran program,
# feeds it the generated cases and keeps the results that exact arithmetic
# confirms. Needs gfortran and python3. Cases dropped because the Fortran
# library and exact arithmetic disagree are listed on standard error.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../data/edit_descriptors.txt}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gfortran -O1 -o "$work/edit_descriptor_table" "$here/edit_descriptor_table.f90"
python3 "$here/edit_descriptor_cases.py" cases > "$work/cases.txt"
"$work/edit_descriptor_table" < "$work/cases.txt" > "$work/results.txt"
python3 "$here/edit_descriptor_cases.py" table < "$work/results.txt" > "$work/table.txt"
mv "$work/table.txt" "$out"
echo "wrote $out ($(wc -c < "$out") bytes)" >&2
