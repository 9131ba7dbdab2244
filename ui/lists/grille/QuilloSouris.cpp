// The interaction of the list: the window messages it answers, column and row sizing, row and
// column moves, keyboard navigation.
#include <algorithm>

#include "platform/vcl/controles/EtatClavier.h"
#include "ui/lists/grille/Fantome.h"
#include "ui/lists/grille/QuilloCustomAbstractList.h"

namespace {

// The button, Shift and Ctrl flags travel in the message's WParam, but Alt does not, so it is
// asked of GetKeyState, whose result is negative while the key is down.
TShiftState EtatSouris(WPARAM ACles) {
  TShiftState etat = 0;
  if (ACles & MK_LBUTTON) etat |= ssLeft;
  if (ACles & MK_RBUTTON) etat |= ssRight;
  if (ACles & MK_MBUTTON) etat |= ssMiddle;
  if (ACles & MK_SHIFT) etat |= ssShift;
  if (ACles & MK_CONTROL) etat |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) etat |= ssAlt;
  return etat;
}

// The sensitive zone around a boundary: from F pixels before it to max(line, 7) - F after.
int AvantZone(int ALigne) { return ALigne <= 6 ? (7 - ALigne) / 2 : 0; }

// The size entry moved from AFrom to ATo, when the array exists.
void DeplacerTaille(std::vector<int>& ATailles, int AFrom, int ATo) {
  // An index outside the array leaves the sizes as they are.
  if (ATailles.empty() || AFrom < 0 || ATo < 0 || AFrom >= int(ATailles.size()) || ATo >= int(ATailles.size())) return;
  const int taille = ATailles[size_t(AFrom)];
  // Erasing before inserting makes ATo the final index in both directions: {10, 20, 30, 40} moved
  // from 0 to 2 becomes {20, 30, 40}, then {20, 30, 10, 40}.
  ATailles.erase(ATailles.begin() + AFrom);
  ATailles.insert(ATailles.begin() + ATo, taille);
}

// A coordinate after the move of AFrom to ATo.
int ApresDeplacement(int ACoordonnee, int AFrom, int ATo) {
  // A move from 1 to 3 sends 1 to 3, 2 to 1 and 3 to 2, while 0 and 4 stay. This matches the order
  // DeplacerTaille leaves in the sizes.
  if (ACoordonnee == AFrom) return ATo;
  if (AFrom < ATo && ACoordonnee > AFrom && ACoordonnee <= ATo) return ACoordonnee - 1;
  if (AFrom > ATo && ACoordonnee >= ATo && ACoordonnee < AFrom) return ACoordonnee + 1;
  return ACoordonnee;
}

}  // namespace

void TQuilloCustomAbstractList::WndProc(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case WM_NCHITTEST:
      // WM_SETCURSOR carries no position, so the screen point of the last hit test is kept for it
      // here.
      FPointHitTest = TPoint{GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)};
      TWinControl::WndProc(AMessage);
      return;
    case WM_SETCURSOR:
      // The low word of LParam is the hit-test code in this message, not an X coordinate.
      if (GET_X_LPARAM(AMessage.LParam) == HTCLIENT) {
        const TPoint p = ScreenToClient(FPointHitTest);
        // During a sizing (3 for a column, 2 for a row) the cursor does not depend on the zone. At
        // rest columns are tested before rows, in the same order as in MouseDown, so the cursor
        // announces what a press would start.
        if (FEtatGrille == 3 || (FEtatGrille == 0 && ZoneColonne(p.X, p.Y) >= 0)) {
          AppliquerCurseur(crHSplit);
          // A nonzero result tells Windows that the cursor is set, so no default cursor replaces
          // it.
          AMessage.Result = 1;
          return;
        }
        if (FEtatGrille == 2 || (FEtatGrille == 0 && ZoneLigne(p.X, p.Y) >= 0)) {
          AppliquerCurseur(crVSplit);
          AMessage.Result = 1;
          return;
        }
      }
      TWinControl::WndProc(AMessage);
      return;
    case WM_GETDLGCODE:
      // In a dialog the arrow keys would otherwise move between controls. Tab is claimed only with
      // goTabs, so without it Tab still leaves the list.
      AMessage.Result = DLGC_WANTARROWS | ((FOptions & goTabs) != 0 ? DLGC_WANTTAB : 0) |
                        ((FOptions & goEditing) != 0 ? DLGC_WANTCHARS : 0);
      return;
    case WM_SIZE:
      TWinControl::WndProc(AMessage);
      MettreAJourBarres();
      return;
    case WM_HSCROLL:
    case WM_VSCROLL:
      ModifierBarre(AMessage.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(AMessage.WParam), int(HIWORD(AMessage.WParam)));
      return;
    case WM_MOUSEWHEEL:
      // The high word is a signed distance: 0xFF88 must be read as -120, not 65416, for the wheel
      // to turn both ways.
      Molette(int16_t(HIWORD(AMessage.WParam)));
      AMessage.Result = 1;
      return;
    case WM_SETFOCUS:
      TWinControl::WndProc(AMessage);
      InvaliderBlocCourant();
      if (LigneMarqueFocus() >= 0) InvaliderLigne(LigneMarqueFocus());
      return;
    case WM_KILLFOCUS:
      TWinControl::WndProc(AMessage);
      // The ghost stays open when it is the window that took the focus.
      if (FFantome && FFantome->Visible() && !FFantome->Focused()) FermerFantome();
      InvaliderBlocCourant();
      if (FLigneMarquee >= 0) InvaliderLigne(FLigneMarquee);
      return;
    case CM_MOUSEENTER:
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      if (FFantome) FermerFantome();
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const TShiftState etat = EtatSouris(AMessage.WParam) | (AMessage.Msg == WM_LBUTTONDBLCLK ? unsigned(ssDouble) : 0u);
      DernierEtatShift = etat;
      const TMouseButton bouton = AMessage.Msg == WM_RBUTTONDOWN ? TMouseButton::mbRight
                                  : AMessage.Msg == WM_MBUTTONDOWN ? TMouseButton::mbMiddle
                                                                   : TMouseButton::mbLeft;
      // True means the press ends here, without the base handler: a sizing has begun or the press
      // was abandoned. A column or row move returns false, so the base still sees its press.
      if (MouseDown(bouton, etat, GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam))) return;
      try {
        TWinControl::WndProc(AMessage);
      } catch (...) {
        // A move just started: its line goes before the failure goes on.
        if (FEtatGrille == 4 || FEtatGrille == 5) MontrerLigneXor(false);
        throw;
      }
      return;
    }
    case WM_MOUSEMOVE:
      DernierEtatShift = EtatSouris(AMessage.WParam);
      // The list updates its own state before the base handler runs.
      MouseMove(DernierEtatShift, GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam));
      // No mouse-move event while the drag ghost shows.
      if (!FFantomeGlisser) TWinControl::WndProc(AMessage);
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      DernierEtatShift = EtatSouris(AMessage.WParam);
      MouseUp(AMessage.Msg == WM_RBUTTONUP ? TMouseButton::mbRight : AMessage.Msg == WM_MBUTTONUP ? TMouseButton::mbMiddle : TMouseButton::mbLeft,
              DernierEtatShift, GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam));
      TWinControl::WndProc(AMessage);
      return;
    case WM_KEYDOWN: {
      // Stored before anything else, because KeyDownSignale passes this state on to KeyDown.
      DernierEtatShift = TShiftState(AMessage.LParam);
      TWinControl::WndProc(AMessage);
      uint16_t cle = uint16_t(AMessage.WParam);
      // The base handler goes first, and the list looks at the key only if the result is still 0.
      // The key is passed by reference: KeyDown sets it to 0 to say that it was consumed.
      if (AMessage.Result == 0 && cle != 0) {
        KeyDownSignale(cle);
        // A key the list took (an edit it started) is not also the dialog's.
        if (cle == 0) AMessage.Result = 1;
      }
      return;
    }
    case WM_KEYUP:
      DernierEtatShift = TShiftState(AMessage.LParam);
      TWinControl::WndProc(AMessage);
      return;
    case WM_CONTEXTMENU:
      MenuContexte(AMessage);
      return;
    default:
      TWinControl::WndProc(AMessage);
      return;
  }
}

void TQuilloCustomAbstractList::DblClick() {
  // The flag swallows a single double click event and is then lowered, so the next one goes
  // through to the base.
  if (FDoubleClicDonne) {
    FDoubleClicDonne = false;
    return;
  }
  TWinControl::DblClick();
}

void TQuilloCustomAbstractList::MenuContexte(TMessage& AMessage) {
  const TPoint ecran{GET_X_LPARAM(AMessage.LParam), GET_Y_LPARAM(AMessage.LParam)};
  // Windows sends (-1, -1) when the menu is asked from the keyboard. This pair is not converted to
  // client coordinates, so DoContextPopup can still recognise it.
  const bool clavier = ecran == TPoint{-1, -1};
  const TPoint client = clavier ? ecran : ScreenToClient(ecran);
  if (!clavier && !ClientRect().Contient(client)) {
    TWinControl::WndProc(AMessage);
    return;
  }
  // From here the list answers alone: no menu of a parent opens over it.
  AMessage.Result = 1;
  bool traite = false;
  // A handler that sets traite has answered the request, and no menu opens after it.
  DoContextPopup(client, traite);
  if (traite) return;
  if (clavier) {
    MenuContexteClavier(AMessage);
    return;
  }
  if (PopupMenu == nullptr || !PopupMenu->AutoPopup) return;
  const TListCoord cellule = MouseCoord(client.X, client.Y);
  // With the mouse, the menu opens only over a selected data row. Selection numbers start at 1 on
  // the first data row: with 2 fixed rows, grid row 2 is number 2 - 2 + 1 = 1.
  if (cellule.Y < FFixedRows || cellule.Y >= FRowCount || !LigneSelectionnee(cellule.Y - FFixedRows + 1)) return;
  // Ends a mouse capture or other mode under way before the menu runs its own message loop.
  Perform(WM_CANCELMODE);
  PopupMenu->PopupComponent = this;
  PopupMenu->Popup(ecran.X, ecran.Y);
}

void TQuilloCustomAbstractList::KeyDownSignale(uint16_t& AKey) {
  // What the key asks (a selection) is known to come from the keyboard while it runs.
  FToucheEnCours = true;
  try {
    KeyDown(AKey, DernierEtatShift);
  } catch (...) {
    // Lowered on the failure path too, or later selections made with the mouse would pass for
    // keyboard ones.
    FToucheEnCours = false;
    throw;
  }
  FToucheEnCours = false;
}

void TQuilloCustomAbstractList::MenuContexteClavier(TMessage& AMessage) {
  // The menu key and Shift+F10: the list's own menu at the current row, else its parent's (a
  // panel around it places its menu the same way).
  if (PopupMenu != nullptr && PopupMenu->AutoPopup) {
    Perform(WM_CANCELMODE);
    const TPoint ou = PointMenuClavier();
    PopupMenu->PopupComponent = this;
    PopupMenu->Popup(ou.X, ou.Y);
  } else if (Parent() != nullptr) {
    // The parent receives the same LParam, so it also sees a keyboard request.
    Parent()->Perform(WM_CONTEXTMENU, AMessage.WParam, AMessage.LParam);
  }
}

// Sizing.

int TQuilloCustomAbstractList::ZoneColonne(int X, int Y) const {
  // Returns the column whose right boundary is under the point, or -1. The boundaries are live
  // only within the height of the fixed rows.
  if ((FOptions & goColSizing) == 0) return -1;
  const TInfosDessinListe infos = CalculerInfosDessin();
  const int ligne = infos.Horz.EffectiveLineWidth, avant = AvantZone(ligne);
  if (Y < 0 || Y >= infos.Vert.FixedBoundary || X < infos.Horz.FixedBoundary - avant) return -1;
  // The first scrolling column may be partly hidden. With the fixed boundary at 100, an offset of
  // 30 and a width of 80, its right edge is at 100 - 30 + 80 = 150.
  int debut = infos.Horz.FixedBoundary - FDecalagePixels;
  for (int col = FTopLeft.X; col < FColCount - FRightFixedCols; ++col) {
    const int fin = debut + GetColWidths(col);
    bool dedans;
    // A column that reaches the fixed columns on the right is cut there, so its zone is just the
    // few pixels before that limit and does not spill over them.
    if (fin >= infos.LimiteFixesDroite) dedans = X >= infos.LimiteFixesDroite - avant && X < infos.LimiteFixesDroite;
    else dedans = X >= fin - avant && X < fin + std::max(ligne, 7) - avant;
    if (dedans && (!SurColonneRedimensionnable || SurColonneRedimensionnable(const_cast<TQuilloCustomAbstractList*>(this), col)))
      return col;
    // Edges only grow towards the right, so once a zone starts beyond X no later column can match.
    if (fin >= infos.LimiteFixesDroite || fin - avant > X) return -1;
    debut = fin + ligne;
  }
  return -1;
}

int TQuilloCustomAbstractList::ZoneLigne(int X, int Y) const {
  if ((FOptions & goRowSizing) == 0) return -1;
  const TInfosDessinListe infos = CalculerInfosDessin();
  const int ligne = infos.Vert.EffectiveLineWidth, avant = AvantZone(ligne);
  if (X < 0 || X >= infos.Horz.FixedBoundary || Y < infos.Vert.FixedBoundary - avant) return -1;
  int debut = infos.Vert.FixedBoundary;
  for (int row = FTopLeft.Y; row < FRowCount; ++row) {
    const int fin = debut + GetRowHeights(row);
    // A row whose lower edge is out of view cannot be sized, nor can those after it.
    if (fin > infos.Vert.GridExtent) return -1;
    // With a line of 1 pixel and an edge at 50, Y from 47 to 53 is inside.
    if (Y >= fin - avant && Y < fin + std::max(ligne, 7) - avant) return row;
    if (fin - avant > Y) return -1;
    debut = fin + ligne;
  }
  return -1;
}

// Gives where the insertion line of a row move (4) or column move (5) goes, or -10 when the
// target's start cannot be found.
int TQuilloCustomAbstractList::PositionLigneDeplacement() const {
  const TInfosDessinListe infos = CalculerInfosDessin();
  int debut = 0;
  if (FEtatGrille == 4) {
    if (!DebutLigne(infos, FCibleDeplacement, debut)) return -10;
    // Moving down, the row lands after its target, so the line goes on the far edge. For a target
    // starting at 100 and 20 high, a row coming from above gets 120 and one coming from below gets
    // 100.
    return FIndexDimension < FCibleDeplacement ? debut + GetRowHeights(FCibleDeplacement) : debut;
  }
  if (!DebutColonne(infos, FCibleDeplacement, debut)) return -10;
  return FIndexDimension < FCibleDeplacement ? debut + GetColWidths(FCibleDeplacement) : debut;
}

// The size zones are tested before AppuiGauche, so a press on a boundary starts a sizing instead
// of acting on the cell. The result tells WndProc whether to keep the press from the base handler.
bool TQuilloCustomAbstractList::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  // The hint stays until the right button is released in MouseUp.
  if (AButton == TMouseButton::mbRight && FEtatGrille == 0 && ShowQuilloHint) {
    const TListCoord cellule = MouseCoord(X, Y);
    const std::u16string texte = HintDeCellule(cellule);
    if (!texte.empty()) MontrerHint(cellule, texte);
    return false;
  }
  // No press while a title hint shows.
  if (AButton != TMouseButton::mbLeft || FEtatGrille != 0 || FFantomeHint) return false;
  const TInfosDessinListe infos = CalculerInfosDessin();
  if (const int col = ZoneColonne(X, Y); col >= 0) {
    int debut = 0;
    DebutColonne(infos, col, debut);
    FEtatGrille = 3;
    FIndexDimension = col;
    // Scrolling columns are drawn FDecalagePixels further left, fixed ones are not. MouseUp must
    // take off the same offset to find the width.
    FPositionLigne = debut - (ColonneDefilante(col) ? FDecalagePixels : 0) + GetColWidths(col);
    // Keeps the line from jumping to the pointer: with the edge at 150 and a press at 148 the
    // offset is 2, and a pointer at 170 puts the line at 172.
    FDecalageSouris = FPositionLigne - X;
    MontrerLigneXor(true);
    return true;
  }
  if (const int row = ZoneLigne(X, Y); row >= 0) {
    int debut = 0;
    DebutLigne(infos, row, debut);
    FEtatGrille = 2;
    FIndexDimension = row;
    FPositionLigne = debut + GetRowHeights(row);
    FDecalageSouris = FPositionLigne - Y;
    MontrerLigneXor(true);
    return true;
  }
  // Traite lets the base see the press but starts no move, Abandonne hides it from the base, and
  // Libre goes on to a possible move.
  switch (AppuiGauche(AShift, X, Y)) {
    case TAppui::Traite: return false;
    case TAppui::Abandonne: return true;
    case TAppui::Libre: break;
  }
  const TListCoord cellule = MouseCoord(X, Y);
  if (cellule.X < 0) return false;
  // A row is moved by its fixed cells and a column by its title, so both cannot be true for one
  // cell. With AvecSelectionFixedCol the fixed cells do not start a row move.
  const bool ligne = (FOptions & goRowMoving) != 0 && cellule.X < FFixedCols && cellule.Y >= FFixedRows &&
                     (FQuilloOptions & AvecSelectionFixedCol) == 0;
  const bool colonne = (FOptions & goColMoving) != 0 && cellule.Y < FFixedRows && cellule.X >= FFixedCols &&
                       (!SurColonneDeplacable || SurColonneDeplacable(this, cellule.X, cellule.X));
  if (ligne || colonne) {
    FEtatGrille = ligne ? 4 : 5;
    FIndexDimension = FCibleDeplacement = ligne ? cellule.Y : cellule.X;
    // Pending painting is finished before the line is drawn, so it does not come over the line
    // afterwards.
    Update();
    FPositionLigne = PositionLigneDeplacement();
    MontrerLigneXor(true);
  }
  return false;
}

void TQuilloCustomAbstractList::MouseMove(TShiftState AShift, int X, int Y) {
  // While the drag ghost shows, the pointer drives it alone, with no hint and no sizing.
  if (FFantomeGlisser && FFantome) {
    SuivreFantomeGlisser(X, Y);
    return;
  }
  if (ShowQuilloHint && FEtatGrille == 0) SuivreHint(X, Y);
  if (FTimerGlisser) {
    // Past the threshold the drag starts at once.
    const TPoint ecran = ClientToScreen({X, Y});
    // A distance of 6 pixels on either axis starts the drag; 5 still waits for the timer.
    if (std::abs(ecran.X - FTimerGlisser->PointEcran.X) > 5 || std::abs(ecran.Y - FTimerGlisser->PointEcran.Y) >= 6) DemarrerGlisser();
    return;
  }
  switch (FEtatGrille) {
    case 2:
    case 3:
      // The line must be hidden before FPositionLigne changes, then shown at the new place, or the
      // old line would stay on screen.
      MontrerLigneXor(false);
      FPositionLigne = (FEtatGrille == 3 ? X : Y) + FDecalageSouris;
      MontrerLigneXor(true);
      return;
    case 4:
    case 5: {
      const TRect client = ClientRect();
      const TListCoord cellule =
          MouseCoord(std::clamp(X, 0, std::max(0, client.Right - 1)), std::clamp(Y, 0, std::max(0, client.Bottom - 1)));
      if (cellule.X < 0) return;
      // A refused column leaves the previous target and its line in place.
      if (FEtatGrille == 5 && SurColonneDeplacable && !SurColonneDeplacable(this, FIndexDimension, cellule.X)) return;
      const int cible = FEtatGrille == 4 ? cellule.Y : cellule.X;
      const int fixes = FEtatGrille == 4 ? FFixedRows : FFixedCols;
      // Fixed rows and columns are no target, and an unchanged target needs no redraw.
      if (cible == FCibleDeplacement || cible < fixes) return;
      MontrerLigneXor(false);
      FCibleDeplacement = cible;
      FPositionLigne = PositionLigneDeplacement();
      MontrerLigneXor(true);
      return;
    }
    default:
      return;
  }
}

void TQuilloCustomAbstractList::MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  if (AButton == TMouseButton::mbRight && FFantomeHint) {
    FermerHint();
    return;
  }
  // A release before the ghost showed starts no drag.
  ArreterGlisser();
  if (FFantomeGlisser) {
    FermerFantomeGlisser();
    // The operation is copied and cleared first, so the calls below run with none under way.
    const TQuilloOptions operation = FOperationEnCours;
    FOperationEnCours = 0;
    if (operation != AvecSuppression) Deplacement(AButton, AShift, X, Y);
    else if (!Rect(0, 0, Width(), Height()).Contient({X, Y})) Suppression();
    return;
  }
  // An operation prepared by the press but not turned into a drag is forgotten here.
  if (FOperationEnCours == AvecSuppression || FOperationEnCours == AvecDeplacement) FOperationEnCours = 0;
  if (FEtatGrille == 0) return;
  // The line follows the mouse to where it was released.
  MouseMove(AShift, X, Y);
  const int etat = FEtatGrille;
  // Hidden while FEtatGrille still holds the interaction; the copy in etat then chooses what to
  // apply.
  MontrerLigneXor(false);
  FEtatGrille = 0;
  const TInfosDessinListe infos = CalculerInfosDessin();
  int debut = 0;
  if (etat == 3 && DebutColonne(infos, FIndexDimension, debut)) {
    // For a scrolling column starting at 200 with an offset of 30, the visible start is 170, and a
    // line at 250 gives a width of 80.
    const int largeur = FPositionLigne - (debut - (ColonneDefilante(FIndexDimension) ? FDecalagePixels : 0));
    // Those told of the new width see the sizing under way.
    FEtatGrille = 3;
    // A line dragged to the start of the column or before it changes nothing.
    if (largeur > 1) SetColWidths(FIndexDimension, largeur);
    FEtatGrille = 0;
  } else if (etat == 2 && DebutLigne(infos, FIndexDimension, debut)) {
    const int hauteur = FPositionLigne - debut;
    if (hauteur > 1) SetRowHeights(FIndexDimension, hauteur);
  } else if ((etat == 4 || etat == 5) && FCibleDeplacement != FIndexDimension) {
    // Put back because TerminerDeplacement reads it to tell a column move from a row move.
    FEtatGrille = etat;
    TerminerDeplacement();
    FEtatGrille = 0;
  }
}

void TQuilloCustomAbstractList::TerminerDeplacement() {
  const int de = FIndexDimension, vers = FCibleDeplacement;
  if (FEtatGrille == 5) {
    // The sizes, the current cell and the anchor all follow the same permutation, so each stays
    // with its own row or column.
    DeplacerTaille(FColWidths, de, vers);
    FCurrent.X = ApresDeplacement(FCurrent.X, de, vers);
    FAnchor.X = ApresDeplacement(FAnchor.X, de, vers);
    // This has to come before ColWidthsChanged: TQuilloStringList reorders its columns here, then
    // compares the widths place by place. In the other order, moved widths would be stored on the
    // wrong columns.
    ColumnMoved(de, vers);
    ColWidthsChanged();
  } else {
    DeplacerTaille(FRowHeights, de, vers);
    FCurrent.Y = ApresDeplacement(FCurrent.Y, de, vers);
    FAnchor.Y = ApresDeplacement(FAnchor.Y, de, vers);
    if (!FRowHeights.empty()) RowHeightsChanged();
    RowMoved(de, vers);
  }
  InvaliderTout();
}

// Keyboard.

int TQuilloCustomAbstractList::LigneDesTouches() const {
  // The grid row that keys start from, or -1 without data rows. Selection number 3 with 2 fixed
  // rows is grid row 3 + 2 - 1 = 4, held within the last row.
  if (FRowCount <= FFixedRows) return -1;
  if (!FSelection.empty()) return std::min(PremiereLigneSelectionnee() + FFixedRows - 1, FRowCount - 1);
  return std::clamp(FCurrent.Y, FFixedRows, FRowCount - 1);
}

void TQuilloCustomAbstractList::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (!AccepterTouche(AKey, AShift)) return;
  if (AKey == VK_ESCAPE && AvecEdition() && CreationEnCours()) NotifierSelection();
  if (AKey == VK_DELETE) {
    if (FSelection.empty()) return;
    // Tells the code called below that the deletion comes from the key. It is lowered on success
    // and on failure.
    FSuppressionParTouche = true;
    try {
      // The request is made for the first selected row, and a refusal leaves everything in place.
      if (RequeteSuppression({FFixedCols, PremiereLigneSelectionnee() + FFixedRows - 1})) Suppression();
    } catch (...) {
      FSuppressionParTouche = false;
      throw;
    }
    FSuppressionParTouche = false;
    return;
  }
  if (EditionAuClavier(AKey, AShift)) {
    // Zero tells WndProc that the key was used, so it marks the message as answered.
    AKey = 0;
    return;
  }
  const TInfosDessinListe infos = CalculerInfosDessin();
  TListCoord courant = FCurrent, topLeft = FTopLeft;
  // The count of fully visible rows: from top row 5 to row 14 makes 10. At least 1, so that paging
  // still advances when no row fits whole.
  const int page = std::max(1, infos.Vert.LastFullVisible - FTopLeft.Y + 1);
  bool choisie = false;
  // With Ctrl, keys move the current cell or the view and leave the selection alone, since choisie
  // stays false. Up and Down may push topLeft out of range here; it is clamped below.
  if ((AShift & ssCtrl) != 0) {
    switch (AKey) {
      case VK_PRIOR: courant.Y = FTopLeft.Y; break;
      case VK_NEXT: courant.Y = infos.Vert.LastFullVisible; break;
      case VK_END: courant = TListCoord{FColCount - 1, FRowCount - 1}; break;
      case VK_HOME: courant = TListCoord{FFixedCols, FFixedRows}; break;
      case VK_UP: --topLeft.Y; break;
      case VK_DOWN: ++topLeft.Y; break;
      default: break;
    }
  } else {
    // From the row the focus mark frames.
    if (FRowCount > FFixedRows) courant.Y = LigneDesTouches();
    switch (AKey) {
      case VK_UP:
        if (courant.Y > FFixedRows) --courant.Y;
        choisie = true;
        break;
      case VK_DOWN:
        // With nothing selected, Down selects the row it is on.
        if (courant.Y < FRowCount - 1 && !FSelection.empty()) ++courant.Y;
        choisie = true;
        break;
      case VK_NEXT: courant.Y = std::min(courant.Y + page, FRowCount - 1); choisie = true; break;
      case VK_PRIOR: courant.Y = std::max(courant.Y - page, FFixedRows); choisie = true; break;
      case VK_HOME: courant.Y = FFixedRows; choisie = true; break;
      case VK_END: courant.Y = FRowCount - 1; choisie = true; break;
      default: break;
    }
  }
  if (FRowCount > FFixedRows) {
    if (choisie) {
      FRecherche.clear();
      SelectionnerLigneCourante({courant.X, courant.Y});
      // With top row 5 and a page of 10, rows 5 to 14 need no scrolling; row 15 becomes the top
      // row, subject to the clamp below.
      if (courant.Y < topLeft.Y || courant.Y > topLeft.Y + page - 1) topLeft.Y = courant.Y;
    }
    const TListCoord max = CalculerTopLeftMax({FColCount - FRightFixedCols - 1, FRowCount - 1});
    // The inner max keeps the upper bound from falling below the lower one, which clamp does not
    // allow.
    topLeft.X = std::clamp(topLeft.X, FFixedCols, std::max(FFixedCols, max.X));
    topLeft.Y = std::clamp(topLeft.Y, FFixedRows, std::max(FFixedRows, max.Y));
    DeplacerTopLeft(topLeft.X, topLeft.Y);
    // When all columns are fixed, say 2 of 2, the lower bound drops to 1, the last column.
    courant.X = std::clamp(courant.X, std::min(FFixedCols, FColCount - 1), FColCount - 1);
    courant.Y = std::clamp(courant.Y, FFixedRows, FRowCount - 1);
    // With AvecEdition, a change of row alone does not activate the cell; a change of column does.
    if (courant.X != FCurrent.X || (courant.Y != FCurrent.Y && !AvecEdition()))
      ActiverCellule(courant.X, courant.Y, (AShift & ssShift) == 0);
  }
  if (CanFocus()) SetFocus();
}

bool TQuilloCustomAbstractList::EditionAuClavier(uint16_t AKey, TShiftState AShift) {
  // Plain keys only, and not while an edit is already running, so that its loop is not entered a
  // second time.
  if ((AShift & (ssShift | ssCtrl | ssAlt)) != 0 || !Editable || FEditionEnCours || FDansBoucleEdition) return false;
  if (AKey != VK_RETURN && AKey != VK_F2 && AKey != VK_INSERT) return false;
  const bool donnees = FRowCount > FFixedRows && !FSelection.empty();
  struct TOuverture {
    bool& Clavier;
    // The destructor lowers the flag on each way out, including an exception from the edit loops.
    ~TOuverture() { Clavier = false; }
  } ouverture{FOuvertureAuClavier};
  FOuvertureAuClavier = true;
  // Enter and F2 on a chosen row: its modification, as a double click, from the current column (or
  // the first editable one after it).
  if (AKey != VK_INSERT && donnees && (FQuilloOptions & AvecModification) != 0) {
    TListCoord cellule{FCurrent.X, PremiereLigneSelectionnee() + FFixedRows - 1};
    // Ranks start at 1 and grid columns at 0, so current column 2 is tried first as rank 3. If no
    // column from there on is editable, the cell keeps the current column.
    for (int rang = std::max(FCurrent.X, FFixedCols) + 1; rang <= FColCount; ++rang) {
      const int numero = ColonneAfficheeAuRang(rang);
      if (numero > 0 && ColonneEditable(numero)) {
        cellule.X = rang - 1;
        break;
      }
    }
    BoucleModification(cellule);
    return true;
  }
  // Insert, or Enter and F2 without a chosen row: a creation on the creation row, as a press on it.
  if ((AKey == VK_INSERT || !donnees) && (FQuilloOptions & AvecCreation) != 0 && FFixedRows > 0) {
    // The creation row is the last fixed row, hence the need for at least one.
    BoucleCreation({std::clamp(FCurrent.X, 0, std::max(0, FColCount - 1)), FFixedRows - 1});
    return true;
  }
  return false;
}
