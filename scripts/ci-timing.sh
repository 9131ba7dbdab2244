#!/usr/bin/env bash
# Times the steps of a CI run, so that a change that makes CI slower shows in its own run.
#
#   ci-timing.sh start                          empties the step log
#   ci-timing.sh run <step> <command...>        runs the command and logs its time
#   ci-timing.sh build <step> <folder> [args]   `cmake --build <folder> [args]`, logged with its number
#                                               of compile steps
#   ci-timing.sh report                         prints every logged step and the total
#
# The log is $SOLVARA_CI_TIMING (default: ci-timing.tsv in the current folder): one line per step,
# "<step> TAB <seconds> TAB <compile steps or -> TAB <exit status> TAB <CPU seconds> TAB <start, in
# seconds since the epoch>". `make test` logs its steps there; `.ci/run` prints the report at its
# end, failed or not. Steps may run side by side (the fuzz runs do): the total time is the span from
# the first start to the last end, the total CPU time the sum. The CPU time (user and
# system, of every process of the step) shows what a step costs apart from the machine's load: on a
# machine of its own with N cores, a step that keeps them busy takes about its CPU time / N.
set -uo pipefail

journal="${SOLVARA_CI_TIMING:-ci-timing.tsv}"

# CPU_ENFANTS: the CPU seconds of the children this shell has waited for (user + system); `times`
# runs in this shell (in a command substitution it would see a subshell's children).
cpu_enfants() {
  local releve
  releve=$(mktemp)
  times >"$releve"
  CPU_ENFANTS=$(awk 'NR == 2 {
    total = 0
    for (i = 1; i <= 2; ++i) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] }
    printf "%d", total
  }' "$releve")
  rm -f "$releve"
}

consigner() {  # <step> <seconds> <compile steps> <status> <CPU seconds> <start>
  mkdir -p "$(dirname "$journal")"
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" "$5" "$6" >>"$journal"
  printf '== %s: %d min %02d s (CPU %d min %02d s)%s%s\n' "$1" $(($2 / 60)) $(($2 % 60)) $(($5 / 60)) $(($5 % 60)) \
    "$([ "$3" = - ] || echo ", $3 compile steps")" "$([ "$4" = 0 ] || echo ", FAILED ($4)")" >&2
}

case "${1:-}" in
  start)
    mkdir -p "$(dirname "$journal")"
    : >"$journal"
    ;;
  run)
    [ $# -ge 3 ] || { echo "usage: $0 run <step> <command...>" >&2; exit 2; }
    etape=$2
    shift 2
    debut=$(date +%s)
    "$@"
    statut=$?
    cpu_enfants
    consigner "$etape" $(($(date +%s) - debut)) - "$statut" "$CPU_ENFANTS" "$debut"
    exit "$statut"
    ;;
  build)
    [ $# -ge 3 ] || { echo "usage: $0 build <step> <folder> [cmake --build arguments]" >&2; exit 2; }
    etape=$2
    dossier=$3
    shift 3
    # The compile steps of the targets built (all of the folder's default ones when none is named),
    # from the commands Ninja holds for them.
    cibles=()
    dans_cibles=0
    for a in "$@"; do
      case "$a" in
        --target | -t) dans_cibles=1 ;;
        -*) dans_cibles=0 ;;
        *) [ "$dans_cibles" = 1 ] && cibles+=("$a") ;;
      esac
    done
    compilations=$(ninja -C "$dossier" -t commands "${cibles[@]}" 2>/dev/null | grep -c -E ' -c [^ ]+\.(cpp|cxx|cc)$')
    debut=$(date +%s)
    cpu_enfants
    cpu_avant=$CPU_ENFANTS
    cmake --build "$dossier" "$@"
    statut=$?
    cpu_enfants
    consigner "$etape" $(($(date +%s) - debut)) "${compilations:-0}" "$statut" $((CPU_ENFANTS - cpu_avant)) "$debut"
    exit "$statut"
    ;;
  report)
    [ -s "$journal" ] || { echo "ci-timing: no step logged in $journal" >&2; exit 0; }
    awk -F '\t' '
      BEGIN { printf "%-28s %10s %12s %15s  %s\n", "CI step", "time", "CPU time", "compile steps", "status" }
      {
        printf "%-28s %4d min %02d %6d min %02d %15s  %s\n", $1, int($2 / 60), $2 % 60, int($5 / 60), $5 % 60, $3,
               ($4 == 0 ? "ok" : "FAILED (" $4 ")")
        somme += $2
        cpu += $5
        if ($3 != "-") compilations += $3
        if ($6 == "") sans_debut = 1
        else {
          if (NR == 1 || $6 < debut) debut = $6
          if ($6 + $2 > fin) fin = $6 + $2
        }
      }
      END { total = sans_debut ? somme : fin - debut
            printf "%-28s %4d min %02d %6d min %02d %15d\n", "total", int(total / 60), total % 60, int(cpu / 60), cpu % 60,
                   compilations }
    ' "$journal"
    ;;
  *)
    sed -n '2,12p' "$0" >&2
    exit 2
    ;;
esac
