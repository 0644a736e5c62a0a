# Selection step of the SPECIATE example: reads the gas profiles in SPECIATE's
# export layout (PROFILE_CODE,SPECIES_ID,WEIGHT_PERCENT; the records of one
# profile together) and writes, in the same layout, the profiles whose weights
# sum to 100 % +- 5 %, without their records of weight 0 or less. Profiles
# left out are counted on standard error.
BEGIN { FS = ","; kept = 0; dropped = 0 }
function flush() {
  if (code == "") return
  if (sum >= 95 && sum <= 105) { printf "%s", rows; kept++ } else dropped++
}
NR == 1 { print; next }
{
  if ($1 != code) { flush(); code = $1; sum = 0; rows = "" }
  sum += $3
  if ($3 + 0 > 0) rows = rows $0 "\n"
}
END {
  flush()
  printf "selected %d profiles summing to 100 %% +- 5 %%, left out %d\n", kept, dropped > "/dev/stderr"
}
