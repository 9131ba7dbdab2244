#!/bin/bash
# Renews the reference pictures from the current rendering: runs, with SOLVARA_GOLDEN=1, every test
# binary whose sources compare pictures (they include tests/commun/ComparaisonImages.h or the
# widget harness). A test folder tests/a/b builds the binary tests_a_b.
#   scripts/golden.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
statut=0
for dossier in $(grep -rlE 'ComparaisonImages\.h|vcl/Harnais\.h' tests --include='*.cpp' --include='*.h' |
                 xargs -n1 dirname | sort -u); do
  binaire="$build/tests/tests_$(echo "${dossier#tests/}" | tr / _)"
  if [ ! -x "$binaire" ]; then
    echo "golden: $binaire is not built" >&2
    statut=1
    continue
  fi
  echo "golden: $binaire"
  SOLVARA_GOLDEN=1 timeout 1800 "$binaire" || statut=1
done
exit $statut
