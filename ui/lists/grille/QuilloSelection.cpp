// TQuilloCustomAbstractList: the selection, the owner's requests, the press rules, the drag of rows
// with its ghost, the Delete key and the typed search.
#include <algorithm>
#include <chrono>

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/controles/Curseurs.h"
#include "ui/lists/grille/Fantome.h"
#include "ui/lists/grille/QuilloCustomAbstractList.h"

namespace {

// The cell the drag ghost last took its text for (one for the whole process).
TListCoord gCelluleFantome{-1, -1};

// Milliseconds, on the test clock while one runs.
int64_t MaintenantMs() {
  if (THorlogeTest* horloge = THorlogeTest::Active()) return horloge->Maintenant();
  // A steady clock, so changing the system time cannot cut or prolong a typed search. Only
  // differences between two readings mean anything.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A request without a handler counts as accepted.
bool Accepte(const TQuilloCustomAbstractList::TRequeteEvent& ARequete, TWinControl* ASender, TListCoord ACell) {
  return !ARequete || ARequete(ASender, ACell);
}

}  // namespace

// Selection.

int TQuilloCustomAbstractList::GetLigneSelectionnee(int I) const {
  if (I < 1 || I > int(FSelection.size())) return 0;
  return *std::next(FSelection.begin(), I - 1);
}

// True only when the row was not selected yet. Neither this nor DeselectionnerLigne repaints or
// notifies; that is left to the caller.
bool TQuilloCustomAbstractList::SelectionnerLigne(int ANumero) { return FSelection.insert(ANumero).second; }

bool TQuilloCustomAbstractList::DeselectionnerLigne(int ANumero) { return FSelection.erase(ANumero) != 0; }

void TQuilloCustomAbstractList::NotifierSelection() {
  if (SurSelection) SurSelection(this);
  if (SurAfficherInfos) SurAfficherInfos(this);
}

void TQuilloCustomAbstractList::ViderSelection() {
  // Must come before the clearing, while the numbers of the rows to repaint are still known. With
  // FFixedRows 2, number 1 is grid row 2.
  for (int numero : FSelection) InvaliderLigne(numero + FFixedRows - 1);
  FSelection.clear();
  NotifierSelection();
}

// Repaints the rows of both the old and the new selection but does not notify, so callers follow
// it with NotifierSelection.
void TQuilloCustomAbstractList::AffecterSelection(const std::set<int>& ASelection) {
  for (int numero : FSelection) InvaliderLigne(numero + FFixedRows - 1);
  FSelection = ASelection;
  for (int numero : FSelection) InvaliderLigne(numero + FFixedRows - 1);
}

void TQuilloCustomAbstractList::SelectionnerLignes(const std::vector<int>& AValeurs) {
  FSelection.clear();
  for (int valeur : AValeurs) FSelection.insert(valeur + FFixedRows);
  Invalidate();
}

void TQuilloCustomAbstractList::RendreSelectionVisible() {
  if (FSelection.empty()) return;
  const int derniere = CalculerInfosDessin().Vert.LastFullVisible;
  for (int numero : FSelection) {
    const int ligne = numero + FFixedRows - 1;
    // One selected row fully in view is enough to leave the scrolling alone. Otherwise the first
    // selected row is brought in, without changing the left column.
    if (ligne >= FTopLeft.Y && ligne <= derniere) return;
  }
  RendreVisible({FTopLeft.X, PremiereLigneSelectionnee() + FFixedRows - 1});
}

void TQuilloCustomAbstractList::SelectionnerLigneCourante(TListCoord ACell) {
  // On a refusal the previous selection stays as it was.
  if (ACell.Y < FFixedRows || ACell.Y >= FRowCount || !RequeteSelection(ACell)) return;
  AffecterSelection({ACell.Y - FFixedRows + 1});
  NotifierSelection();
}

void TQuilloCustomAbstractList::EtendreSelection(TListCoord ACell) {
  const int n = ACell.Y - FFixedRows + 1;
  if (FSelection.empty() || ACell.Y < FFixedRows || LigneSelectionnee(n)) return;
  const int premiere = *FSelection.begin(), derniere = *FSelection.rbegin();
  // The range runs from the pressed row to the far end of the selection. From {3, 5}, pressing 8
  // gives 3 to 8 and pressing 1 gives 1 to 5; pressing 4, between the two, gives 4 to 5 and drops
  // 3.
  const int de = n > derniere ? premiere : n, a = n > derniere ? n : derniere;
  std::set<int> selection;
  for (int numero = de; numero <= a; ++numero)
    if (RequeteSelection({ACell.X, numero + FFixedRows - 1})) selection.insert(numero);
  AffecterSelection(selection);
  NotifierSelection();
}

void TQuilloCustomAbstractList::BasculerLigne(TListCoord ACell) {
  if (ACell.Y < FFixedRows || ACell.Y >= FRowCount) return;
  FOperationEnCours = 0;
  FOptions = TListOptions((FOptions | goRangeSelect) & ~goEditing);
  const int n = ACell.Y - FFixedRows + 1;
  // Works on a copy: AffecterSelection needs the old selection intact to repaint its rows. Only
  // adding a row is subject to a request; removing one is not.
  std::set<int> selection = FSelection;
  if (selection.count(n) != 0) selection.erase(n);
  else if (RequeteSelection(ACell)) selection.insert(n);
  AffecterSelection(selection);
  NotifierSelection();
}

// Requests and operations.

bool TQuilloCustomAbstractList::RequeteSelection(TListCoord ACell) {
  // While a row is being edited the answer is no, whatever becomes of the input being left, so a
  // press or key cannot change the selection in the same step.
  if (FEditionEnCours) {
    TSingletonGestionSaisies::SortirSiEnSaisie(false);
    return false;
  }
  if ((FQuilloOptions & SansSelection) != 0 || ACell.Y < FFixedRows) return false;
  if (ACell.X < FFixedCols && (FQuilloOptions & AvecSelectionFixedCol) == 0) return false;
  return Accepte(SurRequeteSelection, this, ACell);
}

bool TQuilloCustomAbstractList::RequeteCreation(TListCoord ACell) {
  if ((FQuilloOptions & AvecCreation) == 0 || ACell.Y != FFixedRows - 1) return false;
  return Accepte(SurRequeteCreation, this, ACell);
}

bool TQuilloCustomAbstractList::RequeteModification(TListCoord ACell) {
  return (FQuilloOptions & AvecModification) != 0 && Accepte(SurRequeteModification, this, ACell);
}

bool TQuilloCustomAbstractList::RequeteSuppression(TListCoord ACell) {
  if ((FQuilloOptions & AvecSuppression) == 0 || ACell.Y < FFixedRows || ACell.X < FFixedCols) return false;
  return Accepte(SurRequeteSuppression, this, ACell);
}

bool TQuilloCustomAbstractList::RequeteDeplacement(TListCoord ACell) {
  if ((FQuilloOptions & AvecDeplacement) == 0 || ACell.Y < FFixedRows || ACell.X < FFixedCols) return false;
  return Accepte(SurRequeteDeplacement, this, ACell);
}

bool TQuilloCustomAbstractList::Creation() { return SurCreation && SurCreation(this); }

void TQuilloCustomAbstractList::Modification() {
  if (SurModification) SurModification(this);
}

void TQuilloCustomAbstractList::Suppression() {
  if (SurSuppression) SurSuppression(this);
}

void TQuilloCustomAbstractList::Deplacement(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  if (SurDeplacement) SurDeplacement(this, AButton, AShift, X, Y);
}

bool TQuilloCustomAbstractList::FocusRecu() const {
  // Within a form its active control decides; Focused() is only asked when the owner is not a
  // form.
  if (auto* forme = dynamic_cast<TCustomForm*>(GetFicheProprietaire())) return forme->ActiveControl() == this;
  return Focused();
}

// The press of the left button on a cell (after the sizing zones).
TQuilloCustomAbstractList::TAppui TQuilloCustomAbstractList::AppuiGauche(TShiftState AShift, int X, int Y) {
  if (FEditionEnCours) {
    if (CanFocus()) SetFocus();
    return TAppui::Traite;
  }
  // A press ends the typed search, so the next key starts a new word.
  FRecherche.clear();
  if (CanFocus()) SetFocus();
  // Another control kept the focus (its exit refused it): the press goes no further.
  if (!FocusRecu()) {
    Perform(WM_CANCELMODE);
    return TAppui::Abandonne;
  }
  const TListCoord cellule = MouseCoord(X, Y);
  if (cellule.X < 0 || cellule.Y < 0 || Y >= CalculerInfosDessin().Vert.GridBoundary) return TAppui::Traite;
  const bool donnee = cellule.Y >= FFixedRows;
  const bool clavier = (AShift & (ssShift | ssCtrl | ssAlt)) != 0;
  if ((FQuilloOptions & AvecModification) != 0 && Editable && (AShift & ssDouble) != 0 && !clavier && donnee) {
    // The row is selected first if it was not, so that the modification starts on a selected row.
    if (!LigneSelectionnee(cellule.Y - FFixedRows + 1)) SelectionnerLigneCourante(cellule);
    BoucleModification(cellule);
    FDoubleClicDonne = true;
    return TAppui::Traite;
  }
  const bool fixe = !donnee || (cellule.X < FFixedCols && (FQuilloOptions & AvecSelectionFixedCol) == 0);
  if (fixe) {
    if (cellule.Y == FFixedRows - 1 && (FQuilloOptions & AvecCreation) != 0 && Editable) {
      BoucleCreation(cellule);
      return TAppui::Traite;
    }
    // The row and column moves.
    return TAppui::Libre;
  }
  FOperationEnCours = 0;
  FOptions = TListOptions((FOptions | goRangeSelect) & ~goEditing);
  const bool multi = (FQuilloOptions & AvecMultiSelec) != 0;
  // Tested before the other keys, because Ctrl alone would toggle the row. This is also the way to
  // move rows when deletion is enabled, since the plain press below prefers deletion.
  if ((AShift & ssCtrl) != 0 && (AShift & ssAlt) != 0) {
    if ((FQuilloOptions & AvecDeplacement) != 0) {
      FOperationEnCours = AvecDeplacement;
      ArmerGlisser(10, X, Y, cellule);
    }
  } else if ((AShift & ssShift) != 0 && multi) {
    EtendreSelection(cellule);
  } else if (((AShift & ssCtrl) != 0 || (FQuilloOptions & AvecToggle) != 0) &&
             (multi || LigneSelectionnee(cellule.Y - FFixedRows + 1))) {
    BasculerLigne(cellule);
  } else {
    SelectionnerLigneCourante(cellule);
    if (Editable && (FQuilloOptions & AvecSuppression) != 0) FOperationEnCours = AvecSuppression;
    else if ((FQuilloOptions & AvecDeplacement) != 0) FOperationEnCours = AvecDeplacement;
    // The long delay lets an ordinary click end without a drag; Ctrl+Alt asks for the drag
    // outright and waits only 10.
    if (FOperationEnCours != 0) ArmerGlisser(400, X, Y, cellule);
  }
  return TAppui::Traite;
}

// The drag.

void TQuilloCustomAbstractList::ArmerGlisser(int AIntervalle, int X, int Y, TListCoord ACell) {
  // Only one drag may be pending. The new timer is enabled last, once its cell, point and handler
  // are in place.
  ArreterGlisser();
  FTimerGlisser = std::make_unique<TListTimer>();
  FTimerGlisser->SetEnabled(false);
  FTimerGlisser->PointEcran = ClientToScreen({X, Y});
  FTimerGlisser->Cellule = ACell;
  gCelluleFantome = ACell;
  FTimerGlisser->SetOnTimer([this] { DemarrerGlisser(); });
  FTimerGlisser->SetInterval(AIntervalle);
  FTimerGlisser->SetEnabled(true);
}

void TQuilloCustomAbstractList::ArreterGlisser() {
  if (!FTimerGlisser) return;
  FTimerGlisser->SetEnabled(false);
  // A timer may be stopped from its own tick: it is freed by the loop once the tick is over.
  std::shared_ptr<TListTimer> timer(FTimerGlisser.release());
  TApplication::PosterAppel([timer] {});
}

void TQuilloCustomAbstractList::CouleursFantome(TColor& AFond, TColor& ATexte) const {
  ATexte = clWhite;
  if (FOperationEnCours != AvecSuppression) {
    AFond = 0x008000;
    return;
  }
  // For a deletion the colour depends on whether the cursor is still inside the client area, so it
  // has to be worked out again at each move.
  const TPoint curseur = ScreenToClient(PositionCurseur());
  AFond = ClientRect().Contient(curseur) ? 0x800000 : 0x0000FF;
}

void TQuilloCustomAbstractList::PlacerFantomeGlisser(TPoint AEcran, TPoint AClient) {
  if (!FFantome) return;
  // In this mode the ghost is only positioned; its colours stay as DemarrerGlisser set them.
  if (ShowQuilloLigne && SurAccederInfoFantome) {
    PositionnerFantomeSelonZone(*FFantome, AEcran, AClient, Height(), Width());
    return;
  }
  TColor fond = 0, texte = 0;
  CouleursFantome(fond, texte);
  if (SurAccederCouleursFantome) SurAccederCouleursFantome(this, fond, texte);
  FFantome->SetColor(fond);
  FFantome->Font.Color = texte;
  PositionnerFantome(*FFantome, AEcran, false);
}

void TQuilloCustomAbstractList::DemarrerGlisser() {
  if (!FTimerGlisser) return;
  FTimerGlisser->SetEnabled(false);
  // Copied out first, because ArreterGlisser gives the timer away.
  const TPoint ecran = FTimerGlisser->PointEcran;
  const TListCoord cellule = FTimerGlisser->Cellule;
  ArreterGlisser();
  // The owner is asked only once the delay has run out, so a simple click never raises the
  // question. A refusal leaves no ghost.
  const bool accepte = (FOperationEnCours == AvecSuppression && RequeteSuppression(cellule)) ||
                       (FOperationEnCours == AvecDeplacement && RequeteDeplacement(cellule));
  if (!accepte) return;
  FermerFantome();
  SuspendreHints();
  FFantomeGlisser = true;
  FFantome = CreerForme<TFantome>();
  FFantome->SetCaption(u"Sélection");
  FFantome->SetColor(FOperationEnCours == AvecSuppression ? 0x0000FF : 0x008000);
  FFantome->Font.Color = clWhite;
  FFantome->SetBounds(FFantome->Left(), FFantome->Top(), DefaultColWidth() + (Skinnee() ? 16 : 0), DefaultRowHeight());
  if (SurAccederInfoFantome) {
    std::u16string texte = SurAccederInfoFantome(this, cellule.X, cellule.Y);
    // Blanks stand in for an empty text because SuivreFantomeGlisser stops following the mouse
    // when the caption is empty.
    FFantome->SetCaption(texte.empty() ? std::u16string(12, u' ') : texte);
  }
  PlacerFantomeGlisser(ecran, ScreenToClient(ecran));
  FFantome->Show();
}

// Needs an open ghost. The owner is asked for a text only when the mouse enters another cell,
// while the window is placed again at every move.
void TQuilloCustomAbstractList::SuivreFantomeGlisser(int X, int Y) {
  if (ShowQuilloLigne && SurAccederInfoFantome) {
    const TListCoord cellule = MouseCoord(X, Y);
    if (!(cellule == gCelluleFantome)) {
      gCelluleFantome = cellule;
      FFantome->Hide();
      const std::u16string texte = SurAccederInfoFantome(this, cellule.X, cellule.Y);
      FFantome->SetCaption(texte.empty() ? std::u16string(12, u' ') : texte);
      FFantome->Show();
    }
  } else if (FFantome->Caption().empty()) {
    return;
  }
  PlacerFantomeGlisser(ClientToScreen({X, Y}), {X, Y});
}

void TQuilloCustomAbstractList::FermerFantomeGlisser() {
  FFantomeGlisser = false;
  FermerFantome();
}

void TQuilloCustomAbstractList::FermerFantome() {
  LibererFantome(FFantome);
  RestaurerHints();
}

void TQuilloCustomAbstractList::SuspendreHints() {
  // A second suspension would save the ShowHint already set to false, and the real setting would
  // be lost.
  if (FHintsSuspendus) return;
  FShowHintSauve = ShowHint;
  ShowHint = false;
  FHintsSuspendus = true;
}

void TQuilloCustomAbstractList::RestaurerHints() {
  if (!FHintsSuspendus) return;
  ShowHint = FShowHintSauve;
  FHintsSuspendus = false;
}

// Keys.

void TQuilloCustomAbstractList::KeyPress(char16_t& AKey) {
  TWinControl::KeyPress(AKey);
  // The inherited handler may have consumed the key by setting it to 0.
  if (AKey == 0) return;
  if (AKey == VK_RETURN && AvecEdition()) {
    AKey = 0;
    return;
  }
  if (SurParseur) RechercheFrappe(AKey);
}

// Adds the key to the typed text, lets SurParseur turn that text into a row number, then selects
// the row and scrolls to it.
void TQuilloCustomAbstractList::RechercheFrappe(char16_t AKey) {
  const bool lettre = (AKey >= u'0' && AKey <= u'9') || (AKey >= u'A' && AKey <= u'Z') || (AKey >= u'a' && AKey <= u'z') || AKey >= 0x80 ||
                      (AKey > 0x20 && AKey < 0x7F);
  if (!lettre && AKey != VK_BACK && AKey != VK_SPACE) return;
  TListCoord courant = FCurrent, topLeft = FTopLeft;
  // The search starts from the first selected row rather than the current cell, which may be
  // elsewhere.
  if (!FSelection.empty()) courant.Y = PremiereLigneSelectionnee() + FFixedRows - 1;
  const int64_t maintenant = MaintenantMs();
  // A pause of more than 1000 ms starts a new word; at exactly 1000 the text still grows.
  if (maintenant - FDerniereFrappe > 1000) FRecherche.clear();
  if (AKey == VK_BACK) {
    if (!FRecherche.empty()) FRecherche.pop_back();
  } else {
    FRecherche += AKey;
  }
  FDerniereFrappe = maintenant;
  const int r = SurParseur(this, FRecherche);
  int choisie = -1;
  if (r >= 0) {
    // The parser counts data rows from 1 and a negative result means no match. With FFixedRows 2,
    // result 1 is grid row 2; 0 is raised to that row too, and a result past the end becomes the
    // last row.
    const int ligne = std::clamp(r + FFixedRows - 1, FFixedRows, std::max(FFixedRows, FRowCount - 1));
    // A row that is already the first selected one is not selected again, which spares the owner a
    // notification.
    if (ligne != courant.Y || FSelection.empty()) choisie = ligne;
  }
  if (FRowCount <= FFixedRows) return;
  if (choisie >= 0) {
    SelectionnerLigneCourante({courant.X, choisie});
    const int page = std::max(1, CalculerInfosDessin().Vert.LastFullVisible - FTopLeft.Y + 1);
    // The view moves only when the row lies outside the current page. With row 10 on top and a
    // page of 8, rows 10 to 17 leave it still and row 18 becomes the top row.
    if (choisie < topLeft.Y || choisie > topLeft.Y + page - 1) topLeft.Y = choisie;
    courant.Y = choisie;
  }
  const TListCoord max = CalculerTopLeftMax({FColCount - FRightFixedCols - 1, FRowCount - 1});
  // The inner max keeps each upper bound from falling below the lower one, which std::clamp does
  // not allow.
  DeplacerTopLeft(std::clamp(topLeft.X, FFixedCols, std::max(FFixedCols, max.X)), std::clamp(topLeft.Y, FFixedRows, std::max(FFixedRows, max.Y)));
  if (courant.X != FCurrent.X || (courant.Y != FCurrent.Y && !AvecEdition())) ActiverCellule(courant.X, courant.Y, true);
  if (CanFocus()) SetFocus();
}
