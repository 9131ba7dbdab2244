// The user's gestures on a list: selection by presses, the drag of rows with its ghost, the Delete
// key, the typed search and the editing loops, with the timers on the test clock.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/vcl/Timer.h"
#include "platform/vcl/controles/EtatClavier.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/standard/GestionBulles.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/lists/grille/Fantome.h"
#include "ui/lists/grille/QuilloStringList.h"

namespace {

using T = TypeToucheDeValidation;

// Three named columns 50 pixels wide, a title row and 5 data rows 20 pixels apart.
struct TListeGestes {
  // No edit, title or cell procedure is given to the columns, so a test that needs an edit
  // installs its own ProcedureEdition. With no fixed column, column A is a data column that a
  // press can select.
  TListeGestes() : Liste(&Forme) {
    Forme.SetBounds(30, 30, 400, 220);
    Liste.SetBounds(5, 5, 300, 160);
    Liste.SetFixedCols(0);
    for (const char16_t* nom : {u"A", u"B", u"C"}) Liste.AjouterColonneProcedures(nom, 50, u"", nullptr, nullptr, nullptr, nullptr);
    Liste.SetRowCount(6);
    // The handlers hold the address of this fixture and add to its counters, so a copied or moved
    // fixture would go on counting in the first one.
    Liste.SurSuppression = [this](TWinControl*) { ++Suppressions; };
    Liste.SurSelection = [this](TWinControl*) { ++Notifications; };
    Forme.Show();
    // The gestures are sent to a real window: waiting until it is exposed keeps a press from
    // arriving before the list is on screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Forme.Handle()));
  }
  // The middle of the cell of data row N (1 ..) in column ACol.
  static QPoint Cellule(int N, int ACol = 0) { return QPoint(ACol * 51 + 25, N * 20 + 10); }
  // Press and release come at the same point with no time passing on the test clock, so neither
  // the drag delay nor the movement threshold is reached.
  void Clic(int N, Qt::KeyboardModifiers AModificateurs = Qt::NoModifier, int ACol = 0) {
    QTest::mouseClick(Liste.ClientHandle(), Qt::LeftButton, AModificateurs, Cellule(N, ACol));
  }
  std::set<int> Selection() const { return Liste.Selection(); }
  // Declared first, so the test clock is in place before the form and the list are built and
  // outlives them both. Forme must likewise stay before Liste, which takes it as parent in the
  // constructor.
  THorlogeTest Horloge;
  TCustomForm Forme;
  TQuilloStringList Liste;
  int Suppressions = 0;
  int Notifications = 0;
};

}  // namespace

// Shift fills the rows between the selection and the pressed one, downwards or upwards: {3, 4}
// with row 1 gives 1 to 4. On a row already selected it changes nothing, so {2, 4} with row 4
// keeps its gap at 3. Without AvecMultiSelec a Ctrl press moves the single selection or empties
// it.
TEST(SelectionTest, ShiftExtendsFromTheSelectionAndCtrlToggles) {
  struct TCas {
    const char* Nom;
    TQuilloOptions Options;
    std::set<int> Avant;
    int Ligne;
    Qt::KeyboardModifiers Modificateurs;
    std::set<int> Apres;
  };
  const TCas cas[] = {
      {"shift below", AvecMultiSelec, {2}, 4, Qt::ShiftModifier, {2, 3, 4}},
      {"shift below a range", AvecMultiSelec, {2, 3}, 5, Qt::ShiftModifier, {2, 3, 4, 5}},
      {"shift above", AvecMultiSelec, {3, 4}, 1, Qt::ShiftModifier, {1, 2, 3, 4}},
      {"shift on a selected row", AvecMultiSelec, {2, 4}, 4, Qt::ShiftModifier, {2, 4}},
      {"ctrl adds", AvecMultiSelec, {2}, 4, Qt::ControlModifier, {2, 4}},
      {"ctrl removes", AvecMultiSelec, {2, 4}, 4, Qt::ControlModifier, {2}},
      {"ctrl on a selected row, single", 0, {4}, 4, Qt::ControlModifier, {}},
      {"ctrl on another row, single", 0, {4}, 2, Qt::ControlModifier, {2}},
      {"plain", AvecMultiSelec, {2, 4}, 3, Qt::NoModifier, {3}},
      {"no selection", SansSelection, {}, 3, Qt::NoModifier, {}},
  };
  for (const TCas& c : cas) {
    // A new list for each case keeps the options and selection of one row of the table out of the
    // next.
    TListeGestes l;
    l.Liste.SetQuilloOptions(c.Options);
    l.Liste.AffecterSelection(c.Avant);
    l.Clic(c.Ligne, c.Modificateurs);
    EXPECT_EQ(l.Selection(), c.Apres) << c.Nom;
  }
}

TEST(SelectionTest, TheOwnerMayRefuseRowsAndHearsOfEveryChange) {
  TListeGestes l;
  // Row 3 is refused. The Shift press on row 4 goes from 1 to 4 and skips the refused row without
  // stopping there, which leaves 1, 2 and 4.
  l.Liste.SurRequeteSelection = [](TWinControl*, TListCoord ACell) { return ACell.Y != 3; };
  l.Liste.AffecterSelection({1});
  l.Clic(4, Qt::ShiftModifier);
  EXPECT_EQ(l.Selection(), (std::set<int>{1, 2, 4}));
  // Two rows were added by one press, yet the count is 1: the notification is for the gesture, not
  // for the row, and setting the selection from the program adds none.
  EXPECT_EQ(l.Notifications, 1);
  // A plain press would replace the selection, but on a refused row it must leave the earlier one
  // whole instead of emptying it.
  l.Clic(3);
  EXPECT_EQ(l.Selection(), (std::set<int>{1, 2, 4}));
  EXPECT_EQ(l.Liste.GetNbLignesSelectionnees(), 3);
  // The rank counts from 1 in row order: the third of {1, 2, 4} is row 4. A rank past the end
  // answers 0, which cannot be mistaken for a data row since row 0 is the title.
  EXPECT_EQ(l.Liste.GetLigneSelectionnee(3), 4);
  EXPECT_EQ(l.Liste.GetLigneSelectionnee(4), 0);
  // A left fixed column selects only with AvecSelectionFixedCol.
  l.Liste.SetFixedCols(1);
  // Column 0 is now fixed and Clic presses there by default, so this press falls on the fixed
  // column.
  l.Clic(5);
  EXPECT_FALSE(l.Liste.EstSelectionnee(5));
  l.Liste.SetQuilloOptions(l.Liste.QuilloOptions() | AvecSelectionFixedCol);
  l.Clic(5);
  EXPECT_EQ(l.Selection(), std::set<int>{5});
}

// The four presses share one list, so each must leave it with no drag pending and no ghost before
// the next begins. The count of deletions also runs on: it stays at 1 after the refused drag at
// the end.
TEST(SelectionTest, ADragStartsAfter400MsOrPastTheThresholdAndDeletesOnlyRowsDroppedOutside) {
  TListeGestes l;
  l.Liste.SetQuilloOptions(AvecMultiSelec | AvecSuppression);
  QWidget* client = l.Liste.ClientHandle();
  // Released within 400 ms: no drag.
  QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, TListeGestes::Cellule(2));
  // One millisecond short of the delay: the drag is armed but has not begun.
  l.Horloge.Avancer(399);
  EXPECT_TRUE(l.Liste.GlisserEnAttente());
  QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, TListeGestes::Cellule(2));
  // Far past the delay, but the button is already up: the release must have stopped the timer, or
  // a ghost would appear with no button held.
  l.Horloge.Avancer(1000);
  EXPECT_FALSE(l.Liste.FantomeGlisser());
  EXPECT_FALSE(l.Liste.GlisserEnAttente());
  // Moved 5 pixels across, nothing yet; 6 pixels down, the ghost at once.
  QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, TListeGestes::Cellule(2));
  QTest::mouseMove(client, TListeGestes::Cellule(2) + QPoint(5, 0));
  EXPECT_FALSE(l.Liste.FantomeGlisser());
  // The clock has not moved since the press, so the ghost can come from the distance alone.
  QTest::mouseMove(client, TListeGestes::Cellule(2) + QPoint(0, 6));
  ASSERT_TRUE(l.Liste.FantomeGlisser());
  // The lines below read through this pointer, so the test must stop here if there is no ghost.
  ASSERT_TRUE(l.Liste.Fantome());
  EXPECT_EQ(l.Liste.Fantome()->Caption(), u"Sélection");
  EXPECT_TRUE(l.Liste.Fantome()->Visible());
  // Dropped inside: nothing deleted.
  QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, TListeGestes::Cellule(3));
  EXPECT_EQ(l.Suppressions, 0);
  EXPECT_FALSE(l.Liste.Fantome());
  // After 400 ms, dropped outside: the owner deletes.
  QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, TListeGestes::Cellule(2));
  // The mouse has not moved: the delay is enough by itself, and 400 ms exactly already counts.
  l.Horloge.Avancer(400);
  EXPECT_TRUE(l.Liste.FantomeGlisser());
  // The list is 300 pixels wide, so x = 320 is beyond its right edge while y = 50 is still level
  // with row 2. Leaving by the side is enough to count as outside.
  QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, QPoint(320, 50));
  EXPECT_EQ(l.Suppressions, 1);
  // The operation is closed once the drop is handled; left open, it would still be marked as under
  // way at the next press.
  EXPECT_EQ(l.Liste.OperationEnCours(), 0);
  // The owner refuses: no ghost.
  l.Liste.SurRequeteSuppression = [](TWinControl*, TListCoord) { return false; };
  QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, TListeGestes::Cellule(2));
  l.Horloge.Avancer(400);
  EXPECT_FALSE(l.Liste.FantomeGlisser());
  QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, QPoint(320, 50));
  EXPECT_EQ(l.Suppressions, 1);
}

TEST(SelectionTest, CtrlAltDragsRowsToMoveThemAfter10Ms) {
  // Alt is read from the keyboard's state, as the mouse messages do not carry it.
  struct TAltEnfoncee : ISourceEtatClavier {
    // Alt alone is reported as down. Ctrl does not go through here, since the mouse event carries
    // it.
    bool Enfoncee(uint16_t AVk) const override { return AVk == VK_MENU; }
    bool Verrouillee(uint16_t) const override { return false; }
  };
  SetSourceEtatClavier(std::make_unique<TAltEnfoncee>());
  struct TRetablir {
    // Puts the keyboard source back when the test ends, even when an ASSERT leaves it early;
    // otherwise Alt would seem held in the tests that follow. It is declared before the list, so
    // the list is destroyed first, with the source still in place.
    ~TRetablir() { SetSourceEtatClavier(nullptr); }
  } retablir;
  TListeGestes l;
  l.Liste.SetQuilloOptions(AvecDeplacement);
  int deplacements = 0;
  TPoint depot;
  l.Liste.SurDeplacement = [&](TWinControl*, TMouseButton, TShiftState, int X, int Y) {
    ++deplacements;
    depot = {X, Y};
  };
  QWidget* client = l.Liste.ClientHandle();
  // The selection is on row 1 and the press will be on row 3, to tell the drag from a selection:
  // without Alt, a Ctrl press on another row would select it.
  l.Liste.AffecterSelection({1});
  QTest::mousePress(client, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, TListeGestes::Cellule(3));
  EXPECT_EQ(l.Selection(), std::set<int>{1});
  // The delay is 10 ms here against 400 ms for a deletion drag, and the mouse has not moved.
  l.Horloge.Avancer(10);
  ASSERT_TRUE(l.Liste.FantomeGlisser());
  EXPECT_EQ(l.Liste.Fantome()->Color(), 0x008000);
  // The drop is inside the list, on row 5, where a deletion drag would have done nothing.
  QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, TListeGestes::Cellule(5));
  EXPECT_EQ(deplacements, 1);
  // The owner receives the point of the release in the list's client coordinates, here (25, 110),
  // and not a cell: finding the row is left to the handler.
  EXPECT_EQ(depot, (TPoint{TListeGestes::Cellule(5).x(), TListeGestes::Cellule(5).y()}));
}

TEST(SelectionTest, DeleteAsksTheOwnerForTheSelectedRowsOnly) {
  TListeGestes l;
  l.Liste.SetQuilloOptions(AvecSuppression);
  std::vector<TListCoord> demandes;
  // The answer is the list's own flag, so the deletion goes through if the flag is true during the
  // request. It must be down again after the key, as the last check of the test verifies.
  l.Liste.SurRequeteSuppression = [&](TWinControl* ASender, TListCoord ACell) {
    demandes.push_back(ACell);
    return static_cast<TQuilloCustomAbstractList*>(ASender)->SuppressionParTouche();
  };
  l.Liste.SetFocus();
  // With nothing selected the owner is not even asked.
  QTest::keyClick(l.Liste.ClientHandle(), Qt::Key_Delete);
  EXPECT_TRUE(demandes.empty());
  l.Liste.AffecterSelection({3, 4});
  QTest::keyClick(l.Liste.ClientHandle(), Qt::Key_Delete);
  ASSERT_EQ(demandes.size(), 1u);
  // Two rows are selected but one request is made, carrying the first of them in column 0; the
  // handler has to read the selection to know the others.
  EXPECT_EQ(demandes[0], (TListCoord{0, 3}));
  EXPECT_EQ(l.Suppressions, 1);
  EXPECT_FALSE(l.Liste.SuppressionParTouche());
}

TEST(SelectionTest, TypedLettersSearchTogetherUntilASecondPasses) {
  TListeGestes l;
  std::vector<std::u16string> recherches;
  // The parser answers the row to select, or -1 when nothing matches, in which case the search
  // goes on with the text typed so far.
  l.Liste.SurParseur = [&](TWinControl*, const std::u16string& ATexte) {
    recherches.push_back(ATexte);
    return ATexte == u"c" ? 4 : -1;
  };
  l.Liste.SetFocus();
  QTest::keyClicks(l.Liste.ClientHandle(), "ab");
  // Less than a second, so the text "ab" is still alive: Backspace shortens it to "a" and searches
  // again instead of starting from nothing.
  l.Horloge.Avancer(600);
  QTest::keyClick(l.Liste.ClientHandle(), Qt::Key_Backspace);
  // Past the second, the typed text is forgotten: the next letter searches "c" and not "ac", and
  // the parser's answer selects row 4.
  l.Horloge.Avancer(1001);
  QTest::keyClick(l.Liste.ClientHandle(), Qt::Key_C);
  EXPECT_EQ(recherches, (std::vector<std::u16string>{u"a", u"ab", u"a", u"c"}));
  EXPECT_EQ(l.Selection(), std::set<int>{4});
}

TEST(SelectionTest, TheModificationLoopEditsCellByCellAndEndsPastTheLastRow) {
  TListeGestes l;
  l.Liste.SetQuilloOptions(AvecModification);
  std::vector<std::pair<int, int>> editees;
  for (int numero : {1, 3}) {
    // The cast holds because the fixture adds its columns with AjouterColonneProcedures. Colonne
    // counts from 1 whereas the ACol given to the procedure counts from 0, so columns 1 and 3 are
    // edited as 0 and 2.
    static_cast<TInfoColonneCallbacks*>(l.Liste.Colonne(numero))->ProcedureEdition =
        [&](TQuilloStringList* AListe, int ACol, int ARow, T& ATouche, bool& AContinuer) {
          editees.push_back({ACol, ARow});
          EXPECT_TRUE(AListe->EditionEnCours());
          EXPECT_EQ(AListe->CelluleEditee(), (TListCoord{ACol, ARow}));
          // The key written here steers the loop: Tab goes to the next editable column of the row,
          // Enter to the same column one row down. AContinuer is left as received, which lets the
          // loop go on.
          ATouche = ACol == 0 ? T::tvTabulationAvant : T::tvRetour;
        };
  }
  int terminees = 0;
  l.Liste.SurTerminerEdition = [&](TWinControl*) { ++terminees; };
  QTest::mouseDClick(l.Liste.ClientHandle(), Qt::LeftButton, Qt::NoModifier, TListeGestes::Cellule(4));
  // Column A, Tab skips B (no edit) to C, Enter goes down to row 5 in C, Enter past the last row ends.
  EXPECT_EQ(editees, (std::vector<std::pair<int, int>>{{0, 4}, {2, 4}, {2, 5}}));
  EXPECT_EQ(terminees, 1);
  // The selection has followed the edit from row 4 to row 5, and stays there once the loop is
  // over.
  EXPECT_EQ(l.Selection(), std::set<int>{5});
  EXPECT_EQ(l.Liste.OperationEnCours(), 0);
  EXPECT_FALSE(l.Liste.EditionEnCours());
  // The grid's editing option is on just for the loop; it must be off again afterwards.
  EXPECT_EQ(l.Liste.Options() & goEditing, 0);
}

TEST(SelectionTest, TheCreationLoopChainsTheColumnsAndEndsOnACancelledCell) {
  TListeGestes l;
  // Creation takes place in the title row, so this row must be fixed; the procedures below check
  // that they are called with row 0.
  l.Liste.SetFixedRows(1);
  l.Liste.SetQuilloOptions(AvecCreation);
  std::vector<int> editees;
  const int annulerApres = 3;
  for (int numero : {1, 2, 3}) {
    static_cast<TInfoColonneCallbacks*>(l.Liste.Colonne(numero))->ProcedureEdition =
        [&, numero](TQuilloStringList* AListe, int, int ARow, T& ATouche, bool& AContinuer) {
          EXPECT_EQ(ARow, 0);
          EXPECT_EQ(AListe->OperationEnCours(), AvecCreation);
          editees.push_back(numero);
          ATouche = T::tvRetour;
          // The count is taken after the cell is added: the first two edits compare 1 and 2 with 3
          // and go on, the third compares 3 with 3 and cancels.
          AContinuer = int(editees.size()) < annulerApres;
        };
  }
  // The column number comes first and its place in the edit order second: C takes place 2, then 0
  // takes place 3 and marks the end. B is therefore not edited, although it has a procedure.
  l.Liste.SetOrdreEdition(3, 2);
  l.Liste.SetOrdreEdition(0, 3);
  int creations = 0;
  // True asks for another row to be created. Here that happens once, and the loop then stops on
  // the cancelled cell without coming back to this handler, so the count remains 1.
  l.Liste.SurTerminerCreation = [&](TWinControl*) { return ++creations < 5; };
  l.Clic(0);
  // Edit order A, C, then 0 ends the row; another row starts, whose first edit is cancelled: the
  // loop ends without finishing that creation.
  EXPECT_EQ(editees, (std::vector<int>{1, 3, 1}));
  EXPECT_EQ(creations, 1);
  EXPECT_EQ(l.Liste.OperationEnCours(), 0);
  EXPECT_FALSE(l.Liste.DansBoucleEdition());
}

// The titles are at y = 10, and x follows the 51 pixel step of the columns: 25 is in A, 76 in B
// and 127 in C. The button stays down from the second press to the last release, since the ghost
// lives as long as that press.
TEST(SelectionTest, ARightPressOnATitleWithAHintShowsItInTheGhostUntilReleased) {
  TListeGestes l;
  l.Liste.ShowQuilloHint = true;
  l.Liste.Colonne(2)->SetHintCelluleTitre(u"Le code du client");
  QWidget* client = l.Liste.ClientHandle();
  // A title without hint and no OnQuilloHint: nothing.
  QTest::mousePress(client, Qt::RightButton, Qt::NoModifier, QPoint(25, 10));
  EXPECT_FALSE(l.Liste.Fantome());
  QTest::mouseRelease(client, Qt::RightButton, Qt::NoModifier, QPoint(25, 10));
  QTest::mousePress(client, Qt::RightButton, Qt::NoModifier, QPoint(76, 10));
  ASSERT_TRUE(l.Liste.FantomeHint());
  EXPECT_EQ(l.Liste.Fantome()->Caption(), u"Le code du client");
  EXPECT_EQ(l.Liste.Fantome()->Color(), 0xE1FFFF);
  EXPECT_TRUE(l.Liste.Fantome()->Visible());
  // Over a title whose hint OnQuilloHint gives, the ghost follows; over a data row it hides.
  l.Liste.OnQuilloHint = [](TQuilloStringList*, int ACol, int) { return ACol == 2 ? std::u16string(u"Troisième") : std::u16string(); };
  QTest::mouseMove(client, QPoint(127, 10));
  EXPECT_EQ(l.Liste.Fantome()->Caption(), u"Troisième");
  // Over a data row the ghost is hidden but still exists, which lets it show again over another
  // title; the release is what destroys it.
  QTest::mouseMove(client, QPoint(127, 50));
  EXPECT_FALSE(l.Liste.Fantome()->Visible());
  QTest::mouseRelease(client, Qt::RightButton, Qt::NoModifier, QPoint(127, 50));
  EXPECT_FALSE(l.Liste.Fantome());
  EXPECT_FALSE(l.Liste.FantomeHint());
}

namespace {

// A context menu that records where and for whom it opened.
struct TMenuNote : TMenuContextuel {
  // Notes the opening instead of showing a menu, which would wait for the user. PopupComponent is
  // read at this moment, so the list must have set it before calling Popup.
  void Popup(int X, int Y) override { Ouvertures.push_back({PopupComponent, {X, Y}}); }
  std::vector<std::pair<TWinControl*, TPoint>> Ouvertures;
};

// A control whose exit may refuse the focus: it takes it back as it loses it.
class TGardien : public TWinControl {
 public:
  using TWinControl::TWinControl;
  // Off at first, so that the control can receive and lose the focus normally until a test turns
  // it on.
  bool Garder = false;
  void WndProc(TMessage& AMessage) override {
    TWinControl::WndProc(AMessage);
    // The base class handles the loss first; taking the focus back before that would let its
    // handling undo the return.
    if (AMessage.Msg == WM_KILLFOCUS && Garder) SetFocus();
  }
};

}  // namespace

// From the mouse on a selected data row only; from the keyboard under the selected row, or the
// parent's menu when the list has none.
TEST(SelectionTest, TheContextMenuOpensOnASelectedDataRowOnly) {
  // The two gestures differ when the list has no menu of its own: the key opens the form's menu,
  // whereas a right click opens none. The selection is row 2 in all the cases, so a point in row 3
  // or in the title is off the selection.
  enum TGeste { ClicDroit, ToucheMenu };
  struct TCas {
    const char* Nom;
    TGeste Geste;
    QPoint Point;
    bool MenuListe;
    bool AutoPopup;
    bool PopupGere;
    bool Ouvert;
    // Whether the form's menu opens, as opposed to the list's in the field above; false unless a
    // case says otherwise.
    bool FormeOuverte = false;
  };
  const TCas cas[] = {
      {"on a selected row", ClicDroit, TListeGestes::Cellule(2, 1), true, true, false, true},
      {"on an unselected row", ClicDroit, TListeGestes::Cellule(3), true, true, false, false},
      {"on the title row", ClicDroit, QPoint(25, 10), true, true, false, false},
      {"from the keyboard", ToucheMenu, {}, true, true, false, true},
      {"from the keyboard without a menu of its own: the form's", ToucheMenu, {}, false, true, false, false, true},
      {"the popup event handled it", ClicDroit, TListeGestes::Cellule(2), true, true, true, false},
      {"not automatic", ClicDroit, TListeGestes::Cellule(2), true, false, false, false},
      {"no menu of its own: not the form's either", ClicDroit, TListeGestes::Cellule(2), false, true, false, false},
  };
  for (const TCas& c : cas) {
    TListeGestes l;
    TMenuNote menu, menuForme;
    menu.AutoPopup = c.AutoPopup;
    if (c.MenuListe) l.Liste.PopupMenu = &menu;
    l.Forme.PopupMenu = &menuForme;
    std::vector<TPoint> positions;
    // The event comes before the decision to open: it is expected once per case, even on an
    // unselected row or when the menu is not automatic. Setting AGere stops the menu from opening.
    l.Liste.OnContextPopup = [&](TWinControl*, TPoint APosition, bool& AGere) {
      positions.push_back(APosition);
      AGere = c.PopupGere;
    };
    l.Liste.AffecterSelection({2});
    if (c.Geste == ClicDroit) QTest::mouseClick(l.Liste.ClientHandle(), Qt::RightButton, Qt::NoModifier, c.Point);
    else QTest::keyClick(l.Liste.ClientHandle(), Qt::Key_Menu);
    // From the keyboard there is no mouse point, and the event gets (-1, -1) in its place.
    const TPoint client = c.Geste == ClicDroit ? TPoint{c.Point.x(), c.Point.y()} : TPoint{-1, -1};
    EXPECT_EQ(positions, std::vector<TPoint>{client}) << c.Nom;
    using TOuvertures = std::vector<std::pair<TWinControl*, TPoint>>;
    // The event speaks in client coordinates but the menu opens in screen coordinates. For the
    // key, the list computes the place itself.
    const TPoint ou = c.Geste == ClicDroit ? l.Liste.ClientToScreen(client) : l.Liste.PointMenuClavier();
    const TOuvertures attendues = c.Ouvert ? TOuvertures{{&l.Liste, ou}} : TOuvertures{};
    EXPECT_EQ(menu.Ouvertures, attendues) << c.Nom;
    EXPECT_EQ(menuForme.Ouvertures.size(), c.FormeOuverte ? 1u : 0u) << c.Nom;
    // The selection is the menu's: a right click changes nothing.
    EXPECT_EQ(l.Selection(), std::set<int>{2}) << c.Nom;
  }
}

// A press first moves the focus to the list. If another control takes it back, the press is
// dropped whole: no selection, no armed drag, no OnMouseDown, and no click at the release.
TEST(SelectionTest, APressWhoseFocusAnotherControlKeepsDoesNothing) {
  for (bool garder : {false, true}) {
    TListeGestes l;
    l.Liste.SetQuilloOptions(AvecSuppression);
    TGardien gardien(&l.Forme);
    gardien.SetBounds(320, 10, 40, 20);
    // The focus messages this test relies on need an active window, so it waits for that before
    // giving the focus to the other control.
    l.Forme.Handle()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(l.Forme.Handle()));
    gardien.SetFocus();
    ASSERT_EQ(l.Forme.ActiveControl(), &gardien);
    // Turned on once the control has the focus, so that the press on the list is the first loss it
    // can refuse.
    gardien.Garder = garder;
    int clics = 0, appuis = 0;
    l.Liste.OnClick = [&](TWinControl*) { ++clics; };
    l.Liste.OnMouseDown = [&](TWinControl*, TMouseButton, TShiftState, int, int) { ++appuis; };
    QTest::mousePress(l.Liste.ClientHandle(), Qt::LeftButton, Qt::NoModifier, TListeGestes::Cellule(2));
    EXPECT_EQ(l.Liste.GlisserEnAttente(), !garder) << garder;
    QTest::mouseRelease(l.Liste.ClientHandle(), Qt::LeftButton, Qt::NoModifier, TListeGestes::Cellule(2));
    // The cast gives both branches a common pointer type; the two classes are related only through
    // their base.
    EXPECT_EQ(l.Forme.ActiveControl(), garder ? static_cast<TWinControl*>(&gardien) : &l.Liste) << garder;
    EXPECT_EQ(l.Selection(), garder ? std::set<int>{} : std::set<int>{2}) << garder;
    // The click comes once, from the release; none when the press was dropped.
    EXPECT_EQ(clics, garder ? 0 : 1) << garder;
    EXPECT_EQ(appuis, garder ? 0 : 1) << garder;
  }
}

TEST(SelectionTest, EachCellIsFilledWhiteBeforeItsEditAndAModificationSwitchesTheHintsOff) {
  struct TCas {
    const char* Nom;
    TQuilloOptions Options;
    int Ligne;
    bool Double;
  };
  const TCas cas[] = {{"creation", AvecCreation, 0, false}, {"modification", AvecModification, 2, true}};
  for (const TCas& c : cas) {
    TListeGestes l;
    l.Liste.SetQuilloOptions(c.Options);
    // Row 2 is selected so that the modified cell lies in a selected row: a white pixel there
    // shows that the cell was filled before its edit.
    l.Liste.AffecterSelection({2});
    std::vector<TColor> couleurs;
    std::vector<bool> bulles;
    static_cast<TInfoColonneCallbacks*>(l.Liste.Colonne(2))->ProcedureEdition =
        [&](TQuilloStringList* AListe, int ACol, int ARow, T&, bool& AContinuer) {
          const TRect cellule = AListe->CellRect(ACol, ARow);
          const TRect client = AListe->ClientDansFenetre();
          const TBitmap image = AListe->Capturer();
          // CellRect counts from the client area while the picture covers the whole control, so
          // the client's origin is added. The pixel is read at the middle of the cell, away from
          // the grid lines.
          couleurs.push_back(image.Pixel(client.Left + (cellule.Left + cellule.Right) / 2, client.Top + (cellule.Top + cellule.Bottom) / 2));
          bulles.push_back(AListe->ShowHint);
          // Ends the loop at the first cell, which is why one colour and one hint state are
          // expected below.
          AContinuer = false;
        };
    const QPoint point = TListeGestes::Cellule(c.Ligne, 1);
    if (c.Double) QTest::mouseDClick(l.Liste.ClientHandle(), Qt::LeftButton, Qt::NoModifier, point);
    else QTest::mouseClick(l.Liste.ClientHandle(), Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_EQ(couleurs, std::vector<TColor>{0xFFFFFF}) << c.Nom;
    // The hints are off during a modification but stay on during a creation; in both cases they
    // are on once the loop has ended.
    EXPECT_EQ(bulles, std::vector<bool>{c.Options != AvecModification}) << c.Nom;
    EXPECT_TRUE(l.Liste.ShowHint) << c.Nom;
  }
}

TEST(SelectionTest, TheHintsOfTheListAreOffWhileAGhostShowsAndComeBackAsTheyWere) {
  enum TFantomeCas { Glisser, Titre };
  TGestionBulles bulles;
  for (TFantomeCas fantome : {Glisser, Titre}) {
    // Both starting values are tried because the end of the ghost must restore the earlier value:
    // a list whose hints were off must not come out with them on.
    for (bool avant : {true, false}) {
      TListeGestes l;
      l.Liste.SetHint(u"La liste");
      l.Liste.ShowHint = avant;
      l.Liste.SetQuilloOptions(AvecSuppression);
      l.Liste.ShowQuilloHint = true;
      l.Liste.Colonne(2)->SetHintCelluleTitre(u"Le code");
      QWidget* client = l.Liste.ClientHandle();
      const Qt::MouseButton bouton = fantome == Glisser ? Qt::LeftButton : Qt::RightButton;
      const QPoint point = fantome == Glisser ? TListeGestes::Cellule(2) : QPoint(76, 10);
      QTest::mousePress(client, bouton, Qt::NoModifier, point);
      // A left press merely arms the drag, and 6 pixels down pass its threshold. The right press
      // on the title shows its ghost without any move.
      if (fantome == Glisser) QTest::mouseMove(client, point + QPoint(0, 6));
      ASSERT_TRUE(l.Liste.Fantome()) << fantome;
      EXPECT_FALSE(l.Liste.ShowHint) << fantome;
      // Asks for the hint directly, to check that the manager obeys ShowHint and opens no window
      // while the ghost is there.
      bulles.ActivateHint(&l.Liste, l.Liste.ClientToScreen({10, 30}));
      EXPECT_EQ(bulles.FenetreCourante(), nullptr) << fantome;
      // The release is at the point of the press, inside the list, so the drag ends without a
      // deletion.
      QTest::mouseRelease(client, bouton, Qt::NoModifier, point);
      EXPECT_FALSE(l.Liste.Fantome()) << fantome;
      EXPECT_EQ(l.Liste.ShowHint, avant) << fantome;
      bulles.ActivateHint(&l.Liste, l.Liste.ClientToScreen({10, 30}));
      EXPECT_EQ(bulles.FenetreCourante() != nullptr, avant) << fantome;
      // Closes the window that may have opened, so that the next pass starts with no current hint
      // and its null check means something.
      bulles.CancelHint();
    }
  }
}

// OnDblClick is held back until the loop has ended, and comes at once when no loop runs:
// modification refused, not allowed, or the title row pressed. A loop started by the program ends
// with it too, although no mouse was used.
TEST(SelectionTest, TheDoubleClickComesOnceAfterTheModificationLoop) {
  struct TCas {
    const char* Nom;
    TQuilloOptions Options;
    bool Accepte;
    int Ligne;
    bool ParLeProgramme;
    std::vector<std::string> Attendu;
  };
  const TCas cas[] = {
      {"modification", AvecModification, true, 2, false, {"modification", "edit", "end", "double click"}},
      {"refused", AvecModification, false, 2, false, {"double click"}},
      {"no modification", 0, true, 2, false, {"double click"}},
      {"title row", AvecModification, true, 0, false, {"double click"}},
      {"loop run by the program", AvecModification, true, 2, true, {"modification", "edit", "end", "double click"}},
  };
  for (const TCas& c : cas) {
    TListeGestes l;
    l.Liste.SetQuilloOptions(c.Options);
    std::vector<std::string> suite;
    l.Liste.SurRequeteModification = [&](TWinControl*, TListCoord) { return c.Accepte; };
    l.Liste.SurModification = [&](TWinControl*) { suite.push_back("modification"); };
    l.Liste.SurTerminerEdition = [&](TWinControl*) { suite.push_back("end"); };
    l.Liste.OnDblClick = [&](TWinControl*) { suite.push_back("double click"); };
    // One edit and the loop is told to stop, which gives the single "edit" between "modification"
    // and "end".
    static_cast<TInfoColonneCallbacks*>(l.Liste.Colonne(1))->ProcedureEdition = [&](TQuilloStringList*, int, int, T&, bool& AContinuer) {
      suite.push_back("edit");
      AContinuer = false;
    };
    if (c.ParLeProgramme) l.Liste.BoucleModification({0, c.Ligne});
    else QTest::mouseDClick(l.Liste.ClientHandle(), Qt::LeftButton, Qt::NoModifier, TListeGestes::Cellule(c.Ligne));
    EXPECT_EQ(suite, c.Attendu) << c.Nom;
  }
}

namespace {

// A control of the window that notes the Enter the window hands to its controls (CM_DIALOGKEY).
class TNoteDialogue : public TWinControl {
 public:
  using TWinControl::TWinControl;
  int Entrees = 0;
  void WndProc(TMessage& AMessage) override {
    // Counted before the base class acts, so the key is noted whatever is done with it afterwards.
    if (AMessage.Msg == CM_DIALOGKEY && AMessage.WParam == VK_RETURN) ++Entrees;
    TWinControl::WndProc(AMessage);
  }
};

}  // namespace

// A key starts a loop when its option allows it: Enter and F2 modify the chosen row, or create
// when no row is chosen, while Insert creates in both cases. An Enter the list has no use for goes
// on to the window's controls and is counted there; F2 and Insert are not passed on that way.
TEST(SelectionTest, EnterF2AndInsertStartTheEditingLoopsAndTabLeavesTheList) {
  struct TCas {
    const char* Nom;
    Qt::Key Touche;
    Qt::KeyboardModifiers Modificateurs;
    bool LigneChoisie;
    TQuilloOptions Options;
    std::vector<std::string> Attendu;
    // Whether the window's controls got the key as Enter of the dialog.
    int EntreesDialogue;
  };
  const TQuilloOptions toutes = AvecCreation | AvecModification;
  const TCas cas[] = {
      {"Enter on a chosen row", Qt::Key_Return, Qt::NoModifier, true, toutes, {"modification 1,2"}, 0},
      {"F2 on a chosen row", Qt::Key_F2, Qt::NoModifier, true, toutes, {"modification 1,2"}, 0},
      {"Insert on a chosen row", Qt::Key_Insert, Qt::NoModifier, true, toutes, {"creation 0"}, 0},
      {"Enter with no row chosen", Qt::Key_Return, Qt::NoModifier, false, toutes, {"creation 0"}, 0},
      {"F2 with no row chosen", Qt::Key_F2, Qt::NoModifier, false, toutes, {"creation 0"}, 0},
      {"Enter without modification", Qt::Key_Return, Qt::NoModifier, true, AvecCreation, {}, 1},
      {"Insert without creation", Qt::Key_Insert, Qt::NoModifier, false, AvecModification, {}, 0},
      {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, true, toutes, {}, 1},
      {"Ctrl+F2", Qt::Key_F2, Qt::ControlModifier, true, toutes, {}, 0},
  };
  for (const TCas& c : cas) {
    TListeGestes l;
    TNoteDialogue note(&l.Forme);
    l.Liste.SetFixedRows(1);
    l.Liste.SetQuilloOptions(c.Options);
    std::vector<std::string> suite;
    // Refused: the loops end at their request, which tells where each was asked.
    l.Liste.SurRequeteModification = [&](TWinControl*, TListCoord C) {
      // The column counts from 0, so "1,2" is column B of row 2.
      suite.push_back("modification " + std::to_string(C.X) + "," + std::to_string(C.Y));
      return false;
    };
    l.Liste.SurRequeteCreation = [&](TWinControl*, TListCoord C) {
      suite.push_back("creation " + std::to_string(C.Y));
      return false;
    };
    // B and C are editable: a modification asked from column A starts at B.
    for (int numero : {2, 3})
      static_cast<TInfoColonneCallbacks*>(l.Liste.Colonne(numero))->ProcedureEdition = [](TQuilloStringList*, int, int, T&, bool&) {};
    if (c.LigneChoisie) l.Clic(2);
    // The press that chooses the row could itself have asked for something; what is checked is the
    // key's effect alone.
    suite.clear();
    QTest::keyClick(l.Liste.ClientHandle(), c.Touche, c.Modificateurs);
    EXPECT_EQ(suite, c.Attendu) << c.Nom;
    EXPECT_EQ(note.Entrees, c.EntreesDialogue) << c.Nom;
  }
  // Without goTabs, Tab leaves the list for the window's next stop.
  TListeGestes l;
  TWinControl suivant(&l.Forme);
  suivant.SetBounds(320, 5, 40, 20);
  // Makes this control a stop for Tab, so that the focus has somewhere to go when it leaves the
  // list.
  suivant.TabStop = true;
  l.Forme.Handle()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(l.Forme.Handle()));
  l.Liste.SetFocus();
  ASSERT_TRUE(l.Liste.Focused());
  QTest::keyClick(l.Liste.ClientHandle(), Qt::Key_Tab);
  EXPECT_TRUE(suivant.Focused());
}
