#!/usr/bin/env bash
# The outside check: runs the SPECIATE example for each mechanism with a GSPRO
# file published by EPA and compares ours with it profile by profile
# (compare_published.py says how, and how a profile that differs is
# diagnosed). Fails when fewer than 99 % of the profiles whose composition is
# the same in SPECIATE 5.2 and in the published file's data agree.
#
# usage: tests/speciate/check_published.sh [BINDIR]   (default build/raised/bin)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="${1:-$root/build/raised/bin}"
status=0
for pair in CB6R3_AE7:CB6R3_AE7_CRITERIA_VOC.CMAQ SAPRC07TC_AE7:SAPRC07TC_AE7_CRITERIA_VOC.CMAQ \
            SAPRC07_CF2:SAPRC07_CF2_CRITERIA_VOC.CAMX; do
  mech="${pair%%:*}"
  published="$root/data/speciate/s2s_gspro.${pair#*:}.2026-02-19.txt.xz"
  "$root/examples/speciate/run.sh" "$mech" "$bin" > /dev/null 2>&1 || {
    echo "examples/speciate/run.sh $mech failed" >&2
    status=1
    continue
  }
  python3 "$root/tests/speciate/compare_published.py" "$mech" \
    "$root/build/speciate-run/$mech/$mech.GSP" "$published" "$root/data/speciate" || status=1
done
exit "$status"
