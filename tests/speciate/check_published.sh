#!/usr/bin/env bash
# The outside check: runs the SPECIATE example for each mechanism with a GSPRO
# file published by EPA and compares ours with it profile by profile
# (compare_published.py says how, and how a profile that differs is
# diagnosed). Fails when fewer than 99 % of the profiles whose composition is
# the same in SPECIATE 5.2 and in the published file's data agree.
#
# usage: tests/speciate/check_published.sh [BINDIR]   (default build/programs/bin)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="$(cd "${1:-$root/build/programs/bin}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pairs=(CB6R3_AE7:CB6R3_AE7_CRITERIA_VOC.CMAQ SAPRC07TC_AE7:SAPRC07TC_AE7_CRITERIA_VOC.CMAQ
       SAPRC07_CF2:SAPRC07_CF2_CRITERIA_VOC.CAMX)
(cd "$work" && "$root/examples/speciate/run.sh" --bin "$bin" "${pairs[@]%%:*}" > /dev/null) || {
  echo "examples/speciate/run.sh failed" >&2
  exit 1
}
status=0
for pair in "${pairs[@]}"; do
  mech="${pair%%:*}"
  published="$root/data/speciate/s2s_gspro.${pair#*:}.2026-02-19.txt.xz"
  python3 "$root/tests/speciate/compare_published.py" "$mech" "$work/$mech.GSP" "$published" \
    "$root/data/speciate" || status=1
done
exit "$status"
