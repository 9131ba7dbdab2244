/*
 * Forwards the drawing and editing of a column's cells to functions stored in the column, with the
 * owning list as sender. Drawing goes through one shared helper, and editing follows the same
 * order of choice.
 */
#include "ui/lists/grille/InfoColonne.h"

#include "ui/lists/grille/QuilloStringList.h"

TInfoColonne::TInfoColonne(const std::u16string& ANom, int ALargeur, const std::u16string& ADefaultHintCelluleTitre)
    : Nom(ANom), Largeur(ALargeur), FDefaultHintCelluleTitre(ADefaultHintCelluleTitre) {}

// Callers must be ready for null: a column without a list has no canvas.
TCanvas* TInfoColonne::GetCanvas() const { return QuilloStringList != nullptr ? QuilloStringList->CanvasCourant() : nullptr; }

namespace {

// At most one of the two functions runs; with neither set, the cell is left undrawn.
void Dessiner(const TInfoColonneCallbacks::TQuilloDrawCellProc& AProcedure, const TInfoColonneCallbacks::TQuilloDrawCellProc& AMethode,
              TQuilloStringList* AListe, int ACol, int ARow, TRect ARect, TListQuilloDrawState AState) {
  if (AProcedure) AProcedure(AListe, ACol, ARow, ARect, AState);
  else if (AMethode) AMethode(AListe, ACol, ARow, ARect, AState);
}

}  // namespace

void TInfoColonneCallbacks::DessinerCellule(int ACol, int ARow, TListQuilloDrawState AState, TRect ARect) {
  Dessiner(ProcedureDrawCell, ProcedureDrawCellObj, QuilloStringList, ACol, ARow, ARect, AState);
}

void TInfoColonneCallbacks::DessinerCelluleTitre(int ACol, int ARow, TListQuilloDrawState AState, TRect ARect) {
  Dessiner(ProcedureDrawCellTitre, ProcedureDrawCellTitreObj, QuilloStringList, ACol, ARow, ARect, AState);
}

void TInfoColonneCallbacks::DessinerCelluleCreation(int ACol, int ARow, TListQuilloDrawState AState, TRect ARect) {
  Dessiner(ProcedureDrawCellCreation, ProcedureDrawCellCreationObj, QuilloStringList, ACol, ARow, ARect, AState);
}

// With no function set, both reference parameters keep the caller's values, so they must be
// initialised before the call. AvecProcedureEdition tells beforehand whether one is set.
void TInfoColonneCallbacks::AppliquerProcedureEdition(int ACol, int ARow, TypeToucheDeValidation& AToucheFinale, bool& AContinuerEdition) {
  if (ProcedureEdition) ProcedureEdition(QuilloStringList, ACol, ARow, AToucheFinale, AContinuerEdition);
  else if (ProcedureEditionObj) ProcedureEditionObj(QuilloStringList, ACol, ARow, AToucheFinale, AContinuerEdition);
}
