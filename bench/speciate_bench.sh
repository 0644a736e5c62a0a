#!/usr/bin/env bash
# Whole-program benchmark on real data: the SPECIATE example for one mechanism
# (examples/speciate/run.sh: every usable SPECIATE 5.2 gas profile, through
# the pre-processor), step by step, with time and peak memory, beside the
# published method in plain Python (bench/speciate_reference.py) on the same
# data in the same run.
#
# Usage: bench/speciate_bench.sh [MechID] [BIN_DIR] [RUNS]
#   MechID   mechanism (default: CB6R3_AE7)
#   BIN_DIR  directory holding the programs, built with the SPECIATE-sized
#            capacities (default: build/programs/bin)
#   RUNS     timed runs of each command; the fastest is reported (default: 3)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
mech="${1:-CB6R3_AE7}"
bin="$(cd "${2:-$root/build/programs/bin}" && pwd)"
runs="${3:-3}"
data="$root/data/speciate"
# The programs find the mechanism's files and Tindrel's tables there.
export QUORVEL_DATA="$root/data/mechanisms"

# The working directory of the steps: the example's selection and the
# pre-processor's output, made once (which also warms the cache).
work="$root/build/speciate-run/$mech"
mkdir -p "$work"
cd "$work"
awk -f "$root/examples/speciate/select_profiles.awk" "$data/speciate_gas_species.csv" \
  > gas.csv 2> /dev/null
"$bin/Tindrel" gas.csv S40 gas > /dev/null 2>&1
source "$here/timing.sh"
quiet() { "$@" 2> /dev/null; }

records=$(($(wc -l < gas.csv) - 1))
profiles=$(grep -c '^\.\.' gas.OBX)
mechgen=("$bin/mechgen" "$data/s2s_mechanism_forImport_SPECIATEv5_4.csv" "$data/s2s_mechanism_mw.csv"
         "$data/speciate_species_properties.csv" "$mech")
select=(awk -f "$root/examples/speciate/select_profiles.awk" "$data/speciate_gas_species.csv")
tindrel=("$bin/Tindrel" gas.csv S40 gas)
quorvel_obx=("$bin/Quorvel" gas.OBX "$mech" bench)
chain=("$root/examples/speciate/run.sh" --bin "$bin" "$mech")
reference=(python3 "$here/speciate_reference.py" "$mech" "$data" reference.txt)

printf "%s: %d profiles, %d records\n\n" "$mech" "$profiles" "$records"
printf "%-34s %10s %14s\n" "step" "wall (s)" "peak RSS (kB)"
t_mechgen=$(fastest "${mechgen[@]}"); m_mechgen=$(peak_kb "${mechgen[@]}")
t_select=$(fastest quiet "${select[@]}"); m_select=$(peak_kb "${select[@]}")
t_tindrel=$(fastest quiet "${tindrel[@]}"); m_tindrel=$(peak_kb "${tindrel[@]}")
t_quorvel=$(fastest quiet "${quorvel_obx[@]}"); m_quorvel=$(peak_kb "${quorvel_obx[@]}")
t_chain=$(fastest quiet "${chain[@]}")
t_reference=$(fastest "${reference[@]}"); m_reference=$(peak_kb "${reference[@]}")
printf "%-34s %10.3f %14d\n" "mechgen (mechanism files)" "$t_mechgen" "$m_mechgen"
printf "%-34s %10.3f %14d\n" "selection (awk)" "$t_select" "$m_select"
printf "%-34s %10.3f %14d\n" "Tindrel (export layout -> OBX)" "$t_tindrel" "$m_tindrel"
printf "%-34s %10.3f %14d\n" "Quorvel (OBX -> GSPRO, CSV)" "$t_quorvel" "$m_quorvel"
printf "%-34s %10.3f %14s\n" "whole example (run.sh)" "$t_chain" "-"
printf "%-34s %10.3f %14d\n" "published method, plain Python" "$t_reference" "$m_reference"
awk -v c="$t_chain" -v r="$t_reference" -v runs="$runs" 'BEGIN {
  printf "\nwhole example / Python: %.2f times the time; fastest of %d runs\n", c / r, runs }'
