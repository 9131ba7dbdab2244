// The shared entry state: the validation keys, the keys of an entry field, and the mouse pre-filter
// that ends an entry on a press elsewhere, that press kept for a caller that replays it.
#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <optional>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/standard/Panel.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/controls/saisie/ChampsSaisie.h"

namespace {

using T = TypeToucheDeValidation;

// A form with a panel, and an entry field laid over a second panel, registered and shown.
struct TFicheSaisie {
  // The field is a child of Support, not of the form, so its rectangle is relative to that panel.
  // Registration makes it the shared state's current field; it must also be visible to count as a
  // running entry, hence the Show.
  TFicheSaisie() : Autre(&Forme), Support(&Forme), Champ(&Support) {
    Forme.SetBounds(0, 0, 300, 120);
    Autre.SetBounds(10, 10, 100, 40);
    Support.SetBounds(150, 10, 120, 40);
    // Presses and clicks are counted apart, to tell a press that was swallowed from one that
    // arrived without making a click.
    Autre.OnMouseDown = [this](TWinControl*, TMouseButton, TShiftState, int, int) { ++PressesAutre; };
    Autre.OnClick = [this](TWinControl*) { ++ClicsAutre; };
    TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(&Champ);
    Forme.Show();
    // EXPECT and not ASSERT: gtest's fatal assertions return from the function, which a
    // constructor does not allow.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Forme.Handle()));
    Champ.Show();
    Champ.Placer(Rect(2, 2, 100, 24));
  }
  // The shared state holds the address of Champ. This body runs before the members are destroyed,
  // so the address is withdrawn while the field still exists.
  ~TFicheSaisie() { TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr); }
  // Keys go to the inner widget of the field, the one that receives the typing.
  void Touche(Qt::Key ACle, Qt::KeyboardModifiers AModificateurs = Qt::NoModifier) {
    QTest::keyClick(Champ.Interieur(), ACle, AModificateurs);
  }
  // The parents come before their children, so that destruction in reverse order removes the
  // field, then the panels, then the form.
  TCustomForm Forme;
  TPanel Autre;
  TPanel Support;
  TChampsSaisieSimple Champ;
  int PressesAutre = 0;
  int ClicsAutre = 0;
};

}  // namespace

TEST(GestionSaisiesTest, KeysAreClassedByTheTableOfTheValidationKeys) {
  struct TCas {
    uint16_t Cle;
    TShiftState Etat;
    // Whether the caret is at the start and at the end of the text. Both are true for an empty
    // text.
    bool AuDebut, ALaFin;
    bool Valide;
    T Touche;
  };
  // An arrow to the side validates only when the caret can go no further that way, or with Ctrl.
  // Home and End need Ctrl even at the edge of the text, as the rows with both flags true show.
  // Shift turns Tab into a backward move but makes Enter, Up and Down ordinary editing keys.
  const TCas cas[] = {
      {VK_RETURN, 0, false, false, true, T::tvRetour},
      {VK_RETURN, ssShift, false, false, false, T::tvAucune},
      {VK_TAB, 0, false, false, true, T::tvTabulationAvant},
      {VK_TAB, ssShift, false, false, true, T::tvTabulationArriere},
      {VK_PRIOR, ssShift, false, false, true, T::tvPageHaut},
      {VK_NEXT, 0, false, false, true, T::tvPageBas},
      {VK_HOME, 0, true, true, false, T::tvAucune},
      {VK_HOME, ssCtrl, false, false, true, T::tvDebut},
      {VK_END, 0, true, true, false, T::tvAucune},
      {VK_END, ssCtrl, false, false, true, T::tvFin},
      {VK_LEFT, 0, false, true, false, T::tvAucune},
      {VK_LEFT, 0, true, false, true, T::tvFlecheGauche},
      {VK_LEFT, ssCtrl, false, false, true, T::tvFlecheGauche},
      {VK_RIGHT, 0, true, false, false, T::tvAucune},
      {VK_RIGHT, 0, false, true, true, T::tvFlecheDroite},
      {VK_RIGHT, ssCtrl, false, false, true, T::tvFlecheDroite},
      {VK_UP, 0, false, false, true, T::tvFlecheHaut},
      {VK_UP, ssShift, false, false, false, T::tvAucune},
      {VK_DOWN, 0, false, false, true, T::tvFlecheBas},
      {VK_DOWN, ssShift, false, false, false, T::tvAucune},
      {VK_SPACE, 0, true, true, false, T::tvAucune},
  };
  // The space key is left out on purpose: its row in the table checks a key that the filter does
  // not list.
  const std::initializer_list<uint16_t> toutes = {VK_RETURN, VK_TAB, VK_PRIOR, VK_NEXT, VK_HOME, VK_END, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
  for (const TCas& c : cas) {
    // Reset for each row, so that a refused key is seen to leave tvAucune and not the result of
    // the row before.
    T touche = T::tvAucune;
    EXPECT_EQ(ClasserToucheDeValidation(toutes, c.Cle, c.Etat, c.AuDebut, c.ALaFin, touche), c.Valide) << c.Cle << " " << c.Etat;
    EXPECT_EQ(touche, c.Touche) << c.Cle << " " << c.Etat;
  }
  // A key outside the table never validates; the list's cells tell Enter, Tab, Shift+Tab and Right
  // apart, and Tab validates any cell of a list.
  T touche = T::tvAucune;
  EXPECT_FALSE(ValiderParRetour(VK_TAB, 0, false, false, touche));
  EXPECT_TRUE(ValiderParRetourOuTabulation(VK_TAB, ssShift, false, false, touche));
  EXPECT_EQ(touche, T::tvTabulationArriere);
  EXPECT_TRUE(ValiderCelluleListe(VK_RIGHT, 0, false, true, touche));
  EXPECT_EQ(touche, T::tvFlecheDroite);
  EXPECT_TRUE(ValiderCelluleListe(VK_TAB, ssShift, false, false, touche));
  EXPECT_EQ(touche, T::tvTabulationArriere);
  EXPECT_FALSE(ValiderCelluleListe(VK_DOWN, 0, false, true, touche));
  // Without an inner filter the wrapper still accepts Enter and Tab, but not Tab with Ctrl.
  const TypeFnToucheValidation cellule = AvecTabulations(nullptr);
  EXPECT_TRUE(cellule(VK_TAB, 0, false, false, touche));
  EXPECT_EQ(touche, T::tvTabulationAvant);
  EXPECT_TRUE(cellule(VK_RETURN, 0, false, false, touche));
  EXPECT_EQ(touche, T::tvRetour);
  EXPECT_FALSE(cellule(VK_TAB, ssCtrl, false, false, touche));
  // For a key that is not a tabulation the inner filter decides: this one refuses Down, the next
  // one accepts it, and the key it names comes out unchanged.
  EXPECT_FALSE(AvecTabulations(&ValiderParRetourOuTabulation)(VK_DOWN, 0, false, true, touche));
  EXPECT_TRUE(AvecTabulations(TypeFnToucheValidation(
      [](uint16_t AKey, TShiftState, bool, bool, T& ATouche) { ATouche = T::tvFlecheBas; return AKey == VK_DOWN; }))(VK_DOWN, 0, false, true, touche));
  EXPECT_EQ(touche, T::tvFlecheBas);
}

TEST(GestionSaisiesTest, TheKeysOfAFieldEndTheEntryOrGoOnEditing) {
  struct TCas {
    const char* Texte;
    int Curseur;
    // With this set, Enter on an empty text does not validate: the entry goes on in esInit, yet
    // ToucheValidation still tells which key was pressed.
    bool VideAnnule;
    Qt::Key Cle;
    Qt::KeyboardModifiers Modificateurs;
    TEtatSaisie Etat;
    T Touche;
  };
  const TCas cas[] = {
      {"abc", 3, false, Qt::Key_Return, Qt::NoModifier, TEtatSaisie::esValidationParClavier, T::tvRetour},
      {"abc", 3, false, Qt::Key_Return, Qt::ShiftModifier, TEtatSaisie::esInit, T::tvAucune},
      {"abc", 3, false, Qt::Key_Backtab, Qt::ShiftModifier, TEtatSaisie::esValidationParClavier, T::tvTabulationArriere},
      {"abc", 1, false, Qt::Key_Left, Qt::NoModifier, TEtatSaisie::esInit, T::tvAucune},
      {"abc", 0, false, Qt::Key_Left, Qt::NoModifier, TEtatSaisie::esValidationParClavier, T::tvFlecheGauche},
      {"abc", 1, false, Qt::Key_Left, Qt::ControlModifier, TEtatSaisie::esValidationParClavier, T::tvFlecheGauche},
      {"", 0, true, Qt::Key_Return, Qt::NoModifier, TEtatSaisie::esInit, T::tvRetour},  // refused, key kept
      {"", 0, true, Qt::Key_Escape, Qt::NoModifier, TEtatSaisie::esAnnulation, T::tvAucune},
  };
  for (const TCas& c : cas) {
    TFicheSaisie fiche;
    // Escape is not among these keys, so the cancellation in the last row comes from the field
    // itself and not from its key filter.
    fiche.Champ.FnTouche = [](uint16_t AKey, TShiftState AShift, bool AuDebut, bool ALaFin, T& ATouche) {
      return ClasserToucheDeValidation({VK_RETURN, VK_TAB, VK_LEFT}, AKey, AShift, AuDebut, ALaFin, ATouche);
    };
    fiche.Champ.VideAnnule = c.VideAnnule;
    fiche.Champ.SetText(std::u16string(c.Texte, c.Texte + strlen(c.Texte)));
    fiche.Champ.SetSelStart(c.Curseur);
    // The state is shared by all fields and outlives each of them. It is reset after the text and
    // the caret are set, so that only the key below can change it.
    TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esInit);
    fiche.Touche(c.Cle, c.Modificateurs);
    EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), c.Etat) << c.Texte << " " << c.Cle;
    EXPECT_EQ(fiche.Champ.ToucheValidation, c.Touche) << c.Texte << " " << c.Cle;
    // True for a validation by key only: a cancellation by Escape does not count, though it also
    // comes from the keyboard.
    EXPECT_EQ(TSingletonGestionSaisies::SaisieTermineeAvecClavier(), c.Etat == TEtatSaisie::esValidationParClavier);
  }
}

TEST(GestionSaisiesTest, APressElsewhereValidatesTheEntryAndIsLostWhileAPressOnTheFieldPasses) {
  TFicheSaisie fiche;
  ASSERT_TRUE(TSingletonGestionSaisies::EstEnSaisie());
  // A click inside the field belongs to the editing and leaves the entry running.
  QTest::mouseClick(fiche.Champ.Interieur(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), TEtatSaisie::esInit);
  QTest::mousePress(fiche.Autre.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), TEtatSaisie::esValidationParClickAilleurs);
  // The press ended the entry and was swallowed, so the panel's handler has not run.
  EXPECT_EQ(fiche.PressesAutre, 0);
  // Completes the press, so that the click below starts with no button held down.
  QTest::mouseRelease(fiche.Autre.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // Unregistered, the field's pre-filter is gone: presses reach their control.
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
  QTest::mouseClick(fiche.Autre.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // Exactly one: the new press arrived, and the swallowed one was not delivered late.
  EXPECT_EQ(fiche.PressesAutre, 1);
}

TEST(GestionSaisiesTest, WhileAModalBoxDisablesTheFormPressesPassAndMovesOverAFrameValidate) {
  TFicheSaisie fiche;
  const TPoint point = fiche.Autre.ClientToScreen({5, 5});
  fiche.Forme.SetEnabled(false);
  // (Disabling the form takes the focus from the field, which validates the entry.)
  TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esInit);
  // The pre-filter returns true to swallow a message and false to let it through. With the form
  // disabled it lets the press go and leaves the state alone.
  EXPECT_FALSE(CrochetSourisSaisie(WM_LBUTTONDOWN, &fiche.Autre, point));
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), TEtatSaisie::esInit);
  fiche.Forme.SetEnabled(true);
  TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esInit);
  // Over the client area a move or a release is not a reason to end the entry; compare the move
  // over the border below.
  EXPECT_FALSE(CrochetSourisSaisie(WM_MOUSEMOVE, &fiche.Autre, point));
  EXPECT_FALSE(CrochetSourisSaisie(WM_LBUTTONUP, &fiche.Autre, point));
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), TEtatSaisie::esInit);
  // The panel's border band is a non-client area.
  fiche.Autre.SetBorderWidth(4);
  // With a border of 4 pixels, client point (-2, -2) falls inside the band. Here a mere move is
  // enough to validate the entry, and it is swallowed.
  EXPECT_TRUE(CrochetSourisSaisie(WM_MOUSEMOVE, &fiche.Autre, fiche.Autre.ClientToScreen({-2, -2})));
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), TEtatSaisie::esValidationParClickAilleurs);
  // Outside the program's controls.
  TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esInit);
  // No control under the pointer counts as elsewhere, and the right button ends the entry just as
  // the left one does.
  EXPECT_TRUE(CrochetSourisSaisie(WM_RBUTTONDOWN, nullptr, point));
}

TEST(GestionSaisiesTest, ThePressThatEndedAnEntryActsWhenReplayedUnlessItsControlIsDisabledMeanwhile) {
  TApplication application;
  const struct {
    const char* Nom;
    // Ends the running entry.
    std::function<void(TFicheSaisie&)> Fin;
    // Between the end of the entry and the loop's turn.
    std::function<void(TFicheSaisie&)> Ensuite;
    // Whether a press is kept for replay once the entry has ended. Enter ends it without any
    // press, so nothing is kept.
    bool Garde;
    // Presses and clicks the panel must have received after the replay.
    int Clics;
  } cas[] = {
      {"a press on the other panel",
       [](TFicheSaisie& F) { QTest::mouseClick(F.Autre.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); },
       [](TFicheSaisie&) {}, true, 1},
      // A modal box disables the form: its panel takes nothing.
      {"a press, then the form disabled",
       [](TFicheSaisie& F) { QTest::mouseClick(F.Autre.ClientHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5)); },
       [](TFicheSaisie& F) { F.Forme.SetEnabled(false); }, true, 0},
      {"Enter", [](TFicheSaisie& F) { F.Touche(Qt::Key_Return); }, [](TFicheSaisie&) {}, false, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TFicheSaisie fiche;
    c.Fin(fiche);
    EXPECT_NE(TSingletonGestionSaisies::EtatSaisie(), TEtatSaisie::esInit);
    // The press that ended it is kept, not delivered.
    EXPECT_EQ(fiche.PressesAutre, 0);
    EXPECT_EQ(fiche.ClicsAutre, 0);
    // A copy, so the checks below still hold when the replay empties the stored one.
    const std::optional<TClicDeSortie> clic = TSingletonGestionSaisies::ClicDeSortie();
    ASSERT_EQ(clic.has_value(), c.Garde);
    if (clic) {
      EXPECT_EQ(clic->Message, unsigned(WM_LBUTTONDOWN));
      // The point is kept in screen coordinates, independent of the control that was pressed.
      EXPECT_EQ(clic->Point, fiche.Autre.ClientToScreen({5, 5}));
    }
    // The field is unregistered before the replay, so its pre-filter is gone when the press comes
    // back.
    TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
    TSingletonGestionSaisies::RejouerClicDeSortie();
    // The stored press is given up as soon as it is queued, which is why the second replay at the
    // end of the case does nothing.
    EXPECT_FALSE(TSingletonGestionSaisies::ClicDeSortie().has_value());
    // Runs after the queueing but before the delivery: disabling the form here shows that the
    // control's state counts at the moment the press is delivered.
    c.Ensuite(fiche);
    // Queued: it acts at the loop's next turn, once.
    EXPECT_EQ(fiche.ClicsAutre, 0);
    application.ProcessMessages();
    // Only the button-down was stored, yet the panel gets a complete click: OnMouseDown and
    // OnClick each run once.
    EXPECT_EQ(fiche.PressesAutre, c.Clics);
    EXPECT_EQ(fiche.ClicsAutre, c.Clics);
    TSingletonGestionSaisies::RejouerClicDeSortie();
    application.ProcessMessages();
    EXPECT_EQ(fiche.ClicsAutre, c.Clics);
  }
}

TEST(GestionSaisiesTest, SortirSiEnSaisieEndsOnlyARunningEntry) {
  // No field is registered here. The state is set to a recognisable value to show that the refused
  // call leaves it untouched.
  TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esValidationParClavier);
  EXPECT_FALSE(TSingletonGestionSaisies::SortirSiEnSaisie(false));
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), TEtatSaisie::esValidationParClavier);
  {
    TFicheSaisie fiche;
    // The argument chooses how the entry ends: false validates it, true cancels it.
    EXPECT_TRUE(TSingletonGestionSaisies::SortirSiEnSaisie(false));
    EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), TEtatSaisie::esValidationParSortirSiEnSaisie);
    // Still true although the entry has just been validated: what counts as running is a
    // registered, visible field, not the state. The second call therefore replaces the validation
    // by a cancellation.
    EXPECT_TRUE(TSingletonGestionSaisies::SortirSiEnSaisie(true));
    EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), TEtatSaisie::esAnnulation);
    // A hidden field is no running entry.
    fiche.Champ.Hide();
    EXPECT_FALSE(TSingletonGestionSaisies::EstEnSaisie());
  }
  // Leaving the field validates a running entry only.
  TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esInit);
  // This static call looks at the state and not at a field: none is registered any more, yet
  // esInit becomes a validation. The second call finds the entry already ended.
  TChampsSaisieSimple::ValiderSiSortie();
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), TEtatSaisie::esValidationParClickAilleurs);
  TChampsSaisieSimple::ValiderSiSortie();
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), TEtatSaisie::esValidationParClickAilleurs);
}

TEST(GestionSaisiesTest, TheFieldsKeepTheirSpecialKeysFromTheDialogNavigation) {
  TPanel support;
  TChampsSaisieSimple simple(&support);
  TChampsSaisieHeure heure(&support);
  TChampsSaisieEntier entier(&support);
  // A result of 1 keeps the key for the field instead of the dialog's navigation. The set differs
  // by type: Down is kept by the integer field but not by the simple one.
  EXPECT_EQ(simple.Perform(CM_WANTSPECIALKEY, VK_TAB), 1);
  EXPECT_EQ(heure.Perform(CM_WANTSPECIALKEY, VK_RIGHT), 1);
  EXPECT_EQ(simple.Perform(CM_WANTSPECIALKEY, VK_DOWN), 0);
  EXPECT_EQ(entier.Perform(CM_WANTSPECIALKEY, VK_DOWN), 1);
  // Fields are created hidden and wait for an explicit Show.
  EXPECT_FALSE(simple.Visible());
  EXPECT_TRUE(heure.EstVide());
  // A key filter may drop or replace what is typed.
  simple.KeyOverride = [](char16_t& AKey) { AKey = AKey == u'x' ? 0 : char16_t(std::toupper(AKey)); };
  support.SetBounds(0, 0, 100, 30);
  support.Show();
  simple.Show();
  QTest::keyClicks(simple.Interieur(), "axb");
  // Setting the key to 0 drops it, any other value replaces it: "axb" loses its x and becomes
  // "AB".
  EXPECT_EQ(simple.Text(), u"AB");
}

TEST(GestionSaisiesTest, ATabThatDoesNotValidateStaysInTheFieldInsteadOfMovingTheFocus) {
  TFicheSaisie fiche;
  // This filter accepts Enter but not Tab, so the Tab below has no validation to perform and could
  // only move the focus.
  fiche.Champ.FnTouche = &ValiderParRetour;
  TSingletonGestionSaisies::SetEtatSaisie(TEtatSaisie::esInit);
  fiche.Touche(Qt::Key_Tab);
  EXPECT_TRUE(fiche.Champ.Focused());
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), TEtatSaisie::esInit);
}
