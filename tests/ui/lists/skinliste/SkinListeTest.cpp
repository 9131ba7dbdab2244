// The skinned list panel: layout, colours, captions, free zone, hints, drag requests.
#include <gtest/gtest.h>

#include "platform/vcl/controles/Messages.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/lists/skinliste/SkinListeEssai.h"
#include "ui/controls/skins/JeuxPredefinis.h"

// Each case reads the inner list's rectangle inside a panel of 300 by 240. A border of 1 pixel
// gives (1, 1, 299, 239); the sort band moves the top from 1 to 15, whether there is one sort or
// two; a strip takes 16 pixels, so the right edge goes from 299 to 283 and the bottom from 239 to
// 223. The bottom right corner is rounded only where two strips meet.
TEST(KvSkinListe, TheInnerListFollowsTheStripsAndTheSortBandAndOnlyBothStripsRoundACorner) {
  const struct {
    TScrollStyle Barres;
    int NombreTris;
    TRect Liste;
    TCoinsArrondis Coins;
  } cas[] = {
      {TScrollStyle::ssNone, 0, Rect(1, 1, 299, 239), 0},
      {TScrollStyle::ssNone, 1, Rect(1, 15, 299, 239), 0},
      {TScrollStyle::ssBoth, 0, Rect(1, 1, 283, 223), Coin(akBasDroit)},
      {TScrollStyle::ssBoth, 2, Rect(1, 15, 283, 223), Coin(akBasDroit)},
      {TScrollStyle::ssHorizontal, 0, Rect(1, 1, 299, 223), 0},
  };
  // A new form for each case keeps the bars and sorts of one from reaching the next.
  for (const auto& c : cas) {
    TSkinListeEssai e;
    TKvSkinListe& p = *e.Panneau;
    // The copy button keeps the right strip, the captions the bottom one: without them only
    // the bars decide.
    p.SetAvecBouton(blExportCSV, false);
    p.LibelleExtraction().SetVisible(false);
    p.LibelleSelection().SetVisible(false);
    p.SetScrollBars(c.Barres);
    p.SetNombreTris(c.NombreTris);
    EXPECT_EQ(p.ScrollBars(), c.Barres);
    EXPECT_EQ(p.Liste().BoundsRect(), c.Liste) << int(c.Barres) << " " << c.NombreTris;
    IArrondissable& a = p;
    EXPECT_EQ(a.GetCoinsArrondis(), c.Coins);
    if (c.Coins != 0) {
      EXPECT_EQ(a.GetRayonCourbure(), 8);
    }
    EXPECT_EQ(p.BandeTri().Visible(), c.NombreTris > 0);
  }
}

// No skin is applied at first, so the colours compared are those of the first predefined set.
TEST(KvSkinListe, TheCaptionsAreWhiteOnTheDarkShadeAndOnGreyAndCountRowsAndSelection) {
  TSkinListeEssai e(20);
  TKvSkinListe& p = *e.Panneau;
  const TJeuxCouleurs jeu = JeuCouleursPredefini(KPremierJeuCouleursPredefini);
  EXPECT_EQ(p.LibelleExtraction().Label().Color(), jeu.CouleurFoncee);
  EXPECT_EQ(p.LibelleExtraction().Label().Font.Color, clWhite);
  EXPECT_EQ(p.LibelleSelection().Label().Color(), TColor(0x808080));
  EXPECT_EQ(p.LibelleSelection().Label().Font.Color, clWhite);
  p.Liste().SelectionnerLigne(3);
  // Selecting row 5 adds to row 3 instead of replacing it, hence the count of 2 below.
  p.Liste().SelectionnerLigne(5);
  p.Liste().NotifierSelection();
  EXPECT_EQ(p.LibelleExtraction().Caption(), u"20");
  EXPECT_EQ(p.LibelleSelection().Caption(), u"2");
  // A caption the screen writes itself stays.
  p.LibelleExtraction().Automatique = false;
  // The automatic mode is turned off first; otherwise the notification that follows would put the
  // row count back over this text.
  p.LibelleExtraction().SetCaption(u"libre");
  p.Liste().NotifierSelection();
  EXPECT_EQ(p.LibelleExtraction().Caption(), u"libre");
  // The skin's set recolours them.
  const TJeuxCouleurs azur = JeuCouleursPredefini(jpAzur);
  p.InitialiserCouleurs(azur);
  EXPECT_EQ(p.LibelleExtraction().Label().Color(), azur.CouleurFoncee);
  EXPECT_EQ(p.Color(), azur.CouleurMoyen1);
  EXPECT_EQ(p.Liste().FixedColor(), azur.CouleurLight);
}

TEST(KvSkinListe, TheFreeZoneShowsUnderTheLastRowOnlyWithRoomAndUnscrolled) {
  TSkinListeEssai e(3);
  TKvSkinListe& p = *e.Panneau;
  e.Montrer();
  p.LibelleZoneLibre().SetCaption(u"Aucune autre ligne");
  p.LibelleZoneLibre().SetVisible(true);
  EXPECT_TRUE(p.LibelleZoneLibre().Zone().Visible());
  // Four rows of 24 and their lines leave the room below them.
  EXPECT_EQ(p.LibelleZoneLibre().Zone().Top(), p.Liste().Top() + 4 * 25);
  // Scrolled down: hidden.
  p.InitialiserNbLignes(30, 0, 0);
  // Moving the top row is followed by an explicit refresh, after which the zone's visibility is
  // read.
  p.Liste().SetTopRow(5);
  p.LibelleZoneLibre().Actualiser();
  EXPECT_FALSE(p.LibelleZoneLibre().Zone().Visible());
  // Back at the top with rows filling all but a few pixels: hidden too.
  p.Liste().SetTopRow(1);
  p.InitialiserNbLignes(8, 0, 0);
  // The title and eight rows of 23, with a line each, take 9 * 24 = 216 pixels. At the former
  // height of 24 they would take 225.
  p.Liste().SetDefaultRowHeight(23);
  p.LibelleZoneLibre().Actualiser();
  EXPECT_FALSE(p.LibelleZoneLibre().Zone().Visible());
}

TEST(KvSkinListe, AHintThatFitsShowsOnlyWhenTheOwnerAllowsIt) {
  TSkinListeEssai e(5);
  TKvSkinListe& p = *e.Panneau;
  e.Montrer();
  std::u16string texte = u"court";
  // The text is captured by reference, so assigning it later in the test changes what the next
  // call offers.
  p.SurAccederHint = [&](TWinControl*, int, int, std::u16string&, int&) { return texte; };
  // Past the title row (24) and its line (1), 10 pixels into the first data row.
  const int y = 24 + 1 + 10;
  EXPECT_FALSE(p.GererHint(10, y)) << "fits in 60 - 4 pixels";
  bool autoriser = true;
  int ligneDemandee = 0;
  std::u16string colonneDemandee;
  p.SurAutoriserHint = [&](TWinControl*, int ALigne, const std::u16string& ANom) {
    ligneDemandee = ALigne;
    colonneDemandee = ANom;
    return autoriser;
  };
  EXPECT_TRUE(p.GererHint(10, y));
  EXPECT_EQ(ligneDemandee, 1);
  EXPECT_EQ(colonneDemandee, u"A");
  EXPECT_EQ(p.Liste().Hint(), u"court");
  // The same cell again: nothing new unless the hint follows.
  EXPECT_FALSE(p.GererHint(12, y));
  // Too long for the column: shown without asking.
  autoriser = false;
  texte = u"un texte bien plus long que la colonne";
  // Column A and its line end at 61, so x = 70 falls in column B: a new cell, which the check for
  // a repeated one does not stop.
  EXPECT_TRUE(p.GererHint(70, y));
  // The title row has none unless asked.
  EXPECT_FALSE(p.GererHint(70, 5));
  p.HintSurLignesFixes = true;
  EXPECT_TRUE(p.GererHint(70, 5));
}

// The owner's callback accepts every request, so the refusal after the form is hidden comes from
// the handler the panel put on its inner list.
TEST(KvSkinListe, AMoveRequestIsRefusedUnderAHiddenParent) {
  TSkinListeEssai e(5);
  TKvSkinListe& p = *e.Panneau;
  e.Montrer();
  p.SurRequeteDeplacement = [](TWinControl*, TListCoord) { return true; };
  EXPECT_TRUE(p.Liste().SurRequeteDeplacement(&p.Liste(), {0, 2}));
  e.Fiche.Hide();
  EXPECT_FALSE(p.Liste().SurRequeteDeplacement(&p.Liste(), {0, 2}));
}

TEST(KvSkinListe, TheIdealColumnWidthFillsThePanelAndAnUnknownNameHasNone) {
  TSkinListeEssai e(5);
  TKvSkinListe& p = *e.Panneau;
  EXPECT_EQ(p.GetLargeurColIdealeParNom(u"inconnue"), 0);
  // Four columns of 60 and three lines, the right strip (17), 1: the panel is 300 wide.
  EXPECT_EQ(p.GetLargeurIdeale(), 1 + 4 * 60 + 3 + 17);
  EXPECT_EQ(p.GetLargeurHorsColonnes(), 1 + 3 + 17);
  const int ideale = p.GetLargeurColIdealeParNom(u"D");
  // The column's own width plus what the panel has left: 1 + 240 + 3 + 17 = 261, so 300 + 60 - 261
  // = 99. With D at 99 the sum becomes 300, the panel's width.
  EXPECT_EQ(ideale, 300 + 60 - p.GetLargeurIdeale());
  p.Liste().SetLargeurColParNom(u"D", ideale);
  EXPECT_EQ(p.GetLargeurIdeale(), p.Width());
}

TEST(KvSkinListe, EmptyingTheColumnsHiddenShowsThePanelAgainWhenTheRestorationGoes) {
  TSkinListeEssai e(5);
  TKvSkinListe& p = *e.Panneau;
  e.Montrer();
  // The panel stays hidden for as long as this reference is held; releasing it is what shows the
  // panel again, so columns can be rebuilt unseen in between.
  Ref<IRestaurationVisibilite> restauration;
  p.ViderColonnes(true, restauration);
  ASSERT_TRUE(restauration);
  EXPECT_FALSE(p.Visible());
  EXPECT_EQ(p.Liste().GetNbColonnes(), 0);
  p.AjouterColonneProcedures(u"X", 40, u"", nullptr, nullptr, nullptr, nullptr);
  restauration = nullptr;
  EXPECT_TRUE(p.Visible());
  // Not asked to hide, or hidden already: nothing to restore.
  p.ViderColonnes(false, restauration);
  EXPECT_FALSE(restauration);
  p.Hide();
  // The panel was hidden by its owner here, so no restoration is handed out that would show it
  // against his wish.
  p.ViderColonnes(true, restauration);
  EXPECT_FALSE(restauration);
}

TEST(KvSkinListe, ScalingMultipliesEveryColumnWidthAndRowHeight) {
  TSkinListeEssai e(3);
  TKvSkinListe& p = *e.Panneau;
  // Row 2 gets a height of its own before the scaling, to check that it is multiplied like the
  // default one: 30 gives 45, 24 gives 36, and the columns go from 60 to 90.
  p.Liste().SetRowHeights(2, 30);
  p.ChangeScale(3, 2);
  EXPECT_EQ(p.Liste().GetColWidths(0), 90);
  EXPECT_EQ(p.Liste().GetRowHeights(1), 36);
  EXPECT_EQ(p.Liste().GetRowHeights(2), 45);
}
