/*
 * Shares free pixels in a single pass over a list kept sorted by priority: DefinirElargissement
 * does the sorting, and Elargir relies on it when it computes each share from what the earlier
 * columns left.
 */
#include "ui/lists/grille/ElargissementColonne.h"

#include <algorithm>
#include <cstdint>

#include "ui/lists/grille/QuilloStringList.h"

void TTableElargissementsColonnes::DefinirElargissement(const std::u16string& ANomColonne, int ACoefficient, int AMaximum) {
  if (ACoefficient == 0) return;
  TypeElargissementColonne entree{ANomColonne, ACoefficient, AMaximum,
                                  AMaximum != 0 ? double(AMaximum) / ACoefficient : std::numeric_limits<double>::infinity()};
  if (AMaximum == 0) {
    FColonnes.push_back(entree);
    return;
  }
  // An entry goes before those of equal priority. Uncapped ones have infinite priority and are
  // appended above, so they stay last.
  const auto place = std::find_if(FColonnes.begin(), FColonnes.end(),
                                  [&](const TypeElargissementColonne& AAutre) { return !(AAutre.Priorite < entree.Priorite); });
  FColonnes.insert(place, entree);
}

int TTableElargissementsColonnes::Elargir(TQuilloStringList& AListe, int AEspaceDisponible) const {
  int64_t somme = 0;
  for (const TypeElargissementColonne& e : FColonnes)
    if (AListe.GetColVisibleParNom(e.Nom)) somme += e.Coeff;
  if (somme == 0) return 0;
  int64_t reste = AEspaceDisponible;
  for (const TypeElargissementColonne& e : FColonnes) {
    if (!AListe.GetColVisibleParNom(e.Nom) || somme == 0) continue;
    // With 100 pixels, A (coefficient 1, maximum 20) and B (coefficient 1, no maximum): A's share
    // is 100 * 1 / 2 = 50, cut to 20, then B gets 80 * 1 / 1 = 80.
    int64_t part = reste * e.Coeff / somme;
    if (e.Maximum != 0 && part > e.Maximum) part = e.Maximum;
    AListe.SetLargeurColParNom(e.Nom, AListe.GetLargeurColParNom(e.Nom) + int(part));
    reste -= part;
    somme -= e.Coeff;
  }
  return AEspaceDisponible - int(reste);
}
