#!/usr/bin/env bash
# The campaign's verdict, with stand-ins for the fuzz programs: a target that
# finds nothing passes, one that leaves a crashing input fails the campaign
# (and so CI's smoke run), names the input and sums every target's
# executions, and a target the build lacks fails it too.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/bin"
# A stand-in prints what libFuzzer prints at its end; "crash" also writes an
# input under -artifact_prefix and ends as libFuzzer does after a crash.
for t in number_fields mechgen_run; do
  cat >"$work/build/bin/fuzz_$t" <<'STANDIN'
#!/usr/bin/env bash
prefix=""
for a in "$@"; do case "$a" in -artifact_prefix=*) prefix="${a#-artifact_prefix=}" ;; esac; done
echo "#1000	DONE   cov: 12 ft: 34 corp: 5/50b lim: 4 exec/s: 100 rss: 30Mb"
echo "stat::number_of_executed_units: 1000"
if [ -n "${CRASH:-}" ] && [[ "$0" == *mechgen_run ]]; then
  echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow"
  printf 'bad' >"${prefix}crash-0123"
  exit 1
fi
STANDIN
  chmod +x "$work/build/bin/fuzz_$t"
done
fail() { echo "FAIL: $1"; echo "$out"; exit 1; }
campaign() { "$root/tools/fuzz-campaign.sh" --seconds 1 --jobs 2 --no-seeds --build "$work/build" "$@"; }

out="$(campaign --work "$work/clean" number_fields mechgen_run 2>&1)" || fail "a clean campaign fails"
grep -q '^total  *2000$' <<<"$out" || fail "executions are not summed"
grep -q '^no findings$' <<<"$out" || fail "a clean campaign reports findings"

out="$(CRASH=1 campaign --work "$work/crash" number_fields mechgen_run 2>&1)" &&
  fail "a crash does not fail the campaign"
grep -q "finding: $work/crash/findings/mechgen_run/crash-0123" <<<"$out" ||
  fail "the crashing input is not named"
grep -q 'heap-buffer-overflow' <<<"$out" || fail "the sanitizer's report is not shown"

out="$(campaign --work "$work/missing" number_fields tindrel_run 2>&1)" &&
  fail "a missing target does not fail the campaign"
# Without names, every target the build defines (tests/fuzz/CMakeLists.txt).
mkdir -p "$work/none/bin"
out="$("$root/tools/fuzz-campaign.sh" --seconds 1 --jobs 4 --no-seeds --build "$work/none" \
  --work "$work/all" 2>&1)" && fail "a campaign without programs passes"
for t in $(python3 -c 'import re,sys; print(" ".join(re.search(r"set\(FUZZ_TARGETS(.*?)\)", open(sys.argv[1]).read(), re.S).group(1).split()))' "$root/tests/fuzz/CMakeLists.txt"); do
  grep -q "^$t  *no program" <<<"$out" || fail "target $t is not run"
done
echo "campaign verdicts hold"
