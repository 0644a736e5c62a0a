#!/usr/bin/env bash
# A fuzz campaign: every fuzz target (or those named) runs for the same time,
# several at once, and the campaign prints per target the inputs executed,
# libFuzzer's coverage (cov: code edges reached, ft: features) and what was
# found. A finding is any input that crashed, leaked, hung (-timeout) or ran
# out of memory; a target that finds one starts again on its corpus for the
# time left (at most five findings or five failed runs a target), so one
# fault does not end its share of the campaign.
#
#   tools/fuzz-campaign.sh [--seconds N] [--jobs J] [--max-len L] [--work DIR]
#                          [--build DIR] [--no-seeds] [TARGET...]
#
#   --seconds N   time per target (default 60)
#   --jobs J      targets run at once (default 4), each under nice
#   --max-len L   longest input libFuzzer makes (default 1024)
#   --work DIR    where corpora, findings and logs go (default: a new folder
#                 under /tmp); a second campaign with the same folder goes on
#                 from the corpora the first one grew
#   --build DIR   the fuzz build (default build/fuzz: cmake --workflow or
#                 cmake --preset fuzz && cmake --build --preset fuzz)
#   --no-seeds    start from tests/fuzz/corpus only, without the seeds that
#                 tools/fuzz-seeds.py takes from the tests and examples
#
# Each target starts from its saved corpus (tests/fuzz/corpus/TARGET), the
# seeds, and what an earlier campaign in DIR grew, with its dictionary
# (tests/fuzz/dict/TARGET.dict). Findings are kept in DIR/findings/TARGET/;
# copy each into tests/fuzz/corpus/TARGET once its fault is fixed, so that it
# replays as a test. Exit status: 0 when nothing was found, 1 when something
# was (or a target could not run), 2 for a bad command line.
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=60
jobs=4
max_len=1024
work=""
build="$root/build/fuzz"
seeds=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --max-len) max_len="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --no-seeds) seeds=0; shift ;;
    -h|--help) sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz-campaign: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
for n in "$seconds" "$jobs" "$max_len"; do
  case "$n" in ''|*[!0-9]*) echo "fuzz-campaign: not a number: $n" >&2; exit 2 ;; esac
done
if [ ${#targets[@]} -eq 0 ]; then
  # The targets the build defines (tests/fuzz/CMakeLists.txt).
  read -r -a targets <<<"$(sed -n '/^set(FUZZ_TARGETS/,/)/p' "$root/tests/fuzz/CMakeLists.txt" |
    sed 's/^set(FUZZ_TARGETS//; s/)//' | tr '\n' ' ')"
fi
[ -n "$work" ] || work="$(mktemp -d /tmp/fuzz-campaign.XXXXXX)"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
build="$(cd "$build" 2>/dev/null && pwd)" || { echo "fuzz-campaign: no fuzz build at $build" >&2; exit 1; }

# No allocation stacks kept by AddressSanitizer: unwinding at every malloc
# and free was a fifth of each input's time. A finding replayed from its
# file (the program with the input as argument) shows them again.
export ASAN_OPTIONS="malloc_context_size=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

if [ "$seeds" -eq 1 ]; then
  rm -rf "$work/seeds"
  python3 "$root/tools/fuzz-seeds.py" "$work/seeds" >/dev/null || exit 1
fi

# One target's share: runs until its time is up, again after each finding.
run_target() {
  local t="$1"
  local bin="$build/bin/fuzz_$t"
  local corpus="$work/corpus/$t" findings="$work/findings/$t" log="$work/logs/$t.log"
  local folder="$work/run/$t"
  mkdir -p "$corpus" "$findings" "$folder" "$work/logs"
  : >"$log"
  if [ ! -x "$bin" ]; then
    echo "no program $bin" >>"$log"
    echo "missing" >"$work/logs/$t.status"
    return
  fi
  cp "$root/tests/fuzz/corpus/$t"/* "$corpus"/ 2>/dev/null
  [ -d "$work/seeds/$t" ] && cp "$work/seeds/$t"/* "$corpus"/
  local dict=()
  [ -f "$root/tests/fuzz/dict/$t.dict" ] && dict=("-dict=$root/tests/fuzz/dict/$t.dict")
  local end=$(( $(date +%s) + seconds )) runs=0 failed=0
  while :; do
    local left=$(( end - $(date +%s) ))
    [ "$left" -ge 1 ] || break
    # At most five findings, or five runs that ended at one (an input that
    # fails at once keeps its name).
    [ "$(find "$findings" -type f | wc -l)" -lt 5 ] && [ "$failed" -lt 5 ] || break
    runs=$((runs + 1))
    (cd "$folder" && exec nice -n 10 "$bin" -max_total_time="$left" -max_len="$max_len" \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
      -artifact_prefix="$findings/" "$corpus") >>"$log" 2>&1 &
    local pid=$!
    wait "$pid" || failed=$((failed + 1))
    # A run that ended at a finding leaves the scratch folder of a whole-run
    # target (named after the process, tests/fuzz/scratch_dir.h).
    rm -rf /dev/shm/*_"$pid" "${TMPDIR:-/tmp}"/*_"$pid"
    [ "$left" -ge 5 ] || break
  done
  echo "$runs $failed" >"$work/logs/$t.status"
}

echo "fuzz campaign: ${#targets[@]} targets, ${seconds} s each, ${jobs} at once, in $work"
running=0
for t in "${targets[@]}"; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

# The figures: executions summed over a target's runs, coverage from its
# last run's last status line.
status=0
total=0
printf '%-24s %14s %10s %7s %7s %8s %9s\n' target executions exec/s cov ft corpus findings
for t in "${targets[@]}"; do
  log="$work/logs/$t.log"
  read -r runs failed <"$work/logs/$t.status"
  if [ "$runs" = missing ]; then
    printf '%-24s %s\n' "$t" "no program (build the fuzz preset)"
    status=1
    continue
  fi
  execs=$(awk '/stat::number_of_executed_units:/ {n += $2} END {print n + 0}' "$log")
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1)
  edges=$(echo "$cov" | awk '{print $2}')
  features=$(echo "$cov" | awk '{print $4}')
  found=$(find "$work/findings/$t" -type f | wc -l)
  size=$(find "$work/corpus/$t" -type f | wc -l)
  rate=$((execs / (seconds > 0 ? seconds : 1)))
  printf '%-24s %14s %10s %7s %7s %8s %9s\n' "$t" "$execs" "$rate" "${edges:-?}" \
    "${features:-?}" "$size" "$found"
  total=$((total + execs))
  if [ "$found" -gt 0 ] || [ "$failed" -gt 0 ]; then
    status=1
    for f in "$work/findings/$t"/*; do [ -f "$f" ] && echo "  finding: $f"; done
    grep -m 3 -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | sed 's/^/  /'
  fi
done
printf '%-24s %14s\n' total "$total"
[ "$status" -eq 0 ] && echo "no findings" || echo "FINDINGS: see above (logs in $work/logs)"
exit "$status"
