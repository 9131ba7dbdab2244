// The selection frame: its options, size and column widths, sort keys, check states against the
// content's initial ones, the clicks and double clicks of a check list, the edit, modification and
// creation flows with the container's notifications, the typed search, validation and the lazy
// controls.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

#include "platform/vcl/Timer.h"
#include "platform/vcl/ressources/Ressources.h"
#include "tests/ui/lists/selection/SelectionEssai.h"

namespace {

Ref<TContenuEssai> Contenu(int ANbLignes) { return Ref<TContenuEssai>(Creer<TContenuEssai>(ANbLignes)); }

TEST(ListeSelec, ACheckListForcesTheGridToSelectNothing) {
  TListeSelecEssai e;
  // Options that exclude each other are settled by the list: checks bring OptSelecSansSelection
  // and remove OptSelecMultiple, and OptSelecSuppressionListe below removes OptSelecDeplacement.
  e.Liste->SetOptions(OptSelecCoches | OptSelecMultiple);
  EXPECT_TRUE(e.Liste->AOption(OptSelecSansSelection));
  EXPECT_FALSE(e.Liste->AOption(OptSelecMultiple));
  e.Liste->SetOptions(OptSelecSuppressionListe | OptSelecDeplacement);
  EXPECT_FALSE(e.Liste->AOption(OptSelecDeplacement));
  ASSERT_TRUE(e.Liste->SetContenu(Contenu(3), OptSelecCoches | OptSelecMultiple));
  EXPECT_EQ(e.Grille().QuilloOptions(), TQuilloOptions(SansSelection));
  // Displayed columns are counted from 1, so the check column is the first one.
  EXPECT_EQ(e.Grille().GetNomColParRangAffiche(1), u"Check");
}

TEST(ListeSelec, TheHeightCountsAtLeastTwoRowsAndGoesToTheContainerWhenThereIsOne) {
  for (bool avecConteneur : {false, true}) {
    TConteneurEssai conteneur;
    TListeSelecEssai e(avecConteneur ? &conteneur : nullptr);
    const TRect avant = e.Liste->BoundsRect();
    ASSERT_TRUE(e.Liste->SetContenu(Contenu(0), 0));
    // The content is empty, yet two rows are counted, each one pixel higher than the default row
    // height, plus one pixel and the sort band. With a default height of 20 that makes 2 × 21 + 1
    // = 43 pixels plus the band.
    const int attendue = 2 * (e.Grille().DefaultRowHeight() + 1) + 1 + e.Liste->ListeChoix().GetHauteurBandeTri();
    if (avecConteneur) {
      EXPECT_EQ(e.Liste->BoundsRect(), avant) << "with a container the frame only asks";
      // The container is told the width and height wanted, once, and deciding what to do with them
      // is left to it.
      EXPECT_EQ(conteneur.Compter("T" + std::to_string(e.Liste->GetLargeurTotale()) + "x" + std::to_string(attendue)), 1);
    } else {
      EXPECT_EQ(e.Liste->Height(), attendue);
      EXPECT_EQ(e.Liste->Width(), e.Liste->GetLargeurTotale());
    }
  }
}

TEST(ListeSelec, AdjustingWidthsThatLeaveAStretchableColumnUnderTheMinimumChangesNothing) {
  TListeSelecEssai e;
  // A negative width marks a column that keeps its size: here 50 pixels are fixed, and the column
  // of 100 takes whatever remains.
  e.Liste->DefinirColonnes({0, 1}, {100, -50});
  const int hors = e.Liste->GetLargeurHorsColonnes();
  // The stretchable column would get 9 pixels: refused.
  EXPECT_FALSE(e.Liste->AjusterLargeursColonnes(hors + 50 + 9, false, 0));
  EXPECT_EQ(e.Liste->Largeurs(), (std::vector<int>{100, -50}));
  // One pixel more gives the stretchable column 10, the smallest width accepted. The fixed one
  // keeps its negative sign in the stored widths.
  EXPECT_TRUE(e.Liste->AjusterLargeursColonnes(hors + 50 + 10, false, 0));
  EXPECT_EQ(e.Liste->Largeurs(), (std::vector<int>{10, -50}));
  EXPECT_EQ(e.Grille().GetColWidths(0), 10);
  // Two stretchable columns share what is left by their weights, the last one taking the rest.
  e.Liste->DefinirColonnes({0, 1, 2}, {30, -40, 60});
  // The two uses of hors cancel out, which leaves the width outside the columns plus 40 fixed and
  // 181 to share. Weights 30 and 60 give 181 × 30 / 90 = 60 once rounded down, and the last column
  // takes the other 121.
  EXPECT_TRUE(e.Liste->AjusterLargeursColonnes(hors + e.Liste->GetLargeurHorsColonnes() - hors + 40 + 181, false, 0));
  EXPECT_EQ(e.Liste->Largeurs(), (std::vector<int>{60, -40, 121}));
}

TEST(ListeSelec, HidingASortColumnMovesTheSortToAShownColumn) {
  struct TCas {
    int Tri1, Tri2;
    std::vector<int> Colonnes;
    int Attendu1, Attendu2;
  };
  // A hidden sort column is replaced by the first shown column that the other key does not use.
  // Hiding 2 from keys 1 and 2 with columns 0 and 1 shown gives 0 as second key; with column 0
  // alone and already first key, nothing is left and the second becomes -1.
  const TCas cas[] = {
      {1, 2, {0, 2}, 0, 2},
      {1, 2, {0, 1}, 1, 0},
      {0, 2, {0, 1}, 0, 1},
      {0, 2, {0}, 0, -1},
  };
  for (const TCas& c : cas) {
    TListeSelecEssai e;
    e.Liste->DefinirColonnes({0, 1, 2}, {60, 60, 60});
    // The keys are set while all three columns are shown, so that hiding one is what moves them.
    e.Liste->SetColonnesTri(c.Tri1, c.Tri2);
    e.Liste->DefinirColonnes(c.Colonnes, {});
    EXPECT_EQ(e.Liste->ColonneTri1(), c.Attendu1);
    EXPECT_EQ(e.Liste->ColonneTri2(), c.Attendu2);
  }
}

class ListeCochesTest : public ::testing::Test {
 protected:
  void Attacher(uint32_t AOptions = 0) {
    E.Liste->DefinirColonnes({0}, {120});
    // The initial states and the compatibility rule of C have to be set before this call, as the
    // tests do, so that the list starts from them.
    ASSERT_TRUE(E.Liste->SetContenu(C, OptSelecCoches | AOptions));
  }
  // The declaration order matters: the clock and the container exist before the list, which is
  // given the container's address, and both are destroyed after it.
  THorlogeTest Horloge;
  TConteneurEssai Conteneur;
  TListeSelecEssai E{&Conteneur};
  Ref<TContenuEssai> C = Contenu(6);
};

TEST_F(ListeCochesTest, TogglingFollowsTheInitialState) {
  C->Initiaux = {{1, TypeEtatCoche::cEtatCoche}, {2, TypeEtatCoche::cEtatMixte}, {3, TypeEtatCoche::cEtatPseudoCoche},
                 {4, TypeEtatCoche::cEtatPseudoMixte}};
  Attacher();
  struct TCas {
    int Ligne;
    TLignesSelec Plus, Moins;
    TypeEtatCoche Etat;
  };
  // The cases run on one list, each starting from the state the previous one left. Plus and Moins
  // hold only differences from the initial states: row 1, initially checked, enters Moins and
  // leaves it again, while row 2, initially mixed, goes to Plus and then to Moins. It stays there,
  // which is why the last two cases still expect it.
  const TCas cas[] = {
      {0, {0}, {}, TypeEtatCoche::cEtatCoche},
      {0, {}, {}, TypeEtatCoche::cEtatDecoche},  // checked by the user: back to nothing, not into Moins
      {1, {}, {1}, TypeEtatCoche::cEtatDecoche},
      {1, {}, {}, TypeEtatCoche::cEtatCoche},
      {2, {2}, {}, TypeEtatCoche::cEtatCoche},
      {2, {}, {2}, TypeEtatCoche::cEtatDecoche},
      {3, {}, {2}, TypeEtatCoche::cEtatPseudoCoche},  // pseudo states do not toggle
      {4, {}, {2}, TypeEtatCoche::cEtatPseudoMixte},
  };
  for (const TCas& c : cas) {
    E.Liste->InverserCoche(c.Ligne, 0);
    EXPECT_EQ(E.Liste->Plus(), c.Plus) << c.Ligne;
    EXPECT_EQ(E.Liste->Moins(), c.Moins) << c.Ligne;
    EXPECT_EQ(E.Liste->GetEtatCoche(c.Ligne), c.Etat) << c.Ligne;
  }
  // Row 1 counts as selected without being in Plus: it was checked initially and is no longer in
  // Moins.
  EXPECT_EQ(E.Liste->GetLignesSelectionnees(), (TLignesSelec{1})) << "pseudo-checked rows are not selected";
}

TEST_F(ListeCochesTest, CheckingARowIncompatibleWithCheckedOnesUnchecksThemThroughTheContent) {
  C->Initiaux = {{4, TypeEtatCoche::cEtatCoche}};
  // Rows 0 to 2 go together, rows 3 to 5 together.
  C->Compatibles = [](int A, int B) { return (A < 3) == (B < 3); };
  Attacher();
  E.Liste->InverserCoche(0, 0);
  // Decochees is never cleared in this test, so each expected list repeats the earlier rows and
  // adds the new ones.
  EXPECT_EQ(C->Decochees, (std::vector<int>{4}));
  EXPECT_EQ(E.Liste->Moins(), (TLignesSelec{4})) << "an initially checked row unchecked goes into Moins";
  E.Liste->InverserCoche(1, 0);
  EXPECT_EQ(C->Decochees, (std::vector<int>{4}));
  // Row 5 belongs to the other group, so rows 0 and 1 are both unchecked. They had been checked by
  // the user and leave Plus without entering Moins.
  E.Liste->InverserCoche(5, 0);
  EXPECT_EQ(C->Decochees, (std::vector<int>{4, 0, 1}));
  EXPECT_EQ(E.Liste->GetLignesSelectionnees(), (TLignesSelec{5}));
  // Checking row 4 again only takes it out of Moins, back to its initial state; row 5 is in the
  // same group and stays.
  E.Liste->SetEtatCoche(4, 1);
  EXPECT_EQ(E.Liste->GetLignesSelectionnees(), (TLignesSelec{4, 5})) << "compatible: both stay";
  // Rows 4 and 5 are both unchecked, with different results: row 4 was checked initially and
  // returns to Moins, row 5 just leaves Plus.
  E.Liste->SetEtatCoche(2, 1);
  EXPECT_EQ(C->Decochees, (std::vector<int>{4, 0, 1, 4, 5}));
  EXPECT_EQ(E.Liste->Plus(), (TLignesSelec{2}));
  EXPECT_EQ(E.Liste->Moins(), (TLignesSelec{4})) << "an initially checked row unchecked goes into Moins";
}

// A double press on the cell, as the windowing system gives the second press of a double click.
void DoublePression(TListeSelecEssai& E, int ALigne, int ACol) {
  const QPoint p = E.Cellule(ALigne, ACol);
  QWidget* w = E.Grille().ClientHandle();
  // Sent straight to the grid's widget as a double-click event, so the time between the two
  // presses is decided by the test clock alone.
  QMouseEvent evenement(QEvent::MouseButtonDblClick, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &evenement);
  // On release the button that changed is the left one, but the set of buttons still held is
  // empty.
  QMouseEvent relache(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &relache);
}

TEST_F(ListeCochesTest, ADoubleClickValidatesOnlyASingleChangeMadeWithinTheDoubleClickTime) {
  // Read from the platform, so that the late case falls 50 ms after the limit whatever the
  // setting.
  const int64_t delai = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  struct TCas {
    bool AutreCocheAvant;
    int64_t Attente;
    bool Valide;
  };
  // Only the first case validates: the second press of the next one is too late, and in the last
  // one row 0 was checked before, so the double click does not follow a single change.
  const TCas cas[] = {{false, 10, true}, {false, delai + 50, false}, {true, 10, false}};
  for (const TCas& c : cas) {
    TConteneurEssai conteneur;
    TListeSelecEssai e(&conteneur);
    e.Liste->DefinirColonnes({0}, {120});
    ASSERT_TRUE(e.Liste->SetContenu(Contenu(6), OptSelecCoches));
    e.Montrer();
    Horloge.Avancer(1000);
    if (c.AutreCocheAvant) e.Clic(0, 0);
    Horloge.Avancer(1000);
    e.Clic(2, 0);
    Horloge.Avancer(c.Attente);
    DoublePression(e, 2, 0);
    EXPECT_EQ(conteneur.Compter("V0"), c.Valide ? 1 : 0) << c.Attente << " " << c.AutreCocheAvant;
    // Row 2 stays checked in all three cases: the double press does not toggle it back, even when
    // it comes too late to validate.
    EXPECT_EQ(e.Liste->Plus(), c.AutreCocheAvant ? (TLignesSelec{0, 2}) : (TLignesSelec{2}));
  }
}

TEST_F(ListeCochesTest, CheckPicturesFollowTheStates) {
  C->Initiaux = {{1, TypeEtatCoche::cEtatMixte}, {3, TypeEtatCoche::cEtatPseudoCoche}};
  // The title row supplies the cell that checks everything; LigneCocheTout is expected to be the
  // last fixed row.
  E.Liste->DefinirLignesTitre({0});
  Attacher();
  E.Liste->InverserCoche(0, 0);
  E.Montrer();
  const TBitmap image = E.Grille().Capturer();
  const TBitmap verte = TRessources::Instance().LireImage("RCDATA", u"CocheVerte");
  // The colours of the pictures' strokes (opaque pixels), looked for in each check cell.
  auto couleurs = [](const TBitmap& AImage, const TRect& R) {
    // The distinct colours are enough to tell the pictures apart: a cell with a single colour has
    // nothing drawn on its background.
    std::set<TColor> r;
    for (int x = R.Left; x < R.Right; ++x)
      for (int y = R.Top; y < R.Bottom; ++y) r.insert(AImage.Pixel(x, y));
    return r;
  };
  const TColor vert = 0x00A000;
  // List rows start after the fixed rows, so -1 is the last fixed row. With one fixed row, list
  // row 3 is grid row 4 and -1 is grid row 0.
  auto cellule = [&](int ALigne) { return E.Grille().CellRect(0, ALigne + E.Grille().FixedRows()); };
  EXPECT_TRUE(couleurs(image, cellule(0)).count(vert)) << "checked: COCHEVERTE";
  EXPECT_TRUE(couleurs(image, cellule(3)).count(vert)) << "pseudo-checked: drawn checked";
  const std::set<TColor> mixte = couleurs(image, cellule(1));
  EXPECT_FALSE(mixte.count(vert));
  EXPECT_GT(mixte.size(), 1u) << "mixed: CocheGrise";
  EXPECT_EQ(couleurs(image, cellule(2)).size(), 1u) << "unchecked: nothing but the background";
  const std::set<TColor> tout = couleurs(image, cellule(-1));
  EXPECT_GT(tout.size(), 1u) << "the check-all cell draws CocheVideAvecCadre";
  EXPECT_FALSE(tout.count(vert));
  EXPECT_EQ(E.Liste->LigneCocheTout(), E.Grille().FixedRows() - 1);
  EXPECT_EQ(verte.Width(), 16);
}

TEST_F(ListeCochesTest, ClickingTheCheckAllCellChecksThenUnchecksEveryRow) {
  E.Liste->DefinirLignesTitre({0});
  Attacher();
  E.Montrer();
  QCoreApplication::processEvents();
  // Row -1 is the title row and column 0 the check column. No row is checked at first, so this
  // click checks all six and the next one finds them checked and clears them.
  E.Clic(-1, 0);
  EXPECT_EQ(E.Liste->GetLignesSelectionnees(), (TLignesSelec{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(E.Liste->EtatGlobal(), TypeEtatCoche::cEtatCoche);
  QCoreApplication::processEvents();
  E.Clic(-1, 0);
  EXPECT_TRUE(E.Liste->GetLignesSelectionnees().empty());
  // A click on the title of a data column is only told to the content.
  E.Clic(-1, 1);
  // Grid column 1 is the first data column once the check column is set aside, so the content is
  // told column 0.
  EXPECT_EQ(C->ClicsTitre, (std::vector<int>{0}));
  EXPECT_TRUE(E.Liste->GetLignesSelectionnees().empty());
}

TEST_F(ListeCochesTest, ClickingTheCreationRowsCheckCellCreatesAndChainsWhenAsked) {
  struct TCas {
    uint32_t Options;
    int Debuts;
  };
  for (const TCas& c : {TCas{0, 1}, TCas{OptSelecCreationEnChaine, 3}}) {
    TConteneurEssai conteneur;
    TListeSelecEssai e(&conteneur);
    Ref<TContenuEssai> contenu = Contenu(3);
    // The content accepts two edits and refuses the next. In a chain a new creation starts after
    // each accepted one, which makes three starts for two creations; without the chain there is
    // one of each.
    contenu->EditionsAcceptees = 2;
    e.Liste->DefinirColonnes({0}, {120});
    // The first list gives the columns open to modification, the second those open to creation.
    // Only creation is possible here.
    e.Liste->DefinirColonnesEditables({}, {0});
    ASSERT_TRUE(e.Liste->SetContenu(contenu, OptSelecCoches | OptSelecCreation | c.Options));
    e.Montrer();
    e.Clic(-1, 0);
    EXPECT_EQ(std::count(contenu->Operations.begin(), contenu->Operations.end(), "creer2"), c.Debuts) << c.Options;
    EXPECT_EQ(conteneur.Compter("C0,-1"), std::min(c.Debuts, 2));
    // Each start of editing told to the container must have its end, including the start the
    // content refused.
    EXPECT_EQ(conteneur.Compter("E1"), conteneur.Compter("E0"));
    EXPECT_EQ(contenu->Operations[1], "edit2:-1,0");
  }
}

TEST_F(ListeCochesTest, AContentExceptionDuringAModificationReachesTraiterExceptionAndEditingEnds) {
  for (bool traitee : {true, false}) {
    TConteneurEssai conteneur;
    TListeSelecEssai e(&conteneur);
    Ref<TContenuEssai> contenu = Contenu(3);
    contenu->LeverEnEdition = true;
    // What the content returns from its exception handler decides the outcome: true turns the
    // failure into a false result of Modifier, false lets the exception go on to the caller.
    contenu->TraiterRetour = traitee;
    e.Liste->DefinirColonnes({0}, {120});
    e.Liste->DefinirColonnesEditables({0}, {});
    ASSERT_TRUE(e.Liste->SetContenu(contenu, OptSelecCoches));
    int ligne = 1;
    if (traitee)
      EXPECT_FALSE(e.Liste->Modifier(ligne));
    else
      EXPECT_THROW(e.Liste->Modifier(ligne), std::runtime_error) << "not handled: it goes on";
    EXPECT_EQ(contenu->ExceptionTraitee, 1);
    ASSERT_FALSE(conteneur.Journal.empty());
    // The end of editing is the container's last news in both cases, so it is not left in the
    // editing state when the exception goes through.
    EXPECT_EQ(conteneur.Journal.back(), "E0");
    EXPECT_EQ(conteneur.Compter("E1"), 1);
  }
}

TEST(ListeSelec, ValidationTellsTheContainerWhatBecameOfIt) {
  struct TCas {
    bool Accepte, Leve;
    std::string Attendu;
  };
  // V0 tells of an accepted validation, V2 of a refused one and V1 of one ended by an exception.
  // In the last case the container is told and the caller still receives the exception.
  for (const TCas& c : {TCas{true, false, "V0"}, TCas{false, false, "V2"}, TCas{true, true, "V1"}}) {
    TConteneurEssai conteneur;
    TListeSelecEssai e(&conteneur);
    Ref<TContenuEssai> contenu = Contenu(3);
    contenu->AccepterValidation = c.Accepte;
    contenu->LeverEnValidation = c.Leve;
    ASSERT_TRUE(e.Liste->SetContenu(contenu, OptSelecCoches));
    if (c.Leve)
      EXPECT_THROW(e.Liste->Valider(), std::runtime_error);
    else
      e.Liste->Valider();
    EXPECT_EQ(conteneur.Journal.back(), c.Attendu);
    EXPECT_EQ(conteneur.Compter(c.Attendu), 1);
  }
}

TEST(ListeSelec, WithoutContentTheListEmptiesAndStaysUsable) {
  TConteneurEssai conteneur;
  TListeSelecEssai e(&conteneur);
  ASSERT_TRUE(e.Liste->SetContenu(Contenu(3), 0));
  ASSERT_EQ(e.Liste->RowCount(), 3);
  EXPECT_TRUE(e.Liste->SetContenu(nullptr, 0));
  EXPECT_EQ(e.Liste->RowCount(), 0);
  // Validating without a content must do no harm, and the list must accept a new content
  // afterwards.
  e.Liste->Valider();
  ASSERT_TRUE(e.Liste->SetContenu(Contenu(2), 0));
  EXPECT_EQ(e.Liste->RowCount(), 2);
}

TEST(ListeSelec, TheGridsSelectionBecomesPlusWithoutRowsIncompatibleWithTheLastOneAsked) {
  TConteneurEssai conteneur;
  TListeSelecEssai e(&conteneur);
  Ref<TContenuEssai> contenu = Contenu(6);
  contenu->Compatibles = [](int A, int B) { return (A < 3) == (B < 3); };
  e.Liste->DefinirColonnes({0}, {120});
  ASSERT_TRUE(e.Liste->SetContenu(contenu, OptSelecMultiple));
  e.Montrer();
  e.Clic(0, 0);
  EXPECT_EQ(e.Liste->Plus(), (TLignesSelec{0}));
  // Ctrl adds the row to the grid's selection, and row 1 is compatible with row 0, so both stay.
  QTest::mouseClick(e.Grille().ClientHandle(), Qt::LeftButton, Qt::ControlModifier, e.Cellule(1, 0));
  EXPECT_EQ(e.Liste->Plus(), (TLignesSelec{0, 1}));
  QTest::mouseClick(e.Grille().ClientHandle(), Qt::LeftButton, Qt::ControlModifier, e.Cellule(4, 0));
  EXPECT_EQ(e.Liste->Plus(), (TLignesSelec{4})) << "rows 0 and 1 may not stay with row 4";
  // The rows removed from Plus leave the grid's selection too. The grid's number is one higher
  // than the list's, so list row 4 is 5.
  EXPECT_EQ(e.Grille().Selection(), (std::set<int>{5}));
  EXPECT_GE(conteneur.Compter("S"), 3);
}

TEST(ListeSelec, CellHintsComeFromTheContentOnlyWithTheHintOption) {
  struct TCas {
    uint32_t Options;
    int Rang;
    std::u16string Attendu;
  };
  // Ranks count displayed columns from 1: in a check list the first data column has rank 2,
  // otherwise rank 1. Row 3 as asked is list row 2, hence L2. Without OptSelecHints the answer is
  // empty even for a cell with text.
  const TCas cas[] = {
      {OptSelecCoches | OptSelecHints, 2, u"L2"},
      {OptSelecCoches | OptSelecHints, 1, u"L2"},  // the check column asks column -1
      {OptSelecHints, 1, u"L2"},
      {OptSelecCoches, 2, u""},
  };
  for (const TCas& c : cas) {
    TListeSelecEssai e;
    ASSERT_TRUE(e.Liste->SetContenu(Contenu(6), c.Options));
    std::u16string nom;
    int largeur = 0;
    EXPECT_EQ(e.Liste->ListeChoix().SurAccederHint(&e.Liste->ListeChoix(), c.Rang, 3, nom, largeur), c.Attendu) << c.Options;
  }
}

TEST(ListeSelec, TheTypedSearchFindsTheFirstRowNotBelowTheTextOrStartingWithIt) {
  struct TCas {
    bool Coches, Ordonnee;
    std::u16string Texte;
    int Attendu;
  };
  // Letter case is ignored. In an ordered list L35 lies between L3 and L4 and stops on row 4, and
  // a text beyond the last row gives 0. Unordered, the row must start with the text, otherwise the
  // result is -1. A list without checks answers one higher: L3 gives 4 instead of 3.
  const TCas cas[] = {
      {true, true, u"l3", 3},   {false, true, u"L3", 4},  {true, true, u"zz", 0},  {true, true, u"L35", 4},
      {true, false, u"L4", 4},  {true, false, u"zz", -1}, {false, false, u"l5", 6}, {true, true, u"", -1},
  };
  for (const TCas& c : cas) {
    TListeSelecEssai e;
    ASSERT_TRUE(e.Liste->SetContenu(Contenu(6), c.Coches ? uint32_t(OptSelecCoches) : 0u));
    e.Liste->RechercheOrdonnee = c.Ordonnee;
    EXPECT_EQ(e.Liste->Parseur(c.Texte), c.Attendu) << Utf8Encode(c.Texte) << c.Coches << c.Ordonnee;
  }
  TListeSelecEssai e;
  ASSERT_TRUE(e.Liste->SetContenu(Contenu(6), OptSelecCoches | OptSelecSansRecherche));
  // The text would match row 1, but OptSelecSansRecherche turns the search off.
  EXPECT_EQ(e.Liste->Parseur(u"L1"), -1);
}

// A control that says when it is freed.
class TControleEssai : public TWinControl {
 public:
  TControleEssai(TWinControl* AParent, bool* ALibere) : TWinControl(AParent), FLibere(ALibere) {}
  ~TControleEssai() override { *FLibere = true; }

 private:
  // Written by the destructor, so the flag has to outlive the control.
  bool* FLibere;
};

TEST(ListeSelec, ALazyControlHiddenByOneScrollIsFreedByTheNextUnlessItsGuardKeepsIt) {
  for (bool garde : {false, true}) {
    // Outlives the list, whose grid frees a kept control last.
    bool libere = false;
    std::vector<std::u16string> trace;
    TListeSelecEssai e;
    ASSERT_TRUE(e.Liste->SetContenu(Contenu(30), 0));
    e.Montrer();
    TraceControlesParesseux = true;
    // The switch and this output are globals shared with other tests. The lambda refers to the
    // local trace, so both are reset before the pass ends.
    SortieTraceControlesParesseux = [&](const std::u16string& L) { trace.push_back(L); };
    auto d = std::make_unique<TDescripteurControleParesseux>();
    d->Rect = Rect(2, 2, 40, 16);
    d->Fabrique = [&](TWinControl* G) { return std::make_unique<TControleEssai>(G, &libere); };
    // A guard that answers true keeps the control when the list wants to free it.
    if (garde) d->Garde = [](TWinControl*) { return true; };
    // Ownership of the descriptor passes to the list with the message, hence the release. The
    // number 7 comes back in the control's name, as _7_.
    e.Liste->Perform(MessageCreerControleParesseux(), 7, reinterpret_cast<LPARAM>(d.release()));
    ASSERT_EQ(e.Liste->NbControlesParesseux(), 1);
    TWinControl* c = e.Grille().Controls(e.Grille().ControlCount() - 1);
    EXPECT_EQ(c->Name.substr(0, 3), u"_7_");
    EXPECT_TRUE(c->Visible());
    EXPECT_EQ(c->BoundsRect(), Rect(2, 2, 40, 16));
    // The first scroll only hides the control. It still exists, so the pointer c can be read here,
    // which is no longer so after the second scroll unless the guard kept it.
    e.Grille().OnBeforeScroll(&e.Grille());
    EXPECT_FALSE(c->Visible());
    EXPECT_FALSE(libere);
    EXPECT_TRUE(e.Liste->Defilement());
    e.Liste->FinDefilement();
    // The second scroll frees the hidden control, or lets it go if its guard keeps it. Either way
    // the list no longer counts it; a kept one lives on until the grid is destroyed.
    e.Grille().OnBeforeScroll(&e.Grille());
    EXPECT_EQ(libere, !garde);
    EXPECT_EQ(e.Liste->NbControlesParesseux(), 0);
    // One line for the creation and one for the end, freed or kept; hiding writes nothing.
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_TRUE(trace[0].starts_with(u"+++ contrôle paresseux ")) << Utf8Encode(trace[0]);
    EXPECT_TRUE(trace[1].starts_with(garde ? u"... contrôle paresseux " : u"--- contrôle paresseux ")) << Utf8Encode(trace[1]);
    TraceControlesParesseux = false;
    // The switch is off but the output still set, so a new creation would show up in the trace if
    // the switch were ignored.
    e.Liste->Perform(MessageCreerControleParesseux(), 8, reinterpret_cast<LPARAM>(new TDescripteurControleParesseux{
                                                             Rect(2, 20, 40, 36), nullptr,
                                                             [](TWinControl* G) { return std::make_unique<TWinControl>(G); }, nullptr}));
    EXPECT_EQ(e.Liste->NbControlesParesseux(), 1);
    EXPECT_EQ(trace.size(), 2u) << "the trace is written only while its switch is on";
    SortieTraceControlesParesseux = nullptr;
  }
}

TEST(ListeSelec, TheScrollTimerEndsTheScrollingState) {
  // Created before the list, so that the scroll timer runs on the test clock and the exact limit
  // can be checked without waiting.
  THorlogeTest horloge;
  TListeSelecEssai e;
  ASSERT_TRUE(e.Liste->SetContenu(Contenu(30), 0));
  e.Montrer();
  e.Liste->DebutDefilement();
  EXPECT_TRUE(e.Liste->Defilement());
  EXPECT_EQ(e.Liste->TimerDefilement().Interval(), 500);
  // At 499 ms the list still counts as scrolling; the next millisecond completes the interval of
  // 500, and the timer turns itself off with the state.
  horloge.Avancer(499);
  EXPECT_TRUE(e.Liste->Defilement());
  horloge.Avancer(1);
  EXPECT_FALSE(e.Liste->Defilement());
  EXPECT_FALSE(e.Liste->TimerDefilement().Enabled());
}

}  // namespace
