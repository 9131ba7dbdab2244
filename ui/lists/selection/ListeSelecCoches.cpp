// The frame's check states, its answers to the grid (mouse, keys, selection, drag and drop, typed
// search, hints) and the edit, modification, creation and deletion flows.
#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>
#include <chrono>
#include <climits>

#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/OptionsLibrairies.h"
#include "foundation/support/String.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/EntreeSynthetique.h"
#include "platform/vcl/menus/Menu.h"
#include "ui/controls/fenetres/KvHint.h"
#include "ui/lists/grille/Fantome.h"
#include "ui/lists/selection/ListeSelec.h"
#include "ui/lists/skinliste/KvSkinListe.h"

namespace {

// Milliseconds, on the test clock while one runs.
int64_t MaintenantSelec() {
  // Under a test clock, click timing follows that clock, so double-click delays can be played
  // without waiting. Otherwise the steady clock serves, whose values mean something only when
  // subtracted from one another.
  if (THorlogeTest* horloge = THorlogeTest::Active()) return horloge->Maintenant();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The system's double-click time.
int64_t TempsDoubleClic() {
  // The style hints need a GUI application object. Without one (no application, or a console one)
  // the delay is 500 ms.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 500;
  return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

// Pseudo states are the content's business: InverserCoche refuses to toggle them, and
// PresserGrille watches for one appearing during a click.
bool EstPseudo(TypeEtatCoche AEtat) {
  return AEtat == TypeEtatCoche::cEtatPseudoCoche || AEtat == TypeEtatCoche::cEtatPseudoMixte;
}

}  // namespace

// Check states.

TypeEtatCoche TListeSelec::GetEtatCoche(int ALigne) {
  // A row's state is its initial state from the content, overridden by two sets of user changes:
  // FPlus for rows checked, FMoins for rows unchecked. FPlus is tested first, so a row should
  // never sit in both. A negative row is a title row and reads the global state.
  if (ALigne < 0) return FEtatGlobal;
  if (FPlus.Contains(ALigne)) return TypeEtatCoche::cEtatCoche;
  if (FMoins.Contains(ALigne)) return TypeEtatCoche::cEtatDecoche;
  return FContenu ? FContenu->GetEtatCocheInitial(this, ALigne) : TypeEtatCoche::cEtatDecoche;
}

// Collects the rows that count as checked: the whole of FPlus, then the rows checked initially
// that the user has not unchecked. Mixed and pseudo rows are left out unless they are in FPlus.
TLignesSelec TListeSelec::GetLignesSelectionnees() {
  TypeEnsembleInteger r = FPlus;
  if (FContenu)
    for (int i = 0; i < FRowCount; ++i)
      if (!FMoins.Contains(i) && FContenu->GetEtatCocheInitial(this, i) == TypeEtatCoche::cEtatCoche) r.Add(i);
  return r.Items();
}

// Forces a state instead of toggling it: 0 unchecks, 1 checks, any other value drops the user's
// change so that the initial state shows again. FContenu must be set, since the initial state
// decides whether a change has to be recorded at all.
void TListeSelec::SetEtatCoche(int ALigne, int AEtat) {
  const TypeEtatCoche initial = FContenu->GetEtatCocheInitial(this, ALigne);
  switch (AEtat) {
    case 0:
      FPlus.Remove(ALigne);
      // A row that starts unchecked needs no entry in FMoins: being absent from both sets already
      // reads as unchecked.
      if (initial == TypeEtatCoche::cEtatCoche || initial == TypeEtatCoche::cEtatMixte) FMoins.Add(ALigne);
      break;
    case 1:
      FMoins.Remove(ALigne);
      if (initial != TypeEtatCoche::cEtatCoche) FPlus.Add(ALigne);
      DecocherIncompatibles(ALigne);
      break;
    default:
      FPlus.Remove(ALigne);
      FMoins.Remove(ALigne);
      DecocherIncompatibles(ALigne);
  }
  ApresChangementCoche(ALigne, AEtat == 1);
}

// Toggles a row relative to its initial state. AMode 0 also unchecks incompatible rows and
// refreshes the display; 1 only runs ActualiserSelection, for AppliquerSelection, which toggles
// rows in bulk; any other mode unchecks incompatible rows without that final update. A row that
// starts mixed goes round in three steps: mixed, checked (FPlus), unchecked (FMoins), then mixed
// again with both sets empty.
void TListeSelec::InverserCoche(int ALigne, int AMode) {
  const TypeEtatCoche initial = FContenu->GetEtatCocheInitial(this, ALigne);
  const bool dansPlus = FPlus.Contains(ALigne), dansMoins = FMoins.Contains(ALigne);
  const TypeEtatCoche avant = dansPlus ? TypeEtatCoche::cEtatCoche : dansMoins ? TypeEtatCoche::cEtatDecoche : initial;
  if (EstPseudo(avant)) return;
  FPlus.Remove(ALigne);
  FMoins.Remove(ALigne);
  switch (avant) {
    case TypeEtatCoche::cEtatCoche:
      // A row the user checked goes back to its initial state when that was unchecked.
      if (initial != TypeEtatCoche::cEtatDecoche) FMoins.Add(ALigne);
      break;
    case TypeEtatCoche::cEtatDecoche:
      // A row found in FMoins was unchecked by the user, so leaving that set is enough to bring
      // its initial state back. Adding it to FPlus as well would lose a mixed initial state.
      if (!dansMoins) FPlus.Add(ALigne);
      if (AMode != 1) DecocherIncompatibles(ALigne);
      break;
    default:
      FPlus.Add(ALigne);
      if (AMode != 1) DecocherIncompatibles(ALigne);
  }
  const bool ajout = avant == TypeEtatCoche::cEtatDecoche || avant == TypeEtatCoche::cEtatMixte;
  if (AMode == 0)
    ApresChangementCoche(ALigne, ajout);
  else if (AMode == 1)
    ActualiserSelection(ajout);
}

// When ActualiserSelection returns true the rows are refilled, because the content has corrected
// the selection. Otherwise a repaint is enough: the whole grid for a title row, or the single row.
// The caption of a check list shows the size of FPlus, so rows checked initially are not counted
// in it.
void TListeSelec::ApresChangementCoche(int ALigne, bool AAjout) {
  if (ActualiserSelection(AAjout))
    Actualiser(true);
  else if (ALigne < 0)
    FListeChoix->Liste().Invalidate();
  else
    InvaliderLigne(ALigne);
  if (EstListeCoches()) FListeChoix->LibelleSelection().SetCaption(IntToStr(FPlus.Count()));
}

// Unchecks the rows that cannot stay checked together with ALigne. SetEtatCoche is called with 0,
// a path that does not come back here, so the two methods cannot recurse endlessly.
void TListeSelec::DecocherIncompatibles(int ALigne) {
  for (int i = 0; i < FRowCount; ++i) {
    if (i == ALigne) continue;
    if (GetEtatCoche(i) == TypeEtatCoche::cEtatDecoche || FContenu->SontCompatibles(this, i, ALigne)) continue;
    // The content is told as well, because SetEtatCoche stores nothing in FMoins for a pseudo
    // state: such a row can only be cleared by the content itself.
    FContenu->DecocherLigne(this, i);
    SetEtatCoche(i, 0);
    InvaliderLigne(i);
  }
}

// Brings the selection to the given rows by toggling the rows whose membership differs. With rows
// 1 and 3 wanted and 1 and 2 selected, rows 2 and 3 are toggled and row 1 is left alone.
// Compatibility between rows is not checked here.
void TListeSelec::AppliquerSelection(const TLignesSelec& ALignes) {
  TypeEnsembleInteger voulues;
  voulues.Assign(std::span<const int>(ALignes));
  TypeEnsembleInteger actuelles;
  const TLignesSelec lignes = GetLignesSelectionnees();
  actuelles.Assign(std::span<const int>(lignes));
  bool difference = false;
  for (int i = 0; i < FRowCount; ++i)
    if (voulues.Contains(i) != actuelles.Contains(i)) {
      InverserCoche(i, 1);
      difference = true;
    }
  // Without a difference no toggle has run ActualiserSelection, so the global state is asked for
  // directly.
  if (!difference && FContenu) FEtatGlobal = FContenu->GetEtatCocheGlobal(this);
  if (EstListeCoches()) FListeChoix->LibelleSelection().SetCaption(IntToStr(FPlus.Count()));
  FListeChoix->Liste().Invalidate();
}

// Takes a data row and adds the fixed rows to get the grid row. The check-all cell is repainted
// too, since its global state may change along with any row.
void TListeSelec::InvaliderLigne(int ALigne) {
  TQuilloStringList& g = FListeChoix->Liste();
  g.InvaliderLigne(ALigne + g.FixedRows());
  if (FLigneCocheTout >= 0) g.InvaliderLigne(FLigneCocheTout);
}

// The grid's events.

bool TListeSelec::CelluleSous(int X, int Y, int& ALigne, int& AColonne) const {
  // Grid rows become data rows by subtracting the fixed rows, so titles come out negative: with
  // one fixed row, grid row 0 gives -1 and grid row 3 gives 2. The column comes back as an
  // identifier, not as a position. Outside the cells the method returns false and leaves both
  // outputs untouched.
  const TQuilloStringList& g = FListeChoix->Liste();
  const TListCoord c = g.MouseCoord(X, Y);
  if (c.X < 0 || c.Y < 0) return false;
  ALigne = c.Y - g.FixedRows();
  AColonne = IdentifiantColonneGrille(c.X);
  return true;
}

// Connects the grid's events to the frame. To be run once per grid: the mouse-move and key
// handlers already in place are taken over and called first, so a second run would chain the
// frame's handlers onto themselves.
void TListeSelec::BrancherGrille() {
  TQuilloStringList& g = FListeChoix->Liste();
  g.OnMouseDown = [this](TWinControl*, TMouseButton AButton, TShiftState AShift, int X, int Y) { PresserGrille(AButton, AShift, X, Y); };
  g.OnDblClick = [this](TWinControl*) { DoubleCliquerGrille(); };
  auto mouvement = std::move(g.OnMouseMove);
  g.OnMouseMove = [this, mouvement](TWinControl* ASender, TShiftState AShift, int X, int Y) {
    if (mouvement) mouvement(ASender, AShift, X, Y);
    int ligne = 0, colonne = 0;
    if (FournisseurCurseur && CelluleSous(X, Y, ligne, colonne)) {
      TQuilloStringList& l = FListeChoix->Liste();
      l.SetCursor(FournisseurCurseur(this, ligne, l.Cursor(), colonne));
    }
  };
  g.OnMouseUp = [this](TWinControl*, TMouseButton, TShiftState, int, int) { FBulle.reset(); };
  auto touche = std::move(g.OnKeyDown);
  g.OnKeyDown = [this, touche](TWinControl* ASender, uint16_t& AKey, TShiftState AShift) {
    if (touche) touche(ASender, AKey, AShift);
    // The key is zeroed once the creation has consumed it, so neither the tests below nor the
    // caller act on it again.
    if (CreationAuClavier(AKey, AShift)) AKey = 0;
    if (AKey == VK_DELETE && AOption(OptSelecToucheSuppr) && !AOption(OptSelecSuppressionListe) && !AOption(OptSelecLectureSeule))
      Supprimer();
    else if (AKey == VK_F2) {
      // The pencil action is the list's own F2: the grid's editing key is not run as well.
      ActionCrayon();
      AKey = 0;
    }
  };
  g.OnContextPopup = [this](TWinControl*, TPoint APoint, bool& AHandled) {
    if (!FournisseurMenu) return;
    // The menu provider receives the user's changes, rows added and rows removed, rather than the
    // full selection.
    TPopupMenu* menu = FournisseurMenu(this, FPlus.Items(), FMoins.Items());
    if (menu == nullptr) return;
    TQuilloStringList& l = FListeChoix->Liste();
    // A context menu opened from the keyboard comes with a negative point, so the menu is then
    // placed at the grid's top left corner.
    const TPoint p = l.ClientToScreen(APoint.X < 0 ? TPoint{0, 0} : APoint);
    menu->PopupComponent = &l;
    menu->Popup(p.X, p.Y);
    AHandled = true;
  };
  g.SurRequeteSelection = [this](TWinControl*, TListCoord ACellule) { return RequeteSelectionGrille(ACellule); };
  g.SurSelection = [this](TWinControl*) { SelectionGrille(); };
  g.SurRequeteSuppression = [this](TWinControl*, TListCoord) {
    if (AOption(OptSelecLectureSeule) || !FContenu) return false;
    // The content's text serves twice: an empty one refuses the drag, and any other becomes the
    // ghost's label through SurAccederInfoFantome. It is cleared first so that a previous drag's
    // text cannot allow this one. SurRequeteDeplacement works the same way.
    FTexteGlisser.clear();
    FContenu->GetTexteSuppression(this, GetLignesSelectionnees(), FTexteGlisser);
    return !FTexteGlisser.empty();
  };
  FListeChoix->SurRequeteDeplacement = [this](TWinControl*, TListCoord) {
    if (!FContenu) return false;
    FTexteGlisser.clear();
    FContenu->GetTexteDeplacement(this, GetLignesSelectionnees(), FTexteGlisser);
    return !FTexteGlisser.empty();
  };
  g.SurAccederInfoFantome = [this](TWinControl*, int, int) { return FTexteGlisser; };
  g.SurSuppression = [this](TWinControl*) { Supprimer(); };
  g.SurDeplacement = [this](TWinControl*, TMouseButton, TShiftState, int X, int Y) {
    TWinControl* cible = nullptr;
    TPoint point;
    bool surListe = false;
    // The content may be replaced while it works (a message, the screen refreshed): kept alive.
    const Ref<TContenuSelec> contenu = FContenu;
    if (contenu && CibleSous(FListeChoix->Liste().ClientToScreen({X, Y}), cible, point, surListe))
      contenu->Deplacer(this, GetLignesSelectionnees(), cible, point, surListe);
  };
  g.SurAccederCouleursFantome = [this](TWinControl*, TColor& AFond, TColor& AForme) {
    TWinControl* cible = nullptr;
    TPoint point;
    bool surListe = false;
    // The event brings no coordinates, so the target is looked up under the current cursor
    // position. With no valid target the ghost's colours stay as they were passed in.
    if (FContenu && CibleSous(PositionCurseur(), cible, point, surListe))
      FContenu->GetCouleursFantome(this, cible, point, surListe, AFond, AForme);
  };
  g.SurParseur = [this](TWinControl*, const std::u16string& AChaine) { return Parseur(AChaine); };
  // The two hint events ask the content the same question through GetHintCellule: this one keeps
  // the text, SurAutoriserHint keeps the permission. Rank and row arrive counted from 1, hence the
  // subtractions.
  FListeChoix->SurAccederHint = [this](TWinControl*, int ARang, int ALigne, std::u16string&, int&) -> std::u16string {
    if (!AOption(OptSelecHints) || !FContenu) return std::u16string();
    bool autoriser = false;
    std::u16string texte;
    FContenu->GetHintCellule(this, IdentifiantColonneGrille(ARang - 1), ALigne - 1, autoriser, texte);
    return texte;
  };
  FListeChoix->SurAutoriserHint = [this](TWinControl*, int ALigne, const std::u16string& ANomCol) {
    if (!AOption(OptSelecHints) || !FContenu) return false;
    TQuilloStringList& l = FListeChoix->Liste();
    // The column arrives by name and is turned into its number, then into its displayed rank, so
    // the hint follows the order of the columns on screen.
    const int rang = l.GetRangAfficheColParNum(l.GetNumColParNom(ANomCol));
    bool autoriser = false;
    std::u16string texte;
    FContenu->GetHintCellule(this, IdentifiantColonneGrille(rang - 1), ALigne - 1, autoriser, texte);
    return autoriser;
  };
  FListeChoix->SurTrierColonnes = [this](TKvSkinListe*, const TypeTrisChanges&) { ChangerTri(); };
}

bool TListeSelec::SelectionAuClavier() const { return FListeChoix->Liste().ToucheEnCours(); }

bool TListeSelec::CreationAuClavier(uint16_t AKey, TShiftState AShift) {
  // Insert counts only without Shift, Ctrl or Alt; the usual clipboard combinations on that key
  // are therefore left alone.
  if (AKey != VK_INSERT || (AShift & (ssShift | ssCtrl | ssAlt)) != 0 || !FContenu || AOption(OptSelecLectureSeule)) return false;
  // The content may open a dialog, and the screen be refreshed meanwhile: kept alive.
  const Ref<TContenuSelec> contenu = FContenu;
  // At the row the keys act on, which the focus mark frames.
  TQuilloStringList& g = FListeChoix->Liste();
  const int rangee = g.LigneDesTouches();
  return contenu->CreerAuClavier(this, rangee < 0 ? -1 : rangee - g.FixedRows());
}

// Puts the current row back at ARangee, a grid row. Nothing moves while the grid has a selection,
// when the row is a title or past the end, or when it is current already.
void TListeSelec::RetablirLigneDesTouches(int ARangee) {
  TQuilloStringList& g = FListeChoix->Liste();
  if (!g.SelectionVide() || ARangee < g.FixedRows() || ARangee >= g.RowCount() || ARangee == g.Current().Y) return;
  g.DeplacerCourant(g.Current().X, ARangee, true);
}

// Finds what lies under a screen point during a drag. Over the grid the target is the frame and
// APoint holds a column and a data row; over another control it holds that control's client
// pixels. ASurListe tells the receiver which of the two units applies.
bool TListeSelec::CibleSous(TPoint AEcran, TWinControl*& ACible, TPoint& APoint, bool& ASurListe) {
  TWinControl* controle = WindowFromPoint(AEcran);
  // The ghost follows the cursor and may be the window found there. The ghost and the controls
  // inside it are refused as targets.
  if (controle == nullptr || dynamic_cast<TFantome*>(controle) != nullptr) return false;
  for (TWinControl* p = controle->Parent(); p != nullptr; p = p->Parent())
    if (dynamic_cast<TFantome*>(p) != nullptr) return false;
  TQuilloStringList& g = FListeChoix->Liste();
  if (controle == &g) {
    const TPoint client = g.ScreenToClient(AEcran);
    const TListCoord c = g.MouseCoord(client.X, client.Y);
    ASurListe = true;
    ACible = this;
    if (c.X < 0 || c.Y < 0)
      APoint = {0, g.RowCount() - g.FixedRows()};
    else
      APoint = {c.X - g.FixedCols() - (EstListeCoches() ? 1 : 0), c.Y - g.FixedRows()};
    return true;
  }
  ASurListe = false;
  ACible = controle;
  APoint = controle->ScreenToClient(AEcran);
  return true;
}

// Handles presses by hand, since check lists toggle rows without the grid's own selection. A right
// click goes to its handler; a left click on a title of a plain list goes to the content; the rest
// runs only under OptSelecSansSelection. FTempsClic and FValidationClicSimple carry the first
// press of a double click over to the second.
void TListeSelec::PresserGrille(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  int ligne = 0, colonne = 0;
  if (!FContenu || !CelluleSous(X, Y, ligne, colonne)) return;
  if (AButton == TMouseButton::mbRight && SurClicDroit) {
    SurClicDroit(this, ligne, colonne);
    return;
  }
  if (AButton != TMouseButton::mbLeft) return;
  if (!EstListeCoches() && ligne < 0) {
    FContenu->ClicLigneTitre(this, NumeroLigneTitre(ligne), colonne);
    return;
  }
  if (!AOption(OptSelecSansSelection)) return;
  if (!EstListeCoches()) {
    // The content may open a dialog, and the screen be refreshed meanwhile: kept alive.
    const Ref<TContenuSelec> contenu = FContenu;
    // A plain list without selection still tells the content about the click; the answer is not
    // used because there is nothing to select.
    if (ligne >= 0) contenu->AutoriserSelection(this, ligne, colonne, false);
    return;
  }
  auto editer = [&] {
    RendreLigneVisible(ligne);
    EditerCellule(ligne, colonne, RectCelluleFrame(ligne, colonne));
  };
  const bool modifiable = EstColonneModifiable(colonne);
  if ((AShift & ssDouble) != 0) {
    if (ligne >= 0) {
      if (!(AOption(OptSelecModificationCellule) && modifiable)) {
        // The second press validates when the first one checked the only selected row. Say nothing
        // is checked and the delay is 500 ms: a press at 1000 puts the row in FPlus and stores the
        // time, and a double press at 1200 finds one row in FPlus, none in FMoins and 200 ms
        // elapsed, so Valider runs.
        if (FTempsClic != 0 && FValidationClicSimple && FPlus.Count() == 1 && FMoins.Count() == 0 &&
            MaintenantSelec() - FTempsClic <= TempsDoubleClic() && SelectionValidable())
          Valider();
      } else {
        editer();
      }
    }
    FTempsClic = 0;
    return;
  }
  // The state is read before AutoriserSelection, which may let the content change it; the
  // comparison further down relies on this earlier value.
  const TypeEtatCoche avant = GetEtatCoche(ligne);
  bool clicGarde = false;
  // The content may open a dialog, and the screen be refreshed meanwhile: kept alive.
  const Ref<TContenuSelec> contenu = FContenu;
  if (contenu->AutoriserSelection(this, ligne, colonne, false)) {
    if (ligne >= 0) {
      FTempsClic = MaintenantSelec();
      clicGarde = true;
      if (!modifiable) {
        // This must be evaluated before the toggle: it records that no user change existed, so
        // that a following double click may validate this row alone.
        FValidationClicSimple = FPlus.Count() == 0 && FMoins.Count() == 0 && !AOption(OptSelecSansNotification);
        InverserCoche(ligne, 0);
      } else if (FColonnesClicSimple.Contains(colonne)) {
        editer();
        // The cell was opened by this single click, so the time is cleared to keep a second press
        // from counting as a validation.
        FTempsClic = 0;
      }
    } else if (ligne + FListeChoix->Liste().FixedRows() == FLigneCocheTout && colonne == -1) {
      TLignesSelec lignes;
      if (FContenu->CocherTout(this, FEtatGlobal, lignes)) {
        AppliquerSelection(lignes);
        Actualiser(true);
      }
    } else {
      FContenu->ClicLigneTitre(this, NumeroLigneTitre(ligne), colonne);
    }
  } else if (avant == TypeEtatCoche::cEtatDecoche && EstPseudo(GetEtatCoche(ligne))) {
    DecocherIncompatibles(ligne);
  }
  // Any press other than an allowed one on a data row breaks the sequence, so the next double
  // press cannot validate.
  if (!clicGarde) {
    FTempsClic = 0;
    FValidationClicSimple = false;
  }
}

// Validates on a double click in plain lists; check lists are dealt with in PresserGrille. Shift
// and Ctrl are excluded because they belong to extending the selection, and so is a modifiable
// cell when cell editing is on, where the double click means editing.
void TListeSelec::DoubleCliquerGrille() {
  if (FTempsClic != 0 || EstListeCoches() || !FValidationDoubleClic) return;
  if ((DernierEtatShift & (ssShift | ssCtrl)) != 0) return;
  if (AOption(OptSelecModificationCellule) && FRangColonneCourante >= 0 && FRangColonneCourante < static_cast<int>(FColonnes.size()) &&
      EstColonneModifiable(FColonnes[static_cast<std::size_t>(FRangColonneCourante)]))
    return;
  if (SelectionValidable()) Valider();
}

bool TListeSelec::RequeteSelectionGrille(TListCoord ACellule) {
  if (!FContenu) return false;
  TQuilloStringList& g = FListeChoix->Liste();
  // Row and column are stored before the content answers: SelectionGrille measures compatibility
  // against this row, and DoubleCliquerGrille uses the column as an index into FColonnes.
  FLigneCourante = ACellule.Y - g.FixedRows();
  FRangColonneCourante = ACellule.X - (EstListeCoches() ? 1 : 0);
  const bool extension = !EstListeCoches() && AOption(OptSelecMultiple) && (DernierEtatShift & ssShift) != 0;
  // The content may open a dialog, and the screen be refreshed meanwhile: kept alive.
  const Ref<TContenuSelec> contenu = FContenu;
  return contenu->AutoriserSelection(this, FLigneCourante, IdentifiantColonneGrille(ACellule.X), extension);
}

// Rebuilds FPlus from the grid's selection and empties FMoins. Grid numbers count from 1, so
// number 3 is data row 2. Rows incompatible with the current one are removed from the grid's
// selection as well as left out of FPlus.
void TListeSelec::SelectionGrille() {
  if (!FContenu) return;
  TQuilloStringList& g = FListeChoix->Liste();
  const TypeEnsembleInteger ancien = FPlus;
  FPlus = TypeEnsembleInteger();
  FMoins = TypeEnsembleInteger();
  // Iterates over a copy, because DeselectionnerLigne changes the grid's selection during the
  // loop.
  const std::set<int> selection = g.Selection();
  for (int numero : selection) {
    if (numero > FRowCount) continue;
    const int a = numero - 1;
    if (a != FLigneCourante && !FContenu->SontCompatibles(this, FLigneCourante, a))
      g.DeselectionnerLigne(numero);
    else
      FPlus.Add(a);
  }
  // Decides whether the change is an addition. Going from rows 2 and 3 to row 2 alone is not,
  // since row 2 was already there; from row 2 to row 5 it is. With several rows, or none, the
  // counts are compared.
  const bool ajout = FPlus.Count() == 1 ? !ancien.Contains(FPlus[0]) : FPlus.Count() >= ancien.Count();
  if (!ActualiserSelection(ajout)) return;
  // The content corrected the selection: the rows are refilled once the double click is over.
  if (!FTimerActualisation) {
    FTimerActualisation = std::make_unique<TTimer>();
    FTimerActualisation->SetOnTimer([this] {
      FTimerActualisation->SetEnabled(false);
      Actualiser(true);
    });
  }
  // Switching the timer off and on again restarts the delay, so a series of selections ends in one
  // refill.
  FTimerActualisation->SetEnabled(false);
  FTimerActualisation->SetInterval(static_cast<int>(OptionsLibrairies().GuiKelvane.DelaiEditabiliteDoubleClicMultilignes));
  FTimerActualisation->SetEnabled(true);
}

// Edits.

void TListeSelec::NotifierEdition(bool AEnCours) {
  if (FConteneur != nullptr) FConteneur->EditionEnCours(this, AEnCours);
}

// Converts the cell's rectangle from the grid's coordinates to the frame's, going through the
// screen, and keeps its size.
TRect TListeSelec::RectCelluleFrame(int ALigne, int AColonne) {
  TQuilloStringList& g = FListeChoix->Liste();
  const TRect r = RectCellule(ALigne, AColonne);
  const TPoint p = ScreenToClient(g.ClientToScreen({r.Left, r.Top}));
  return Bounds(p.X, p.Y, r.Width(), r.Height());
}

bool TListeSelec::CelluleEditable(int ALigne, int AColonne) {
  if (EstLigneCreation(ALigne)) return true;
  if (AOption(OptSelecLectureSeule) || FContenu->EstLigneNonEditable(this, ALigne)) return false;
  // The text is requested only for the background that comes with it: any background other than
  // the unchanged one makes the cell non-editable.
  TypeFondCellule fond = TypeFondCellule::cFondInchangeCellule;
  std::u16string texte;
  FContenu->GetTexteCellule(this, AColonne, ALigne, fond, texte);
  return fond == TypeFondCellule::cFondInchangeCellule;
}

// Edits the given columns one after another and succeeds only if every one is accepted. An empty
// list, a column not shown or not editable, or a refused edit ends it with false, which the
// callers turn into an abort. The container is notified after each accepted cell, so an abort can
// follow notifications already sent.
bool TListeSelec::EditerColonnes(TypeModeEditionSelec AMode, int& ALigne, const TypeListeInteger& AColonnes) {
  if (AColonnes.Count() == 0) return false;
  for (int colonne : AColonnes.Items()) {
    if (!CelluleEditable(ALigne, colonne) || PositionColonne(colonne) < 0) return false;
    if (ALigne >= 0) RendreLigneVisible(ALigne);
    const TRect r = RectCelluleFrame(ALigne, colonne);
    bool ok = false;
    try {
      ok = FContenu->EditerCellule(this, AMode, ALigne, colonne, r);
    } catch (...) {
      // The row is repainted even when the edit throws, so that no trace of the editor stays on
      // screen.
      InvaliderLigne(ALigne);
      throw;
    }
    InvaliderLigne(ALigne);
    if (!ok) return false;
    if (FConteneur != nullptr) FConteneur->ContenuModifie(this, 1, ALigne);
  }
  return true;
}

// Modifies a row in phases: the content accepts the start, the columns are edited, then it is told
// to confirm or abort. ALigne is passed by reference, so the content may designate another row,
// which ActionCrayon follows. A handled exception returns false; an unhandled one is rethrown.
bool TListeSelec::Modifier(int& ALigne) {
  bool enCours = false;
  bool resultat = false;
  try {
    if (!FContenu->Modifier(this, TypeEtatValidation::cValidationDebut, ALigne)) return false;
    enCours = true;
    NotifierEdition(true);
    const bool complet = EditerColonnes(TypeModeEditionSelec::cEditSelecLigne, ALigne, FColonnesModification);
    resultat = FContenu->Modifier(this, complet ? TypeEtatValidation::cValidationOk : TypeEtatValidation::cValidationAbort, ALigne);
    if (resultat && complet && FConteneur != nullptr) FConteneur->ContenuModifie(this, 1, ALigne);
  } catch (const std::exception& e) {
    // The container is told the edit is over only if it was told it began: the opening phase
    // itself may throw.
    if (enCours) NotifierEdition(false);
    if (!FContenu->TraiterException(cOpModification, e)) throw;
    return false;
  }
  NotifierEdition(false);
  return resultat;
}

// Same phases as Modifier, on row -1 since the new row does not exist yet. It is refused while the
// grid itself is in modification. The result says whether all the columns were filled in, which
// lets ProcedureEdition chain creations.
bool TListeSelec::Creer() {
  if ((FListeChoix->Liste().OperationEnCours() & AvecModification) != 0 || !FContenu) return false;
  NotifierEdition(true);
  bool complet = false;
  try {
    FContenu->Creer(this, TypeEtatValidation::cValidationDebut);
    int ligne = -1;
    complet = EditerColonnes(TypeModeEditionSelec::cEditSelecNouveau, ligne, FColonnesCreation);
    FContenu->Creer(this, complet ? TypeEtatValidation::cValidationOk : TypeEtatValidation::cValidationAbort);
    if (complet && FConteneur != nullptr) FConteneur->ContenuModifie(this, 0, -1);
  } catch (const std::exception& e) {
    NotifierEdition(false);
    if (!FContenu->TraiterException(cOpCreation, e)) throw;
    return false;
  }
  NotifierEdition(false);
  return complet;
}

bool TListeSelec::EditerCellule(int& ALigne, int AColonne, const TRect& R) {
  if (ALigne < 0 || !EstColonneModifiable(AColonne) || !FContenu) return false;
  NotifierEdition(true);
  bool resultat = false;
  try {
    // The content may move ALigne to the next row to edit, so the row actually changed is kept for
    // the notification.
    const int avant = ALigne;
    resultat = FContenu->EditerCellule(this, TypeModeEditionSelec::cEditSelecCellule, ALigne, AColonne, R);
    if (resultat) {
      if (FConteneur != nullptr) FConteneur->ContenuModifie(this, 1, avant);
      if (Visible()) Actualiser(true);
    }
  } catch (const std::exception& e) {
    NotifierEdition(false);
    if (!FContenu->TraiterException(cOpEditionCellule, e)) throw;
    return false;
  }
  NotifierEdition(false);
  return resultat;
}

// The grid's entry point for editing; ARow is a grid row. On the creation row it creates rows,
// repeatedly if chaining is on, until one is not completed, and stops the grid from continuing. On
// a data row it edits the cell and follows the content from row to row.
void TListeSelec::ProcedureEdition(int AColonne, int ARow, bool& AContinuer) {
  TQuilloStringList& g = FListeChoix->Liste();
  const int ligne = ARow - g.FixedRows();
  if (EstLigneCreation(ligne)) {
    bool ok;
    do {
      ok = Creer();
      Actualiser(true);
    } while (ok && AOption(OptSelecCreationEnChaine));
    AContinuer = false;
    return;
  }
  if (ligne < 0) return;
  RendreLigneVisible(ligne);
  int l = ligne;
  bool edite = false;
  while (true) {
    const int avant = l;
    const bool ok = EditerCellule(l, AColonne, RectCelluleFrame(l, AColonne));
    edite = edite || ok;
    // The content asks for another row by changing l. From row 4, if it sets 5, row 5 is edited
    // next; if it then leaves 5 unchanged, the loop ends.
    if (!ok || l == avant) break;
  }
  // Once a cell has been edited, the double click that opened it must not validate the list as
  // well.
  if ((g.OperationEnCours() & AvecModification) != 0) FValidationDoubleClic = !edite && !AOption(OptSelecSansSelection);
  ActualiserSelection(true);
}

// Deletes the selected rows if the content agrees. Several rows may go at once, so the container
// receives INT_MIN instead of a row number. The refresh comes after that notification.
void TListeSelec::Supprimer() {
  if (AOption(OptSelecLectureSeule) || !FContenu) return;
  const TLignesSelec lignes = GetLignesSelectionnees();
  if (lignes.empty()) return;
  // The content may ask a question, and the screen be refreshed meanwhile: kept alive.
  const Ref<TContenuSelec> contenu = FContenu;
  try {
    if (contenu->Supprimer(this, lignes)) {
      if (FConteneur != nullptr) FConteneur->ContenuModifie(this, 2, INT_MIN);
      Actualiser(true);
    }
  } catch (const std::exception& e) {
    if (!contenu->TraiterException(cOpSuppression, e)) throw;
  }
}

void TListeSelec::ActionCrayon() {
  if ((FListeChoix->Liste().OperationEnCours() & AvecModification) != 0 || !FContenu) return;
  const TLignesSelec lignes = GetLignesSelectionnees();
  if (lignes.empty()) return;
  // For a single row, or in a check list, the first row is modified and the content may then lead
  // on to another. With several rows in a plain list each is modified in turn, and the first
  // refusal stops the series.
  if (lignes.size() == 1 || EstListeCoches()) {
    int ligne = lignes.front();
    while (true) {
      const int avant = ligne;
      if (!Modifier(ligne)) return;
      Actualiser(true);
      if (ligne == avant) return;
    }
  }
  for (int ligne : lignes) {
    if (!Modifier(ligne)) return;
    Actualiser(true);
  }
}

// The typed search.

int TListeSelec::Parseur(const std::u16string& AChaine) {
  if (AOption(OptSelecSansRecherche) || FRowCount == 0 || AChaine.empty() || !FContenu) return -1;
  int r = FContenu->Rechercher(this, AChaine);
  if (r == -2) {
    const int colonne = ColonneRecherche != -1 ? ColonneRecherche : FColonnes.empty() ? 0 : FColonnes.front();
    r = -1;
    int premiere = -1;
    for (int i = std::max(0, PremiereLigneRecherche); i < FRowCount; ++i) {
      if (!FContenu->EstLigneRecherchable(this, i)) continue;
      if (premiere < 0) premiere = i;
      TypeFondCellule fond = TypeFondCellule::cFondInchangeCellule;
      std::u16string texte;
      FContenu->GetTexteCellule(this, colonne, i, fond, texte);
      texte = Trim(texte);
      // An ordered search takes the first text equal to or after the typed one, otherwise a prefix
      // is required, case ignored in both. With Alpha, Delta, Kilo and "c" typed, the ordered
      // search stops on Delta and the prefix search finds nothing.
      const bool trouvee = RechercheOrdonnee ? AnsiCompareText(texte, AChaine) >= 0
                                             : texte.size() >= AChaine.size() && AnsiCompareText(texte.substr(0, AChaine.size()), AChaine) == 0;
      if (trouvee) {
        r = i;
        break;
      }
    }
    // An ordered search that passes the end falls back on the first searchable row.
    if (r < 0 && RechercheOrdonnee) r = premiere;
  }
  if (r < 0) return r;
  if (!EstListeCoches()) return r + 1;
  FContenu->SurLigneTrouvee(this, r);
  return r;
}
