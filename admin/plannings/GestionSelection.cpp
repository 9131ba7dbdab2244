/*
 * Translates a selection kept as article numbers in FEnsemble into list ranks through the display
 * index, into external numbers through FNumeroExterne, and back. Ranks are looked up again at each
 * call, so the same articles get new positions once the index changes. The getters in display
 * order all start from GetPositionsSelectionnees and so leave out articles without a rank, while
 * GetNombre and GetNumerosExternes read the set itself.
 */
#include "admin/plannings/GestionSelection.h"

#include <algorithm>

#include "store/tables/HookXi.h"
#include "store/tables/IndexXi.h"

TGestionSelection::TGestionSelection(TEnsembleNumerosArticles* AEnsemble, TIndexXi* AIndexAffichage)
    : TObjetInterfacable(true), FEnsemble(AEnsemble), FIndexAffichage(AIndexAffichage) {}

std::vector<Integer> TGestionSelection::GetPositionsSelectionnees() {
  std::vector<Integer> positions;
  for (Cardinal n : FEnsemble->Items())
    if (const Integer rang = FIndexAffichage->RangDuNumero(n); rang > 0) positions.push_back(rang);
  // GetPremierePosition takes the front as the smallest rank and GetArticles follows this order,
  // so neither depends on the order of the set.
  std::sort(positions.begin(), positions.end());
  return positions;
}

void TGestionSelection::SetPositionsSelectionnees(const std::vector<Integer>& APositions) {
  FEnsemble->Clear();
  for (Integer position : APositions)
    if (const Cardinal n = FIndexAffichage->NumeroParRang(position); n != 0) FEnsemble->Add(n);
}

Integer TGestionSelection::GetPremierePosition() {
  const std::vector<Integer> positions = GetPositionsSelectionnees();
  return positions.empty() ? 0 : positions.front();
}

Integer TGestionSelection::GetNombre() { return FEnsemble->Count(); }

void TGestionSelection::Purger() {
  // A copy, because Remove changes the set during the loop.
  const std::vector<Cardinal> articles = FEnsemble->Items();
  for (auto it = articles.rbegin(); it != articles.rend(); ++it)
    if (FIndexAffichage->RangDuNumero(*it) == 0) FEnsemble->Remove(*it);
}

std::vector<Cardinal> TGestionSelection::GetArticles() {
  std::vector<Cardinal> articles;
  for (Integer position : GetPositionsSelectionnees()) articles.push_back(FIndexAffichage->NumeroParRang(position));
  return articles;
}

TGestionSelectionAvecNumeroArticleExterne::TGestionSelectionAvecNumeroArticleExterne(
    TEnsembleNumerosArticles* AEnsemble, TIndexXi* AIndexAffichage, std::function<Cardinal(Cardinal)> ANumeroExterne)
    : TGestionSelection(AEnsemble, AIndexAffichage), FNumeroExterne(std::move(ANumeroExterne)) {}

std::vector<Cardinal> TGestionSelectionAvecNumeroArticleExterne::GetListeNumerosExternes() {
  std::vector<Cardinal> numeros;
  for (Cardinal n : GetArticles()) numeros.push_back(FNumeroExterne(n));
  return numeros;
}

Cardinal TGestionSelectionAvecNumeroArticleExterne::GetPremierNumeroExterne() {
  // External numbers 0, 7, 3 in display order give 7, or 0 once FAvecZero is set.
  for (Cardinal numero : GetListeNumerosExternes())
    if (numero != 0 || FAvecZero) return numero;
  return 0;
}

std::vector<Cardinal> TGestionSelectionAvecNumeroArticleExterne::GetNumerosExternes() {
  // Hidden articles count too: a collapsed parent keeps its children selected.
  std::vector<Cardinal> numeros;
  for (Cardinal n : FEnsemble->Items())
    if (const Cardinal numero = FNumeroExterne(n); numero != 0 || FAvecZero) numeros.push_back(numero);
  std::sort(numeros.begin(), numeros.end());
  // Removes only equal neighbours, hence the sort before it: 5, 2, 5 becomes 2, 5.
  numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
  return numeros;
}

Integer TGestionSelectionAvecNumeroArticleExterne::GetNombreNumerosExternes() { return Integer(GetNumerosExternes().size()); }

void TGestionSelectionAvecNumeroArticleExterne::SetNumerosExternes(const std::vector<Cardinal>& ANumeros) {
  FEnsemble->Clear();
  // Articles sharing a given number are all selected, and a 0 in ANumeros selects those numbered 0
  // whatever FAvecZero says.
  for (Cardinal n : FIndexAffichage->ListeNumeros())
    if (std::find(ANumeros.begin(), ANumeros.end(), FNumeroExterne(n)) != ANumeros.end()) FEnsemble->Add(n);
}
