#!/usr/bin/env bash
# Whole-program benchmark of the run report.
#
# Generates the full-capacity mechanism of the benchmark workloads
# (bench/workloads.py: 1200 model species, 2000 compounds) and a compound
# profile file of 20,000 profiles of 370 compound lines each, runs Quorvel on
# it (about 12 million GSPRO lines), then reports the time and peak memory of
# runreport on that run beside Quorvel itself and `wc -l` on the GSPRO file,
# all in the same run; and the same for a run of a tenth of the profiles, to
# show that memory does not follow the size of the GSPRO file.
#
# Usage: bench/runreport_bench.sh [BIN_DIR] [RUNS]
#   BIN_DIR  directory holding Quorvel and runreport (default:
#            build/default/bin; use a release build)
#   RUNS     timed runs of each command; the fastest is reported (default: 3)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(cd "${1:-$here/../build/default/bin}" && pwd)"
runs="${2:-3}"
work="$(cd "$here/.." && pwd)/build/runreport-bench"
mkdir -p "$work"
cd "$work"

if [[ ! -f medium.OBX ]]; then
  PYTHONPATH="$here" python3 - <<'PY'
import workloads
sizes = workloads.Sizes(1)
rnd = workloads.Lcg(20261216)
workloads.mechanism(".", sizes, rnd)
workloads.wide_profiles("medium.OBX", sizes, rnd, profiles=20000, lines=370)
workloads.wide_profiles("small.OBX", sizes, rnd, profiles=2000, lines=370)
PY
  "$bin/Quorvel" medium.OBX BNCH medium > /dev/null
  "$bin/Quorvel" small.OBX BNCH small > /dev/null
fi

source "$here/timing.sh"
printf "\n%-36s %10s %10s %12s\n" "command" "wall (s)" "peak kB" "GSPRO lines"
report() {  # label gspro command...
  local label="$1" gspro="$2"
  shift 2
  local t m
  t=$(fastest "$@")
  m=$(peak_kb "$@")
  awk -v l="$label" -v t="$t" -v m="$m" -v g="$(wc -l < "$gspro")" \
      'BEGIN { printf "%-36s %10.3f %10d %12d\n", l, t, m, g }'
}
report "runreport, 20,000 profiles" medium.GSP "$bin/runreport" medium.CSV medium.GSP medium.html BNCHMS.DAT
report "wc -l on its GSPRO file" medium.GSP wc -l medium.GSP
report "Quorvel making that run" medium.GSP "$bin/Quorvel" medium.OBX BNCH medium
report "runreport, 2,000 profiles" small.GSP "$bin/runreport" small.CSV small.GSP small.html BNCHMS.DAT
echo
echo "page: $(stat -c %s medium.html) bytes for $(grep -c . medium.CSV) CSV lines;" \
     "GSPRO file $(stat -c %s medium.GSP) bytes; fastest of $runs runs; files in $work"
