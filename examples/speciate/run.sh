#!/usr/bin/env bash
# The whole chain on real data for one mechanism of EPA's SPECIATE mapping:
#   1. mechgen writes the mechanism's files and the species tables of Tindrel
#      from the published tables in data/speciate/;
#   2. the selection step keeps the SPECIATE 5.2 gas profiles whose weights sum
#      to 100 % +- 5 % (select_profiles.awk), in SPECIATE's export layout;
#   3. Quorvel reads a parameter file whose INPUT= line has Tindrel convert
#      them with SARtype S40, and writes the GSPRO file and the CSV summary.
# Runs in build/speciate-run/<MechID>/, where the outputs stay.
#
# usage: examples/speciate/run.sh MechID [BINDIR]     (default build/raised/bin)
# The programs need the raised capacities (cmake --preset raised && cmake
# --build --preset raised): the species list passes the default ones.
set -euo pipefail
if [ $# -lt 1 ]; then
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
mech="$1"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
bin="$(cd "${2:-$root/build/raised/bin}" && pwd)"
data="$root/data/speciate"
run="$root/build/speciate-run/$mech"
rm -rf "$run"
mkdir -p "$run"
cd "$run"

echo "== mechgen $mech"
"$bin/mechgen" "$data/s2s_mechanism_forImport_SPECIATEv5_4.csv" "$data/s2s_mechanism_mw.csv" \
  "$data/speciate_species_properties.csv" "$mech" > mechgen.txt
head -n 1 mechgen.txt
echo "   (report of species not expressed as mapped: $run/mechgen.txt)"

echo "== selection"
awk -f "$here/select_profiles.awk" "$data/speciate_gas_species.csv" > gas.csv

cat > params.txt <<PARAMS
! SPECIATE 5.2 gas profiles (selected), SPECIATE species IDs converted by Tindrel
INPUT=gas.csv S40 gas
PARAMS

echo "== Quorvel params.txt $mech $mech"
status=0
"$bin/Quorvel" params.txt "$mech" "$mech" > quorvel.txt || status=$?
if [ "$status" -eq 0 ]; then tail -n 3 quorvel.txt; else cat quorvel.txt; fi
echo "== exit status $status"
if grep -q 'Increase MAXSPC' quorvel.txt; then
  echo "   the programs in $bin hold too few compounds: use a build of the raised preset" >&2
fi
[ "$status" -ne 0 ] || echo "== outputs: $run/$mech.GSP, $run/$mech.CSV"
exit "$status"
