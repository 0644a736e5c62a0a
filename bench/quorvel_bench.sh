#!/usr/bin/env bash
# Whole-program benchmark of the assigner.
#
# Generates a full-capacity mechanism (1200 model species, 2000 compounds,
# 5000 assignment entries) and compound profile files of 100,000 and 10,000
# profiles of 20 compound lines each, whose names are spread over the whole
# compound table; and a tiny mechanism (8 model species, 20 compounds) with a
# 100,000-profile file of the same shape. Runs Quorvel on each and reports the
# time per compound line and the peak memory, beside `wc -l` on the same
# input in the same run.
#
# Usage: bench/quorvel_bench.sh [BIN_DIR] [RUNS]
#   BIN_DIR  directory holding Quorvel (default: build/default/bin; use a
#            release build)
#   RUNS     timed runs of each command; the fastest is reported (default: 3)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(cd "${1:-$here/../build/default/bin}" && pwd)"
runs="${2:-3}"
work="$(cd "$here/.." && pwd)/build/quorvel-bench"
mkdir -p "$work"
cd "$work"

# --- Input generation (fixed seed: every run of the script sees the same data)
python3 - <<'EOF'
import random
rnd = random.Random(20261215)
nl = "\r\n"

def mechanism(mech, n_species, assigned_groups, others):
    """n_species model species (the last four the special ones); compounds:
    assigned_groups is a list of (count, entries per compound); others a list
    of (count, first model species name) for the other classes."""
    names = ["MS%04d" % i for i in range(n_species - 4)]
    with open(mech + "MS.DAT", "w", newline="") as f:
        f.write("Benchmark model species" + nl + "." + nl)
        for n in names:
            f.write("%-16s   %7.2f%s" % (n, rnd.uniform(14.0, 300.0), nl))
        for n in ("NVOL", "NOASN", "UNKN", "NROG"):
            f.write("%-16s   %7.2f%s" % (n, 1.0, nl))
    width = max(k for _, k in assigned_groups)
    compounds = []
    entries = 0
    with open(mech + "ASN.DAT", "w", newline="") as f:
        f.write("Benchmark assignments" + nl + "FORMAT=2 %d" % width + nl + "." + nl)
        for count, k in assigned_groups:
            for _ in range(count):
                name = "CMP%05d" % len(compounds)
                compounds.append(name)
                line = "%-16s%8.3f      1  " % (name, rnd.uniform(16.0, 400.0))
                for s in rnd.sample(names, k):
                    line += "%-16s%7.3f " % (s, rnd.choice((0.5, 1.0, 1.0, 2.0)))
                entries += k
                f.write(line.rstrip() + nl)
        for count, first in others:
            for _ in range(count):
                name = "CMP%05d" % len(compounds)
                compounds.append(name)
                f.write("%-16s%8.3f      1  %-16s  1.000%s" % (name, rnd.uniform(16.0, 400.0), first, nl))
    print("%s: %d model species, %d compounds, %d assignment entries" % (mech, n_species, len(compounds), entries))
    return compounds

def profiles(path, compounds, n_profiles, per_profile=20):
    # Names spread over the whole table: each profile takes 20 compounds at
    # random from all of it.
    with open(path, "w", newline="") as f:
        f.write("MULTI-PROF Input=bench.txt BNCH" + nl)
        out = []
        for p in range(n_profiles):
            out.append(".." + nl + "P%07d" % p + nl)
            for c in rnd.sample(compounds, per_profile):
                out.append("%-16s%10.4E%s" % (c, rnd.uniform(0.001, 50.0), nl))
            if len(out) > 20000:
                f.write("".join(out))
                out = []
        f.write("".join(out))

full = mechanism("BNCH", 1200, [(1000, 3), (500, 4)],
                 [(200, "NOASN"), (100, "NROG"), (100, "NVOL"), (100, "UNKN")])
profiles("full100k.OBX", full, 100000)
profiles("full10k.OBX", full, 10000)
tiny = mechanism("TINY", 12, [(10, 2), (2, 1)], [(2, "NOASN"), (2, "NROG"), (2, "NVOL"), (2, "UNKN")])
profiles("tiny100k.OBX", tiny, 100000)
EOF

# --- Timing: fastest and peak_kb.
source "$here/timing.sh"

printf "\n%-34s %10s %14s %14s %10s %12s\n" "command" "wall (s)" "per line" "compound lines" "peak kB" "GSPRO lines"
report() {  # label input output command...
  local label="$1" input="$2" output="$3"
  shift 3
  local lines t m g="-"
  lines=$(grep -c '^CMP' "$input")
  t=$(fastest "$@")
  m=$(peak_kb "$@")
  [[ -n "$output" ]] && g=$(wc -l < "$output.GSP")
  awk -v l="$label" -v t="$t" -v n="$lines" -v m="$m" -v g="$g" \
      'BEGIN { printf "%-34s %10.3f %11.1f ns %14d %10d %12s\n", l, t, t / n * 1e9, n, m, g }'
}

"$bin/Quorvel" full100k.OBX BNCH full100k > /dev/null  # warm the page cache
report "Quorvel full tables, 100,000 prof." full100k.OBX full100k "$bin/Quorvel" full100k.OBX BNCH full100k
report "wc -l, same input" full100k.OBX "" wc -l full100k.OBX
report "Quorvel full tables, 10,000 prof." full10k.OBX full10k "$bin/Quorvel" full10k.OBX BNCH full10k
report "wc -l, same input" full10k.OBX "" wc -l full10k.OBX
report "Quorvel tiny tables, 100,000 prof." tiny100k.OBX tiny100k "$bin/Quorvel" tiny100k.OBX TINY tiny100k
report "wc -l, same input" tiny100k.OBX "" wc -l tiny100k.OBX
echo
echo "input full100k.OBX: $(stat -c %s full100k.OBX) bytes; its outputs: $(stat -c %s full100k.GSP) bytes GSPRO, $(stat -c %s full100k.CSV) bytes CSV"
echo "fastest of $runs runs; files in $work"
