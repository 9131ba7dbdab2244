/*
 * Turns stored rights into the editor's Booleans and back, both ways through the one table. A
 * group's read takes its byte array to a set, cuts it with the mask of its level, completes it
 * when the marker is missing, then spreads it over the Booleans. A compile-time check breaks the
 * build if the table loses its one bit per index.
 */
#include "admin/droits/DroitsFonctionnels.h"

#include <algorithm>

namespace {

// The table is the one mapping: positions are indexes, and each bit belongs to one index.
constexpr bool TableCoherente() {
  TypeEnsembleDroits vus;
  for (std::size_t i = 0; i < DefinitionsDroitsFonctionnels.size(); ++i) {
    const TypeDefinitionDroitFonctionnel& d = DefinitionsDroitsFonctionnels[i];
    // The range test must come before Contient, which would index past the 32 bytes for a bit of
    // 256.
    if (d.Index != Integer(i) || d.Bit <= 0 || d.Bit >= 256 || vus.Contient(d.Bit)) return false;
    vus.Inclure(d.Bit);
  }
  return vus == TypeEnsembleDroits::Intervalles({{1, 28}, {30, 74}, {100, 103}, {151, 154}});
}
static_assert(TableCoherente(), "each functional right has its own bit, 1-28, 30-74, 100-103 and 151-154 in all");

}  // namespace

TByteDynArray EnsembleDroitsVersTableau(const TypeEnsembleDroits& AEnsemble) {
  return TByteDynArray(AEnsemble.Octets.begin(), AEnsemble.Octets.end());
}

TypeEnsembleDroits TableauVersEnsembleDroits(const TByteDynArray& ATableau) {
  TypeEnsembleDroits e;
  std::copy_n(ATableau.begin(), std::min<std::size_t>(ATableau.size(), e.Octets.size()), e.Octets.begin());
  return e;
}

TypeEnsembleDroits DroitsFonctionnelsVersEnsemble(const TypeDroitsFonctionnels& ADroits) {
  TypeEnsembleDroits e;
  for (const TypeDefinitionDroitFonctionnel& d : DefinitionsDroitsFonctionnels)
    if (ADroits[d.Index]) e.Inclure(d.Bit);
  return e;
}

void EnsembleVersDroitsFonctionnels(const TypeEnsembleDroits& AEnsemble, TypeDroitsFonctionnels& ADroits) {
  TypeEnsembleDroits e = AEnsemble;
  // Index 56 therefore always comes out true, so a set rebuilt from these Booleans carries the
  // marker and skips this block when read again.
  if (!e.Contient(BitMarqueurDroits)) {
    for (int n = 6; n <= 23; ++n) e.Inclure(n);
    e.Inclure({26, 30, 31, 32, BitMarqueurDroits, 103});
  }
  // Applies to marked sets too: {1, 54} also yields 27 and 33.
  if (e.Contient(1)) e.Inclure({27, 33});
  if (e.Contient(2)) e.Inclure({24, 25});
  ADroits.fill(false);
  for (const TypeDefinitionDroitFonctionnel& d : DefinitionsDroitsFonctionnels) ADroits[d.Index] = e.Contient(d.Bit);
}

void LireDroitsFonctionnelsNiveau(TypeGenreAutorisation AAutorisation, const TypeEnsembleDroits& AEnsemble,
                                  TypeDroitsFonctionnels& ADroits) {
  // Both masks keep bit 54, so masking never makes a marked set look unmarked.
  EnsembleVersDroitsFonctionnels(AEnsemble * MasqueLectureDroits(AAutorisation), ADroits);
}

void LireDroitsFonctionnelsGroupe(const TypeGroupeUtilisateurs& AGroupe, TypeDroitsFonctionnels& ADroits) {
  LireDroitsFonctionnelsNiveau(AGroupe.Autorisations, TableauVersEnsembleDroits(AGroupe.Droits[GCM_QUILLO]), ADroits);
}
