#!/usr/bin/env bash
# Whole-program benchmark of the pre-processor.
#
# Generates full-capacity tables (16000 SPECASN.DAT entries in 4000 UIDs,
# 2000 SAROAD codes) and a database file of 1,000,000 records, runs Tindrel
# on it several times, and reports the time per record and the peak memory
# beside `wc -l` on the same input in the same run.
#
# Usage: bench/tindrel_bench.sh [BIN_DIR] [RUNS]
#   BIN_DIR  directory holding Tindrel (default: build/default/bin)
#   RUNS     timed runs of each command; the fastest is reported (default: 5)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(cd "${1:-$here/../build/default/bin}" && pwd)"
runs="${2:-5}"
records=1000000
work="$here/../build/tindrel-bench"
mkdir -p "$work"
cd "$work"

# --- Input generation (fixed seed: every run of the script sees the same data)
python3 - "$records" <<'EOF'
import random, sys
records = int(sys.argv[1])
rnd = random.Random(20240601)
nl = "\r\n"

# 4000 UIDs of 4 compounds each = 16000 entries; 3000 distinct compound names,
# so compounds recur across UIDs and are summed within profiles.
with open("SPECASN.DAT", "w", newline="") as f:
    f.write("Benchmark compound assignments" + nl + "UID  Compound  Fraction" + nl + "." + nl)
    for u in range(4000):
        for k in range(4):
            c = rnd.randrange(3000)
            f.write("%-16s%-16s%s%s" % ("UID%05d" % u, "COMPOUND-%04d" % c, "0.25", nl))

# 2000 SAROAD codes, each to one of the UIDs.
with open("BNCHSARID.DAT", "w", newline="") as f:
    f.write("Benchmark SAROAD codes" + nl + "Code UID" + nl + "." + nl)
    for s in range(2000):
        f.write("%d UID%05d%s" % (43000 + s, rnd.randrange(4000), nl))

# Profiles of 200 records each (at most 800 compounds per profile).
with open("database.txt", "w", newline="") as f:
    lines = []
    for r in range(records):
        lines.append("P%06d %d %.4f%s" % (r // 200, 43000 + rnd.randrange(2000),
                                         rnd.uniform(0.001, 50.0), nl))
        if len(lines) == 10000:
            f.write("".join(lines))
            lines = []
    f.write("".join(lines))
EOF

bytes=$(stat -c %s database.txt)
echo "input: $(wc -l < database.txt) records, $bytes bytes; tables: $(($(wc -l < SPECASN.DAT) - 3)) SPECASN.DAT entries, $(($(wc -l < BNCHSARID.DAT) - 3)) SAROAD codes"

# --- Timing: fastest and peak_kb.
source "$here/timing.sh"

tindrel=("$bin/Tindrel" database.txt BNCH bench)
wcl=(wc -l database.txt)

"${tindrel[@]}"  # warm the page cache; also shows the closing lines
t_tindrel=$(fastest "${tindrel[@]}")
t_wc=$(fastest "${wcl[@]}")
m_tindrel=$(peak_kb "${tindrel[@]}")
m_wc=$(peak_kb "${wcl[@]}")

awk -v n="$records" -v b="$bytes" -v tt="$t_tindrel" -v tw="$t_wc" -v mt="$m_tindrel" -v mw="$m_wc" \
    -v out="$(stat -c %s bench.OBX)" -v runs="$runs" 'BEGIN {
  printf "\n%-10s %12s %14s %12s %14s\n", "command", "wall (s)", "per record", "MB/s", "peak RSS (kB)"
  printf "%-10s %12.3f %11.0f ns %12.1f %14d\n", "Tindrel", tt, tt / n * 1e9, b / tt / 1e6, mt
  printf "%-10s %12.3f %11.1f ns %12.1f %14d\n", "wc -l", tw, tw / n * 1e9, b / tw / 1e6, mw
  printf "\nTindrel / wc -l: %.1f times the time; output %d bytes; fastest of %d runs\n", tt / tw, out, runs
}'
