#!/usr/bin/env bash
# The whole chain on real data: the SPECIATE 5.2 gas profiles under a
# mechanism of EPA's SPECIATE mapping, with the mechanism files that come
# with the programs (data/mechanisms, written by mechgen from the tables in
# data/speciate; data/mechanisms/regenerate.sh):
#   1. the selection step keeps the gas profiles whose weights sum to
#      100 % +- 5 % (select_profiles.awk), in SPECIATE's export layout;
#   2. Quorvel reads a parameter file whose INPUT= line has Tindrel convert
#      them with SARtype S40, and writes the GSPRO file and the CSV summary.
# Writes <MechID>.GSP, <MechID>.CSV and <MechID>.log (what both programs
# said) into the current directory, and prints one line for each mechanism.
# The runs are made in a scratch folder there: a mechanism's earlier files
# are replaced only once its new run has succeeded; a failed step shows what
# it said, and the earlier files stay.
#
# usage: run.sh [--bin BINDIR] MechID... | all      (all: every mechanism)
# BINDIR holds Quorvel and Tindrel: by default build/programs/bin of the
# source tree, or the bin/ folder of the installation this script belongs to.
set -euo pipefail
usage() { sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
here="$(cd "$(dirname "$0")" && pwd)"
bin=""
if [ "${1:-}" = "--bin" ]; then
  [ $# -ge 2 ] || usage
  bin="$2"
  shift 2
fi
[ $# -ge 1 ] || usage

if [ -f "$here/../../CMakeLists.txt" ]; then
  # The source tree: its data, found by the programs through QUORVEL_DATA.
  root="$(cd "$here/../.." && pwd)"
  bin="${bin:-$root/build/programs/bin}"
  data="$root/data"
  export QUORVEL_DATA="$data/mechanisms${QUORVEL_DATA:+:$QUORVEL_DATA}"
else
  # Installed: the data installed with the programs, which find it there.
  bin="${bin:-$here/../../../../../bin}"
  data=""
fi
[ -x "$bin/Quorvel" ] || { echo "run.sh: no Quorvel in $bin (give --bin BINDIR)" >&2; exit 2; }
bin="$(cd "$bin" && pwd)"
data="${data:-$bin/../share/speciation-tools}"
[ -f "$data/speciate/speciate_gas_species.csv" ] ||
  { echo "run.sh: no SPECIATE tables in $data/speciate" >&2; exit 2; }

mechanisms=("$@")
if [ "$*" = all ]; then
  mechanisms=()
  for folder in "$data"/mechanisms/*/; do
    mech="$(basename "$folder")"
    [ -f "$folder/${mech}MS.DAT" ] && mechanisms+=("$mech")
  done
fi

work="$(mktemp -d ./.speciate-run.XXXXXX)"
trap 'rm -rf "$work"' EXIT
if ! awk -f "$here/select_profiles.awk" "$data/speciate/speciate_gas_species.csv" \
    > "$work/gas.csv" 2> "$work/selection.txt"; then
  echo "run.sh: the selection of profiles failed:" >&2
  cat "$work/selection.txt" >&2
  exit 1
fi
cat > "$work/params.txt" <<PARAMS
! SPECIATE 5.2 gas profiles (selected), SPECIATE species IDs converted by Tindrel
INPUT=gas.csv S40 gas
PARAMS
echo "SPECIATE 5.2 gas profiles: $(cat "$work/selection.txt")"

overall=0
for mech in "${mechanisms[@]}"; do
  status=0
  (cd "$work" && "$bin/Quorvel" params.txt "$mech" "$mech") > "$work/$mech.log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    mv -f "$work/$mech.GSP" "$work/$mech.CSV" "$work/$mech.log" .
    echo "$mech: $(grep -m 1 'Profiles output' "$mech.log" | sed 's/^ *//') -> $mech.GSP, $mech.CSV"
  else
    echo "$mech: Quorvel ended with status $status; it said:" >&2
    cat "$work/$mech.log" >&2
    if grep -q 'Increase MAXSPC' "$work/$mech.log"; then
      echo "   the programs in $bin hold too few compounds: use a build of the programs preset" >&2
    fi
    [ -e "$mech.GSP" ] && echo "   the files of an earlier run, if any, are as they were" >&2
    overall=$status
  fi
done
exit "$overall"
