/*
 * Creates numbered columns, which the list owns, and finds them again by number.
 */
#include "ui/lists/selection/ChoixColonne.h"

TColonne& TListeColonnes::Ajouter(int ANumero, const std::u16string& ANomLong, const std::u16string& ANomCourt, int ALargeur) {
  auto colonne = std::make_unique<TColonne>();
  colonne->NomIdent = ANomLong;
  colonne->Numero = ANumero;
  colonne->NomLong = ANomLong;
  colonne->NomCourt = ANomCourt;
  // Taken before the column is added, hence the + 1.
  colonne->Rang = Count() + 1;
  colonne->Largeur = colonne->LargeurParDefaut = ALargeur;
  FColonnes.push_back(std::move(colonne));
  // The column lives on the heap, so the reference stays valid when the list grows.
  return *FColonnes.back();
}

TColonne* TListeColonnes::ColonneDeNumero(int ANumero) const {
  for (const auto& colonne : FColonnes)
    if (colonne->Numero == ANumero) return colonne.get();
  return nullptr;
}
