#!/usr/bin/env bash
# Whole-program benchmark of the run report.
#
# Generates a full-capacity mechanism (1200 model species, 2000 compounds)
# and a compound profile file of 20,000 profiles of 370 compound lines each,
# runs Quorvel on it (about 630 GSPRO lines per profile, 12.6 million in all),
# then reports the time and peak memory of runreport on that run beside
# Quorvel itself and `wc -l` on the GSPRO file, all in the same run; and the
# same for a run of a tenth of the profiles, to show that memory does not
# follow the size of the GSPRO file.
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
  python3 - <<'PY'
import random
rnd = random.Random(20261216)
nl = "\r\n"
names = ["MS%04d" % i for i in range(1196)]
with open("RPTMS.DAT", "w", newline="") as f:
    f.write("Report benchmark model species" + nl + "." + nl)
    for n in names:
        f.write("%-16s   %7.2f%s" % (n, rnd.uniform(14.0, 300.0), nl))
compounds = []
with open("RPTASN.DAT", "w", newline="") as f:
    f.write("Report benchmark assignments" + nl + "FORMAT=2 3" + nl + "." + nl)
    for i in range(1600):
        name = "CMP%05d" % i
        compounds.append(name)
        line = "%-16s%8.3f      1  " % (name, rnd.uniform(16.0, 400.0))
        for s in rnd.sample(names, 3):
            line += "%-16s%7.3f " % (s, rnd.choice((0.5, 1.0, 1.0, 2.0)))
        f.write(line.rstrip() + nl)
    for i, first in enumerate(["NOASN"] * 100 + ["NROG"] * 100 + ["NVOL"] * 100 + ["UNKN"] * 100):
        name = "CMP%05d" % (1600 + i)
        compounds.append(name)
        f.write("%-16s%8.3f      1  %-16s  1.000%s" % (name, rnd.uniform(16.0, 400.0), first, nl))

def profiles(path, n_profiles, per_profile=370):
    with open(path, "w", newline="") as f:
        f.write("MULTI-PROF Input=bench.txt RPT" + nl)
        out = []
        for p in range(n_profiles):
            out.append(".." + nl + "P%07d" % p + nl)
            for c in rnd.sample(compounds, per_profile):
                out.append("%-16s%10.4E%s" % (c, rnd.uniform(0.001, 50.0), nl))
            if len(out) > 20000:
                f.write("".join(out))
                out = []
        f.write("".join(out))

profiles("medium.OBX", 20000)
profiles("small.OBX", 2000)
PY
  "$bin/Quorvel" medium.OBX RPT medium > /dev/null
  "$bin/Quorvel" small.OBX RPT small > /dev/null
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
report "runreport, 20,000 profiles" medium.GSP "$bin/runreport" medium.CSV medium.GSP medium.html RPTMS.DAT
report "wc -l on its GSPRO file" medium.GSP wc -l medium.GSP
report "Quorvel making that run" medium.GSP "$bin/Quorvel" medium.OBX RPT medium
report "runreport, 2,000 profiles" small.GSP "$bin/runreport" small.CSV small.GSP small.html RPTMS.DAT
echo
echo "page: $(stat -c %s medium.html) bytes for $(grep -c . medium.CSV) CSV lines;" \
     "GSPRO file $(stat -c %s medium.GSP) bytes; fastest of $runs runs; files in $work"
