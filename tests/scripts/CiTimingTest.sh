#!/usr/bin/env bash
# The CI step log (scripts/ci-timing.sh): the report's total counts the time of steps that ran side
# by side once, sums the CPU time and the compile steps, and marks failed steps; a logged step keeps
# its command's exit status and its start.
#   CiTimingTest.sh <path of ci-timing.sh>
set -uo pipefail
script=$1
dossier=$(mktemp -d)
trap 'rm -rf "$dossier"' EXIT
export SOLVARA_CI_TIMING="$dossier/journal.tsv"
echecs=0
attendre() {  # <case> <expected text> <text>
  if ! grep -qE -- "$2" <<<"$3"; then
    echo "FAILED: $1: expected /$2/ in:"
    echo "$3"
    echecs=$((echecs + 1))
  fi
}

# Steps one after the other, then two side by side (started together, one failed): the total is the
# span from the first start to the last end, 16 min, not the sum of 16 min 40.
printf 'build\t600\t300\t0\t1100\t1000\nctest\t300\t-\t0\t500\t1600\nfuzz_a\t60\t-\t0\t60\t1900\nfuzz_b\t40\t-\t1\t40\t1900\n' \
  >"$SOLVARA_CI_TIMING"
rapport=$(bash "$script" report 2>&1)
attendre "span of overlapping steps" '^total +16 min 00 +28 min 20 +300$' "$rapport"
attendre "failed step marked" '^fuzz_b +0 min 40 +0 min 40 +- +FAILED \(1\)$' "$rapport"
attendre "step that passed" '^build +10 min 00 +18 min 20 +300 +ok$' "$rapport"

# A log of an older form, without the starts: the steps ran one after the other.
printf 'build\t600\t300\t0\t1100\nctest\t300\t-\t0\t500\n' >"$SOLVARA_CI_TIMING"
attendre "log without starts" '^total +15 min 00 +26 min 40 +300$' "$(bash "$script" report 2>&1)"

# A step run through the script: its command's status comes back and is logged with its start.
bash "$script" start
avant=$(date +%s)
bash "$script" run echoue bash -c 'exit 3' 2>/dev/null
statut=$?
apres=$(date +%s)
attendre "status given back" '^3$' "$statut"
IFS=$'\t' read -r etape duree compilations statut_consigne cpu debut <"$SOLVARA_CI_TIMING"
attendre "step logged" '^echoue - 3$' "$etape $compilations $statut_consigne"
if ! [ "$debut" -ge "$avant" ] 2>/dev/null || ! [ "$debut" -le "$apres" ] || ! [ "$duree" -le $((apres - avant)) ]; then
  echo "FAILED: start $debut and duration $duree outside [$avant, $apres]"
  echecs=$((echecs + 1))
fi

[ "$echecs" = 0 ] && echo "all cases passed"
exit $((echecs != 0))
