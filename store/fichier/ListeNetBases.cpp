/*
 * Answers lookups by position over the published list of bases: the two predicates turn an absent
 * list or an out-of-range position into false, while the direct lookup lets the error through.
 */
#include "store/fichier/ListeNetBases.h"

namespace {
bool PositionValide(IListeNetBases& AListe, Integer APosition) {
  return APosition >= 0 && APosition < AListe.NombreNetBases();
}
}  // namespace

TNetBase* ObtenirNetBase(Integer APosition) { return ObtenirIListeNetBases()->NetBase(APosition); }

bool EstNetBase(Integer APosition) {
  Ref<IListeNetBases> liste;
  return EssayerObtenirIListeNetBases(liste) && liste && PositionValide(*liste, APosition);
}

bool NetBaseModifiee(Integer APosition) {
  Ref<IListeNetBases> liste;
  return EssayerObtenirIListeNetBases(liste) && liste && PositionValide(*liste, APosition) && liste->EstModifiee(APosition);
}
