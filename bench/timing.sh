# Timing helpers shared by the whole-program benchmarks (sourced; uses $runs).

# The fastest of $runs runs of a command, wall clock, in seconds.
fastest() {
  local best="" t0 t1 dt
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s.%N)
    "$@" > /dev/null
    t1=$(date +%s.%N)
    dt=$(echo "$t1 - $t0" | bc -l)
    if [[ -z "$best" ]] || (($(echo "$dt < $best" | bc -l))); then best=$dt; fi
  done
  echo "$best"
}

# Peak resident memory in kB of one run of a command.
peak_kb() {
  /usr/bin/time -v "$@" 2>&1 > /dev/null | awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'
}
