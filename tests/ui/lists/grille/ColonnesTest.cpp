// The named columns of a list: numbers, the two orders, widths back from the grid, widening, and
// drawing a row whose record is gone.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/vcl/controles/Form.h"
#include "store/tables/CustomXi.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/lists/grille/SaisieEssai.h"
#include "ui/lists/grille/ElargissementColonne.h"
#include "ui/lists/grille/KvInfoColonneClientGraphique.h"
#include "ui/lists/grille/QuilloStringList.h"

namespace {

// The form and list that the tests in this file share, with columns 50 pixels wide and no
// callbacks unless a test adds some.
struct TListeColonnes {
  explicit TListeColonnes(std::initializer_list<const char16_t*> ANoms) : Liste(&Forme) {
    Forme.SetBounds(0, 0, 400, 200);
    Liste.SetBounds(5, 5, 380, 150);
    // Without fixed columns, grid column 0 is the first shown column, while column numbers and
    // ranks start at 1. The width tests rely on that offset.
    Liste.SetFixedCols(0);
    for (const char16_t* nom : ANoms) Liste.AjouterColonneProcedures(nom, 50, u"", nullptr, nullptr, nullptr, nullptr);
  }
  // Reads the names back by shown rank, from 1 to ColCount. ColCount leaves hidden columns out, so
  // the result is the order the user sees: with B hidden among A, B, C it is A, C.
  std::vector<std::u16string> Affichees() const {
    std::vector<std::u16string> noms;
    for (int rang = 1; rang <= Liste.ColCount(); ++rang) noms.push_back(Liste.GetNomColParRangAffiche(rang));
    return noms;
  }
  // Forme must stay declared before Liste: members are built in declaration order and Liste
  // receives &Forme, and in the reverse order of destruction the list goes before its form.
  TCustomForm Forme;
  TQuilloStringList Liste;
};

using TNoms = std::vector<std::u16string>;

}  // namespace

TEST(ColonnesTest, ColumnsAreNumberedAndShownHiddenAndMovedInTheirTwoOrders) {
  TListeColonnes l({u"A", u"B", u"C"});
  EXPECT_EQ(l.Liste.GetNumColParNom(u"A"), 1);
  EXPECT_EQ(l.Liste.GetNumColParNom(u"C"), 3);
  // Names are compared with their case, and a name that is not found gives -1.
  EXPECT_EQ(l.Liste.GetNumColParNom(u"c"), -1);
  EXPECT_EQ(l.Affichees(), (TNoms{u"A", u"B", u"C"}));
  l.Liste.SetColVisibleParNom(u"B", false);
  EXPECT_EQ(l.Liste.ColCount(), 2);
  EXPECT_EQ(l.Affichees(), (TNoms{u"A", u"C"}));
  EXPECT_FALSE(l.Liste.GetColVisibleParNom(u"B"));
  // B hidden, C moved to the first place of all: shown C, A; B comes back after A.
  l.Liste.SetRangColParNum(3, 1);
  // This rank counts hidden columns too. The full order is now C, A, B, so rank 1 holds column
  // number 3: a column keeps its number when it moves.
  EXPECT_EQ(l.Liste.GetNumColParRang(1), 3);
  EXPECT_EQ(l.Affichees(), (TNoms{u"C", u"A"}));
  l.Liste.SetColVisibleParNom(u"B", true);
  EXPECT_EQ(l.Affichees(), (TNoms{u"C", u"A", u"B"}));
  // A column that may not be shown stays hidden; unknown ones answer nothing.
  l.Liste.Colonne(1)->Autorisee = false;
  // Number 1 is still A although A now stands second. Hiding it and then asking to show it proves
  // the refusal, since the second call would bring back an allowed column.
  l.Liste.SetColVisibleParNum(1, false);
  l.Liste.SetColVisibleParNum(1, true);
  EXPECT_EQ(l.Affichees(), (TNoms{u"C", u"B"}));
  // Only three columns exist, so number 9 gives an empty name rather than an error, and an unknown
  // name has rank -1.
  EXPECT_EQ(l.Liste.GetNomColParNum(9), u"");
  EXPECT_EQ(l.Liste.GetRangColParNom(u"Z"), -1);
  EXPECT_FALSE(l.Liste.GetColDispoParNum(1));
}

TEST(ColonnesTest, ReorderingAShownColumnKeepsItsShownPlaceBesideTheShownColumnItPassed) {
  struct TCas {
    // Numero is the column's number, counted from 1, and Rang the rank asked for in the full
    // order.
    int Numero, Rang;
    TNoms Affichees;
  };
  const TCas cas[] = {
      {1, 3, {u"B", u"C", u"A", u"D"}},  // right past C
      {4, 2, {u"A", u"D", u"B", u"C"}},  // left past B and C
      {2, 2, {u"A", u"B", u"C", u"D"}},  // its own place
      {1, 0, {u"A", u"B", u"C", u"D"}},  // rank 0 does nothing
  };
  // The list is built anew for each case, since a move would change the starting order of the next
  // one. Moving 1 to rank 3 takes A out of A, B, C, D and puts it back third: B, C, A, D.
  for (const TCas& c : cas) {
    TListeColonnes l({u"A", u"B", u"C", u"D"});
    l.Liste.SetRangColParNum(c.Numero, c.Rang);
    EXPECT_EQ(l.Affichees(), c.Affichees) << c.Numero << " to " << c.Rang;
  }
  // Moved past hidden columns only, its shown place stays.
  TListeColonnes l({u"A", u"B", u"C"});
  l.Liste.SetColVisibleParNom(u"B", false);
  // The full order becomes B, A, C, but B is hidden, so what shows is still A, C.
  l.Liste.SetRangColParNum(1, 2);
  EXPECT_EQ(l.Affichees(), (TNoms{u"A", u"C"}));
}

TEST(ColonnesTest, AWidthChangedInTheGridGoesBackToItsColumn) {
  TListeColonnes l({u"A", u"B", u"C"});
  std::vector<int> changees;
  // Receives the number of the named column, not the grid column, so a change in grid column 0 can
  // be reported as 2.
  l.Liste.SurTailleColonneChangee = [&](TQuilloDrawAbstractList*, int ANumero) { changees.push_back(ANumero); };
  // A width in millimetres is set first so that the test can see a mouse width cancel it: it must
  // be 0 afterwards, leaving Largeur in charge.
  l.Liste.Colonne(2)->LargeurMM = 30;
  l.Liste.SetColVisibleParNom(u"A", false);
  // Grid column 0 is B now: a width sized with the mouse ends there.
  l.Liste.SetColWidths(0, 80);
  // With A hidden, grid column 0 stands for column number 2, and the 80 pixels are stored there
  // rather than in column 1.
  EXPECT_EQ(l.Liste.Colonne(2)->Largeur, 80);
  EXPECT_EQ(l.Liste.Colonne(2)->LargeurMM, 0);
  EXPECT_EQ(changees, std::vector<int>{2});
  // Rebuilt, it keeps it; widths set by the program raise nothing.
  l.Liste.SetColVisibleParNom(u"A", true);
  // With A back in front, B is grid column 1. Its 80 pixels come from the column's own record,
  // since the grid's columns were laid out again.
  EXPECT_EQ(l.Liste.GetColWidths(1), 80);
  l.Liste.SetLargeurColParNom(u"C", 20);
  EXPECT_EQ(l.Liste.GetColWidths(2), 20);
  EXPECT_EQ(changees, std::vector<int>{2});
  // An unknown name answers here with the same width as grid column 0, not with -1 as the rank
  // lookup does.
  EXPECT_EQ(l.Liste.GetLargeurColParNom(u"Z"), l.Liste.GetColWidths(0));
}

TEST(ColonnesTest, ColumnsMovedWithTheMouseFollowInBothOrders) {
  TListeColonnes l({u"A", u"B", u"C"});
  // Without goColMoving a press on a title would not start a move.
  l.Liste.SetOptions(l.Liste.Options() | goColMoving);
  l.Forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(l.Forme.Handle()));
  // C dragged by its title onto A's place.
  QWidget* client = l.Liste.ClientHandle();
  // With columns 50 wide from the left edge, x = 125 lies in C, 60 in B and 10 in A. The moves in
  // between let the drag pass over B before it is released on A.
  QTest::mousePress(client, Qt::LeftButton, Qt::NoModifier, QPoint(125, 5));
  QTest::mouseMove(client, QPoint(60, 5));
  QTest::mouseMove(client, QPoint(10, 5));
  QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
  EXPECT_EQ(l.Affichees(), (TNoms{u"C", u"A", u"B"}));
  // The full order must follow the shown one: C, column number 3, is first in both.
  EXPECT_EQ(l.Liste.GetNumColParRang(1), 3);
}

TEST(ColonnesTest, WideningGivesCappedColumnsTheirMaximumAndTheRestToTheOthers) {
  struct TCas {
    bool XVisible;
    int Espace;
    // X and Y are the widths expected afterwards, Rendu the part of Espace that was really handed
    // out.
    int X, Y, Rendu;
  };
  // Columns start at 50. Of 100 pixels X could take half but stops at its maximum of 10, giving
  // 60, and Y takes the other 90, giving 140. With X hidden its share goes to Y, giving 150. Of 15
  // pixels X takes 15 / 2 = 7, under its maximum, and Y the remaining 8, so the odd pixel is not
  // lost.
  const TCas cas[] = {
      {true, 100, 60, 140, 100},
      {false, 100, 50, 150, 100},
      {true, 15, 57, 58, 15},
  };
  for (const TCas& c : cas) {
    TListeColonnes l({u"X", u"Y", u"Z"});
    l.Liste.SetColVisibleParNom(u"X", c.XVisible);
    TTableElargissementsColonnes table;
    // The name is followed by the coefficient and the maximum number of pixels to add, where 0
    // means no maximum.
    table.DefinirElargissement(u"Y", 1, 0);
    table.DefinirElargissement(u"X", 1, 10);
    table.DefinirElargissement(u"Z", 0, 5);  // ignored
    EXPECT_EQ(table.Count(), 2);
    // X comes first although Y was defined before it, because X has a maximum. Capped columns must
    // be served first, so that what they cannot take is left for the others.
    EXPECT_EQ(table.Colonne(0).Nom, u"X");
    EXPECT_EQ(table.Elargir(l.Liste, c.Espace), c.Rendu);
    EXPECT_EQ(l.Liste.GetLargeurColParNom(u"X"), c.X);
    EXPECT_EQ(l.Liste.GetLargeurColParNom(u"Y"), c.Y);
    // Z had coefficient 0, so it has no entry in the table and keeps its 50 pixels.
    EXPECT_EQ(l.Liste.GetLargeurColParNom(u"Z"), 50);
  }
  // None of its columns shown: nothing given.
  TListeColonnes l({u"X", u"Y"});
  l.Liste.SetColVisibleParNom(u"Y", false);
  TTableElargissementsColonnes table;
  table.DefinirElargissement(u"Y", 2, 0);
  // Y is the only entry and it is hidden. X shows but is not in the table, so nobody can take the
  // space.
  EXPECT_EQ(table.Elargir(l.Liste, 100), 0);
  EXPECT_EQ(l.Liste.GetLargeurColParNom(u"Y"), 50);
  // Capped entries go by increasing maximum / coefficient, ahead of the others.
  table.DefinirElargissement(u"P", 1, 30);
  // Q ranks by 20 / 2 = 10 and P by 30 / 1 = 30, so Q goes ahead of P although it was defined
  // later. Y, without a maximum, comes last.
  table.DefinirElargissement(u"Q", 2, 20);
  EXPECT_EQ(table.Colonne(0).Nom, u"Q");
  EXPECT_EQ(table.Colonne(1).Nom, u"P");
  EXPECT_EQ(table.Colonne(2).Nom, u"Y");
}

TEST(ColonnesTest, EmptyAndDuplicateNamesAreWarnedThroughTheMessageHandlersAndStillAdded) {
  // Must exist before the two additions below, whose warnings it collects.
  TBoitesPubliees boites;
  TListeColonnes l({u"A"});
  l.Liste.AjouterColonneProcedures(u"A", 40, u"", nullptr, nullptr, nullptr, nullptr);
  l.Liste.AjouterColonneProcedures(u"", 40, u"", nullptr, nullptr, nullptr, nullptr);
  // An assertion that stops the test, because the next lines read entries 0 and 1.
  ASSERT_EQ(boites.Boites->Boites.size(), 2u);
  EXPECT_EQ(boites.Boites->Boites[0].second, u"ATTENTION : la colonne nommée 'A' existe déjà ");
  EXPECT_EQ(boites.Boites->Boites[1].second, u"ATTENTION : impossible de gérer une colonne nommée '' ");
  EXPECT_EQ(l.Liste.GetNbColonnes(), 3);
  // Numbers 1 and 2 are both called A now, and the search by name gives the first. The duplicate
  // can only be reached by its number.
  EXPECT_EQ(l.Liste.GetNumColParNom(u"A"), 1);
}

TEST(ColonnesTest, ARowWhoseRecordWasDeletedDrawsFilledEmptyCells) {
  TListeColonnes l({u"A", u"B"});
  // Row 0 holds the titles, which leaves data rows 1 and 2.
  l.Liste.SetFixedRows(1);
  l.Liste.SetRowCount(3);
  for (int numero : {1, 2}) {
    // The cast is unchecked. It holds because these columns were added by
    // AjouterColonneProcedures, whose columns are TInfoColonneCallbacks.
    auto* colonne = static_cast<TInfoColonneCallbacks*>(l.Liste.Colonne(numero));
    colonne->ProcedureDrawCell = [](TQuilloStringList* AListe, int, int ARow, TRect ARect, TListQuilloDrawState) {
      // Stands for a record deleted since the list was filled. The list has to catch this
      // exception while painting and fill the cell itself.
      if (ARow == 2) throw EExceptionArticleInexistant(nullptr, 7);
      TCanvas& c = *AListe->CanvasCourant();
      c.Brush = TBrush{0x00C000, TBrushStyle::bsSolid};
      c.FillRect(ARect);
    };
  }
  l.Forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(l.Forme.Handle()));
  const TBitmap image = l.Liste.Capturer();
  // The two cells differ only in their row: in row 1 the procedure paints, in row 2 it throws
  // before touching the canvas. The pixels are read 5 inside the corner, clear of the grid lines.
  const TRect vivante = l.Liste.CellRect(1, 1), effacee = l.Liste.CellRect(1, 2);
  EXPECT_EQ(image.Pixel(vivante.Left + 5, vivante.Top + 5), 0x00C000);
  EXPECT_EQ(image.Pixel(effacee.Left + 5, effacee.Top + 5), clWhite);
}

TEST(ColonnesTest, TheSkinnedColumnsFillTheirCellsThatCannotBeEditedInThePanelsColour) {
  // A column drawing its data cells as cells that cannot be edited.
  class TColonneGrise : public TKvInfoColonneSkinnee {
   public:
    using TKvInfoColonneSkinnee::TKvInfoColonneSkinnee;
    // AfficherChaine draws from infos, so InitialiserParametresCellule has to fill it first.
    void DessinerCellule(int ACol, int ARow, TListQuilloDrawState AState, TRect ARect) override {
      TypeInfosCellule infos;
      InitialiserParametresCellule(infos, ACol, ARow, ARect, AState);
      AfficherChaine(infos, true, DT_LEFT, u"x");
    }
  };
  struct TCas {
    bool Source;
    TColor Couleur;
  };
  // Without a source the fill is 0x808080, and with one it is the colour the source returns.
  for (const TCas& c : {TCas{false, 0x808080}, TCas{true, 0x40C0E0}}) {
    // The source is set through a free function, not on a list, so it outlives this list and has
    // to be taken away at the end of the turn.
    if (c.Source) DefinirSourceCouleurFondSkinDeListe([](const TQuilloStringList*) { return TColor(0x40C0E0); });
    TListeColonnes l({});
    l.Liste.AjouterInfoColonne(std::make_unique<TColonneGrise>(u"Gris", 60, u""));
    l.Liste.SetRowCount(3);
    // Row 2 is selected and row 1 is not, so one picture shows both states. A selected cell must
    // not take the panel's colour.
    l.Liste.AffecterSelection({2});
    l.Forme.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(l.Forme.Handle()));
    const TBitmap image = l.Liste.Capturer();
    // The pixels are read 3 inside the bottom right corner, away from the short text drawn at the
    // left.
    const TRect libre = l.Liste.CellRect(0, 1), choisie = l.Liste.CellRect(0, 2);
    EXPECT_EQ(image.Pixel(libre.Right - 3, libre.Bottom - 3), c.Couleur);
    EXPECT_NE(image.Pixel(choisie.Right - 3, choisie.Bottom - 3), c.Couleur);
    DefinirSourceCouleurFondSkinDeListe(nullptr);
  }
  // The edit parameters packed and unpacked.
  TKvInfoColonneClientGraphique colonne(u"P", 10, u"");
  TypeInfosEdition infos;
  colonne.InitialiserParametresEdition(infos, 1, 2, TypeToucheDeValidation::tvFin, true, false);
  // The starting values differ from the packed ones, so tvFin and true can only have come out of
  // infos.
  TypeToucheDeValidation touche = TypeToucheDeValidation::tvAucune;
  bool continuer = false;
  colonne.RestituerParametresEdition(infos, touche, continuer);
  EXPECT_EQ(touche, TypeToucheDeValidation::tvFin);
  EXPECT_TRUE(continuer);
}

TEST(ColonnesTest, ACallbackColumnUsesItsProcedureFirstAndItsMethodOtherwise) {
  TListeColonnes l({});
  std::vector<std::string> appels;
  // Builds an edit callback that only notes its label, so appels tells which callbacks ran and in
  // what order.
  auto edition = [&](const char* ANom) {
    return [&appels, ANom](TQuilloStringList*, int, int, TypeToucheDeValidation&, bool&) { appels.push_back(ANom); };
  };
  const int methode = l.Liste.AjouterColonne(u"M", 40, u"", edition("méthode"), nullptr, nullptr, nullptr);
  const int procedure = l.Liste.AjouterColonneProcedures(u"P", 40, u"", edition("procédure"), nullptr, nullptr, nullptr);
  // P now has both kinds of callback. Only its procedure may run, and the method is there to show
  // that it is passed over.
  static_cast<TInfoColonneCallbacks*>(l.Liste.Colonne(procedure))->ProcedureEditionObj = edition("méthode de P");
  TypeToucheDeValidation touche = TypeToucheDeValidation::tvAucune;
  bool continuer = true;
  // M has only a method and P has both, so the expected calls are one from each column.
  for (int numero : {methode, procedure}) l.Liste.Colonne(numero)->AppliquerProcedureEdition(0, 1, touche, continuer);
  EXPECT_EQ(appels, (std::vector<std::string>{"méthode", "procédure"}));
  // Without an edit callback a column cannot be edited, whatever its flag.
  const int rien = l.Liste.AjouterColonneProcedures(u"R", 40, u"", nullptr, nullptr, nullptr, nullptr);
  // The flag alone says yes. EditableAvecProcedureEdition also asks for a callback, so it is the
  // one that tells whether an edit can really start.
  EXPECT_TRUE(l.Liste.Colonne(rien)->GetEditable());
  EXPECT_FALSE(l.Liste.Colonne(rien)->EditableAvecProcedureEdition());
  EXPECT_TRUE(l.Liste.Colonne(methode)->EditableAvecProcedureEdition());
}

TEST(ColonnesTest, AShownListIsHiddenWhileItsColumnsAreRebuiltAndKeepsItsFocus) {
  struct TCas {
    const char* Nom;
    std::function<void(TQuilloStringList&)> Action;
  };
  const TCas cas[] = {
      {"hiding a column", [](TQuilloStringList& L) { L.SetColVisibleParNom(u"B", false); }},
      {"a new width", [](TQuilloStringList& L) { L.SetLargeurColParNom(u"A", 70); }},
      {"a new column", [](TQuilloStringList& L) { L.AjouterColonneProcedures(u"D", 30, u"", nullptr, nullptr, nullptr, nullptr); }},
  };
  // A list that was hidden beforehand must stay hidden: the rebuild puts back the earlier state
  // and does not simply show the list.
  for (bool cacheeAvant : {false, true}) {
    for (const TCas& c : cas) {
      TListeColonnes l({u"A", u"B", u"C"});
      l.Forme.Show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(l.Forme.Handle()));
      // A control only gets the keyboard focus in an active window, so activation is awaited
      // before SetFocus.
      l.Forme.Handle()->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(l.Forme.Handle()));
      l.Liste.SetFocus();
      if (cacheeAvant) l.Liste.Hide();
      std::vector<bool> visibles;
      // This event fires in the middle of the rebuild, so reading Visible here catches the state
      // that can no longer be seen once the action returns.
      l.Liste.OnColWidthsChanged = [&](TWinControl*) { visibles.push_back(l.Liste.Visible()); };
      c.Action(l.Liste);
      // Needed before the count below, which would also find zero visible moments if the event had
      // never fired.
      ASSERT_FALSE(visibles.empty()) << c.Nom;
      EXPECT_EQ(std::count(visibles.begin(), visibles.end(), true), 0) << c.Nom;
      EXPECT_EQ(l.Liste.Visible(), !cacheeAvant) << c.Nom;
      // Checked only for a list that was visible, as a hidden one cannot hold the focus.
      if (!cacheeAvant) { EXPECT_TRUE(l.Liste.Focused()) << c.Nom; }
    }
  }
}

TEST(ColonnesTest, ADerivedColumnInitialisesItselfThroughTheTwoStepCreation) {
  class TColonneCouleur : public TInfoColonne {
   public:
    TColonneCouleur(const std::u16string& ANom, int ALargeur, const std::u16string& AHint, TColor ACouleur)
        : TInfoColonne(ANom, ALargeur, AHint), Demandee(ACouleur) {}
    // Runs once the object is fully built, so it can read Demandee. A virtual call from the base
    // constructor would not reach this override, and the initialiser of Couleur would come after
    // it.
    void Initialiser() override {
      // Its own state; what the creation sets afterwards wins over the rest.
      Couleur = Demandee;
      Nom = u"autre";
      Largeur = 1;
      LargeurMM = 9;
      Autorisee = false;
      SetEditable(false);
      SetHintCelluleTitre(u"autre");
    }
    TColor Demandee;
    TColor Couleur = clNone;
  };
  // Creer builds the column, calls Initialiser, then applies name, width and hint again. Couleur
  // therefore keeps 0x00FF00, while u"autre" and the width 1 are replaced by u"Code" and 60.
  std::unique_ptr<TColonneCouleur> colonne = TInfoColonne::Creer<TColonneCouleur>(u"Code", 60, u"Le code", TColor(0x00FF00));
  EXPECT_EQ(colonne->Couleur, TColor(0x00FF00));
  EXPECT_EQ(colonne->Nom, u"Code");
  EXPECT_EQ(colonne->Largeur, 60);
  // LargeurMM, Autorisee and the editable flag are not arguments of Creer, yet they too return to
  // their defaults after Initialiser changed them.
  EXPECT_EQ(colonne->LargeurMM, 0);
  EXPECT_EQ(colonne->HintCelluleTitre(), u"Le code");
  EXPECT_TRUE(colonne->Autorisee);
  EXPECT_TRUE(colonne->GetEditable());
}
