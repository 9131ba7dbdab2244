/*
 * Translates between list rows and record numbers, so that checks follow their records when a
 * refill changes the row order. Remplir rebuilds Objets, and EstLigneObjet and Partager read a row
 * against it, so a record row has a meaning only for the latest fill. Valider stores its sets by
 * record number, while DefinirSelection sets a selection that the next Remplir turns back into
 * rows.
 */
#include "ui/lists/selection/ContenuSelecXi.h"

#include <algorithm>

#include "store/tables/IndexXi.h"
#include "ui/lists/selection/ListeSelec.h"

TContenuSelecXi::TContenuSelecXi(TIndexComparaison_* AComparaison, const std::vector<Cardinal>& ANumeros,
                                 const std::vector<Cardinal>& ASelection)
    : Comparaison(AComparaison), Table(AComparaison->GetTable()), Numeros(ANumeros) {
  FSelection.Objets.Assign(std::span<const Cardinal>(ASelection));
}

TContenuSelecXi::TContenuSelecXi(TIndexComparaison_* AComparaison, const std::vector<Cardinal>& ASelection)
    : TContenuSelecXi(AComparaison, {}, ASelection) {
  ToutesLesFiches = true;
}

// Record rows start after the fixed ones: with 2 fixed texts and 3 records, row 2 is Objets[0],
// row 4 is Objets[2], and rows 1, 5 and -1 give false with AObjet at 0.
bool TContenuSelecXi::EstLigneObjet(int ALigne, Cardinal& AObjet) const {
  const int i = ALigne - NbFixes();
  if (ALigne < NbFixes() || i >= static_cast<int>(Objets.size())) {
    AObjet = 0;
    return false;
  }
  AObjet = Objets[static_cast<std::size_t>(i)];
  return true;
}

TContenuSelecXi::TPartage TContenuSelecXi::Partager(const TLignesSelec& ALignes) const {
  TPartage r;
  for (int ligne : ALignes) {
    Cardinal objet = 0;
    if (EstLigneObjet(ligne, objet))
      r.Objets.Add(objet);
    else if (ligne >= 0 && ligne < NbFixes())
      r.Lignes.Add(ligne);
  }
  return r;
}

bool TContenuSelecXi::Remplir(TListeSelec*, TLignesSelec& Plus, TLignesSelec& Moins, int& NbLignes, bool Conserver) {
  TPartage plus, moins;
  // The old rows must be split before Objets is cleared below, since they refer to the previous
  // fill.
  if (Conserver) {
    plus = Partager(Plus);
    moins = Partager(Moins);
  } else if (Objets.empty()) {
    // With no record listed, as at first or after DefinirSelection, the stored selection supplies
    // the checks; otherwise a fill that does not conserve starts with both sets empty.
    plus = FSelection;
  }
  NbLignes = 0;
  TLignesSelec nouveauPlus, nouveauMoins;
  for (int i = 0; i < NbFixes(); ++i) {
    if (plus.Lignes.Contains(i)) nouveauPlus.push_back(NbLignes);
    if (moins.Lignes.Contains(i)) nouveauMoins.push_back(NbLignes);
    ++NbLignes;
  }
  if (ToutesLesFiches) Numeros = Comparaison->ListeNumeros();
  const std::vector<Cardinal> tries = Comparaison->TrierNumeros(Numeros, false);
  Objets.clear();
  Objets.reserve(tries.size());
  for (Cardinal numero : tries) {
    // A refused record takes no row and drops out of both sets. With 1 fixed row and sorted
    // records 7, 3, 9 of which 3 is refused, 7 gets row 1 and 9 gets row 2.
    if (Filtre && !Filtre(numero)) continue;
    if (plus.Objets.Contains(numero)) nouveauPlus.push_back(NbLignes);
    if (moins.Objets.Contains(numero)) nouveauMoins.push_back(NbLignes);
    Objets.push_back(numero);
    ++NbLignes;
  }
  Plus = std::move(nouveauPlus);
  Moins = std::move(nouveauMoins);
  return false;
}

bool TContenuSelecXi::Valider(TListeSelec* Liste, const TLignesSelec& Plus, const TLignesSelec& Moins) {
  FSelection = Partager(Liste->GetLignesSelectionnees());
  FPlus = Partager(Plus);
  FMoins = Partager(Moins);
  return true;
}

void TContenuSelecXi::DefinirSelection(TListeSelec* Liste, const std::vector<Cardinal>& AObjets, const std::vector<int>& ALignes) {
  // Remplir takes FSelection only when Objets is empty, so this has to precede Actualiser.
  Objets.clear();
  FSelection = TPartage();
  FSelection.Objets.Assign(std::span<const Cardinal>(AObjets));
  FSelection.Lignes.Assign(std::span<const int>(ALignes));
  Liste->Actualiser(false);
}

TypeEtatCoche TContenuSelecXi::GetEtatCocheGlobal(TListeSelec* Liste) {
  const TLignesSelec cochees = Liste->GetLignesSelectionnees();
  if (cochees.empty()) return TypeEtatCoche::cEtatDecoche;
  if (LignesFixesSelectionnables)
    return static_cast<int>(cochees.size()) == Liste->RowCount() ? TypeEtatCoche::cEtatCoche : TypeEtatCoche::cEtatMixte;
  // The count alone would not do: with 2 fixed rows and 2 records, checking both fixed rows also
  // gives 2, but the first checked row, 0, is below 2 and the state is mixed.
  return cochees.size() == Objets.size() && cochees.front() >= NbFixes() ? TypeEtatCoche::cEtatCoche : TypeEtatCoche::cEtatMixte;
}

bool TContenuSelecXi::CocherTout(TListeSelec* Liste, TypeEtatCoche EtatGlobal, TLignesSelec& Lignes) {
  Lignes.clear();
  // A mixed state checks everything, like an unchecked one; from the checked state Lignes stays
  // empty.
  if (EtatGlobal == TypeEtatCoche::cEtatDecoche || EtatGlobal == TypeEtatCoche::cEtatMixte) {
    const int debut = LignesFixesSelectionnables ? 0 : NbFixes();
    const int fin = NbFixes() + static_cast<int>(Objets.size());
    for (int i = debut; i < fin; ++i) Lignes.push_back(i);
  }
  return true;
}

bool TContenuSelecXi::SontCompatibles(TListeSelec*, int Ligne, int AutreLigne) {
  if (LignesFixesSelectionnables) return true;
  return (Ligne < NbFixes()) == (AutreLigne < NbFixes());
}

void TContenuSelecXi::GetTexteCellule(TListeSelec*, int Colonne, int Ligne, TypeFondCellule& Fond, std::u16string& Texte) {
  Cardinal objet = 0;
  if (EstLigneObjet(Ligne, objet)) {
    GetTexteObjet(objet, Colonne, Fond, Texte);
  } else if (Ligne >= 0 && Ligne < NbFixes()) {
    Texte = TextesFixes[static_cast<std::size_t>(Ligne)];
    Fond = TypeFondCellule::cFondNonEditableCellule;
  } else {
    Texte.clear();
  }
}

void TContenuSelecXi::FormaterCellule(TListeSelec* Liste, int Colonne, int Ligne, bool Selectionnee, TFont& Font, TBrush& Brush,
                                      std::u16string& Texte, TRect& R, bool& Centre) {
  Cardinal objet = 0;
  if (!EstLigneObjet(Ligne, objet)) R = Liste->RectLigne(Ligne);
  FormaterObjet(objet, Colonne, Selectionnee, Font, Brush, Texte, R, Centre);
}
