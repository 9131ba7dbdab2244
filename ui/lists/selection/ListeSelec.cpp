// The frame's construction, options, refresh and validation, layout, columns and sort keys.
#include "ui/lists/selection/ListeSelec.h"

#include <algorithm>
#include <cmath>

#include "platform/vcl/ressources/Ressources.h"
#include "ui/controls/boutons/KvLabels.h"
#include "ui/controls/fenetres/KvFlatBoutonImage.h"
#include "ui/controls/fenetres/KvHint.h"
#include "ui/controls/menus/KvSkinMenu.h"
#include "ui/controls/skins/KvbsSkinData.h"
#include "ui/lists/selection/QuilloPanel.h"
#include "ui/lists/skinliste/CurseurTri.h"
#include "ui/lists/skinliste/KvSkinListe.h"

namespace {

// Shared by the grid's fixed cells and the free zone's background, so that the two match.
constexpr TColor KCouleurFixe = 0xE5FFFE;
// The system's vertical scroll bar.
constexpr int KLargeurBarreSysteme = 17;
// The order matters: FImagesCoche keeps these indexes, and LargeurCoche measures image 0 to size
// the check column.
const char16_t* const KImagesCoche[5] = {u"COCHEVERTE", u"COCHEVERTEAVECCADRE", u"CocheGrise", u"CocheGriseAvecCadre",
                                         u"CocheVideAvecCadre"};

}  // namespace

// Builds the child controls, leaving the accumulation bar hidden, and starts with a single column
// filling the grid. The width on the last lines needs the list to exist already, and
// BrancherGrille comes last for the same reason.
TListeSelec::TListeSelec(TWinControl* AParent, IContainerListeSelec* AConteneur) : TKvSkinFrame(AParent), FConteneur(AConteneur) {
  FPanelTri = std::make_unique<TQuilloPanel>(this);
  FPanelTri->SetAlign(TAlign::alTop);
  FPanelTri->SetBounds(0, 0, 226, 17);
  FPanelTri->SetParentColor(true);
  FImgBtnPopupTri = std::make_unique<TKvFlatBoutonImage>(FPanelTri.get());
  FImgBtnPopupTri->SetBounds(0, 0, 25, 17);
  FImgBtnPopupTri->SetTransparentColor(clFuchsia);
  FImgBtnPopupTri->OnClick = [this](TWinControl*) {
    // The menu has AutoPopup off, so this button is what opens it, at the top left corner of the
    // grid.
    const TPoint p = FListeChoix->Liste().ClientToScreen({0, 0});
    FPopupTri->Popup(p.X, p.Y);
  };
  FLabelPar = std::make_unique<TKvLabel>(FPanelTri.get());
  FLabelPar->SetFont(TFont{u"Tahoma", -11});
  FLabelTri = std::make_unique<TKvLabel>(FPanelTri.get());
  FLabelTri->SetFont(TFont{u"Tahoma", -11});
  FLabelTri->SetTransparent(true);
  FPopupTri = std::make_unique<TKvSkinPopupMenu>(this);
  FPopupTri->AutoPopup = false;
  FPopupTri->SetMenuItemHeight(21);
  FPopupTri->FontName = u"Arial";
  FPopupTri->FontSize = 9;
  FPopupTri->RayonCourbure = 8;
  FPopupTri->Degrade = false;

  FListeChoix = std::make_unique<TKvSkinListe>(this);
  FListeChoix->SetAlign(TAlign::alClient);
  FListeChoix->SetFont(TFont{u"Arial", -11});
  TQuilloStringList& g = FListeChoix->Liste();
  g.SetFont(TFont{u"Arial", -11});
  g.SetCreateColor(clWhite);
  g.HintCursor = 2;
  g.SetDefaultMinColWidth(0);
  g.SetDefaultColWidth(150);
  g.SetDefaultRowHeight(18);
  g.SetQuilloOptions(0);
  g.SetFixedColor(KCouleurFixe);
  g.SetFixedCols(0);
  g.SetFixedRows(0);
  g.SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goThumbTracking);
  g.ShowQuilloHint = true;
  g.SetBorderStyle(TListBorderStyle::bsNone);
  g.SetColor(clWindow);
  FListeChoix->SetScrollBars(TScrollStyle::ssVertical);
  FListeChoix->LibelleExtraction().SetVisible(false);
  FListeChoix->LibelleSelection().SetVisible(false);
  FListeChoix->LibelleZoneLibre().Zone().SetColor(KCouleurFixe);

  for (int i = 0; i < 5; ++i)
    FImagesCoche[i] = std::make_unique<TBitmap>(TRessources::Instance().LireImage("RCDATA", KImagesCoche[i]));

  // Created stopped. Its tick runs the same FinDefilement as the list's end-of-scroll event, set
  // in InitialiserListe.
  FTimerDefilement = std::make_unique<TTimer>();
  FTimerDefilement->SetEnabled(false);
  FTimerDefilement->SetOnTimer([this] { FinDefilement(); });

  FLabelPar->SetCaption(u"Cumul par : ");
  FLabelPar->SetBounds(FImgBtnPopupTri->Left() + FImgBtnPopupTri->Width() + 3, 1, FLabelPar->Width(), FLabelPar->Height());
  FLabelTri->SetBounds(FLabelPar->Left() + FLabelPar->Width() + 3, 1, FLabelTri->Width(), FLabelTri->Height());
  FPanelTri->SetVisible(false);
  SetBounds(Left(), Top(), 226, 304);
  FLargeurs = {FListeChoix->Liste().ClientRect().Width() - GetLargeurHorsColonnes()};
  BrancherGrille();
}

TListeSelec::~TListeSelec() {
  // Makes Resize return before it touches the columns while the controls are being destroyed. The
  // timer goes next, so that no tick reaches a half-destroyed frame.
  FRedimensionnement = true;
  FTimerDefilement.reset();
  FParesseux.clear();
  FBulle.reset();
}

std::unique_ptr<TListeSelec> TListeSelec::Nouvelle(TWinControl* AParent, IContainerListeSelec* AConteneur) {
  auto liste = std::make_unique<TListeSelec>(AParent, AConteneur);
  const TRect bornes = liste->BoundsRect();
  liste->Construire();
  liste->SetBounds(bornes.Left, bornes.Top, bornes.Width(), bornes.Height());
  return liste;
}

void TListeSelec::SurInitialiseSkinData(TKvbsSkinData* ASkinData) {
  TKvSkinFrame::SurInitialiseSkinData(ASkinData);
  if (ASkinData == nullptr) return;
  FImgBtnPopupTri->SetImageBitmap(ASkinData->ChercherImage(u"ChoixFamille"));
  FPanelTri->SetBevelOuterLightColor(ASkinData->SkinJeuxCouleurs().CouleurMoyen1);
  FPanelTri->SetBevelOuterShadowColor(ASkinData->SkinJeuxCouleurs().CouleurMoyen1);
}

// Options and content.

void TListeSelec::SetOptions(uint32_t AOptions) {
  // A check list always ends up without grid selection and without multiple selection, whatever
  // the caller asked: its ticks live in FPlus and FMoins. Deleting from the list likewise rules
  // out moving rows. The grid itself is not touched here; InitialiserListe applies the options.
  if ((AOptions & OptSelecCoches) != 0) AOptions = (AOptions & ~(OptSelecMultiple | OptSelecSansSelection)) | OptSelecSansSelection;
  if ((AOptions & OptSelecSuppressionListe) != 0) AOptions &= ~OptSelecDeplacement;
  FOptions = AOptions;
}

// Installs the content, fills it and shows it. Remplir answers true to stop: the method then
// returns False with the new content in place, an empty selection and the previous row count. With
// a null content the list is emptied and the result is True.
bool TListeSelec::SetContenu(Ref<TContenuSelec> AContenu, uint32_t AOptions) {
  SetOptions(AOptions);
  FContenu = std::move(AContenu);
  FPlus = TypeEnsembleInteger();
  FMoins = TypeEnsembleInteger();
  if (!FContenu) {
    // No content: the list empties and shows its fixed rows only.
    FRowCount = 0;
    FEtatGlobal = TypeEtatCoche::cEtatPseudoCoche;
    InitialiserListe();
    return true;
  }
  FContenu->Initialiser(this);
  // Given before Remplir, so that the content knows the sort keys when it builds its rows.
  if (FColonneTri1 != -1) FContenu->SetColonnesTri(nullptr, FColonneTri1, FColonneTri2);
  TLignesSelec plus, moins;
  int nb = FRowCount;
  if (FContenu->Remplir(this, plus, moins, nb, false)) return false;
  FRowCount = nb;
  FPlus.Assign(std::span<const int>(plus));
  FMoins.Assign(std::span<const int>(moins));
  FEtatGlobal = FContenu->GetEtatCocheGlobal(this);
  InitialiserListe();
  RestaurerTri();
  return true;
}

// Takes a content without calling its Initialiser or Remplir: the caller supplies the row count
// and the selection. Outside a check list, multiple selection is forced so that the given rows can
// all be shown selected.
void TListeSelec::SetContenuSimple(Ref<TContenuSelec> AContenu, int ANbLignes, const std::vector<int>& ASelection, uint32_t AOptions,
                                   int ALargeur) {
  if ((AOptions & OptSelecCoches) == 0) AOptions = (AOptions | OptSelecMultiple) & ~OptSelecSansSelection;
  SetOptions(AOptions);
  FContenu = std::move(AContenu);
  FRowCount = ANbLignes;
  FPlus.Assign(std::span<const int>(ASelection));
  FMoins = TypeEnsembleInteger();
  FColonnes = {0};
  // FColonnes must be set first, because GetLargeurHorsColonnes counts it. With a grid line of 1
  // and no check column, a total of 200 leaves 200 - (1 + 17 + 1) = 181 for the column.
  FLargeurs = {ALargeur - GetLargeurHorsColonnes()};
  InitialiserListe();
}

// The content passes to the caller and FContenu becomes null, while the row count and selection
// stay. Actualiser, ActualiserSelection and Valider then return at once.
Ref<TContenuSelec> TListeSelec::DetacherContenu() { return std::exchange(FContenu, nullptr); }

// Refresh and validation.

bool TListeSelec::Actualiser(bool AConserver) {
  MasquerControlesParesseux();
  if (!FContenu) return false;
  const int rangee = LigneDesTouches();
  TLignesSelec plus = FPlus.Items(), moins = FMoins.Items();
  int nb = FRowCount;
  if (FContenu->Remplir(this, plus, moins, nb, AConserver)) return false;
  FRowCount = nb;
  FPlus.Assign(std::span<const int>(plus));
  FMoins.Assign(std::span<const int>(moins));
  ActualiserSelection(true);
  AjusterAffichageSimple();
  if (AConserver) RetablirLigneDesTouches(rangee);
  return true;
}

int TListeSelec::LigneDesTouches() const { return FListeChoix->Liste().LigneDesTouches(); }

// Lets the content correct the selection, pushes it to the grid and tells the container. The
// notification goes out even when nothing changed; only the result says whether the content
// altered the selection.
bool TListeSelec::ActualiserSelection(bool AAjout) {
  if (!FContenu) return false;
  TLignesSelec plus = FPlus.Items(), moins = FMoins.Items();
  const bool change = FContenu->AjusterSelection(this, AAjout, plus, moins);
  if (change) {
    FPlus.Assign(std::span<const int>(plus));
    FMoins.Assign(std::span<const int>(moins));
  }
  if (!EstListeCoches()) {
    TQuilloStringList& g = FListeChoix->Liste();
    std::vector<int> valeurs;
    for (int ligne : GetLignesSelectionnees()) valeurs.push_back(ligne + 1 - g.FixedRows());
    g.SelectionnerLignes(valeurs);
  }
  FEtatGlobal = FContenu->GetEtatCocheGlobal(this);
  if (!AOption(OptSelecSansNotification) && FConteneur != nullptr) FConteneur->SelectionModifiee(this);
  SurSelectionModifiee();
  return change;
}

// Read-only wins over free validation. Without either option the content decides, and without
// content the answer is False.
bool TListeSelec::SelectionValidable() {
  if (AOption(OptSelecLectureSeule)) return false;
  if (AOption(OptSelecValidationLibre)) return true;
  return FContenu && FContenu->SelectionValide(this, FPlus.Items(), FMoins.Items());
}

void TListeSelec::Valider() {
  // Without content there is nothing to validate.
  if (!FContenu) return;
  // Refused until the content accepts: a content that raises leaves the rows as they were.
  int resultat = 1;
  // Called on the normal path and on an exception, so the container hears of every attempt unless
  // notifications are off. It gets 0 when the content accepted, 2 when it refused and the rows
  // were filled again, and 1 when it refused and the refill did not go through or when validation
  // raised.
  auto notifier = [&] {
    if (!AOption(OptSelecSansNotification) && FConteneur != nullptr) FConteneur->ValidationEffectuee(this, resultat);
  };
  try {
    if (FContenu->Valider(this, FPlus.Items(), FMoins.Items())) {
      resultat = 0;
    } else {
      TLignesSelec plus = FPlus.Items(), moins = FMoins.Items();
      int nb = FRowCount;
      if (!FContenu->Remplir(this, plus, moins, nb, false)) {
        FRowCount = nb;
        FPlus.Assign(std::span<const int>(plus));
        FMoins.Assign(std::span<const int>(moins));
        resultat = 2;
        AjusterAffichageSimple();
      }
    }
  } catch (...) {
    notifier();
    throw;
  }
  notifier();
}

void TListeSelec::GetSelectionPlusMoins(TLignesSelec& APlus, TLignesSelec& AMoins) const {
  APlus = FPlus.Items();
  AMoins = FMoins.Items();
}

// Only stores the sets. The grid shows them at the next AjusterAffichage, which selects the rows
// of FPlus again.
void TListeSelec::SetSelectionPlusMoins(const TLignesSelec& APlus, const TLignesSelec& AMoins) {
  FPlus.Assign(std::span<const int>(APlus));
  FMoins.Assign(std::span<const int>(AMoins));
}

// Layout and columns.

int TListeSelec::EpaisseurLigne() const { return FListeChoix->Liste().ListLineWidth(); }

int TListeSelec::LargeurCoche() const { return FImagesCoche[0]->Width(); }

// Everything in the frame's width that is not a column: one grid line per column, the scroll bar
// and 1 more. With 3 columns, a line of 1 and a check image 13 wide, that is 3 + 17 + 1 = 21, plus
// 13 + 1 + 2 = 16, so 37. The 2 is the margin ConstruireColonnes gives the check column, and the
// two must stay equal.
int TListeSelec::GetLargeurHorsColonnes() {
  int l = static_cast<int>(FColonnes.size()) * EpaisseurLigne() + KLargeurBarreSysteme + 1;
  if (EstListeCoches()) l += LargeurCoche() + EpaisseurLigne() + 2;
  return l;
}

int TListeSelec::GetLargeurTotale() {
  int l = GetLargeurHorsColonnes();
  // Widths are signed: a negative one marks a column that AjusterLargeursColonnes does not
  // stretch, so the size is the absolute value.
  for (int w : FLargeurs) l += std::abs(w);
  return l;
}

void TListeSelec::GetNomColonne(int AColonne, std::u16string& ANom) {
  ANom.clear();
  if (FContenu) FContenu->GetNomColonne(AColonne, ANom);
  // A name is needed even when the content gives none, because ChangerTri finds columns again by
  // name; column 3 becomes TListeSelec_3.
  if (ANom.empty()) ANom = u"TListeSelec_" + IntToStr(AColonne);
}

int TListeSelec::PositionColonne(int AColonne) const {
  const auto it = std::find(FColonnes.begin(), FColonnes.end(), AColonne);
  return it == FColonnes.end() ? -1 : static_cast<int>(it - FColonnes.begin());
}

// Turns a column identifier into a grid index, where -1 as input stands for the check column. The
// result is -1 when the column is not displayed or there is no check column.
int TListeSelec::ColonneGrille(int AColonne) const {
  if (AColonne == -1) return EstListeCoches() ? 0 : -1;
  const int p = PositionColonne(AColonne);
  return p < 0 ? -1 : p + (EstListeCoches() ? 1 : 0);
}

// The reverse of ColonneGrille. Outside the columns it answers -2, since -1 already means the
// check column: with ticks and FColonnes {5, 7}, grid columns 0 to 3 give -1, 5, 7 and -2.
int TListeSelec::IdentifiantColonneGrille(int ACol) const {
  const int i = ACol - (EstListeCoches() ? 1 : 0);
  if (i == -1 && EstListeCoches()) return -1;
  return i >= 0 && i < static_cast<int>(FColonnes.size()) ? FColonnes[static_cast<std::size_t>(i)] : -2;
}

TRect TListeSelec::RectLigne(int ALigne) {
  TQuilloStringList& g = FListeChoix->Liste();
  const int row = ALigne + g.FixedRows();
  // The check column is left out of the rectangle, except on a special row, which spans the full
  // width. The min below keeps the index valid when the grid has a single column.
  const int premier = EstListeCoches() && !(FContenu && FContenu->EstLigneSpeciale(ALigne)) ? 1 : 0;
  return g.BoxRect(std::min(premier, g.ColCount() - 1), row, g.ColCount() - 1, row);
}

TRect TListeSelec::RectCellule(int ALigne, int AColonne) {
  TQuilloStringList& g = FListeChoix->Liste();
  return g.CellRect(ColonneGrille(AColonne), ALigne + g.FixedRows());
}

void TListeSelec::RendreLigneVisible(int ALigne) {
  TQuilloStringList& g = FListeChoix->Liste();
  const int row = ALigne + g.FixedRows();
  const int visibles = g.VisibleRowCount();
  if (row >= g.GetTopRow() + visibles)
    g.SetTopRow(std::max(g.FixedRows(), row + 1 - visibles));
  else if (row < g.GetTopRow())
    g.SetTopRow(row);
}

void TListeSelec::AppliquerPresentationStandard(bool AAvecAscenseurs) {
  TSizeConstraints c = Constraints();
  // Without this, DefinirColonnes and AjusterLargeursColonnes would keep widening the columns to
  // reach the old minimum width.
  c.MinWidth = 0;
  SetConstraints(c);
  TFont f = Font;
  f.Size = 9;
  SetFont(f);
  TQuilloStringList& g = FListeChoix->Liste();
  g.SetDefaultRowHeight(19);
  TFont fg = g.Font;
  fg.Size = 9;
  g.SetFont(fg);
  if (AAvecAscenseurs) FListeChoix->SetScrollBars(TScrollStyle::ssBoth);
}

void TListeSelec::DefinirColonnesEditables(const std::vector<int>& AModification, const std::vector<int>& ACreation) {
  FColonnesModification.Assign(std::span<const int>(AModification));
  FColonnesCreation.Assign(std::span<const int>(ACreation));
}

// AHauteurs holds one ratio of the default row height per title row; AjusterAffichage applies
// them. The creation row, when there is one, counts as one more fixed row.
void TListeSelec::DefinirLignesTitre(const std::vector<double>& AHauteurs) {
  FHauteursTitres = AHauteurs;
  TQuilloStringList& g = FListeChoix->Liste();
  const int fixes = static_cast<int>(AHauteurs.size()) + (AOption(OptSelecCreation) ? 1 : 0);
  // The rows are created before some are declared fixed; InitialiserListe keeps the same order.
  g.ModifierDimensions(g.ColCount(), FRowCount + fixes);
  g.SetFixedRows(fixes);
}

// Sets the displayed columns and their widths, repairs the sort keys, then rebuilds the grid and
// resizes the frame to the total.
void TListeSelec::DefinirColonnes(const std::vector<int>& AColonnes, const std::vector<int>& ALargeurs) {
  const std::size_t anciens = FLargeurs.size();
  std::vector<int> largeurs(AColonnes.size(), 0);
  for (std::size_t i = 0; i < AColonnes.size(); ++i) {
    const int w = i < ALargeurs.size() ? ALargeurs[i] : 0;
    // A width of 0 keeps the one previously held at that position, and any other is raised to the
    // minimum with its sign kept. With a minimum of 20, {-10, 0, 50} over the old {100, 80} gives
    // {-20, 80, 50}.
    if (w != 0 || i >= anciens) {
      largeurs[i] = w == 0 ? 0 : (w > 0 ? 1 : -1) * std::max(std::abs(w), FLargeurMinColonne);
    } else {
      largeurs[i] = FLargeurs[i];
    }
  }
  FColonnes = AColonnes;
  FLargeurs = std::move(largeurs);
  // What is missing to reach the minimum width goes whole to the last stretchable column; fixed
  // ones are passed over.
  const int manque = Constraints().MinWidth - GetLargeurTotale();
  if (manque > 0)
    for (auto it = FLargeurs.rbegin(); it != FLargeurs.rend(); ++it)
      if (*it > 0) {
        *it += manque;
        break;
      }
  auto affichee = [this](int c) { return PositionColonne(c) >= 0; };
  // A sort key must be a displayed column. The first falls back on the first column, the second on
  // one that differs from the first key: with columns {4, 6} and keys 4 and 9, the second becomes
  // 6.
  if (FColonneTri1 != -1 && !affichee(FColonneTri1)) FColonneTri1 = FColonnes.empty() ? -1 : FColonnes[0];
  if (FColonneTri2 != -1 && !affichee(FColonneTri2)) {
    if (FColonnes.size() < 2)
      FColonneTri2 = -1;
    else
      FColonneTri2 = FColonnes[0] == FColonneTri1 ? FColonnes[1] : FColonnes[0];
  }
  ConstruireColonnes();
  SetBounds(Left(), Top(), GetLargeurTotale(), Height());
}

// Removes the grid's columns and adds them again from FColonnes and FLargeurs, the check column
// first. It is how a width change reaches the screen, so it runs often and must keep the sort
// shown.
void TListeSelec::ConstruireColonnes() {
  TQuilloStringList& g = FListeChoix->Liste();
  // Read before ViderColonnes, so that the sort columns can be named again once the new columns
  // exist.
  const std::u16string nom1 = FListeChoix->GetNomColParNumTri(1), nom2 = FListeChoix->GetNomColParNumTri(2);
  Ref<IRestaurationVisibilite> restauration;
  FListeChoix->ViderColonnes(true, restauration);
  auto edition = [this](TQuilloStringList*, int ACol, int ARow, TypeToucheDeValidation&, bool& AContinuer) {
    // The grid column is translated when the event occurs, not when the column is built, so the
    // identifier follows the current order of FColonnes.
    ProcedureEdition(IdentifiantColonneGrille(ACol), ARow, AContinuer);
  };
  auto dessin = [this](TQuilloStringList* L, int ACol, int ARow, TRect R, TListQuilloDrawState AState) {
    if (TCanvas* c = L->CanvasCourant()) DessinerCelluleListe(IdentifiantColonneGrille(ACol), ARow, *c, R, (AState & gdSelected) != 0);
  };
  std::u16string hint;
  if (EstListeCoches()) {
    if (FContenu) FContenu->GetHintColonne(this, -1, hint);
    auto coche = [this](TQuilloStringList* L, int, int ARow, TRect R, TListQuilloDrawState) {
      if (TCanvas* c = L->CanvasCourant()) DessinerCellCoche(ARow, *c, R);
    };
    FListeChoix->AjouterColonneProcedures(u"Check", LargeurCoche() + 2, hint, edition, coche, nullptr, coche);
  }
  for (std::size_t i = 0; i < FColonnes.size(); ++i) {
    std::u16string nom;
    GetNomColonne(FColonnes[i], nom);
    hint.clear();
    if (FContenu) FContenu->GetHintColonne(this, FColonnes[i], hint);
    FListeChoix->AjouterColonneProcedures(nom, i < FLargeurs.size() ? std::abs(FLargeurs[i]) : 0, hint,
                                          EstColonneModifiable(FColonnes[i]) ? TInfoColonneCallbacks::TQuilloEditCellProc(edition) : nullptr,
                                          dessin, dessin, dessin);
  }
  if (g.ColCount() > 0 && g.FixedCols() != 0) g.SetFixedCols(0);
  if (FContenu) FContenu->SurColonnesDefinies(this);
  auto tri = std::move(FListeChoix->SurTrierColonnes);
  if (!nom1.empty()) FListeChoix->SetNomColParNumTri(1, nom1);
  if (!nom2.empty()) FListeChoix->SetNomColParNumTri(2, nom2);
  FListeChoix->SurTrierColonnes = std::move(tri);
}

// Carries the frame's options, row count and button handlers over to the grid. It must run after
// SetOptions and once FRowCount and the selection are set, since the layout it triggers reads all
// three.
void TListeSelec::InitialiserListe() {
  TQuilloStringList& g = FListeChoix->Liste();
  g.SansFillRectImpose = true;
  // No selection takes precedence over multiple selection; with neither option the grid keeps its
  // plain mode.
  TQuilloOptions q = AOption(OptSelecSansSelection) ? TQuilloOptions(SansSelection) : AOption(OptSelecMultiple) ? TQuilloOptions(AvecMultiSelec) : 0;
  if (AOption(OptSelecModificationCellule) && !EstListeCoches()) q |= AvecModification;
  if (AOption(OptSelecSuppressionListe)) q |= AvecSuppression;
  if (AOption(OptSelecDeplacement)) q |= AvecDeplacement;
  int fixes = NbLignesTitre();
  if (AOption(OptSelecCreation)) {
    g.LibelleCreationCourt = LibelleCreationCourt;
    g.LibelleCreationLong = LibelleCreationLong;
    q |= AvecCreation;
    ++fixes;
  }
  g.SetQuilloOptions(q);
  // At least one column is kept, and the fixed rows are added to the count so that the content's
  // rows all fit below them.
  g.ModifierDimensions(std::max(1, g.ColCount()), FRowCount + fixes);
  g.SetFixedRows(fixes);
  // Always off at this point: a derived frame that wants the export button has to set it again
  // afterwards, as TFrameSelec does.
  FListeChoix->SetAvecBouton(blExportCSV, false);
  FListeChoix->SetAvecBouton(blCrayon, AOption(OptSelecBoutonCrayon));
  FListeChoix->OnBoutonCrayonClick = [this](TWinControl*) { ActionCrayon(); };
  FListeChoix->SetAvecBouton(blPoubelle, AOption(OptSelecBoutonPoubelle));
  FListeChoix->OnBoutonPoubelleClick = [this](TWinControl*) { Supprimer(); };
  FListeChoix->SetAvecBouton(blDeploiement, AOption(OptSelecBoutonDeploiement));
  FListeChoix->OnBoutonDeploiementClick = [this](TWinControl*) {
    if (!FContenu) return;
    // The button's own state tells the content whether to expand or collapse; the refresh then
    // asks the content to keep the selection and restores the keyboard row.
    FContenu->Deployer(this, FListeChoix->AscenseurV().Bouton(blDeploiement)->Down());
    Actualiser(true);
  };
  if (AOption(OptSelecBoutonDeploiement)) FListeChoix->AscenseurV().Bouton(blDeploiement)->SetDown(EtatDeploiementInitial);
  if (EstListeCoches()) FListeChoix->LibelleSelection().Automatique = false;
  AjusterAffichageSimple();
  if (!AOption(OptSelecSansSelection)) g.RendreSelectionVisible();
  for (std::size_t i = 0; i < FColonnes.size(); ++i) {
    std::u16string hint;
    if (FContenu) FContenu->GetHintColonne(this, FColonnes[i], hint);
    if (hint.empty()) continue;
    // Hint columns are numbered from 1 and the check column takes the first number, so in a check
    // list the first data column is 2.
    g.SetHintColonne(static_cast<int>(i) + 1 + (EstListeCoches() ? 1 : 0), hint);
    g.ShowQuilloHint = true;
  }
  g.OnBeforeScroll = [this](TWinControl*) { DebutDefilement(); };
  FListeChoix->SurFinDefilement = [this](TWinControl*) { FinDefilement(); };
}

// Works out the size the frame would like. ATitres, the height above the rows plus a visible
// horizontal scroll bar, is returned apart because AjusterAffichage subtracts it to count the rows
// that fit.
void TListeSelec::CalculerTaille(int& ALargeur, int& AHauteur, int& ATitres) {
  TQuilloStringList& g = FListeChoix->Liste();
  const int lw = EpaisseurLigne();
  ALargeur = GetLargeurTotale();
  ATitres = FListeChoix->GetHauteurBandeTri();
  for (int i = 0; i < NbLignesTitre(); ++i) ATitres += g.GetRowHeights(i) + lw;
  if (AOption(OptSelecCreation)) ATitres += g.DefaultRowHeight() + lw;
  if (FListeChoix->AscenseurH().Visible()) ATitres += 16;
  // The rows counted reach at least the current one but do not exceed the rows that exist;
  // FMinLignes then applies even to an empty list. Ten rows of 18 with a line of 1 and no title
  // give 10 * 19 + 1 = 191.
  int lignes = std::min(FRowCount, std::max(FNbLignesAffichees, FLigneCourante + 1));
  lignes = std::max(lignes, FMinLignes);
  AHauteur = lignes * (g.DefaultRowHeight() + lw) + (BarreCumulVisible() ? FPanelTri->Height() : 0) + ATitres + lw;
}

bool TListeSelec::BarreCumulVisible() const { return FPopupTri->Items()->Count() > 0; }

// Lays out the whole frame: rows, title heights, selection, size, then column widths. A positive
// AHauteur replaces the computed height, still within the limits. ARecalculerNbLignes updates the
// number of visible rows that CalculerTaille uses next time.
void TListeSelec::AjusterAffichage(int AHauteur, bool ARecalculerNbLignes) {
  FPanelTri->SetVisible(BarreCumulVisible());
  TQuilloStringList& g = FListeChoix->Liste();
  // Keeps Resize from adjusting the columns while the frame changes its own size. The former value
  // is restored rather than False, so a nested call does not lift the guard of the outer one.
  const bool redimensionnement = std::exchange(FRedimensionnement, true);
  struct TRetablir {
    bool& Drapeau;
    bool Valeur;
    ~TRetablir() { Drapeau = Valeur; }
  } retablir{FRedimensionnement, redimensionnement};
  // The first visible row as a rank starting at 1 below the fixed rows: top row 7 with 2 fixed
  // rows gives 6. It keeps the scroll position across the reset.
  const int top = std::max(0, g.GetTopRow() - g.FixedRows() + 1);
  FListeChoix->InitialiserNbLignes(FRowCount, 0, top);
  g.DeselectionnerTout();
  for (int i = 0; i < NbLignesTitre(); ++i) {
    const double ratio = FHauteursTitres[static_cast<std::size_t>(i)];
    // A ratio of 0 leaves the row height alone; otherwise the result is rounded down, so 1.5 times
    // 19 gives 28.
    if (ratio >= 1.4e-45) g.SetRowHeights(i, static_cast<int>(std::floor(g.DefaultRowHeight() * ratio + 1.4e-45)));
  }
  const TListOptions verticales = goFixedVertLine | goVertLine;
  g.SetOptions(AOption(OptSelecSansLignesVerticales) ? TListOptions(g.Options() & ~verticales) : TListOptions(g.Options() | verticales));
  // FPlus counts rows from 0 and the grid from 1. The reset above cleared the selection, so it is
  // rebuilt from FPlus.
  for (int ligne : FPlus.Items()) g.SelectionnerLigne(ligne + 1);
  int largeur, hauteur, titres;
  CalculerTaille(largeur, hauteur, titres);
  if (AHauteur > 0) hauteur = AHauteur;
  // std::clamp needs its upper bound not below the lower one, hence the max.
  hauteur = std::clamp(hauteur, FHauteurMin, std::max(FHauteurMin, FHauteurMax));
  largeur = std::min(largeur, FLargeurMax);
  if (FConteneur != nullptr)
    FConteneur->DemanderTaille(this, largeur, hauteur);
  else
    SetBounds(Left(), Top(), largeur, hauteur);
  // Width() is read after the container or SetBounds has acted, so the columns fit the size really
  // granted and not the one asked for.
  if (!AOption(OptSelecLargeursFixes)) AjusterLargeursColonnes(Width(), false, 0);
  if (ARecalculerNbLignes)
    FNbLignesAffichees = std::max(FMinLignes, (g.Height() - titres) / (g.DefaultRowHeight() + EpaisseurLigne()));
  g.Invalidate();
}

void TListeSelec::AjusterAffichageSimple() {
  AjusterAffichage(0, false);
  // With fixed widths AjusterAffichage skips AjusterLargeursColonnes and therefore the rebuild of
  // the columns, which is done here instead.
  if (AOption(OptSelecLargeursFixes)) ConstruireColonnes();
}

// Shares the available width among the stretchable columns in proportion to their present widths.
// ALargeur is the frame's width, or the columns' alone when ATotale is set. The result is False,
// with nothing changed, when a column would fall below the minimum.
bool TListeSelec::AjusterLargeursColonnes(int ALargeur, bool ATotale, int ALargeurMin) {
  int fixe = 0, total = 0;
  // Only positive widths stretch. With {100, -50, 50} and 250 available, 50 stays fixed and 200 is
  // shared over 150, giving {133, -50, 67}.
  for (int w : FLargeurs) (w > 0 ? total : fixe) += std::abs(w);
  const int hors = GetLargeurHorsColonnes();
  int disponible = ATotale ? ALargeur : ALargeur - hors;
  disponible = std::max(disponible, std::max(ALargeurMin, Constraints().MinWidth) - hors);
  const int reste = std::max(disponible, fixe) - fixe;
  if (total > 0) {
    // Computed on a copy, so that giving up halfway leaves FLargeurs whole.
    std::vector<int> largeurs = FLargeurs;
    int somme = 0;
    int derniere = -1;
    for (std::size_t i = 0; i < largeurs.size(); ++i) {
      if (largeurs[i] <= 0) continue;
      // Halves go to the even neighbour.
      largeurs[i] = static_cast<int>(std::lrint(static_cast<double>(reste) * largeurs[i] / total));
      if (largeurs[i] < FLargeurMinColonne) return false;
      somme += largeurs[i];
      derniere = static_cast<int>(i);
    }
    // Rounding can lose pixels: three equal columns sharing 100 get 33 each, and the last takes
    // the one left over.
    if (somme < reste && derniere >= 0) largeurs[static_cast<std::size_t>(derniere)] += reste - somme;
    FLargeurs = std::move(largeurs);
  }
  ConstruireColonnes();
  return true;
}

void TListeSelec::Resize() {
  TKvSkinFrame::Resize();
  // The list is still null when a size change comes early in construction, and the flag is set
  // while AjusterAffichage itself sizes the frame.
  if (FRedimensionnement || !FListeChoix) return;
  if (!AOption(OptSelecLargeursFixes)) AjusterLargeursColonnes(Width(), false, 0);
}

// Accumulation bar and sort keys.

void TListeSelec::SetLibellePar(const std::u16string& ATexte) {
  FLabelPar->SetCaption(ATexte);
  FLabelTri->SetBounds(FLabelPar->Left() + FLabelPar->Width() + 3, FLabelTri->Top(), FLabelTri->Width(), FLabelTri->Height());
}

// Fills the accumulation menu; each item's Tag is its index in ALibelles, the value later given to
// SurChoixCumul. The callback is not called for AIndex, and an index outside the list leaves the
// caption empty. The bar appears or disappears at the next AjusterAffichage.
void TListeSelec::DefinirTri(const std::vector<std::u16string>& ALibelles, int AIndex, TChoixTri AChoix, const std::u16string& ALibelle) {
  SurChoixCumul = std::move(AChoix);
  ViderMenuPopup(*FPopupTri);
  FLabelTri->SetCaption(u"");
  if (!ALibelle.empty()) SetLibellePar(ALibelle);
  for (std::size_t i = 0; i < ALibelles.size(); ++i) {
    TMenuItem* item = FPopupTri->Items()->Ajouter(ALibelles[i], [this](TMenuItem* AItem) { ChoisirCumul(AItem->Tag); });
    item->Tag = static_cast<int>(i);
    if (static_cast<int>(i) == AIndex) FLabelTri->SetCaption(ALibelles[i]);
  }
}

void TListeSelec::ChoisirCumul(int ATag) {
  for (int i = 0; i < FPopupTri->Items()->Count(); ++i) {
    TMenuItem* item = FPopupTri->Items()->Items(i);
    if (item->Tag != ATag) continue;
    FLabelTri->SetCaption(item->Caption());
    if (SurChoixCumul) SurChoixCumul(this, ATag);
    // Leaves at once: the callback may have rebuilt the menu through DefinirTri, so neither the
    // item nor the loop may be used after it.
    return;
  }
}

void TListeSelec::SetColonnesTri(int AColonne1, int AColonne2) {
  FColonneTri1 = AColonne1;
  // A second key has no meaning without a first, so (-1, 7) becomes no sort at all. Unlike
  // ChangerTri, this method does not call Actualiser.
  FColonneTri2 = AColonne1 == -1 ? -1 : AColonne2;
  FListeChoix->SetNombreTris(FColonneTri1 == -1 ? 0 : FColonneTri2 == -1 ? 1 : 2);
  if (FContenu) FContenu->SetColonnesTri(this, FColonneTri1, FColonneTri2);
  RestaurerTri();
}

void TListeSelec::RestaurerTri() {
  // The handler is taken off while the names are written, so that showing the current keys is not
  // taken for a new sort request, and put back afterwards.
  auto tri = std::move(FListeChoix->SurTrierColonnes);
  FListeChoix->SurTrierColonnes = nullptr;
  std::u16string nom;
  if (FColonneTri1 != -1) {
    GetNomColonne(FColonneTri1, nom);
    FListeChoix->SetNomColParNumTri(1, nom);
  }
  if (FColonneTri2 != -1) {
    GetNomColonne(FColonneTri2, nom);
    FListeChoix->SetNomColParNumTri(2, nom);
  }
  FListeChoix->SurTrierColonnes = std::move(tri);
}

// Reads the sort the user chose in the list back into the frame's keys, passes them to the content
// and refreshes the rows with the selection kept.
void TListeSelec::ChangerTri() {
  TQuilloStringList& g = FListeChoix->Liste();
  for (int numero : FListeChoix->TrisChanges()) {
    int& colonne = numero == 1 ? FColonneTri1 : FColonneTri2;
    const int num = g.GetNumColParNom(FListeChoix->GetNomColParNumTri(numero));
    // The list numbers its columns from 1 and the check column shifts them by one more: in a check
    // list, number 3 is FColonnes[1].
    const int i = num - 1 - (EstListeCoches() ? 1 : 0);
    if (num > 0 && i >= 0 && i < static_cast<int>(FColonnes.size())) {
      // A name that matches no data column, such as the check column's, is refused: the key keeps
      // its value and the branch below shows its name again, with the handler off as in
      // RestaurerTri.
      colonne = FColonnes[static_cast<std::size_t>(i)];
    } else if (colonne != -1) {
      auto tri = std::move(FListeChoix->SurTrierColonnes);
      FListeChoix->SurTrierColonnes = nullptr;
      std::u16string nom;
      GetNomColonne(colonne, nom);
      FListeChoix->SetNomColParNumTri(numero, nom);
      FListeChoix->SurTrierColonnes = std::move(tri);
    }
  }
  if (FContenu) FContenu->SetColonnesTri(this, FColonneTri1, FColonneTri2);
  Actualiser(true);
}
