/*
 * Default check drawing and cell hints of a selection content, built on the virtual answers of its
 * derived class.
 */
#include "ui/lists/selection/ContenuSelec.h"

#include "ui/lists/selection/ListeSelec.h"

bool TContenuSelec::DessinerCoche(TListeSelec* Liste, int Ligne, const TRect& R, TypeEtatCoche, TCanvas& Canvas) {
  if (!EstLigneSpeciale(Ligne)) return true;
  Liste->DessinerCelluleOrdinaire(Canvas, -1, Ligne, R, false);
  return false;
}

// A cell's own text serves as its hint; a title row numbered other than 0 leaves the text empty.
void TContenuSelec::GetHintCellule(TListeSelec* Liste, int Colonne, int Ligne, bool& AutoriserHint, std::u16string& Texte) {
  AutoriserHint = false;
  Texte.clear();
  if (Ligne >= 0) {
    TypeFondCellule fond = TypeFondCellule::cFondInchangeCellule;
    GetTexteCellule(Liste, Colonne, Ligne, fond, Texte);
  } else if (Liste->NumeroLigneTitre(Ligne) == 0) {
    GetTitreColonne(Liste, Colonne, Texte);
  }
}
