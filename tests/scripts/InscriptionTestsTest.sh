#!/usr/bin/env bash
# The CTest registration of the GoogleTest binaries (cmake/ListeCasTests.cmake, cmake/InscriptionTests.cmake)
# on a binary with cases of every outcome (tests/data/inscription/EssaiInscription.cpp): a test per
# suite that fails when one of its cases fails, even beside skipped ones, and is skipped only when
# all of them are; a case named apart is a test of its own, left out of its suite's; every test has
# the limit given and the sanitizers' settings; per case, a test per case.
#   InscriptionTestsTest.sh <source root> <test binary> [cmake] [ctest]
set -uo pipefail
racine=$1
binaire=$2
cmake=${3:-cmake}
ctest=${4:-ctest}
dossier=$(mktemp -d)
trap 'rm -rf "$dossier"' EXIT
echecs=0
attendre() {  # <case> <expected line, extended regex> <text>
  if ! grep -qE -- "$2" <<<"$3"; then
    echo "FAILED: $1: expected /$2/ in:"
    echo "$3"
    echecs=$((echecs + 1))
  fi
}

"$cmake" -DBINAIRE="$binaire" -DSORTIE="$dossier/cas.cmake" -DDOSSIER="$dossier" -DDELAI=60 \
  -P "$racine/cmake/ListeCasTests.cmake" || { echo "FAILED: listing the cases"; exit 1; }

inscrire() {  # <PAR_SUITE|PAR_CAS>
  cat >"$dossier/CTestTestfile.cmake" <<FIN
set(solvara_cas_a_part APart.Long Ailleurs.Absent)
include([==[$racine/cmake/InscriptionTests.cmake]==])
solvara_inscrire_binaire(essai [==[$binaire]==] [==[$dossier/cas.cmake]==] 60 $1 ESSAI_INSCRIPTION=1 [==[$dossier]==]
                         \${solvara_cas_a_part})
FIN
}
noms() {
  "$ctest" --test-dir "$dossier" --show-only=json-v1 |
    python3 -c 'import json, sys; print("\n".join(sorted(t["name"] for t in json.load(sys.stdin)["tests"])))'
}

inscrire PAR_SUITE
attendre "a test per suite, the case apart on its own" \
  '^APart.Long essai:APart essai:Melange essai:Nombres/Parametre essai:ToutSaute essai:UnSeulSaute $' \
  "$(noms | tr '\n' ' ')"
limites=$("$ctest" --test-dir "$dossier" --show-only=json-v1 | python3 -c '
import json, sys
for t in json.load(sys.stdin)["tests"]:
    p = {x["name"]: x["value"] for x in t.get("properties", [])}
    print(t["name"], p.get("TIMEOUT"), p.get("ENVIRONMENT"))')
attendre "limit and environment of a suite" '^essai:Melange 60.0 \[.ESSAI_INSCRIPTION=1.\]$' "$limites"
attendre "limit of a case apart" '^APart.Long 60.0 ' "$limites"

# The sanitizers' settings reach every test, ahead of those given to ctest, which win (seen by a
# launcher that prints them before it runs the test).
printf '#!/bin/sh\necho "sanitizers: [$ASAN_OPTIONS]"\nexec "$@"\n' >"$dossier/lanceur.sh"
chmod +x "$dossier/lanceur.sh"
options=$(env -u ASAN_OPTIONS SOLVARA_LANCEUR_TESTS="$dossier/lanceur.sh" "$ctest" --test-dir "$dossier" -R '^essai:Melange$' -V 2>&1)
attendre "the sanitizers' settings of every test" '^[0-9]+: sanitizers: \[quarantine_size_mb=16:[^]]*\]$' "$options"
options=$(ASAN_OPTIONS=verbosity=0 SOLVARA_LANCEUR_TESTS="$dossier/lanceur.sh" "$ctest" --test-dir "$dossier" -R '^essai:Melange$' -V 2>&1)
attendre "the settings given to ctest come last" '^[0-9]+: sanitizers: \[quarantine_size_mb=16:.*:verbosity=0\]$' "$options"

sortie=$("$ctest" --test-dir "$dossier" 2>&1)
statut=$?
attendre "nothing asked to fail: the run passes" '^0$' "$statut"
attendre "a suite of skipped cases only is skipped" 'essai:ToutSaute .*Skipped' "$sortie"
attendre "a suite of one skipped case is skipped" 'essai:UnSeulSaute .*Skipped' "$sortie"
attendre "a suite with a skipped case beside passed ones passes" 'essai:Melange .*Passed' "$sortie"
attendre "a parameterised suite" 'essai:Nombres/Parametre .*Passed' "$sortie"

sortie=$(ESSAI_ECHECS=Melange.EchoueSurDemande,APart.Long "$ctest" --test-dir "$dossier" --output-on-failure 2>&1)
attendre "a failed case beside a skipped one fails its suite" 'essai:Melange .*Failed' "$sortie"
attendre "the failed case is named in the output" '^\[  FAILED  \] Melange.EchoueSurDemande' "$sortie"
attendre "the case apart fails on its own" 'APart.Long .*Failed' "$sortie"
attendre "the suite of the case apart leaves it out" 'essai:APart .*Passed' "$sortie"

inscrire PAR_CAS
attendre "a test per case" \
  '^APart.Court APart.Long Melange.EchoueSurDemande Melange.Passe Melange.Saute Nombres/Parametre.EstPair/0 Nombres/Parametre.EstPair/1 ToutSaute.Deux ToutSaute.Un UnSeulSaute.Seul $' \
  "$(noms | tr '\n' ' ')"
sortie=$(ESSAI_ECHECS=Melange.Passe "$ctest" --test-dir "$dossier" 2>&1)
attendre "a failed case" 'Melange.Passe .*Failed' "$sortie"
attendre "a skipped case" 'Melange.Saute .*Skipped' "$sortie"

[ "$echecs" = 0 ] || exit 1
echo "all cases passed"
