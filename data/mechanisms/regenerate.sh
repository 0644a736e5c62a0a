#!/usr/bin/env bash
# Writes the files of every mechanism of the SPECIATE mapping with mechgen:
#   data/mechanisms/<MechID>/<MechID>MS.DAT, <MechID>ASN.DAT and REPORT.TXT
#   (mechgen's console report: what the files could not express as mapped);
#   data/mechanisms/S40SARID.DAT and SPECASN.DAT, the same for every
#   mechanism (every SPECIATE species is a compound of every mechanism).
# With --check nothing is written: the files are regenerated in a scratch
# directory and compared byte for byte with the ones here.
#
# usage: data/mechanisms/regenerate.sh [--check] [BINDIR]   (default build/programs/bin)
set -euo pipefail
check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
here="$(cd "$(dirname "$0")" && pwd)"
inputs="$here/../speciate"
bin="$(cd "${1:-$here/../../build/programs/bin}" && pwd)"
mapping="$inputs/s2s_mechanism_forImport_SPECIATEv5_4.csv"
weights="$inputs/s2s_mechanism_mw.csv"
properties="$inputs/speciate_species_properties.csv"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mechanisms=$(tail -n +2 "$mapping" | cut -d, -f1 | sort -u)
differ=0
for mech in $mechanisms; do
  mkdir -p "$scratch/$mech"
  (cd "$scratch/$mech" && "$bin/mechgen" "$mapping" "$weights" "$properties" "$mech" > REPORT.TXT)
  for shared in S40SARID.DAT SPECASN.DAT; do
    if [ -f "$scratch/$shared" ]; then
      cmp -s "$scratch/$shared" "$scratch/$mech/$shared" || {
        echo "$shared of $mech differs from the one of the other mechanisms" >&2
        exit 1
      }
      rm "$scratch/$mech/$shared"
    else
      mv "$scratch/$mech/$shared" "$scratch/$shared"
    fi
  done
done
if [ "$check" = 1 ]; then
  for f in $(cd "$scratch" && find . -type f | sort); do
    if ! cmp -s "$scratch/$f" "$here/$f"; then
      echo "differs from mechgen's output: data/mechanisms/${f#./}" >&2
      differ=1
    fi
  done
  for f in $(cd "$here" && find . -type f -name '*.DAT' -o -type f -name REPORT.TXT | sort); do
    [ -f "$scratch/$f" ] || { echo "not written by mechgen: data/mechanisms/${f#./}" >&2; differ=1; }
  done
  [ "$differ" = 0 ] && echo "data/mechanisms: every file reproduced byte for byte ($(echo $mechanisms | wc -w) mechanisms)"
  exit "$differ"
fi
cp -r "$scratch/." "$here/"
echo "data/mechanisms: written for $(echo $mechanisms | wc -w) mechanisms"
