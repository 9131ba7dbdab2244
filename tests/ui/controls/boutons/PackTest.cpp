// The pack subclasses under the common skin: the gauge's colour, the slider's background, the
// panel edit's entry zone, the disabled scroll bar; and every control of the folder on one form,
// skinned in "Azur", against its reference picture.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvGroupBox.h"
#include "ui/controls/boutons/KvLabels.h"
#include "ui/controls/boutons/KvPuceTitre.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/boutons/KvbsSkinCtrls.h"
#include "ui/controls/fenetres/KvSkinPanel.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

// Drives real controls with the skin data of colour set "Azur" and checks what they store, measure
// and paint. SetUp looks the set up by name and assigns it to skin 1 of the manager, and Skin()
// hands out that same skin 1, so it depends on SetUp having run. The tests build their controls as
// locals, attach the skin, then read back properties or the pixels of a capture. The last test
// instead lets the manager skin a whole form at once and compares the shown window with a stored
// picture.
class Pack : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallerModuleRessources();
    Gestion = Ref<IGestionSkin>(Creer<TGestionSkinOutils>(nullptr));
    TJeuxCouleurs azur;
    Gestion->ChercherJeuCouleurs(u"Azur", azur);
    Gestion->SetJeuCouleurs(1, azur);
  }
  TKvbsSkinData* Skin() { return Gestion->GetSkinData(1); }
  TApplication Application;
  // Declared after Application, so the reference is released first, while the application object
  // still exists.
  Ref<IGestionSkin> Gestion;
};

}  // namespace

TEST_F(Pack, TheGaugeShowsItsBarInKvCouleurFromACopyAndOnlyStoresBeforeASkin) {
  TWinControl parent;
  TKvbsSkinGauge jauge(&parent);
  EXPECT_EQ(jauge.Height(), 17);
  // TColor keeps red in its low byte: 0x0000FF is pure red, and 0x00FF00 further down is pure
  // green.
  jauge.SetKvCouleur(0x0000FF);
  EXPECT_EQ(jauge.KvCouleur(), TColor(0x0000FF));
  EXPECT_EQ(jauge.CopieImage(), nullptr) << "no skin: only stored";
  // Setting the same colour again must leave the stored value as it is.
  jauge.SetKvCouleur(0x0000FF);
  EXPECT_EQ(jauge.KvCouleur(), TColor(0x0000FF));
  const TBitmap* partagee = Skin()->Picture(Skin()->FindEntry(u"gauge")->PictureIndex());
  // Snapshot taken before the gauge receives the skin; the pixel loop below needs it to prove that
  // recolouring never wrote to the shared picture.
  const TBitmap avant(*partagee);
  jauge.SetSkinData(Skin());
  // An assertion that stops the test, because teinte dereferences this pointer.
  ASSERT_NE(jauge.CopieImage(), nullptr);
  EXPECT_EQ(jauge.CouleurBarre(), TColor(0x0000FF));
  const TRect barre = Skin()->FindEntry(u"gauge")->Rectangle(u"progressrect");
  // The bar takes the hue of KvCouleur (its shades kept): the channel of that colour leads.
  const auto teinte = [&] {
    // Samples the centre of the progress rectangle. The rectangle comes from the skin entry and is
    // applied to the copy, so both must share one layout. CopieImage is asked for again at each
    // call, so a replaced copy is still read correctly.
    const TColor c = jauge.CopieImage()->Pixel(barre.Left + barre.Width() / 2, barre.Top + barre.Height() / 2);
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    // A channel leads only if it beats both others by more than 40: (200, 100, 100) gives 'r',
    // while (200, 170, 100) gives '?', since 200 is not above 210.
    return r > g + 40 && r > b + 40 ? 'r' : g > r + 40 && g > b + 40 ? 'g' : b > r + 40 && b > g + 40 ? 'b' : '?';
  };
  EXPECT_EQ(teinte(), 'r');
  for (int y = 0; y < avant.Height(); ++y)
    for (int x = 0; x < avant.Width(); ++x) ASSERT_EQ(partagee->Pixel(x, y), avant.Pixel(x, y)) << "the skin's picture is untouched";
  // With a skin attached, a new colour must reach the copy at once, without another SetSkinData.
  jauge.SetKvCouleur(0x00FF00);
  EXPECT_EQ(teinte(), 'g');
  jauge.SetSkinData(nullptr);
}

TEST_F(Pack, TheSliderTakesTheLightestShadeAndThePanelEditInsetsItsEntryZone) {
  TWinControl parent;
  TKvbsSkinSlider glissiere(&parent);
  TKvbsSkinPanelEdit panneau(&parent);
  glissiere.SetKvSkinData(Skin());
  EXPECT_EQ(glissiere.BackgroundColor, Skin()->SkinJeuxCouleurs().CouleurLight);
  panneau.SetBounds(0, 0, 80, 17);
  IControleFacadeEdition* facade = nullptr;
  // The test stops unless the interface is answered, since facade is dereferenced just below.
  ASSERT_EQ(panneau.QueryInterface(IControleFacadeEdition::iid, reinterpret_cast<void**>(&facade)), S_OK);
  TRect zone;
  facade->ZoneDeSaisie(0, zone);
  // The inset is 2 pixels left and right, 1 above and below. With a client area of the full 80 by
  // 17 this is (2, 1, 78, 16).
  EXPECT_EQ(zone, Rect(2, 1, panneau.ClientRect().Width() - 2, panneau.ClientRect().Height() - 1));
  glissiere.SetSkinData(nullptr);
}

TEST_F(Pack, ADisabledScrollBarPaintsItsDisabledPictureAndNoThumb) {
  TWinControl parent;
  parent.SetBounds(0, 0, 200, 40);
  TKvbsSkinScrollBar barre(&parent, TScrollBarKind::sbHorizontal);
  barre.SetBounds(0, 0, 150, 17);
  barre.SetSkinData(Skin());
  barre.SetRange(0, 100, 10);
  // Both captures come from the same bar with the same size and range, so a difference between
  // them can only come from the enabled state.
  const TBitmap active = barre.Capturer();
  barre.SetEnabled(false);
  const TBitmap inactive = barre.Capturer();
  int differences = 0;
  // Row 8 is the middle of the 17-pixel height (rows 0 to 16). One differing pixel along it is
  // enough.
  for (int x = 0; x < active.Width(); ++x) differences += active.Pixel(x, 8) != inactive.Pixel(x, 8) ? 1 : 0;
  EXPECT_GT(differences, 0);
  EXPECT_EQ(barre.RectInactif().Width() > 0, true);
  barre.SetSkinData(nullptr);
}

TEST_F(Pack, ADisabledPanelEditShowsTheSkinsDisabledPictureAndItsCaptionInCouleurMoyen2) {
  TWinControl parent;
  parent.SetBounds(0, 0, 200, 40);
  TKvbsSkinPanelEdit champ(&parent);
  champ.SetBounds(0, 0, 90, 19);
  champ.SetCaption(u"49400");
  champ.SetKvSkinData(Skin());
  const TbsSkinEntry* entree = Skin()->FindEntry(u"panel");
  ASSERT_NE(entree, nullptr);
  const TBitmap& image = *Skin()->Picture(entree->PictureIndex());
  // Both rectangles lie in the same picture, so the expected pixels of either state are found by
  // adding an offset to that state's top left corner.
  const TRect normal = entree->SkinRect(), inactif = entree->DisabledSkinRect();
  ASSERT_GT(inactif.Width(), 0);
  const TColor moyen2 = Skin()->SkinJeuxCouleurs().CouleurMoyen2;
  // Inside the frame: the caption's pixels.
  const auto contient = [](const TBitmap& ACapture, TColor ACouleur) {
    for (int y = 2; y < ACapture.Height() - 2; ++y)
      for (int x = 2; x < ACapture.Width() - 2; ++x)
        if (ACapture.Pixel(x, y) == ACouleur) return true;
    return false;
  };
  const TBitmap actif = champ.Capturer();
  // The corners are copied from the state's picture: the frame at (0, 0), the inside at (2, 2).
  EXPECT_EQ(actif.Pixel(0, 0), image.Pixel(normal.Left, normal.Top));
  EXPECT_EQ(actif.Pixel(2, 2), image.Pixel(normal.Left + 2, normal.Top + 2));
  // The colour must be absent while enabled; otherwise finding it after SetEnabled(false) would
  // prove nothing about the caption.
  EXPECT_FALSE(contient(actif, moyen2));
  champ.SetEnabled(false);
  const TBitmap grise = champ.Capturer();
  EXPECT_EQ(grise.Pixel(0, 0), image.Pixel(inactif.Left, inactif.Top));
  EXPECT_EQ(grise.Pixel(2, 2), image.Pixel(inactif.Left + 2, inactif.Top + 2));
  // Guards the two checks above: if both states had equal pixels there, they would pass even with
  // the normal picture still painted.
  EXPECT_NE(grise.Pixel(0, 0), actif.Pixel(0, 0));
  EXPECT_NE(grise.Pixel(2, 2), actif.Pixel(2, 2));
  EXPECT_TRUE(contient(grise, moyen2)) << "the caption is greyed in the set's CouleurMoyen2";
  champ.SetSkinData(nullptr);
}

TEST_F(Pack, TheControlsOfTheFolderSkinnedInAzurMatchTheirReference) {
  TCustomForm fenetre;
  fenetre.SetBounds(0, 0, 360, 230);
  // Children are declared after their parents, so they are destroyed in reverse order, before the
  // panel and the window.
  TKvSkinPanel forme(&fenetre);
  forme.SetAlign(TAlign::alClient);
  TKvbsSkinButton normal(&forme), inactif(&forme), bas(&forme);
  normal.SetBounds(10, 10, 75, 26);
  normal.SetCaption(u"&Valider");
  inactif.SetBounds(95, 10, 75, 26);
  inactif.SetCaption(u"Annuler");
  inactif.SetEnabled(false);
  bas.SetBounds(180, 10, 75, 26);
  bas.SetCaption(u"Groupe");
  bas.SetGroupIndex(1);
  bas.SetDown(true);
  TKvSkinCheckBox coche(&forme), grisee(&forme);
  coche.SetBounds(10, 45, 100, 17);
  coche.SetCaption(u"Cochée");
  coche.SetChecked(true);
  grisee.SetBounds(120, 45, 100, 17);
  grisee.SetCaption(u"Grisée");
  grisee.SetState(TCheckBoxState::cbGrayed);
  TKvSkinRadioButton radio(&forme);
  radio.SetBounds(230, 45, 100, 17);
  radio.SetCaption(u"Radio");
  radio.SetChecked(true);
  TKvSkinGroupBox groupe(&forme);
  groupe.SetBounds(10, 70, 160, 80);
  groupe.SetCaption(u"Groupe");
  TKvSkinCheckBoxGroupBox groupeCoche(&forme);
  groupeCoche.SetBounds(180, 70, 160, 80);
  groupeCoche.SetCaption(u"Avec case");
  groupeCoche.SetCBChecked(true);
  TKvSkinPuceTitre titre(&forme);
  titre.SetBounds(10, 160, 330, 20);
  titre.SetCaption(u"Section");
  TKvLabel label(&forme);
  label.SetBounds(10, 190, 150, 20);
  label.Marges().SetMarge(TKvMarges::Left, 12);
  label.SetCaption(u"Avec marge");
  // Applied once all the controls exist under the panel, so one call on the panel skins the whole
  // set.
  Gestion->AppliquerSkin(&forme, 1);
  fenetre.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre.Handle()));
  // Lets pending events run after the exposure, so that outstanding paints are done before the
  // grab.
  QCoreApplication::processEvents();
  // An empty string means a match; any other text describes the failure and is shown by the
  // expectation.
  EXPECT_EQ(ComparerAReference(fenetre.Capturer(), "boutons-controles-azur.png"), "");
  for (TbsSkinControl* c : std::initializer_list<TbsSkinControl*>{&normal, &inactif, &bas}) c->SetSkinData(nullptr);
}
