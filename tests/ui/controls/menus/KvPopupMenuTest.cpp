// The owner-drawn popup menu: measures, title, disabled and separator items, the bar on either
// side, the animation flag and OnPopupClosed around every popup, the skinned colours, and the
// menu grabbed while open against its reference pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/vcl/Application.h"
#include "platform/vcl/graphique/ImageList.h"
#include "platform/vcl/menus/FenetreMenu.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/menus/MenusEssai.h"
#include "tests/ui/controls/skins/ControlesTest.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/menus/KvSkinMenu.h"
#include "ui/controls/menus/MenuUtilitaires.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

// Presses ACle in the menu window open at that moment and does nothing when there is none, so the
// tests start their result variables at values that fail.
void Touche(Qt::Key ACle) {
  if (TFenetreMenu* fenetre = TFenetreMenu::Courante()) QTest::keyClick(fenetre->ClientHandle(), ACle);
}

// The item drawn alone into a bitmap of its size, white first.
TBitmap Dessiner(TKvPopupMenu& AMenu, TMenuItem* AItem, bool ASelectionne, int ALargeur = 160) {
  // MesurerItem needs a canvas before the item's height is known, hence this 1 × 1 bitmap,
  // replaced once the height is there. The measured width is dropped for ALargeur, so that tests
  // can name fixed columns.
  TBitmap image(1, 1);
  int largeur = 0, hauteur = 0;
  AMenu.MesurerItem(AItem, image.Canvas(), largeur, hauteur);
  image = TBitmap(ALargeur, hauteur);
  image.Canvas().Brush.Color = clWhite;
  image.Canvas().FillRect(Rect(0, 0, ALargeur, hauteur));
  AMenu.DessinerItem(AItem, image.Canvas(), Rect(0, 0, ALargeur, hauteur), ASelectionne);
  return image;
}

// The processus's menu animation switched on for a test, as it was afterwards.
class AnimationAllumee : public ::testing::Test {
 protected:
  // Reads the flag before changing it, since TearDown puts FAvant back; the flag belongs to the
  // whole process and would otherwise carry over into the next tests.
  void SetUp() override {
    FAvant = AnimationMenus();
    QApplication::setEffectEnabled(Qt::UI_General, true);
    SetAnimationMenus(true);
  }
  void TearDown() override { SetAnimationMenus(FAvant); }
  bool FAvant = false;
};

}  // namespace

// Calls each item's OnMeasureItem directly. With heights of 13 and 25, a separator in front
// measures 17, a normal item in front 29, and the second item 25 both times: the 4 extra pixels
// belong to the first place, not to the kind of item.
TEST(KvPopupMenu, ItemsAreMeasuredFromTheirHeightsWithFourMorePixelsForTheFirst) {
  struct Cas {
    const char16_t* Premier;
    int Hauteur0;
    int Hauteur1;
  };
  const Cas cas[] = {
      {u"-", 13 + 4, 25},     // a leading separator: SeparatorHeight + 4
      {u"Ouvrir", 25 + 4, 25},
  };
  for (const Cas& c : cas) {
    TKvPopupMenu menu;
    menu.SetSeparatorHeight(13);
    menu.SetMenuItemHeight(25);
    menu.Items()->Ajouter(c.Premier, [](TMenuItem*) {});
    menu.Items()->Ajouter(u"Fermer", [](TMenuItem*) {});
    TBitmap surface(1, 1);
    int l0 = 0, h0 = 0, l1 = 0, h1 = 0;
    menu.Items()->Items(0)->OnMeasureItem(menu.Items()->Items(0), surface.Canvas(), l0, h0);
    menu.Items()->Items(1)->OnMeasureItem(menu.Items()->Items(1), surface.Canvas(), l1, h1);
    EXPECT_EQ(h0, c.Hauteur0) << std::string(c.Premier, c.Premier + 1);
    EXPECT_EQ(h1, c.Hauteur1);
    // The expected width has to be taken in the font of the menu, so the system menu font goes
    // into the canvas before TextWidth is called.
    TMenuUtilitaires::Menu_GetSystemFont(surface.Canvas().Font);
    EXPECT_EQ(l1, surface.Canvas().TextWidth(u"Fermer") + menu.BarWidth + 20);
  }
}

// Ajouter gives the parent its OnDrawItem at once; a child put in with Add has to have both
// handlers once its parent has been measured.
TEST(KvPopupMenu, HandlersReachItemsInsertedLoadedOrAddedBelowAMeasuredParent) {
  TKvPopupMenu menu;
  TMenuItem* parent = menu.Items()->Ajouter(u"Parent");
  EXPECT_TRUE(parent->OnDrawItem);
  // Added by code behind the menu's back: handlers come when the parent is measured.
  TMenuItem* enfant = parent->Add(std::make_unique<TMenuItem>());
  // Cleared by hand, so that the two checks at the end can pass only through the measuring of the
  // parent, whatever Add had already set.
  enfant->OnDrawItem = nullptr;
  enfant->OnMeasureItem = nullptr;
  TBitmap surface(1, 1);
  int l = 0, h = 0;
  parent->OnMeasureItem(parent, surface.Canvas(), l, h);
  EXPECT_TRUE(enfant->OnDrawItem);
  EXPECT_TRUE(enfant->OnMeasureItem);
}

// Draws the title as if selected: neither selection colour may appear, and the bar colour must
// still stand at (5, 12). The unusual colour 0x123456 is there to find the text among the other
// pixels.
TEST(KvPopupMenu, ATitleIsCentredInItsFontWithoutAmpersandsAndNeverHighlighted) {
  TKvPopupMenu menu;
  menu.FontMenuTitre.Color = 0x123456;
  TMenuItem* titre = menu.Items()->Ajouter(u"Ti&tre");
  menu.Items()->Ajouter(u"Action", [](TMenuItem*) {});
  const TBitmap image = Dessiner(menu, titre, true);
  const TRect zone = Rect(0, 0, image.Width(), image.Height());
  EXPECT_EQ(Compter(image, menu.SelectedColor, zone), 0);
  EXPECT_EQ(Compter(image, menu.SelectedBorderColor, zone), 0);
  EXPECT_EQ(image.Pixel(5, 12), menu.BarColor);
  // The text, centred in the item: as many text columns on either side of the middle.
  int gauche = image.Width(), droite = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (image.Pixel(x, y) == TColor(0x123456)) {
        gauche = std::min(gauche, x);
        droite = std::max(droite, x);
      }
  // gauche starts at the width, 160, and droite at 0, so if no pixel has exactly the title colour
  // the test stops here instead of computing a centre from nothing.
  ASSERT_LT(gauche, droite);
  EXPECT_NEAR((gauche + droite) / 2, image.Width() / 2, 2);
  // Drawn in the title font without the accelerator: exactly the width of "Titre" in it.
  TBitmap mesure(1, 1);
  mesure.Canvas().Font = menu.FontMenuTitre;
  EXPECT_NEAR(droite - gauche + 1, mesure.Canvas().TextWidth(u"Titre"), 2);
}

// A box needs both an enabled item and a selection, so only the first row has one. A disabled item
// keeps its 0x808080 text even when selected, where an enabled one turns white.
TEST(KvPopupMenu, SelectionBoxOnlyForEnabledItemsAndDisabledTextStaysGrey) {
  struct Cas {
    bool Actif;
    bool Selection;
    bool Boite;
    TColor Texte;
  };
  const Cas cas[] = {
      {true, true, true, 0xFFFFFF},     // SelectedFontColor
      {true, false, false, 0x000000},   // FontColor
      {false, true, false, 0x808080},
      {false, false, false, 0x808080},
  };
  for (const Cas& c : cas) {
    TKvPopupMenu menu;
    menu.UseSystemFont = false;
    // Keeps the item under test out of the first place, where its height would have 4 more pixels.
    menu.Items()->Ajouter(u"Avant", [](TMenuItem*) {});
    TMenuItem* item = menu.Items()->Ajouter(u"MMMMMMMM", [](TMenuItem*) {});
    menu.Items()->Ajouter(u"Après", [](TMenuItem*) {});
    item->SetEnabled(c.Actif);
    const TBitmap image = Dessiner(menu, item, c.Selection);
    const TRect zone = Rect(0, 0, image.Width(), image.Height());
    EXPECT_EQ(image.Pixel(0, 0) == menu.SelectedBorderColor, c.Boite) << c.Actif << c.Selection;
    EXPECT_EQ(Compter(image, menu.SelectedColor, zone) > 0, c.Boite) << c.Actif << c.Selection;
    // Counting starts 4 pixels after the bar, so that nothing drawn in the bar is taken for text.
    EXPECT_GT(Compter(image, c.Texte, Rect(menu.BarWidth + 4, 0, image.Width(), image.Height())), 10) << c.Actif << c.Selection;
  }
}

// Mirroring needs an Arabic locale and bdRightToLeft at once; either of them alone leaves the bar
// on the left, as the second and third rows show.
TEST(KvPopupMenu, BarSeparatorAndCheckMarksLieOnTheSideOfTheReadingDirection) {
  struct Cas {
    QLocale Locale;
    TBiDiMode Mode;
    bool Miroir;
  };
  const Cas cas[] = {
      {QLocale(QLocale::French, QLocale::France), TBiDiMode::bdLeftToRight, false},
      {QLocale(QLocale::French, QLocale::France), TBiDiMode::bdRightToLeft, false},  // the locale decides too
      {QLocale(QLocale::Arabic, QLocale::Egypt), TBiDiMode::bdLeftToRight, false},
      {QLocale(QLocale::Arabic, QLocale::Egypt), TBiDiMode::bdRightToLeft, true},
  };
  for (const Cas& c : cas) {
    // Declared before the menu and so destroyed after it: the forced locale holds for the menu's
    // whole life, and the former one comes back at the end of each pass.
    TLocaleForcee locale(c.Locale);
    TKvPopupMenu menu;
    menu.BiDiMode = c.Mode;
    menu.BarColor = clLime;
    menu.Color = clWhite;
    menu.SeparatorColor = clBlue;
    menu.Items()->Ajouter(u"Avant", [](TMenuItem*) {});
    TMenuItem* separateur = menu.Items()->Ajouter(u"-");
    TMenuItem* coche = menu.Items()->Ajouter(u"Coché", [](TMenuItem*) {});
    coche->SetChecked(true);
    menu.Items()->Ajouter(u"Après", [](TMenuItem*) {});
    const TBitmap ligne = Dessiner(menu, separateur, false, 160);
    // The row of the separator's line. With 160 pixels and a bar of 20, the line runs from column
    // 24 to 157 or, mirrored, from 2 to 135.
    const int y = ligne.Height() / 2;
    const int cote = c.Miroir ? 150 : 5;    // inside the bar
    const int autre = c.Miroir ? 5 : 150;   // the text area's far end
    EXPECT_EQ(ligne.Pixel(cote, 2), clLime) << c.Miroir;
    EXPECT_EQ(ligne.Pixel(autre, 2), clWhite) << c.Miroir;
    // The line leaves the bar and 4 pixels, and 2 pixels at the other end.
    EXPECT_EQ(ligne.Pixel(c.Miroir ? 160 - 20 - 5 : 20 + 4, y), clBlue);
    EXPECT_NE(ligne.Pixel(c.Miroir ? 160 - 20 - 4 : 20 + 3, y), clBlue);
    EXPECT_EQ(ligne.Pixel(c.Miroir ? 2 : 157, y), clBlue);
    // The check mark (black, 13 × 13 at x, top + 3) in the bar.
    const TBitmap image = Dessiner(menu, coche, false, 160);
    const int x = c.Miroir ? 160 - 20 : 4;
    EXPECT_GT(Compter(image, clBlack, Rect(x, 3, x + 13, 16)), 20) << c.Miroir;
  }
}

// Compares two checked items, one with a picture from the image list and one with its own bitmap.
// The 16 × 16 list picture covers columns 4 to 19 and rows 3 to 18, so (10, 10) lies inside it.
TEST(KvPopupMenu, ACheckedPictureGetsItsBoxAndAnImageListPictureItsFrame) {
  TKvPopupMenu menu;
  menu.CheckedColor = clYellow;
  TImageList images(16, 16);
  images.Add(Pastille(clBlue));
  menu.Images = &images;
  menu.Items()->Ajouter(u"Avant", [](TMenuItem*) {});
  TMenuItem* liste = menu.Items()->Ajouter(u"Liste", [](TMenuItem*) {});
  liste->SetImageIndex(0);
  liste->SetChecked(true);
  TMenuItem* bitmap = menu.Items()->Ajouter(u"Image", [](TMenuItem*) {});
  bitmap->Bitmap = Pastille(clBlue, 10);
  bitmap->SetChecked(true);
  menu.Items()->Ajouter(u"Après", [](TMenuItem*) {});
  const TBitmap imageListe = Dessiner(menu, liste, false);
  // x = 4: a black frame from (2, 1) to (21, 20), the yellow box inside, the picture at (4, 3).
  EXPECT_EQ(imageListe.Pixel(2, 1), clBlack);
  EXPECT_EQ(imageListe.Pixel(3, 2), clYellow);
  EXPECT_EQ(imageListe.Pixel(10, 10), clBlue);
  const TBitmap imageBitmap = Dessiner(menu, bitmap, false);
  const int h = imageBitmap.Height();
  // The item's own bitmap has the yellow box without the black frame: this same point is black for
  // the image-list picture.
  EXPECT_EQ(imageBitmap.Pixel(2, 1), clYellow);
  EXPECT_EQ(imageBitmap.Pixel(15, h - 2), clYellow);
  EXPECT_EQ(imageBitmap.Pixel(8, h / 2), clBlue);
}

// The gradient goes from Color at column 0 to EndGradientColor on the right, so the low byte falls
// from FF to 0 while the third byte rises above F0. The bar has its own colour, clLime, which must
// not show anywhere in the item.
TEST(KvPopupMenu, WithAGradientTheWholeItemBarIncludedShowsIt) {
  TKvPopupMenu menu;
  menu.Degrade = true;
  menu.Color = 0x0000FF;
  menu.EndGradientColor = 0xFF0000;
  menu.BarColor = clLime;
  menu.Items()->Ajouter(u"Avant", [](TMenuItem*) {});
  TMenuItem* item = menu.Items()->Ajouter(u"", [](TMenuItem*) {});
  menu.Items()->Ajouter(u"Après", [](TMenuItem*) {});
  const TBitmap image = Dessiner(menu, item, false, 200);
  EXPECT_EQ(Compter(image, clLime, Rect(0, 0, 200, image.Height())), 0);
  EXPECT_EQ(image.Pixel(0, 5), TColor(0x0000FF));
  EXPECT_EQ(image.Pixel(199, 5) & 0xFF, 0u);
  EXPECT_GT(image.Pixel(199, 5) >> 16, 0xF0u);
}

// maNone alone, another flag alone, both together and 0 all read back as maNone: none of these
// values changes what is kept.
TEST(KvPopupMenu, OnlyTheAnimationSetNoneIsKept) {
  const TMenuAnimation cas[] = {maNone, maLeftToRight, TMenuAnimation(maNone | maTopToBottom), 0};
  for (TMenuAnimation valeur : cas) {
    TKvPopupMenu menu;
    menu.SetMenuAnimation(valeur);
    EXPECT_EQ(menu.MenuAnimation(), maNone) << int(valeur);
  }
}

// Popup does not return while the menu is open, so what has to be seen during that time is read in
// a call posted beforehand, which runs while Popup waits. That call must end with Escape, or Popup
// would go on waiting.
TEST_F(AnimationAllumee, APopupSwitchesTheProcessMenuAnimationOffAndBackAndFiresItsEvents) {
  TApplication application;
  TKvPopupMenu menu;
  menu.Items()->Ajouter(u"Ouvrir", [](TMenuItem*) {});
  std::vector<std::string> ordre;
  bool animationPendant = true;
  bool fenetreSansBordure = false;
  menu.OnInitBeforePopup = [&](TKvPopupMenu*) { ordre.push_back("avant"); };
  menu.OnPopupClosed = [&](TKvPopupMenu*) { ordre.push_back("ferme"); };
  TApplication::PosterAppel([&] {
    animationPendant = AnimationMenus();
    if (TFenetreMenu* f = TFenetreMenu::Courante()) {
      f->Capturer();
      fenetreSansBordure = !f->Bordure();
    }
    Touche(Qt::Key_Escape);
  });
  menu.Popup(30, 30);
  EXPECT_FALSE(animationPendant);
  EXPECT_TRUE(fenetreSansBordure);
  EXPECT_TRUE(AnimationMenus());
  EXPECT_EQ(ordre, (std::vector<std::string>{"avant", "ferme"}));
}

// Opens a plain menu and, from a call posted to run meanwhile, asks for a second one, which
// throws. The closing event must come once, and the animation must be on again as soon as the
// exception is caught, with the first menu still open.
TEST_F(AnimationAllumee, AFailingPopupStillFiresOnPopupClosedAndRestoresTheAnimation) {
  TApplication application;
  TPopupMenu dejaOuvert;
  dejaOuvert.Items()->Ajouter(u"Ouvert", [](TMenuItem*) {});
  TKvPopupMenu menu;
  menu.Items()->Ajouter(u"Ouvrir", [](TMenuItem*) {});
  int fermetures = 0;
  bool echec = false, animationApres = false;
  menu.OnPopupClosed = [&](TKvPopupMenu*) { ++fermetures; };
  TApplication::PosterAppel([&] {
    // A second menu cannot open while one is open.
    try {
      menu.Popup(40, 40);
    } catch (const std::exception&) {
      echec = true;
    }
    animationApres = AnimationMenus();
    // Closes dejaOuvert, the menu still open; without this the outer Popup would not return.
    Touche(Qt::Key_Escape);
  });
  dejaOuvert.Popup(30, 30);
  EXPECT_TRUE(echec);
  EXPECT_EQ(fermetures, 1);
  EXPECT_TRUE(animationApres);
  EXPECT_TRUE(AnimationMenus());
}

// Opens the menu with a skin, with a skin and a gradient, and without a skin. The skin is set on
// fiche only and the opening control is its child, so the colours must reach it from the parent.
// The two sampled pixels are compared only in the plain skin case.
TEST(KvSkinPopupMenu, TakesTheColoursOfTheOpeningControlsSkin) {
  TApplication application;
  TKvbsSkinData skin;
  skin.SetSkinJeuxCouleurs(Jeu(u"Azur"));
  const TJeuxCouleurs& jeu = skin.SkinJeuxCouleurs();
  TControleKv fiche;
  auto* controle = Enfant<TControleKv>(&fiche);
  fiche.SetKvSkinData(&skin);
  struct Cas {
    bool AvecSkin;
    bool Degrade;
  };
  for (const Cas c : {Cas{true, false}, Cas{true, true}, Cas{false, false}}) {
    TControleKv sansSkin;
    TKvSkinPopupMenu menu(c.AvecSkin ? controle : &sansSkin);
    menu.Degrade = c.Degrade;
    menu.Items()->Ajouter(u"Ouvrir", [](TMenuItem*) {});
    TColor barre = 0, fond = 0;
    TApplication::PosterAppel([&] {
      if (TFenetreMenu* f = TFenetreMenu::Courante()) {
        const TBitmap image = f->Capturer();
        barre = image.Pixel(3, 10);
        fond = image.Pixel(30, 10);
      }
      Touche(Qt::Key_Escape);
    });
    menu.Popup(20, 20);
    // Without a skin the menu keeps its own values: a bar of 20 instead of 10, and its own
    // background.
    if (!c.AvecSkin) {
      EXPECT_EQ(menu.BarWidth, 20);
      EXPECT_EQ(menu.Color, TColor(0x008000));
      continue;
    }
    EXPECT_EQ(menu.BarWidth, 10);
    EXPECT_EQ(menu.SelectedColor, jeu.CouleurFoncee);
    EXPECT_EQ(menu.SelectedBorderColor, jeu.CouleurMoyen1);
    EXPECT_EQ(menu.SeparatorColor, jeu.CouleurFoncee);
    if (c.Degrade) {
      EXPECT_EQ(menu.BarColor, menu.Color);
      EXPECT_NE(menu.EndGradientColor, menu.Color);
      continue;
    }
    EXPECT_EQ(menu.BarColor, jeu.CouleurClaire);
    EXPECT_EQ(menu.Color, jeu.CouleurClaire);
    EXPECT_EQ(barre, jeu.CouleurClaire);
    EXPECT_EQ(fond, jeu.CouleurClaire);
  }
}

// Each menu gets two Down keys, is grabbed and is closed in one posted call, then compared with
// the picture for its reading direction. ecart starts with a text that the last check refuses, so
// a menu that did not open fails the test.
TEST(KvSkinPopupMenu, OpenMenusLeftToRightAndRightToLeftMatchTheirReferences) {
  TApplication application;
  TKvbsSkinData skin;
  skin.SetSkinJeuxCouleurs(Jeu(u"Azur"));
  TControleKv fiche;
  fiche.SetKvSkinData(&skin);
  struct Cas {
    QLocale Locale;
    TBiDiMode Mode;
    const char* Reference;
  };
  const Cas cas[] = {
      {QLocale(QLocale::French, QLocale::France), TBiDiMode::bdLeftToRight, "menus-gauche-droite.png"},
      {QLocale(QLocale::Arabic, QLocale::Egypt), TBiDiMode::bdRightToLeft, "menus-droite-gauche.png"},
  };
  for (const Cas& c : cas) {
    TLocaleForcee locale(c.Locale);
    TKvSkinPopupMenu menu(&fiche);
    menu.BiDiMode = c.Mode;
    menu.UseSystemFont = false;
    RemplirMenuDeReference(menu);
    std::string ecart = "not open";
    TApplication::PosterAppel([&] {
      Touche(Qt::Key_Down);
      Touche(Qt::Key_Down);
      if (TFenetreMenu* f = TFenetreMenu::Courante()) ecart = ComparerAReference(f->Capturer(), c.Reference);
      Touche(Qt::Key_Escape);
    });
    menu.Popup(20, 20);
    EXPECT_EQ(ecart, "") << c.Reference;
  }
}

// C has a bar break and so starts a second column. B is then the last visible item of the first
// column, and D of the second because the item after it is hidden; a hidden item does not count as
// last.
TEST(MenuUtilitaires, TheLastVisibleItemOfAColumnAndTheFirstAndLastVisibleIndexes) {
  TMenuItem racine;
  TMenuItem* a = racine.Ajouter(u"A");
  TMenuItem* cache = racine.Ajouter(u"Caché");
  cache->SetVisible(false);
  TMenuItem* b = racine.Ajouter(u"B");
  TMenuItem* c = racine.Ajouter(u"C");
  c->Break = TMenuBreak::mbBarBreak;
  TMenuItem* d = racine.Ajouter(u"D");
  TMenuItem* fin = racine.Ajouter(u"Fin caché");
  fin->SetVisible(false);
  struct Cas {
    TMenuItem* Item;
    bool Dernier;
  };
  for (const Cas& k : {Cas{a, false}, Cas{cache, false}, Cas{b, true}, Cas{c, false}, Cas{d, true}, Cas{fin, false}})
    EXPECT_EQ(TMenuUtilitaires::IsLastMenuVisible(k.Item), k.Dernier) << SansEsperluette(k.Item->Caption()).size();
  // Indexes count hidden items too: A is 0, the hidden one 1, B 2, C 3 and D 4. Once A is hidden,
  // the first visible index is therefore 2. A null parent answers 0.
  EXPECT_EQ(TMenuUtilitaires::GetFirstVisibleMenuIndex(&racine), 0);
  EXPECT_EQ(TMenuUtilitaires::GetLastVisibleMenuIndex(&racine), 4);
  a->SetVisible(false);
  EXPECT_EQ(TMenuUtilitaires::GetFirstVisibleMenuIndex(&racine), 2);
  EXPECT_EQ(TMenuUtilitaires::GetLastVisibleMenuIndex(nullptr), 0);
}

// The window is there only while Popup runs, so its region is examined in the posted call and just
// the two answers are kept.
TEST(KvPopupMenu, LikeABarMenuTheWindowGetsItsWholeRectangleAsRegionElseNone) {
  TApplication application;
  for (bool commeBarre : {false, true}) {
    TKvPopupMenu menu;
    menu.PositionnementLikeBarMenu = commeBarre;
    menu.Items()->Ajouter(u"Ouvrir", [](TMenuItem*) {});
    menu.Items()->Ajouter(u"Fermer", [](TMenuItem*) {});
    bool region = false, entiere = false;
    TApplication::PosterAppel([&] {
      if (TFenetreMenu* f = TFenetreMenu::Courante()) {
        f->Capturer();
        region = f->WindowRgn() != nullptr;
        // The test of region comes first because WindowRgn is null when there is none. The two
        // opposite corners, (0, 0) and (width - 1, height - 1), stand for the whole rectangle.
        entiere = region && f->WindowRgn()->PtInRegion(f->Width() - 1, f->Height() - 1) && f->WindowRgn()->PtInRegion(0, 0);
      }
      Touche(Qt::Key_Escape);
    });
    menu.Popup(30, 30);
    EXPECT_EQ(region, commeBarre);
    EXPECT_EQ(entiere, commeBarre);
  }
}
