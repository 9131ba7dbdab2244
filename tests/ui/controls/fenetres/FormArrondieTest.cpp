// The rounded skinned form: its defaults, Escape, the band in the non-client area (hit codes,
// presses through the window, system moves), resize zones, the height following the band,
// AvecTitre, scaling to a small work area, the global form finder, and its picture in two colour
// sets against reference PNGs.
#include <gtest/gtest.h>

#include <QTest>
#include <unistd.h>

#include <filesystem>
#include <QWindow>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Moniteurs.h"
#include "tests/commun/ProgrammeExterne.h"
#include "tests/commun/Requis.h"
#include "tests/commun/Xvfb.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/fenetres/FormeEssai.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/skins/GestionSkin.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

// One monitor whose work area is small.
class TPetitMoniteur : public IMoniteurs {
 public:
  int MonitorCount() const override { return 1; }
  // The work area is 40 pixels shorter than the 800 × 600 screen. The index is ignored, as there
  // is only one monitor.
  TMoniteur Monitors(int) const override { return {Rect(0, 0, 800, 600), Rect(0, 0, 800, 560), true}; }
};

class FormeArrondie : public ::testing::Test {
 protected:
  void SetUp() override { InstallerDescriptionsEssai(); }
  // The source of descriptions is set through a free function and is not part of the fixture, so
  // it is cleared here to keep it from reaching the next test.
  void TearDown() override { SetSourceDescriptions(nullptr); }
  TApplication Application;
};

TPoint Centre(TWinControl& AControle) { return AControle.ClientToScreen({AControle.Width() / 2, AControle.Height() / 2}); }

// Asks the form what lies at a point by sending it WM_NCHITTEST directly, without a mouse event.
// The point is in screen coordinates, as that message requires, hence the ClientToScreen calls in
// the tests.
LRESULT Code(TWinControl& AForme, TPoint AEcran) { return AForme.Perform(WM_NCHITTEST, 0, MAKELPARAM(AEcran.X, AEcran.Y)); }

}  // namespace

TEST_F(FormeArrondie, ANewFormHasItsDefaultsAndNeedsAStoredForm) {
  auto fiche = CreerForme<TFicheEssai>();
  EXPECT_EQ(fiche->Width(), 424);
  EXPECT_EQ(fiche->Height(), 211);
  EXPECT_EQ(fiche->BorderWidth(), 4);
  // A width of 1 leaves the border at 4, while 9 is taken. The form keeps 9 for the rest of this
  // test, which the client area's top below includes.
  fiche->SetBorderWidth(1);
  EXPECT_EQ(fiche->BorderWidth(), 4);
  fiche->SetBorderWidth(9);
  EXPECT_EQ(fiche->BorderWidth(), 9);
  EXPECT_EQ(fiche->Color(), 0xF5F5F5);
  EXPECT_EQ(fiche->Arrondi().GetCouleurBordure()->CouleurActive, 0x737373);
  EXPECT_EQ(fiche->Arrondi().GetLargeurBordure(), 2u);
  EXPECT_TRUE(fiche->Arrondi().GetBordure());
  ASSERT_NE(fiche->Barre(), nullptr);
  EXPECT_EQ(fiche->Barre()->Name, u"_BarreDeTitre");
  EXPECT_TRUE(fiche->Barre()->Bouton(TBoutonTitre::Fermer));
  EXPECT_FALSE(fiche->Barre()->Bouton(TBoutonTitre::Aide));
  EXPECT_EQ(fiche->Constraints().MinWidth, 100);
  // Its client area starts under the band.
  EXPECT_EQ(fiche->ClientDansFenetre().Top, fiche->BorderWidth() + fiche->Barre()->Height() + 4);
  // The band stays 4 pixels in from the window's edges even though BorderWidth is now 9: its width
  // is 424 - 2 × 4 = 416.
  EXPECT_EQ(fiche->Barre()->BoundsRect(), Bounds(4, 4, 416, fiche->Barre()->Height()));
  // TKvSkinFormArrondie has no stored form of its own, unlike the test's TFicheEssai, so creating
  // it directly must throw.
  try {
    CreerForme<TKvSkinFormArrondie>();
    ADD_FAILURE() << "no stored form";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Ressource TKvSkinFormArrondie non trouvée");
  }
  // The global finder knows forms by name, case ignored.
  fiche->Name = u"FicheEssai";
  EXPECT_EQ(FindGlobalComponent(u"ficheESSAI"), fiche.get());
  EXPECT_EQ(FindGlobalComponent(u"Autre"), nullptr);
}

TEST_F(FormeArrondie, EscapeClosesTheFormAndOtherKeysReachItsControls) {
  auto fiche = CreerForme<TFicheEssai>();
  uint16_t recue = 0;
  TWinControl champ(fiche.get());
  champ.OnKeyDown = [&](TWinControl*, uint16_t& AKey, TShiftState) { recue = AKey; };
  fiche->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fiche->Handle()));
  // The keys below are sent to the window and Qt passes them to the widget with the focus. Without
  // this line champ would not be sure to get the letter.
  champ.ClientHandle()->setFocus();
  QTest::keyClick(fiche->Handle()->windowHandle(), Qt::Key_A);
  EXPECT_EQ(recue, 'A');
  EXPECT_TRUE(fiche->Visible());
  QTest::keyClick(fiche->Handle()->windowHandle(), Qt::Key_Escape);
  EXPECT_FALSE(fiche->Visible());
  // The child still holds 'A' from the earlier key: the form took Escape before it could reach the
  // focused control.
  EXPECT_NE(recue, VK_ESCAPE) << "the key is consumed";
}

TEST_F(FormeArrondie, TheBandAnswers18OnItsButtons19ElsewhereAndTheEdgesResizeOnlyWhenAsked) {
  auto fiche = CreerForme<TFicheEssai>();
  fiche->SetBounds(100, 100, 424, 211);
  fiche->SetMaximiser(true);
  fiche->SetAide(true);
  TKvCustomPanelTitre& barre = *fiche->BarreDeTitre();
  // HTBORDER is 18 and HTOBJECT is 19, the two codes in the test's name. These answers let the
  // form tell a press on a band button from one on the rest of the band.
  EXPECT_EQ(Code(*fiche, Centre(*barre.BoutonControle(TBoutonTitre::Fermer))), HTBORDER);
  EXPECT_EQ(Code(*fiche, Centre(*barre.BoutonControle(TBoutonTitre::Aide))), HTBORDER);
  EXPECT_EQ(Code(*fiche, barre.ClientToScreen({40, barre.Height() / 2})), HTOBJECT);
  const TPoint origine = fiche->ClientToScreen({0, 0});
  const TRect client = fiche->ClientRect();
  // One point for each zone tested, in screen coordinates, 1 or 2 pixels inside the window's edge
  // or, for the corner, 2 pixels past the client area. The last one is well inside the client
  // area.
  const struct {
    TPoint Point;
    LRESULT Redimensionnable;
  } cas[] = {{{origine.X + client.Width() + 2, origine.Y + client.Height() + 2}, HTBOTTOMRIGHT},
             {{origine.X + 100, fiche->Top() + fiche->Height() - 2}, HTBOTTOM},
             {{fiche->Left() + fiche->Width() - 2, origine.Y + 60}, HTRIGHT},
             {{fiche->Left() + 100, fiche->Top() + 1}, HTTOP},
             {{fiche->Left() + 1, origine.Y + 60}, HTLEFT},
             {{origine.X + 100, origine.Y + 60}, HTCLIENT}};
  // While the form is not resizeable, no edge point may answer its resize code. For the client
  // point this loop only asks that the answer is not HTNOWHERE; its exact code is checked in the
  // next loop.
  for (const auto& c : cas) EXPECT_NE(Code(*fiche, c.Point), c.Redimensionnable == HTCLIENT ? HTNOWHERE : c.Redimensionnable);
  fiche->Resizeable = true;
  for (const auto& c : cas) EXPECT_EQ(Code(*fiche, c.Point), c.Redimensionnable) << c.Point.X << "," << c.Point.Y;
}

TEST_F(FormeArrondie, PressesOnTheBandMoveTheWindowOrClickItsButtons) {
  auto fiche = CreerForme<TFicheEssai>();
  fiche->SetMaximiser(true);
  int fermetures = 0;
  fiche->OnBoutonFermerTitreClick = [&](TWinControl*) { ++fermetures; };
  fiche->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(fiche->Handle()));
  QWindow* fenetre = fiche->Handle()->windowHandle();
  TKvCustomPanelTitre& barre = *fiche->BarreDeTitre();
  // Window coordinates: 4 pixels of margin, then 40 pixels along the band and half its height
  // down, a spot away from the buttons.
  const QPoint bande(4 + 40, 4 + barre.Height() / 2);
  QTest::mousePress(fenetre, Qt::LeftButton, {}, bande);
  // A press on the bare band must ask the system to move the window; the form keeps its last
  // request, so the test can read it without a real move.
  EXPECT_EQ(fiche->DerniereDemandeSysteme().Nature, TDemandeSysteme::Deplacement);
  QTest::mouseRelease(fenetre, Qt::LeftButton, {}, bande);
  // The move over a button enters it; a press and release on it click it.
  TKvFlatBoutonImage* maximiser = barre.BoutonControle(TBoutonTitre::Maximiser);
  // The button's position is relative to the band, which starts at (4, 4) in the window; 9 more
  // pixels each way land inside the button.
  const QPoint surMaximiser(4 + maximiser->Left() + 9, 4 + maximiser->Top() + 9);
  QTest::mouseMove(fenetre, surMaximiser);
  EXPECT_TRUE(maximiser->EstSurvole());
  QTest::mousePress(fenetre, Qt::LeftButton, {}, surMaximiser);
  // Messages the press may have posted are handled before the button is read; the release and the
  // window state below get the same treatment.
  Application.ProcessMessages();
  EXPECT_TRUE(maximiser->Presse());
  QTest::mouseRelease(fenetre, Qt::LeftButton, {}, surMaximiser);
  Application.ProcessMessages();
  EXPECT_EQ(fiche->WindowState(), TWindowState::wsMaximized);
  EXPECT_TRUE(barre.BoutonRestaurer()->Visible());
  // The same action works both ways: called on a maximized form, it restores it.
  fiche->ActionMaximiser();
  Application.ProcessMessages();
  EXPECT_EQ(fiche->WindowState(), TWindowState::wsNormal);
  TKvFlatBoutonImage* fermer = barre.BoutonControle(TBoutonTitre::Fermer);
  const QPoint surFermer(4 + fermer->Left() + 9, 4 + fermer->Top() + 9);
  QTest::mousePress(fenetre, Qt::LeftButton, {}, surFermer);
  QTest::mouseRelease(fenetre, Qt::LeftButton, {}, surFermer);
  Application.ProcessMessages();
  // The close button both calls the handler, once, and closes the form: having a handler does not
  // replace the closing.
  EXPECT_EQ(fermetures, 1);
  EXPECT_FALSE(fiche->Visible());
}

TEST_F(FormeArrondie, TheFormFollowsTheBandsHeightAndKeepsItsClientHeightWithoutBand) {
  auto fiche = CreerForme<TFicheEssai>();
  TKvCustomPanelTitre& barre = *fiche->BarreDeTitre();
  const int hauteurBarre = barre.Height(), hauteurForme = fiche->Height();
  fiche->SetCaption(u"Un titre assez long pour tenir sur deux lignes dans ce bandeau de fenêtre, vraiment beaucoup trop long");
  // Fatal on purpose: if the title did not make the band taller, the next check would compare 0
  // with 0 and prove nothing.
  ASSERT_GT(barre.Height(), hauteurBarre);
  EXPECT_EQ(fiche->Height() - hauteurForme, barre.Height() - hauteurBarre);
  const int client = fiche->ClientHeight();
  fiche->SetAvecTitre(false);
  EXPECT_EQ(fiche->ClientHeight(), client);
  EXPECT_FALSE(barre.Visible());
  // Without the band, the 4 pixel gap under it goes too, and the client area starts right after
  // the border.
  EXPECT_EQ(fiche->ClientDansFenetre().Top, fiche->BorderWidth());
  fiche->SetAvecTitre(true);
  EXPECT_EQ(fiche->ClientHeight(), client);
}

TEST_F(FormeArrondie, AnAutoSizedFormFitsItsVisibleChildrenAndAddsTheBandOnlyWhenShown) {
  for (const bool avecTitre : {false, true}) {
    auto fiche = CreerForme<TFicheEssai>();
    fiche->SetAvecTitre(avecTitre);
    TWinControl haut(fiche.get()), bas(fiche.get()), cache(fiche.get());
    // The size comes from the furthest visible edges: right max(10 + 150, 40 + 90) = 160, bottom
    // max(8 + 30, 60 + 80) = 140. The hidden child reaches 350 both ways and would show at once if
    // it were counted.
    haut.SetBounds(10, 8, 150, 30);
    bas.SetBounds(40, 60, 90, 80);
    cache.SetBounds(300, 300, 50, 50);
    cache.SetVisible(false);
    fiche->SetAutoSize(true);
    // What the band adds to the height is its own height plus the 4 pixel gap below it, or nothing
    // when it is not shown.
    const int bord = fiche->BorderWidth(), bandeau = avecTitre ? fiche->BarreDeTitre()->Height() + 4 : 0;
    // From 424 wide: the band, as wide as the form, does not hold the width.
    EXPECT_EQ(fiche->ClientWidth(), 160) << avecTitre;
    EXPECT_EQ(fiche->ClientHeight(), 140) << avecTitre;
    EXPECT_EQ(fiche->Width(), 160 + 2 * bord) << avecTitre;
    EXPECT_EQ(fiche->Height(), 140 + 2 * bord + bandeau) << avecTitre;
    EXPECT_EQ(fiche->ClientDansFenetre().Top, bord + bandeau) << avecTitre;
    // A child grown: fitted again when the form is shown.
    bas.SetBounds(40, 60, 90, 200);
    // The grown child ends at 60 + 200 = 260. The new size is checked only after Show, which is
    // where the form is fitted again.
    fiche->Show();
    EXPECT_EQ(fiche->ClientHeight(), 260) << avecTitre;
    EXPECT_EQ(fiche->Height(), 260 + 2 * bord + bandeau) << avecTitre;
    fiche->Hide();
  }
}

TEST_F(FormeArrondie, AFormLargerThanTheWorkAreaIsScaledDownWhenShown) {
  // Replaces the monitors for the whole process, so the null at the end of the test must stay, or
  // later tests would see the small work area.
  SetMoniteurs(std::make_unique<TPetitMoniteur>());
  auto grande = CreerForme<TFicheEssai>();
  grande->SetBounds(0, 0, 1000, 400);
  grande->Show();
  // The form is 1000 wide for a work area of 800, a factor of 0.8 that applies to the height as
  // well.
  EXPECT_EQ(grande->Width(), 800);
  // 80 % of 400, and the band's own change after the scaling of its font.
  EXPECT_LE(grande->Height(), 560);
  // The height need not be exactly 320, because the band sets its own height from the scaled font;
  // less than 10 pixels of difference is accepted.
  EXPECT_LT(std::abs(grande->Height() - 320), 10);
  // A form that already fits keeps its size: 424 is below 800, so nothing is scaled.
  auto petite = CreerForme<TFicheEssai>();
  petite->Show();
  EXPECT_EQ(petite->Width(), 424);
  SetMoniteurs(nullptr);
}

TEST_F(FormeArrondie, ARealFormWithItsBandAndAFrameMatchesItsReferenceInSourisAndAzur) {
  InstallerModuleRessources();
  Ref<IGestionSkin> gestion(Creer<TGestionSkinOutils>(nullptr));
  for (const auto& [jeu, reference] : {std::pair{u"Souris", "fenetres-forme-arrondie-souris.png"},
                                       std::pair{u"Azur", "fenetres-forme-arrondie-azur.png"}}) {
    auto fiche = FormeDeReference(*gestion, jeu);
    EXPECT_EQ(ComparerAReference(fiche->Capturer(), reference), "") << reference;
  }
}

namespace {

// Copies the pixels of ARect into a new image of that size. ARect must lie wholly within AImage,
// as the rows and columns are read without a check.
TBitmap Decouper(const TBitmap& AImage, const TRect& ARect) {
  TBitmap partie(ARect.Width(), ARect.Height());
  for (int y = 0; y < ARect.Height(); ++y)
    for (int x = 0; x < ARect.Width(); ++x) {
      TypeCouleurRGB p = AImage.ScanLine(ARect.Top + y)[ARect.Left + x];
      // The fourth byte is cleared in both images, so that a screen grab and a stored PNG are
      // compared by colour alone.
      p.Reserved = 0;
      partie.ScanLine(y)[x] = p;
    }
  return partie;
}

}  // namespace

TEST_F(FormeArrondie, ShownOnAnXServerAndGrabbedFromTheScreenItsBandMatchesTheReference) {
  essai::TXvfb serveur("1024x768x24");
  EXIGER(essai::XvfbPresent(), essai::kManqueXvfb);
  ASSERT_FALSE(serveur.Affichage().empty()) << "Xvfb did not start";
  // The process number in the name keeps two runs at the same time from writing to the same file.
  const std::string sortie =
      (std::filesystem::temp_directory_path() / ("solvara-forme-x11-" + std::to_string(::getpid()) + ".png")).string();
  // The capture runs in another program because Qt picks its platform when the application starts:
  // this process stays as it is while the child draws through xcb on the virtual server's display.
  const essai::TResultatProgramme resultat =
      essai::Executer({"/usr/bin/env", "DISPLAY=" + serveur.Affichage(), "QT_QPA_PLATFORM=xcb", "ASAN_OPTIONS=detect_leaks=0",
                       SOLVARA_CAPTURE_FORME_X11, sortie},
                      std::chrono::seconds(90), true);
  ASSERT_TRUE(resultat.Reussi()) << resultat.Statut << " " << resultat.Sortie;
  TBitmap ecran;
  ecran.LoadFromFile(sortie);
  std::filesystem::remove(sortie);
  // The band's place, from the same form made offscreen.
  InstallerModuleRessources();
  Ref<IGestionSkin> gestion(Creer<TGestionSkinOutils>(nullptr));
  const TRect bande = FormeDeReference(*gestion, u"Souris")->BarreDeTitre()->BoundsRect();
  TBitmap reference;
  reference.LoadFromFile(CheminReference("fenetres-forme-arrondie-souris.png"));
  // Both sizes must agree before the cut, since the same rectangle is taken from each image.
  ASSERT_EQ(ecran.Width(), reference.Width());
  ASSERT_EQ(ecran.Height(), reference.Height());
  // Only the band is compared; a difference elsewhere in the grabbed window does not fail this
  // test.
  EXPECT_EQ(ComparerImages(Decouper(ecran, bande), Decouper(reference, bande)), "");
}
