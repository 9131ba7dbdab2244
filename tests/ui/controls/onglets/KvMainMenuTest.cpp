// The owner-drawn main menu: item heights, title items, check marks without images, the menu
// animation around menu loops, and its look against a reference picture.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/graphique/ImageList.h"
#include "platform/vcl/menus/FenetreMenu.h"
#include "tests/platform/vcl/Harnais.h"
#include "ui/controls/onglets/KvMainMenu.h"

namespace {

// A bar item "&Fichier" with a title, two items (the second checked), a separator and a last item.
struct TMenuEssai {
  TKvMainMenu Menu;
  TMenuItem* Fichier;
  TMenuItem* Titre;
  TMenuItem* Coche;
  TMenuEssai() {
    // The empty handler makes "Ouvrir", "Coché" and "Quitter" ordinary items, because a leaf
    // without an OnClick is taken for a title. "Réseau" gets none on purpose.
    auto rien = [](TMenuItem*) {};
    Fichier = Menu.Items()->Ajouter(u"&Fichier");
    Titre = Fichier->Ajouter(u"&Réseau");
    Fichier->Ajouter(u"Ouvrir", rien);
    Coche = Fichier->Ajouter(u"Coché", rien);
    Coche->SetChecked(true);
    Fichier->Ajouter(u"-");
    Fichier->Ajouter(u"Quitter", rien);
    Menu.Degrade = false;
    // The pixel tests look for dark ink: red below 0x80 for the title, exact clBlack for the check
    // mark.
    Menu.FontColor = clBlack;
  }
};

// Counts exact matches only, so a blended edge pixel of another shade is left out.
int Compter(const TBitmap& AImage, TColor ACouleur) {
  int n = 0;
  for (int y = 0; y < AImage.Height(); ++y)
    for (int x = 0; x < AImage.Width(); ++x) n += AImage.Pixel(x, y) == ACouleur;
  return n;
}

}  // namespace

TEST(KvMainMenuTest, TheFirstItemIsTwentyFiveHighTheOthersTwentyOneAndSeparatorsTen) {
  TApplication application;
  TMenuEssai m;
  std::vector<int> hauteurs;
  // The call is queued before the menu opens because PopupSousMenu returns only once the menu has
  // closed. It runs inside the menu's loop, where Courante() is the open window, and its Escape is
  // what lets the test go on.
  TApplication::PosterAppel([&] {
    TFenetreMenu* f = TFenetreMenu::Courante();
    for (int i = 0; i < f->NombreItems(); ++i) hauteurs.push_back(f->ItemRect(i).Height());
    f->Perform(WM_KEYDOWN, VK_ESCAPE);
  });
  m.Menu.PopupSousMenu(m.Fichier, 10, 10);
  // In the order of creation: title 25, "Ouvrir" 21, "Coché" 21, separator 10, "Quitter" 21.
  EXPECT_EQ(hauteurs, (std::vector<int>{25, 21, 21, 10, 21}));
}

TEST(KvMainMenuTest, ALeafWithoutOnClickIsACentredBoldTitleWithoutItsAmpersandNorHighlight) {
  TApplication application;
  TMenuEssai m;
  // A title needs both conditions: "Fichier" has no handler but has children, and "Coché" is a
  // leaf but has a handler, so neither is one.
  EXPECT_TRUE(m.Menu.EstTitre(m.Titre));
  EXPECT_FALSE(m.Menu.EstTitre(m.Fichier));
  EXPECT_FALSE(m.Menu.EstTitre(m.Coche));
  // The ink of the title: centred in the part right of the band, as wide as the caption without
  // its "&" in bold Arial 8.
  TBitmap titre(200, 25);
  m.Menu.DessinerItem(m.Titre, titre.Canvas(), Rect(0, 0, 200, 25), true);
  titre.LibererCanvas();
  // The bounds start inverted so that the first dark pixel sets both. Without any ink the width
  // below would be -1 - 200 + 1 = -200, and the check fails instead of passing by accident.
  int gauche = 200, droite = -1;
  for (int y = 0; y < 25; ++y)
    for (int x = m.Menu.BarWidth; x < 200; ++x)
      if (GetRValue(titre.Pixel(x, y)) < 0x80) {
        gauche = std::min(gauche, x);
        droite = std::max(droite, x);
      }
  TBitmap mesure(1, 1);
  mesure.Canvas().Font = m.Menu.FontMenuTitre;
  const int largeur = mesure.Canvas().TextWidth(u"Réseau");
  // The tolerance covers the gap between the measured text width and the pixels really inked. A
  // drawn "&" would make the ink too wide.
  EXPECT_NEAR(droite - gauche + 1, largeur, 2);
  // Equal margins on both sides of the ink mean centred. With a band of 24 and ink from 90 to 133,
  // they are 90 - 24 = 66 and 199 - 133 = 66.
  EXPECT_NEAR(gauche - m.Menu.BarWidth, 200 - 1 - droite, 3);
  // Selected, it is not highlighted; an ordinary item is.
  struct TCas {
    TMenuItem* Item;
    bool Surligne;
  };
  for (const TCas& c : {TCas{m.Titre, false}, TCas{m.Coche, true}}) {
    TBitmap image(150, 21);
    m.Menu.DessinerItem(c.Item, image.Canvas(), Rect(0, 0, 150, 21), true);
    image.LibererCanvas();
    // A highlight fills a good part of the 150 × 21 = 3150 pixels, so 100 separates it clearly
    // from a few stray matches.
    EXPECT_EQ(Compter(image, clHighlight) > 100, c.Surligne) << Compter(image, clHighlight) << " " << std::hex << image.Pixel(50, 10);
  }
}

TEST(KvMainMenuTest, WithImagesSetToNoneCheckMarksStillShowAndImagesReadsNone) {
  TApplication application;
  TMenuEssai m;
  TImageList liste(16, 16);
  m.Menu.SetImages(&liste);
  EXPECT_EQ(m.Menu.GetImages(), &liste);
  // Setting a list and then taking it away makes the drawing below run after a change to none, not
  // just from the initial state.
  m.Menu.SetImages(nullptr);
  EXPECT_EQ(m.Menu.GetImages(), nullptr);
  // Drawing the unchecked state too proves that the black pixels counted come from the mark and
  // not from the band or the caption.
  for (bool coche : {true, false}) {
    m.Coche->SetChecked(coche);
    TBitmap image(150, 21);
    m.Menu.DessinerItem(m.Coche, image.Canvas(), Rect(0, 0, 150, 21), false);
    image.LibererCanvas();
    // The check mark, black, in the band.
    int noirs = 0;
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 24; ++x) noirs += image.Pixel(x, y) == clBlack;
    EXPECT_EQ(noirs > 5, coche);
  }
}

TEST(KvMainMenuTest, AMenuLoopEnteredWithAnimationOffLeavesItOffAndOnComesBack) {
  TApplication application;
  // The setting outlives this test, so it is kept here and put back on the last line.
  const bool avant = AnimationMenus();
  // Qt's general switch masks the individual effects when it is off, so it has to be on for the
  // menu animation to be readable.
  QApplication::setEffectEnabled(Qt::UI_General, true);
  // The window answers the loop notices of its menus through the main menu.
  struct TFenetre : TCustomForm {
    TKvMainMenu* Menu = nullptr;
    std::vector<bool> Pendant;
    void WndProc(TMessage& AMessage) override {
      // The main menu handles the message first, so the value recorded is the one in force during
      // the loop. Menu stays null until the test sets it, and messages received before that skip
      // this step.
      if (Menu != nullptr && Menu->TraiterBoucleMenu(AMessage) && AMessage.Msg == WM_ENTERMENULOOP) Pendant.push_back(AnimationMenus());
      TCustomForm::WndProc(AMessage);
    }
  } fenetre;
  TKvMainMenu menu(&fenetre);
  fenetre.Menu = &menu;
  TMenuItem* fichier = menu.Items()->Ajouter(u"Fichier");
  fichier->Ajouter(u"Quitter", [](TMenuItem*) {});
  for (bool animation : {false, true}) {
    SetAnimationMenus(animation);
    TApplication::PosterAppel([] { TFenetreMenu::Courante()->Perform(WM_KEYDOWN, VK_ESCAPE); });
    menu.PopupSousMenu(fichier, 10, 10);
    EXPECT_EQ(AnimationMenus(), animation);
  }
  // One entry for each of the two loops: the animation is off during both, whatever it was before.
  EXPECT_EQ(fenetre.Pendant, (std::vector<bool>{false, false}));
  SetAnimationMenus(avant);
}

TEST(KvMainMenuTest, ThePopupOfTheMainWindowsSettingsMatchesItsReferencePicture) {
  TApplication application;
  TMenuEssai m;
  // The main window's settings.
  m.Menu.MenuItemHeight = 17;
  m.Menu.BarWidth = 18;
  m.Menu.BarColor = m.Menu.Color = m.Menu.BorderColor = m.Menu.CheckedColor = 0xECECEC;
  m.Menu.SeparatorColor = m.Menu.SelectedBorderColor = m.Menu.SelectedColor = 0x818181;
  m.Menu.SelectedFontColor = clWhite;
  m.Menu.FlatMenu = true;
  m.Menu.RayonCourbure = 0;
  m.Menu.EndGradientColor = 0xCBCBCB;
  m.Menu.FontMenuTitre = TFont{u"Arial", 8, clBlack, fsBold};
  // The text is not empty from the start, so the test fails if the posted call never runs.
  std::string ecart = "pas de menu";
  TApplication::PosterAppel([&] {
    TFenetreMenu* f = TFenetreMenu::Courante();
    f->Perform(WM_KEYDOWN, VK_DOWN);
    f->Perform(WM_KEYDOWN, VK_DOWN);
    // This first picture is dropped; the one compared is taken after a complete capture has
    // already run.
    f->Capturer();
    ecart = ComparerAReference(f->Capturer(), "onglets-menu-principal.png");
    f->Perform(WM_KEYDOWN, VK_ESCAPE);
  });
  m.Menu.PopupSousMenu(m.Fichier, 10, 10);
  EXPECT_EQ(ecart, "");
  // Opening the menu must not replace a radius of 0 by another value.
  EXPECT_EQ(m.Menu.RayonCourbure, 0);
}
