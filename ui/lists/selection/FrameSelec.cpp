/*
 * Adds three behaviours to the base selection list: captions taken from callbacks, columns the
 * user can drag, and titles read from a column set. InitialiserListe hooks the grid, whose events
 * come back through SurColonneDeplacee and SurColonnesRedimensionnees. These rewrite FColonnes or
 * FLargeurs, mirror the outcome into ListeColonnes when one is set, and rely on the base to lay
 * the list out again. The captions kept are refreshed after the base has handled a selection
 * change, so theirs is the last text written.
 */
#include "ui/lists/selection/FrameSelec.h"

#include <algorithm>
#include <cstdlib>

#include "ui/lists/grille/RoutinesTexte.h"
#include "ui/lists/selection/ChoixColonne.h"
#include "ui/lists/skinliste/KvSkinListe.h"

namespace {
// The last column never gets narrower than this (or than its old width when that was smaller).
constexpr int KLargeurMinDerniere = 20;
}  // namespace

TFrameSelec::TFrameSelec(TWinControl* AParent, bool AColonnesModifiables, IContainerListeSelec* AConteneur)
    : TListeSelec(AParent, AConteneur), FColonnesModifiables(AColonnesModifiables) {}

std::unique_ptr<TFrameSelec> TFrameSelec::Nouvelle(TWinControl* AParent, bool AColonnesModifiables, IContainerListeSelec* AConteneur) {
  auto frame = std::make_unique<TFrameSelec>(AParent, AColonnesModifiables, AConteneur);
  // Read before Construire and put back after it, so the frame keeps the bounds its constructor
  // gave it.
  const TRect bornes = frame->BoundsRect();
  frame->Construire();
  frame->SetBounds(bornes.Left, bornes.Top, bornes.Width(), bornes.Height());
  frame->AppliquerPresentationStandard(true);
  frame->SetAvecBoutonExportCSV(true);
  return frame;
}

void TFrameSelec::SetAvecBoutonExportCSV(bool AValeur) { ListeChoix().SetAvecBouton(blExportCSV, AValeur); }

namespace {
// A provider kept only when its caption is not the accepted extraction's identifier.
void PoserFournisseur(TInfosLibelle& ALibelle, TFrameSelec::TFournisseurLibelle& AGarde, TFrameSelec::TFournisseurLibelle AFournisseur) {
  ALibelle.SetVisible(static_cast<bool>(AFournisseur));
  // The provider is called once here just to compare its caption; when it equals the identifier
  // the provider is dropped and the label stays automatic, though visible. No caption is written
  // before SurSelectionModifiee runs.
  if (AFournisseur && AFournisseur() != TFrameSelec::GetIdentifiantExtraction()) {
    AGarde = std::move(AFournisseur);
    ALibelle.Automatique = false;
  } else {
    AGarde = nullptr;
    ALibelle.Automatique = true;
  }
}
}  // namespace

void TFrameSelec::SetExtraction(TFournisseurLibelle AFournisseur) {
  PoserFournisseur(ListeChoix().LibelleExtraction(), FExtraction, std::move(AFournisseur));
}

void TFrameSelec::SetLibelleSelection(TFournisseurLibelle AFournisseur) {
  PoserFournisseur(ListeChoix().LibelleSelection(), FSelection, std::move(AFournisseur));
}

void TFrameSelec::SurSelectionModifiee() {
  TListeSelec::SurSelectionModifiee();
  if (FExtraction) ListeChoix().LibelleExtraction().SetCaption(FExtraction());
  if (FZoneLibre) ListeChoix().LibelleZoneLibre().SetCaption(FZoneLibre());
  if (FSelection) ListeChoix().LibelleSelection().SetCaption(FSelection());
}

void TFrameSelec::InitialiserListe() {
  // The base InitialiserListe switches the CSV button off, so its state is saved around the call.
  const bool csv = ListeChoix().AvecBouton(blExportCSV);
  TListeSelec::InitialiserListe();
  SetAvecBoutonExportCSV(csv);
  if (!FColonnesModifiables) return;
  TQuilloStringList& g = ListeChoix().Liste();
  g.SurColonneDeplacable = [this](TQuilloCustomAbstractList*, int ADe, int AVers) { return ColonneDeplacable(ADe, AVers); };
  g.SurColonneRedimensionnable = [this](TQuilloCustomAbstractList*, int ACol) { return ColonneRedimensionnable(ACol); };
  // The skinned list lays itself out on a move: its own handler goes first.
  if (!FDeplacementBranche) {
    // Wrapped once only: InitialiserListe runs again for each new content, and a second wrapping
    // would apply every move twice to FColonnes and FLargeurs.
    FDeplacementBranche = true;
    auto precedent = std::move(g.OnColumnMoved);
    g.OnColumnMoved = [this, precedent](TQuilloDrawAbstractList* ASender, int ADe, int AVers) {
      if (precedent) precedent(ASender, ADe, AVers);
      SurColonneDeplacee(ADe, AVers);
    };
  }
  ListeChoix().OnColWidthsChanged = [this](TWinControl*) { SurColonnesRedimensionnees(); };
  g.SetOptions(g.Options() | goColSizing | goColMoving);
}

bool TFrameSelec::ColonneDeplacable(int ADe, int AVers) { return !EstListeCoches() || (ADe > 0 && AVers > 0); }

bool TFrameSelec::ColonneRedimensionnable(int ACol) {
  const int i = ACol - (EstListeCoches() ? 1 : 0);
  // A negative width marks a fixed column, which the user may not resize; the check column gives
  // index -1 and is refused too.
  return i >= 0 && i < static_cast<int>(FLargeurs.size()) && FLargeurs[static_cast<std::size_t>(i)] >= 0;
}

void TFrameSelec::MettreAJourRangs() {
  if (ListeColonnes == nullptr) return;
  for (int i = 0; i < ListeColonnes->Count(); ++i) {
    TColonne& colonne = ListeColonnes->Items(i);
    const int position = PositionColonne(colonne.Numero);
    // Ranks start at 1. A column of the set that is not displayed keeps the rank it had.
    if (position >= 0) colonne.Rang = position + 1;
  }
}

void TFrameSelec::SurColonneDeplacee(int ADe, int AVers) {
  if (ADe == AVers) return;
  if (EstListeCoches()) {
    --ADe;
    --AVers;
    if (ADe < 0 || AVers < 0) return;
  }
  const int n = static_cast<int>(FColonnes.size());
  if (ADe >= n || AVers >= n) return;
  // Removing first and then inserting at AVers gives the final position: {5, 7, 9} moved from 0 to
  // 2 becomes {7, 9, 5}. Columns and widths get the same move so that their indexes keep matching.
  const auto deplacer = [&](std::vector<int>& AValeurs) {
    if (ADe >= static_cast<int>(AValeurs.size()) || AVers >= static_cast<int>(AValeurs.size())) return;
    const int valeur = AValeurs[static_cast<std::size_t>(ADe)];
    AValeurs.erase(AValeurs.begin() + ADe);
    AValeurs.insert(AValeurs.begin() + AVers, valeur);
  };
  deplacer(FColonnes);
  deplacer(FLargeurs);
  MettreAJourRangs();
  AjusterAffichageSimple();
  RestaurerTri();
}

void TFrameSelec::MemoriserLargeur(std::size_t AIndex, int ALargeur) {
  // Fixed columns keep their negative width, since overwriting it would make them stretchable.
  if (AIndex >= FLargeurs.size() || FLargeurs[AIndex] < 0) return;
  FLargeurs[AIndex] = ALargeur;
  if (ListeColonnes != nullptr && AIndex < FColonnes.size())
    if (TColonne* colonne = ListeColonnes->ColonneDeNumero(FColonnes[AIndex])) colonne->Largeur = ALargeur;
}

void TFrameSelec::SurColonnesRedimensionnees() {
  TQuilloStringList& g = ListeChoix().Liste();
  // The flag stops re-entry, because setting a width or laying out below can raise this same
  // event; TFin clears it on every way out.
  if (FDansRedimensionnement || g.EtatGrille() != 3 || FLargeurs.empty()) return;
  FDansRedimensionnement = true;
  struct TFin {
    bool& Drapeau;
    ~TFin() { Drapeau = false; }
  } fin{FDansRedimensionnement};
  const int decalage = EstListeCoches() ? 1 : 0;
  const std::size_t derniere = FLargeurs.size() - 1;
  int anciennes = 0, nouvelles = 0;
  for (std::size_t i = 0; i < derniere; ++i) {
    const int largeur = g.GetColWidths(static_cast<int>(i) + decalage);
    anciennes += std::abs(FLargeurs[i]);
    nouvelles += largeur;
    MemoriserLargeur(i, largeur);
  }
  const int colDerniere = static_cast<int>(derniere) + decalage;
  if (DerniereColonneSuitFrame) {
    // Here the last width is taken as the grid has it, and the layout then sizes the frame from
    // the new sum.
    MemoriserLargeur(derniere, g.GetColWidths(colDerniere));
    AjusterAffichage(0, false);
    return;
  }
  const int ancienne = std::abs(FLargeurs[derniere]);
  // What the other columns gained is taken from the last one. With {100, 80, 60} and the first
  // dragged to 130, it gets 60 + 180 - 210 = 30; dragged to 150 it would get 10, so 20 is stored
  // instead and the list is laid out again.
  const int largeur = ancienne + anciennes - nouvelles;
  if (largeur < std::min(KLargeurMinDerniere, ancienne)) {
    MemoriserLargeur(derniere, KLargeurMinDerniere);
    AjusterAffichageSimple();
    return;
  }
  MemoriserLargeur(derniere, largeur);
  g.SetColWidths(colDerniere, largeur);
}

std::u16string TFrameSelec::TitreColonne(int AColonne, int ALargeurCellule, TCanvas& ACanvas) const {
  const TColonne* colonne = ListeColonnes == nullptr ? nullptr : ListeColonnes->ColonneDeNumero(AColonne);
  if (colonne == nullptr) return std::u16string();
  // In a cell 80 wide the long name is used up to 73 pixels; from 74 the short one replaces it.
  return ACanvas.TextWidth(colonne->NomLong) >= ALargeurCellule - 6 ? colonne->NomCourt : colonne->NomLong;
}

void TFrameSelec::DessinerCelluleTitre(int ALigneTitre, int AColonne, TCanvas& ACanvas, const TRect& R) {
  if (!TitresParColonnes || ListeColonnes == nullptr) {
    TListeSelec::DessinerCelluleTitre(ALigneTitre, AColonne, ACanvas, R);
    return;
  }
  EffacerEtDessinerTexte(ACanvas, R, 2, 2, TitreColonne(AColonne, R.Width(), ACanvas), DT_CENTER | DT_SINGLELINE);
}
