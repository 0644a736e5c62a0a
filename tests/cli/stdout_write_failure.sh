#!/usr/bin/env bash
# A program whose console messages cannot be written (standard output on a
# full device) must not report success: it says so on standard error and
# ends with status 2.
set -u
bin="$1"
[ -w /dev/full ] || { echo "no /dev/full: skipped"; exit 0; }
fail=0
for program in Quorvel Tindrel; do
  err="$("$bin/$program" 2>&1 >/dev/full)"
  status=$?
  want="$program: cannot write standard output: No space left on device"
  if [ "$status" -ne 2 ] || [ "$(printf '%s' "$err" | tr -d '\r')" != "$want" ]; then
    echo "FAIL $program: status $status, standard error [$err]"
    fail=1
  else
    echo "ok $program"
  fi
done
exit "$fail"
