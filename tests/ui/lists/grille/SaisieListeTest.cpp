// Entries over the cells of a named-column list, and the picture of a list during an entry and a
// drag.
#include <gtest/gtest.h>

#include "platform/vcl/controles/Form.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/lists/grille/SaisieEssai.h"
#include "ui/lists/grille/Fantome.h"
#include "ui/lists/grille/QuilloStringList.h"
#include "ui/lists/grille/RoutinesSaisie.h"

namespace {

using T = TypeToucheDeValidation;

// A list of three named columns whose cells show "column,row"; a title row and 5 data rows.
struct TListeSaisie {
  TListeSaisie() : Liste(&Forme) {
    Forme.SetBounds(40, 40, 330, 170);
    Liste.SetBounds(8, 8, 300, 140);
    Liste.SetFixedCols(0);
    auto cellule = [](TQuilloStringList* AListe, int ACol, int ARow, TRect ARect, TListQuilloDrawState) {
      const std::string texte = std::to_string(ACol) + "," + std::to_string(ARow);
      TCanvas& c = *AListe->CanvasCourant();
      c.Brush.Style = TBrushStyle::bsClear;
      c.TextRect(ARect, ARect.Left + 2, ARect.Top + 2, std::u16string(texte.begin(), texte.end()));
      c.Brush.Style = TBrushStyle::bsSolid;
    };
    auto titre = [](TQuilloStringList* AListe, int ACol, int, TRect ARect, TListQuilloDrawState) {
      TCanvas& c = *AListe->CanvasCourant();
      c.Brush.Style = TBrushStyle::bsClear;
      c.TextRect(ARect, ARect.Left + 2, ARect.Top + 2, AListe->GetNomColParRangAffiche(ACol + 1));
      c.Brush.Style = TBrushStyle::bsSolid;
    };
    for (const char16_t* nom : {u"Nom", u"Code", u"Heure"}) Liste.AjouterColonneProcedures(nom, 80, u"", nullptr, cellule, nullptr, titre);
    Liste.SetRowCount(6);
    Forme.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Forme.Handle()));
  }
  TScriptSaisie Script;
  TCustomForm Forme;
  TQuilloStringList Liste;
};

}  // namespace

TEST(SaisieListeTest, ACellEntryValidatesWithTabAndDuringACreationKeepsAnUnchangedText) {
  struct TCas {
    TQuilloOptions Operation;
    bool Tab;
    bool Resultat;
    T Touche;
  };
  const TCas cas[] = {
      {AvecCreation, true, true, T::tvTabulationAvant},  // Tab validates
      {AvecCreation, false, true, T::tvAucune},          // ended by the program unchanged: still a value
      {0, true, true, T::tvTabulationAvant},             // Tab ends any cell, even unchanged
      {0, false, false, T::tvAucune},                    // ended by the program unchanged: a cancel
  };
  for (const TCas& c : cas) {
    TListeSaisie l;
    l.Liste.SetFixedRows(1);
    bool resultat = !c.Resultat;
    T touche = T::tvAucune;
    std::u16string texte = u"abc";
    auto saisir = [&] { resultat = SaisirTexteDansListe(&l.Liste, 1, 0, 0, true, false, nullptr, touche, texte, nullptr); };
    if (c.Tab) l.Script.Touche(Qt::Key_Tab);
    l.Script.Puis([] { TSingletonGestionSaisies::SortirSiEnSaisie(false); });
    if (c.Operation == 0) {
      saisir();
    } else {
      // The creation loop runs the entry from its column's edit procedure.
      l.Liste.SetQuilloOptions(AvecCreation);
      static_cast<TInfoColonneCallbacks*>(l.Liste.Colonne(2))->ProcedureEdition = [&](TQuilloStringList*, int, int, T&, bool& AContinuer) {
        saisir();
        AContinuer = false;
      };
      l.Liste.BoucleCreation({1, 0});
    }
    EXPECT_EQ(resultat, c.Resultat) << int(c.Operation);
    EXPECT_EQ(touche, c.Touche) << int(c.Operation);
  }
}

TEST(SaisieListeTest, APasswordEntryAnswersTheTextEvenUnchangedAndHidesIt) {
  TListeSaisie l;
  QString affiche;
  l.Script.Puis([&] { affiche = static_cast<QLineEdit*>(TScriptSaisie::Champ())->displayText(); }).Touche(Qt::Key_Return);
  l.Forme.KeyPreviewActif = true;
  std::u16string texte = u"secret";
  T touche = T::tvAucune;
  EXPECT_TRUE(SaisirMotDePasseDansListe(&l.Liste, 0, 2, 20, false, nullptr, touche, texte));
  EXPECT_EQ(texte, u"secret");
  EXPECT_NE(affiche.toStdString(), "secret");
  EXPECT_EQ(affiche.size(), 6);
  EXPECT_TRUE(l.Forme.KeyPreviewActif);
}

TEST(SaisieListeTest, AListWithASelectionAnEntryAndTheDragGhostMatchesItsPicture) {
  TListeSaisie l;
  l.Liste.SetQuilloOptions(AvecMultiSelec | AvecSuppression);
  l.Liste.AffecterSelection({2, 3, 4});
  TBitmap image(1, 1);
  l.Script.Taper("5").Puis([&] {
    // The ghost of a deletion drag of rows 2 to 4, as the list shows it (the entry's pre-filter
    // would end the entry at the first press: the ghost is made as the drag makes it).
    std::unique_ptr<TFantome> fantome = CreerForme<TFantome>();
    fantome->SetCaption(u"Sélection");
    fantome->SetColor(0x0000FF);
    fantome->Font.Color = clWhite;
    fantome->SetBounds(0, 0, l.Liste.DefaultColWidth(), l.Liste.DefaultRowHeight());
    PositionnerFantome(*fantome, l.Liste.ClientToScreen({200, 70}), false);
    fantome->Show();
    l.Forme.Repaint();
    image = l.Forme.Capturer();
    fantome->Repaint();
    image.Canvas().Draw(fantome->Left() - l.Forme.Left(), fantome->Top() - l.Forme.Top(), fantome->Capturer());
  });
  l.Script.Touche(Qt::Key_Escape);
  std::u16string texte = u"12:4";
  T touche = T::tvAucune;
  EXPECT_FALSE(SaisirTexteDansListe(&l.Liste, 2, 1, 0, false, false, nullptr, touche, texte, nullptr));
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), TEtatSaisie::esAnnulation);
  ASSERT_EQ(image.Width(), l.Forme.Width());
  EXPECT_EQ(ComparerAReference(image, "grille-saisie-fantome.png"), "");
}

// A creation goes through the columns with Tab and back with Shift+Tab (back from the first one, it
// stays there) until Escape; each entry ended from the keyboard leaves the keyboard to the list.
TEST(SaisieListeTest, TabAndShiftTabGoThroughACreationsCellsAndTheListKeepsTheKeyboard) {
  TListeSaisie l;
  l.Liste.SetQuilloOptions(AvecCreation);
  std::vector<std::u16string> editees;
  std::vector<bool> listeAuClavier;
  for (int numero = 1; numero <= 3; ++numero)
    static_cast<TInfoColonneCallbacks*>(l.Liste.Colonne(numero))->ProcedureEdition = [&, numero](TQuilloStringList* L, int ACol, int ARow,
                                                                                                  T& ATouche, bool& AContinuer) {
      editees.push_back(L->GetNomColParNum(numero));
      std::u16string texte;
      AContinuer = SaisirTexteDansListe(L, ACol, ARow, 0, true, false, nullptr, ATouche, texte, nullptr) && ATouche != T::tvAucune;
      listeAuClavier.push_back(L->Focused());
    };
  int terminees = 0;
  l.Liste.SurTerminerCreation = [&](TWinControl*) { return ++terminees, false; };
  l.Script.Touche(Qt::Key_Tab).Touche(Qt::Key_Tab).Touche(Qt::Key_Backtab, Qt::ShiftModifier).Touche(Qt::Key_Tab, Qt::ShiftModifier);
  l.Script.Touche(Qt::Key_Tab, Qt::ShiftModifier).Touche(Qt::Key_Escape);
  l.Liste.BoucleCreation({0, 0});
  EXPECT_EQ(editees, (std::vector<std::u16string>{u"Nom", u"Code", u"Heure", u"Code", u"Nom", u"Nom"}));
  EXPECT_EQ(terminees, 0);
  EXPECT_EQ(listeAuClavier, std::vector<bool>(6, true));
  // Tab past the last column ends the row.
  editees.clear();
  l.Script.Touche(Qt::Key_Tab).Touche(Qt::Key_Tab).Touche(Qt::Key_Return);
  l.Liste.BoucleCreation({0, 0});
  EXPECT_EQ(editees, (std::vector<std::u16string>{u"Nom", u"Code", u"Heure"}));
  EXPECT_EQ(terminees, 1);
}

// A check mark over a cell: Space turns it on and off, Tab validates it as it is, Escape cancels.
TEST(SaisieListeTest, ACheckMarkIsSetWithSpaceAndValidatedWithTab) {
  struct TCas {
    std::vector<Qt::Key> Touches;
    bool Resultat;
    bool Coche;
    T Touche;
  };
  const TCas cas[] = {
      {{Qt::Key_Space, Qt::Key_Tab}, true, true, T::tvTabulationAvant},
      {{Qt::Key_Space, Qt::Key_Space, Qt::Key_Return}, true, false, T::tvRetour},
      {{Qt::Key_Space, Qt::Key_Escape}, false, false, T::tvAucune},
  };
  for (const TCas& c : cas) {
    TListeSaisie l;
    for (Qt::Key cle : c.Touches) l.Script.Touche(cle);
    bool coche = false;
    T touche = T::tvAucune;
    EXPECT_EQ(SaisirCocheDansListe(&l.Liste, 1, 2, nullptr, touche, coche), c.Resultat);
    EXPECT_EQ(coche, c.Coche);
    EXPECT_EQ(touche, c.Touche);
    EXPECT_TRUE(l.Liste.Focused());
  }
}

// The row the keys act on is framed while the list has the keyboard, and only then.
TEST(SaisieListeTest, TheChosenRowIsFramedWhileTheListHasTheKeyboard) {
  TListeSaisie l;
  l.Liste.AffecterSelection({2});
  l.Liste.SetFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(l.Liste.Focused());
  l.Forme.Repaint();
  const TBitmap avecClavier = l.Forme.Capturer();
  EXPECT_EQ(ComparerAReference(avecClavier, "grille-marque-focus.png"), "");
  const TRect rangee = l.Liste.CellRect(0, 2);
  const TPoint coin = l.Liste.ClientToScreen({rangee.Left, rangee.Top});
  const TPoint p{coin.X - l.Forme.Left() + 1, coin.Y - l.Forme.Top()};
  // Without the keyboard the same row shows no frame: the pixels on its edge differ.
  TWinControl autre(&l.Forme);
  autre.SetBounds(0, 150, 20, 10);
  autre.Show();
  autre.SetFocus();
  QCoreApplication::processEvents();
  ASSERT_FALSE(l.Liste.Focused());
  l.Forme.Repaint();
  const TBitmap sansClavier = l.Forme.Capturer();
  int differents = 0;
  for (int x = p.X; x < p.X + rangee.Width() - 2; ++x) differents += avecClavier.Pixel(x, p.Y) != sansClavier.Pixel(x, p.Y);
  EXPECT_GT(differents, rangee.Width() / 4);
}

// The frame shows the row the keys act on: with no row selected, the current row (brought within
// the data rows), which the first Down selects; once one is, Down moves past it.
TEST(SaisieListeTest, WithNoRowSelectedTheRowTheFirstDownSelectsIsFramed) {
  const struct {
    int Courante;
    int Encadree;
  } cas[] = {{3, 3}, {0, 1}};
  for (const auto& c : cas) {
    SCOPED_TRACE("current row " + std::to_string(c.Courante));
    TListeSaisie l;
    l.Liste.DeplacerCourant(0, c.Courante, true);
    ASSERT_TRUE(l.Liste.SelectionVide());
    // The framed row's top edge, in the form's picture.
    const TRect rangee = l.Liste.CellRect(0, c.Encadree);
    const TPoint coin = l.Liste.ClientToScreen({rangee.Left, rangee.Top});
    const TPoint p{coin.X - l.Forme.Left() + 1, coin.Y - l.Forme.Top()};
    const auto bord = [&] {
      l.Forme.Repaint();
      const TBitmap image = l.Forme.Capturer();
      std::vector<TColor> pixels;
      for (int x = p.X; x < p.X + rangee.Width() - 2; ++x) pixels.push_back(image.Pixel(x, p.Y));
      return pixels;
    };
    const std::vector<TColor> sansClavier = bord();
    l.Liste.SetFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(l.Liste.Focused());
    const std::vector<TColor> avecClavier = bord();
    EXPECT_NE(avecClavier, sansClavier) << "the row the first Down selects is not framed";
    QTest::keyClick(l.Liste.ClientHandle(), Qt::Key_Down);
    EXPECT_EQ(l.Liste.Selection(), std::set<int>{c.Encadree}) << "the first Down selects the framed row";
    QTest::keyClick(l.Liste.ClientHandle(), Qt::Key_Down);
    EXPECT_EQ(l.Liste.Selection(), std::set<int>{c.Encadree + 1}) << "Down moves past the framed row";
  }
}
