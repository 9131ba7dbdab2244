// Flat picture buttons: size from the picture, the state image shown, groups, the mouse through
// the window, and the alpha channel of PNG pictures.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "ui/controls/fenetres/KvFlatBoutonImage.h"

namespace {

// The colour of state image n in the test strips.
TColor CouleurEtat(int N) { return RGB(uint8_t(10 + 40 * N), 50, uint8_t(200 - 30 * N)); }

// A strip of six state images of ALargeur × AHauteur, image n filled with CouleurEtat(n); with
// AAlpha, alpha 40 + 30 n.
TBitmap Bande(int ALargeur, int AHauteur, bool AAlpha = false) {
  // The images lie side by side, so the strip is six times as wide as one image, the layout from
  // which the button takes a sixth.
  TBitmap image(6 * ALargeur, AHauteur);
  if (AAlpha) image.SetAlphaFormat(true);
  for (int y = 0; y < AHauteur; ++y)
    for (int x = 0; x < 6 * ALargeur; ++x) {
      // Integer division gives the image a column belongs to: with ALargeur 6, columns 0 to 5 give
      // 0 and column 35 gives 5.
      const int n = x / ALargeur;
      const TColor c = CouleurEtat(n);
      // TypeCouleurRGB is filled blue first, then green and red. With AAlpha the fourth byte runs
      // from 40 for image 0 to 190 for image 5, so alpha alone also tells the images apart.
      image.ScanLine(y)[x] = TypeCouleurRGB{GetBValue(c), GetGValue(c), GetRValue(c), uint8_t(AAlpha ? 40 + 30 * n : 0)};
    }
  return image;
}

// Finds which state image is shown by comparing the pixel at (1, 1) with the six test colours, and
// gives -1 when none matches. The button must have a picture made by Bande, at least 2 × 2 pixels
// per image, as ImageEtat is dereferenced unchecked.
int EtatAffiche(TKvFlatBoutonImage& ABouton) {
  const TBitmap* etat = ABouton.ImageEtat();
  for (int n = 0; n < 6; ++n)
    if (etat->Pixel(1, 1) == CouleurEtat(n)) return n;
  return -1;
}

class FlatBouton : public ::testing::Test {
 protected:
  TApplication Application;
};

}  // namespace

TEST_F(FlatBouton, ThePictureGivesTheSizeASixthOfItsWidthAtLeastOnePixel) {
  TKvFlatBoutonImage bouton;
  EXPECT_EQ(bouton.BoundsRect(), Rect(0, 0, 20, 20));
  const struct {
    int Largeur, Hauteur, LargeurBouton;
  } cas[] = {{150, 25, 25}, {5, 12, 1}};
  // 150 / 6 gives 25. For the 5 pixel picture 5 / 6 is 0 in whole numbers, and the button must
  // still be 1 pixel wide.
  for (const auto& c : cas) {
    const TBitmap image(c.Largeur, c.Hauteur);
    bouton.SetImageBitmap(&image);
    EXPECT_EQ(bouton.Width(), c.LargeurBouton) << c.Largeur;
    EXPECT_EQ(bouton.Height(), c.Hauteur);
  }
  bouton.SetImageBitmap(nullptr);
  EXPECT_EQ(bouton.ImageEtat(), nullptr);
}

TEST_F(FlatBouton, TheStateImageFollowsDisabledDownHotAndPressedInThatOrder) {
  TWinControl parent;
  TKvFlatBoutonImage bouton(&parent);
  const TBitmap bande = Bande(6, 6);
  bouton.SetImageBitmap(&bande);
  // Without a group the button would not stay down, and states 3 and 5 could not be reached.
  // AllowAllUp lets a second click put it up again, which the disabled case below relies on.
  bouton.GroupIndex = 1;
  bouton.SetAllowAllUp(true);
  EXPECT_EQ(EtatAffiche(bouton), 0);
  bouton.Perform(CM_MOUSEENTER);
  EXPECT_EQ(EtatAffiche(bouton), 4);
  bouton.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  EXPECT_EQ(EtatAffiche(bouton), 2) << "pressed, no longer hot";
  // The press ended the hover, so the release shows 3 (down) and not 5 (down and hot). It takes a
  // new CM_MOUSEENTER to reach 5.
  bouton.Perform(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_TRUE(bouton.Down());
  EXPECT_EQ(EtatAffiche(bouton), 3);
  bouton.Perform(CM_MOUSEENTER);
  EXPECT_EQ(EtatAffiche(bouton), 5);
  // The button is down and hot at this point, and disabled still wins over both.
  bouton.SetEnabled(false);
  EXPECT_EQ(EtatAffiche(bouton), 1);
  // Had this click been taken, AllowAllUp would have let it put the button up, so Down staying
  // true shows that it was ignored.
  bouton.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  bouton.Perform(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_TRUE(bouton.Down()) << "a disabled button ignores presses";
  EXPECT_EQ(EtatAffiche(bouton), 1);
}

TEST_F(FlatBouton, InAGroupOneClickPutsTheOtherUpAndTheDownOneStaysDownUnlessAllowAllUp) {
  TWinControl parent;
  TKvFlatBoutonImage a(&parent), b(&parent), seul(&parent), autreGroupe(&parent);
  a.GroupIndex = b.GroupIndex = 1;
  autreGroupe.GroupIndex = 2;
  int clics = 0;
  a.OnClick = [&](TWinControl*) { ++clics; };
  // Put down before the clicks in group 1, to show that they leave another group's button alone.
  autreGroupe.SetDown(true);
  a.Click();
  EXPECT_TRUE(a.Down());
  b.Click();
  EXPECT_TRUE(b.Down());
  EXPECT_FALSE(a.Down());
  EXPECT_TRUE(autreGroupe.Down());
  b.Click();
  EXPECT_TRUE(b.Down()) << "without AllowAllUp";
  // Set through one button and read through the other. From here a click on the group's down
  // button puts it up and leaves the whole group up.
  a.SetAllowAllUp(true);
  EXPECT_TRUE(b.AllowAllUp()) << "the group takes the value";
  b.Click();
  EXPECT_FALSE(b.Down());
  EXPECT_FALSE(a.Down());
  seul.Click();
  EXPECT_FALSE(seul.Down()) << "a plain button never stays down";
  seul.SetDown(true);
  EXPECT_FALSE(seul.Down());
  // Only a's own click counts: being put up by b's click does not call a's OnClick.
  EXPECT_EQ(clics, 1);
}

TEST_F(FlatBouton, APressReleasedOutsideGivesNoClickAndOneReleasedInsideDoes) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 100, 60);
  TKvFlatBoutonImage bouton(&forme);
  const TBitmap bande = Bande(20, 20);
  bouton.SetImageBitmap(&bande);
  bouton.SetBounds(10, 10, 20, 20);
  int clics = 0;
  bouton.OnClick = [&](TWinControl*) { ++clics; };
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  QWindow* fenetre = forme.Handle()->windowHandle();
  // The button covers 10 to 30 both ways, so (15, 15) is on it. (70, 40) is off it but still
  // inside the 100 × 60 form.
  const QPoint dedans(15, 15), dehors(70, 40);
  QTest::mousePress(fenetre, Qt::LeftButton, {}, dedans);
  EXPECT_EQ(EtatAffiche(bouton), 2);
  // The release must still end the press although it lands elsewhere: no click, and the pressed
  // image goes.
  QTest::mouseRelease(fenetre, Qt::LeftButton, {}, dehors);
  EXPECT_EQ(clics, 0);
  EXPECT_NE(EtatAffiche(bouton), 2);
  QTest::mousePress(fenetre, Qt::LeftButton, {}, dedans);
  QTest::mouseRelease(fenetre, Qt::LeftButton, {}, dedans);
  EXPECT_EQ(clics, 1);
}

TEST_F(FlatBouton, APngKeepsItsAlphaInEveryStateImageAndTakesACaptionLikeABitmap) {
  TWinControl parent;
  TKvFlatBoutonImage bouton(&parent);
  const TBitmap bande = Bande(8, 8, true);
  bouton.SetImagePng(&bande);
  bouton.GroupIndex = 3;
  // The steps build on one another, each starting from the state the last one left, so their order
  // matters. Together they go through all six images.
  const struct {
    std::function<void()> Action;
    int Etat;
  } etapes[] = {{[] {}, 0},
                {[&] { bouton.Perform(CM_MOUSEENTER); }, 4},
                {[&] { bouton.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1)); }, 2},
                {[&] { bouton.Perform(WM_LBUTTONUP, 0, MAKELPARAM(1, 1)); }, 3},
                {[&] { bouton.Perform(CM_MOUSEENTER); }, 5},
                {[&] { bouton.SetEnabled(false); }, 1}};
  for (const auto& e : etapes) {
    e.Action();
    const TBitmap* etat = bouton.ImageEtat();
    ASSERT_TRUE(etat->AlphaFormat());
    // The alpha expected is the one Bande gave that image: state 4, for example, must show 40 + 30
    // × 4 = 160.
    EXPECT_EQ(etat->ScanLine(3)[3].Reserved, 40 + 30 * e.Etat) << e.Etat;
    EXPECT_EQ(EtatAffiche(bouton), e.Etat);
  }
  // A copy of the picture rather than the pointer, so that it still holds the image without text
  // once the caption is set.
  const TBitmap sansTexte = *bouton.ImageEtat();
  bouton.Font.Color = clBlack;
  bouton.Font.Size = 12;
  bouton.SetCaption(u"W");
  const TBitmap* avecTexte = bouton.ImageEtat();
  int differents = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) differents += avecTexte->Pixel(x, y) != sansTexte.Pixel(x, y) ? 1 : 0;
  EXPECT_GT(differents, 0);
}

// A tab stop from the keyboard: Tab reaches it (a click does not focus it), Space and Enter click
// it, Down, the menu key and Shift+F10 only when its click opens a menu; other keys do nothing,
// and a key's click places a menu under it.
TEST_F(FlatBouton, TabReachesItAndItsKeysClickItAsAClickDoes) {
  TCustomForm forme;
  forme.SetBounds(0, 0, 100, 60);
  TKvFlatBoutonImage bouton(&forme);
  const TBitmap bande = Bande(20, 20);
  bouton.SetImageBitmap(&bande);
  bouton.SetBounds(10, 10, 20, 20);
  bouton.ArretTabulation(true);
  int clics = 0;
  TPoint pointMenu;
  // PointMenu is read during the click, because the keyboard click it depends on is over
  // afterwards: ClicAuClavier is false again at the end of the test.
  bouton.OnClick = [&](TWinControl*) {
    ++clics;
    pointMenu = bouton.PointMenu();
  };
  forme.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(forme.Handle()));
  QTest::mouseClick(forme.Handle()->windowHandle(), Qt::LeftButton, {}, QPoint(15, 15));
  EXPECT_EQ(clics, 1);
  EXPECT_FALSE(bouton.Focused());
  EXPECT_EQ(forme.FindNextControl(nullptr, true, true), &bouton);
  bouton.SetFocus();
  ASSERT_TRUE(bouton.Focused());
  // SansMenu and AvecMenu say whether the key must click when OuvreMenu is false or true. F10
  // without Shift, Ctrl+Space and a letter click in neither case.
  const struct {
    Qt::Key Cle;
    Qt::KeyboardModifiers Modificateurs;
    bool SansMenu, AvecMenu;
  } cas[] = {{Qt::Key_Space, Qt::NoModifier, true, true},     {Qt::Key_Return, Qt::NoModifier, true, true},
             {Qt::Key_Down, Qt::NoModifier, false, true},     {Qt::Key_Menu, Qt::NoModifier, false, true},
             {Qt::Key_F10, Qt::ShiftModifier, false, true},   {Qt::Key_F10, Qt::NoModifier, false, false},
             {Qt::Key_Space, Qt::ControlModifier, false, false}, {Qt::Key_A, Qt::NoModifier, false, false}};
  for (const bool avecMenu : {false, true}) {
    bouton.OuvreMenu = avecMenu;
    for (const auto& c : cas) {
      clics = 0;
      QTest::keyClick(bouton.ClientHandle(), c.Cle, c.Modificateurs);
      EXPECT_EQ(clics, (avecMenu ? c.AvecMenu : c.SansMenu) ? 1 : 0) << c.Cle << " " << avecMenu;
      if (clics == 1) {
        // The point expected is the button's bottom left corner on the screen, (0, 20) in its own
        // coordinates.
        EXPECT_EQ(pointMenu, bouton.ClientToScreen({0, bouton.Height()})) << c.Cle;
      }
    }
  }
  EXPECT_FALSE(bouton.ClicAuClavier());
  bouton.SetEnabled(false);
  clics = 0;
  QTest::keyClick(bouton.ClientHandle(), Qt::Key_Space);
  EXPECT_EQ(clics, 0);
}
