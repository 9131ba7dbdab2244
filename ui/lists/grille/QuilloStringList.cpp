/*
 * Keeps the columns of a list and the grid that shows them in step. FColonnes owns the columns,
 * each known by a number from 1 given when it is added, while two linked lists hold their order:
 * FTous for all columns and FAffiches for the shown ones. A grid column index is a shown rank
 * minus one, so drawing and hints go from index to rank, to number, to column. Changes made by
 * code end in AppliquerColonnes, which rewrites the grid from FAffiches. Changes made in the grid
 * come back through ColWidthsChanged and ColumnMoved, and FAppliquerEnCours keeps a rebuild from
 * being taken for one of them.
 */
#include "ui/lists/grille/QuilloStringList.h"

#include <algorithm>

#include "application/messages/MessagesSimples.h"
#include "store/tables/CustomXi.h"

namespace {

void Avertir(const std::u16string& ATexte) {
  AfficherMessageSimple(true, ATexte, u"", kGenreInformation, mbOK);
}

}  // namespace

TQuilloStringList::TQuilloStringList(TWinControl* AParent)
    : TQuilloDrawAbstractList(AParent), FTous(CreerListeChainee()), FAffiches(CreerListeChainee()) {
  NormalCursor = Cursor();
}

TQuilloStringList::~TQuilloStringList() {
  // The links are taken out before the two lists that hold them are destroyed.
  ViderColonnes();
  DetruireListeChainee(FTous);
  DetruireListeChainee(FAffiches);
}

TInfoColonne* TQuilloStringList::Colonne(int ANumero) const {
  // Numbers out of range give null, including the -1 of a failed name or rank search, so callers
  // can chain searches and test once.
  return ANumero >= 1 && ANumero <= GetNbColonnes() ? FColonnes[size_t(ANumero - 1)].get() : nullptr;
}

std::unique_ptr<TInfoColonneCallbacks> TQuilloStringList::CreerInfoColonneCallbacks(const std::u16string& ANom, int ALargeur,
                                                                                    const std::u16string& AHintTitre) {
  // These are warnings only: the column is created all the same. With a duplicate name, searches
  // by name find the first one.
  if (ANom.empty()) Avertir(u"ATTENTION : impossible de gérer une colonne nommée '' ");
  else if (GetNumColParNom(ANom) > 0) Avertir(u"ATTENTION : la colonne nommée '" + ANom + u"' existe déjà ");
  return TInfoColonne::Creer<TInfoColonneCallbacks>(ANom, ALargeur, AHintTitre);
}

int TQuilloStringList::AjouterColonneProcedures(const std::u16string& ANom, int ALargeur, const std::u16string& AHintTitre,
                                                TInfoColonneCallbacks::TQuilloEditCellProc AProcedureEdition,
                                                TInfoColonneCallbacks::TQuilloDrawCellProc AProcedureDrawCell,
                                                TInfoColonneCallbacks::TQuilloDrawCellProc AProcedureDrawCellCreation,
                                                TInfoColonneCallbacks::TQuilloDrawCellProc AProcedureDrawCellTitre) {
  std::unique_ptr<TInfoColonneCallbacks> colonne = CreerInfoColonneCallbacks(ANom, ALargeur, AHintTitre);
  colonne->ProcedureEdition = std::move(AProcedureEdition);
  colonne->ProcedureDrawCell = std::move(AProcedureDrawCell);
  colonne->ProcedureDrawCellCreation = std::move(AProcedureDrawCellCreation);
  colonne->ProcedureDrawCellTitre = std::move(AProcedureDrawCellTitre);
  return AjouterInfoColonne(std::move(colonne));
}

int TQuilloStringList::AjouterColonne(const std::u16string& ANom, int ALargeur, const std::u16string& AHintTitre,
                                      TInfoColonneCallbacks::TQuilloEditCellProc AEdition,
                                      TInfoColonneCallbacks::TQuilloDrawCellProc ADrawCell,
                                      TInfoColonneCallbacks::TQuilloDrawCellProc ADrawCellCreation,
                                      TInfoColonneCallbacks::TQuilloDrawCellProc ADrawCellTitre) {
  // Same path as AjouterColonneProcedures, but the callbacks go to the members ending in Obj.
  std::unique_ptr<TInfoColonneCallbacks> colonne = CreerInfoColonneCallbacks(ANom, ALargeur, AHintTitre);
  colonne->ProcedureEditionObj = std::move(AEdition);
  colonne->ProcedureDrawCellObj = std::move(ADrawCell);
  colonne->ProcedureDrawCellCreationObj = std::move(ADrawCellCreation);
  colonne->ProcedureDrawCellTitreObj = std::move(ADrawCellTitre);
  return AjouterInfoColonne(std::move(colonne));
}

int TQuilloStringList::AjouterInfoColonne(std::unique_ptr<TInfoColonne> AColonne) {
  const int numero = GetNbColonnes() + 1;
  // The number stays the same when the column is moved or hidden, and number - 1 indexes FColonnes
  // and both link arrays.
  AColonne->Numero = numero;
  AColonne->QuilloStringList = this;
  for (auto* liste : {FTous, FAffiches}) {
    TMaillon* maillon = CreerMaillon();
    // A plain pointer, still valid once the unique_ptr has moved into FColonnes, because the
    // object itself does not move.
    maillon->Valeur = AColonne.get();
    // The new column goes at the end of both orders, so it starts out shown and last.
    InsererMaillon(maillon, NombreMaillons(liste) + 1, liste);
    (liste == FTous ? FMaillonsTous : FMaillonsAffiches).push_back(maillon);
  }
  FColonnes.push_back(std::move(AColonne));
  FOrdreEdition.push_back(numero);
  AppliquerColonnes();
  SetRightFixedCols(0);
  return numero;
}

void TQuilloStringList::ViderColonnes() {
  // The links go before the columns they point to. The grid's own column count is not touched
  // here.
  for (size_t i = 0; i < FColonnes.size(); ++i) {
    DetruireMaillon(FMaillonsTous[i], FTous);
    DetruireMaillon(FMaillonsAffiches[i], FAffiches);
  }
  FMaillonsTous.clear();
  FMaillonsAffiches.clear();
  FColonnes.clear();
  FOrdreEdition.clear();
}

int TQuilloStringList::GetNumColParNom(const std::u16string& ANom) const {
  for (const auto& colonne : FColonnes)
    if (colonne->Nom == ANom) return colonne->Numero;
  return -1;
}

int TQuilloStringList::GetNumColParRangAffiche(int ARangAffiche) const {
  // Tested before the conversion to unsigned, which would turn -1 into a huge position.
  if (ARangAffiche < 1) return -1;
  const TMaillon* maillon = MaillonALaPosition(unsigned(ARangAffiche), FAffiches);
  return maillon != nullptr ? ColonneDeMaillon(maillon)->Numero : -1;
}

int TQuilloStringList::GetNumColParRang(int ARang) const {
  if (ARang < 1) return -1;
  const TMaillon* maillon = MaillonALaPosition(unsigned(ARang), FTous);
  return maillon != nullptr ? ColonneDeMaillon(maillon)->Numero : -1;
}

int TQuilloStringList::GetRangColParNum(int ANumero) const {
  return Colonne(ANumero) != nullptr ? int(PositionMaillon(FMaillonsTous[size_t(ANumero - 1)], FTous)) : -1;
}

int TQuilloStringList::GetRangAfficheColParNum(int ANumero) const {
  if (Colonne(ANumero) == nullptr) return -1;
  // A hidden column's link is outside FAffiches and has no position there, which becomes -1.
  const int rang = int(PositionMaillon(FMaillonsAffiches[size_t(ANumero - 1)], FAffiches));
  return rang > 0 ? rang : -1;
}

int TQuilloStringList::GetRangColParNom(const std::u16string& ANom) const { return GetRangColParNum(GetNumColParNom(ANom)); }

std::u16string TQuilloStringList::GetNomColParNum(int ANumero) const {
  const TInfoColonne* colonne = Colonne(ANumero);
  return colonne != nullptr ? colonne->Nom : std::u16string();
}

std::u16string TQuilloStringList::GetNomColParRangAffiche(int ARangAffiche) const {
  return GetNomColParNum(GetNumColParRangAffiche(ARangAffiche));
}

// Visibility is not stored: a column is shown when its link is in FAffiches.
bool TQuilloStringList::GetColVisibleParNum(int ANumero) const { return GetRangAfficheColParNum(ANumero) > 0; }

bool TQuilloStringList::GetColVisibleParNom(const std::u16string& ANom) const { return GetColVisibleParNum(GetNumColParNom(ANom)); }

bool TQuilloStringList::GetColDispoParNum(int ANumero) const {
  const TInfoColonne* colonne = Colonne(ANumero);
  return colonne != nullptr && colonne->Autorisee;
}

int TQuilloStringList::GetLargeurColParNum(int ANumero) const {
  if (const TInfoColonne* colonne = Colonne(ANumero)) return colonne->Largeur;
  // Numbers that match no known column are read as grid columns, and beyond the grid the default
  // width answers.
  const int index = ANumero - 1;
  return index >= 0 && index < ColCount() ? GetColWidths(index) : DefaultColWidth();
}

int TQuilloStringList::GetLargeurColParNom(const std::u16string& ANom) const {
  const int numero = GetNumColParNom(ANom);
  // An unknown name gives the width of the first grid column, not an error value.
  return numero > 0 ? GetLargeurColParNum(numero) : GetColWidths(0);
}

bool TQuilloStringList::AvecHintTitre(int ARangAffiche) const {
  const TInfoColonne* colonne = Colonne(GetNumColParRangAffiche(ARangAffiche));
  if (colonne == nullptr) return false;
  const std::u16string hint = colonne->HintCelluleTitre();
  // A hint made of spaces, tabs or line ends counts as none.
  return hint.find_first_not_of(u" \t\r\n") != std::u16string::npos;
}

void TQuilloStringList::SetLargeurColParNum(int ANumero, int ALargeur) {
  if (TInfoColonne* colonne = Colonne(ANumero)) {
    // Stops here to spare a full rebuild of the grid for an equal width.
    if (colonne->Largeur == ALargeur) return;
    colonne->Largeur = ALargeur;
    AppliquerColonnes();
  } else if (ANumero > GetNbColonnes() && ANumero - 1 < ColCount()) {
    SetColWidths(ANumero - 1, ALargeur);
  }
}

void TQuilloStringList::SetLargeurColParNom(const std::u16string& ANom, int ALargeur) {
  const int numero = GetNumColParNom(ANom);
  if (numero > 0) SetLargeurColParNum(numero, ALargeur);
}

void TQuilloStringList::SetColVisibleParNum(int ANumero, bool AVisible) {
  TInfoColonne* colonne = Colonne(ANumero);
  if (colonne == nullptr || GetColVisibleParNum(ANumero) == AVisible) return;
  TMaillon* maillon = FMaillonsAffiches[size_t(ANumero - 1)];
  if (!AVisible) {
    // The link is detached, not destroyed: FMaillonsAffiches keeps it for when the column is shown
    // again.
    DetacherMaillon(maillon, FAffiches);
  } else {
    // A column that is not allowed can be hidden but not shown.
    if (!colonne->Autorisee) return;
    // After the nearest shown column before it in the order of all columns.
    unsigned position = 1;
    // With the order A B C D and A and D shown, showing C skips hidden B, finds A at rank 1 and
    // inserts at 2, giving A C D. With no shown column before it, it goes first.
    for (const TMaillon* m = FMaillonsTous[size_t(ANumero - 1)]->Precedent; m != nullptr; m = m->Precedent) {
      const int rang = GetRangAfficheColParNum(ColonneDeMaillon(m)->Numero);
      if (rang > 0) {
        position = unsigned(rang) + 1;
        break;
      }
    }
    InsererMaillon(maillon, position, FAffiches);
  }
  AppliquerColonnes();
}

void TQuilloStringList::SetColVisibleParNom(const std::u16string& ANom, bool AVisible) {
  SetColVisibleParNum(GetNumColParNom(ANom), AVisible);
}

void TQuilloStringList::SetRangColParNum(int ANumero, int ARang) {
  // Rank 0 changes nothing, while a negative rank is taken as 1 below.
  if (ARang == 0 || Colonne(ANumero) == nullptr) return;
  const int ancien = GetRangColParNum(ANumero);
  if (ARang != ancien) {
    TMaillon* maillon = FMaillonsTous[size_t(ANumero - 1)];
    DetacherMaillon(maillon, FTous);
    InsererMaillon(maillon, unsigned(std::max(1, ARang)), FTous);
    // The rank is read back because the place obtained decides the direction of the walk below.
    const int nouveau = GetRangColParNum(ANumero);
    TMaillon* affiche = FMaillonsAffiches[size_t(ANumero - 1)];
    if (GetColVisibleParNum(ANumero) && nouveau != ancien) {
      // The first shown column met from the new place towards the old one decides.
      const bool versLaDroite = nouveau > ancien;
      // With A B C D, C hidden, moving A from 1 to 3 gives B C A D. Walking back from A skips C
      // and meets B, so A goes after B and the shown order becomes B A D.
      for (const TMaillon* m = versLaDroite ? maillon->Precedent : maillon->Suivant; m != nullptr;
           m = versLaDroite ? m->Precedent : m->Suivant) {
        const int rang = int(PositionMaillon(m, FTous));
        // Beyond the old place the relative order has not changed, so the shown order needs no
        // change either.
        if (versLaDroite ? rang < ancien : rang > ancien) break;
        const int numero = ColonneDeMaillon(m)->Numero;
        const int rangAffiche = GetRangAfficheColParNum(numero);
        if (rangAffiche <= 0) continue;
        DetacherMaillon(affiche, FAffiches);
        // Read again after the detach, which shifts the ranks: in that example B drops from 2 to
        // 1, and A is inserted at 2.
        const int cible = GetRangAfficheColParNum(numero);
        InsererMaillon(affiche, unsigned(versLaDroite ? cible + 1 : cible), FAffiches);
        break;
      }
    }
  }
  AppliquerColonnes();
}

void TQuilloStringList::SetOrdreEdition(int ANumero, int ARang) {
  if (FOrdreEdition.empty() || ARang < 1) return;
  // Replaces the number at that rank without shifting the others, so a new order needs each
  // changed rank to be set. A rank past the end falls on the last entry.
  FOrdreEdition[size_t(std::min<int>(ARang, int(FOrdreEdition.size())) - 1)] = ANumero;
}

int TQuilloStringList::ColonneEditionAuRang(int ARang) const {
  return ARang >= 1 && ARang <= int(FOrdreEdition.size()) ? FOrdreEdition[size_t(ARang - 1)] : 0;
}

void TQuilloStringList::SetHintColonne(int ARangAffiche, const std::u16string& ATexte) {
  TInfoColonne* colonne = Colonne(GetNumColParRangAffiche(ARangAffiche));
  if (colonne == nullptr) return;
  const size_t debut = ATexte.find_first_not_of(u" \t\r\n");
  const size_t fin = ATexte.find_last_not_of(u" \t\r\n");
  // Stored without the blanks around it; a text of blanks alone is stored as empty.
  colonne->SetHintCelluleTitre(debut == std::u16string::npos ? std::u16string() : ATexte.substr(debut, fin - debut + 1));
}

std::u16string TQuilloStringList::TexteHintTitre(int ACol, int ARow) const {
  // The handler's text wins, and the column's own hint serves only when the handler is absent or
  // returns nothing.
  std::u16string texte = OnQuilloHint ? OnQuilloHint(const_cast<TQuilloStringList*>(this), ACol, ARow) : std::u16string();
  if (texte.empty() && AvecHintTitre(ACol + 1)) texte = Colonne(GetNumColParRangAffiche(ACol + 1))->HintCelluleTitre();
  return texte;
}

bool TQuilloStringList::ColonneEditable(int ANumero) const {
  const TInfoColonne* colonne = Colonne(ANumero);
  return colonne != nullptr && colonne->EditableAvecProcedureEdition();
}

void TQuilloStringList::AppliquerEdition(int ANumero, int ACol, bool& AContinuer, TypeToucheDeValidation& ATouche, int ARow) {
  if (TInfoColonne* colonne = Colonne(ANumero)) colonne->AppliquerProcedureEdition(ACol, ARow, ATouche, AContinuer);
}

void TQuilloStringList::AppliquerColonnes() {
  const int nombre = int(NombreMaillons(FAffiches));
  // Hidden while its columns are rebuilt, shown again (with its focus) however the rebuild ends.
  class TMasque {
   public:
    // The focus is read before Hide, since a hidden window loses it. Members are initialised in
    // the order they are declared, so Cachee is ready when AvaitFocus uses it.
    explicit TMasque(TQuilloStringList& AListe) : Liste(AListe), Cachee(AListe.Visible()), AvaitFocus(Cachee && AListe.Focused()) {
      if (Cachee) Liste.Hide();
      // Without this flag, ColWidthsChanged would copy half-rebuilt grid widths back into the
      // columns.
      Liste.FAppliquerEnCours = true;
    }
    ~TMasque() {
      Liste.FAppliquerEnCours = false;
      if (!Cachee) return;
      Liste.Show();
      if (AvaitFocus && Liste.CanFocus()) Liste.SetFocus();
    }

   private:
    TQuilloStringList& Liste;
    const bool Cachee;
    const bool AvaitFocus;
  } masque(*this);
  // The grid keeps one column even when none is shown; the loop below then sets no width.
  SetColCount(std::max(1, nombre));
  int i = 0;
  for (const TMaillon* m = FAffiches->Premier; m != nullptr; m = m->Suivant, ++i) SetColWidths(i, ColonneDeMaillon(m)->Largeur);
}

void TQuilloStringList::ColWidthsChanged() {
  // Outside a rebuild the grid is the source, and its widths are copied to the columns in shown
  // order.
  if (!FAppliquerEnCours) {
    int i = 0;
    for (const TMaillon* m = FAffiches->Premier; m != nullptr && i < ColCount(); m = m->Suivant, ++i) {
      TInfoColonne* colonne = ColonneDeMaillon(m);
      if (GetColWidths(i) == colonne->Largeur) continue;
      colonne->Largeur = GetColWidths(i);
      // Cleared together with the change, so that no value from the earlier width remains.
      colonne->LargeurMM = 0;
      if (SurTailleColonneChangee) SurTailleColonneChangee(this, colonne->Numero);
    }
  }
  TQuilloDrawAbstractList::ColWidthsChanged();
}

void TQuilloStringList::ColumnMoved(int AFrom, int ATo) {
  if (FAffiches->Premier != nullptr) {
    // Grid indexes start at 0 and list positions at 1, hence the + 1 here and for ATo.
    TMaillon* maillon = MaillonALaPosition(unsigned(AFrom + 1), FAffiches);
    if (maillon != nullptr) {
      DetacherMaillon(maillon, FAffiches);
      InsererMaillon(maillon, unsigned(ATo + 1), FAffiches);
      // In the order of all columns, just after the shown column now before it.
      TMaillon* tous = FMaillonsTous[size_t(ColonneDeMaillon(maillon)->Numero - 1)];
      // Detached before the neighbour's position is read, so that position already counts without
      // it. With A H B C, H hidden, moving C between A and B gives A C H B.
      DetacherMaillon(tous, FTous);
      unsigned position = 1;
      // A column moved to the front of the shown ones also becomes the first of all, ahead of any
      // hidden column.
      if (ATo > 0 && maillon->Precedent != nullptr)
        position = PositionMaillon(FMaillonsTous[size_t(ColonneDeMaillon(maillon->Precedent)->Numero - 1)], FTous) + 1;
      InsererMaillon(tous, position, FTous);
    }
  }
  Invalidate();
  TQuilloDrawAbstractList::ColumnMoved(AFrom, ATo);
}

void TQuilloStringList::DessinerColonne(int ACol, int ARow, const TRect& ARect, TListQuilloDrawState AState) {
  TInfoColonne* colonne = Colonne(GetNumColParRangAffiche(ACol + 1));
  if (colonne == nullptr) return;
  // With 2 fixed rows and AvecCreation, row 0 draws titles, row 1 the creation row and rows from 2
  // the records. Without that option both fixed rows draw titles.
  if (ARow == FixedRows() - 1 && (QuilloOptions() & AvecCreation) != 0) colonne->DessinerCelluleCreation(ACol, ARow, AState, ARect);
  else if (ARow < FixedRows()) colonne->DessinerCelluleTitre(ACol, ARow, AState, ARect);
  else colonne->DessinerCellule(ACol, ARow, AState, ARect);
}

void TQuilloStringList::DrawCell(int ACol, int ARow, const TRect& ARect, TListQuilloDrawState AState) {
  try {
    // The column draws its content first, then the base class adds its own drawing over the same
    // cell.
    DessinerColonne(ACol, ARow, ARect, AState);
    TQuilloDrawAbstractList::DrawCell(ACol, ARow, ARect, AState);
  } catch (const EExceptionArticleInexistant&) {
    // The row's record was deleted meanwhile: the cell shows empty.
    if (TCanvas* canvas = CanvasCourant()) canvas->FillRect(ARect);
  }
}
