// The title band: layout of its buttons, caption and picture, its height, extra buttons, toggle
// groups, help without the help service, delayed hints, enabled state, description, skins.
#include <gtest/gtest.h>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "platform/vcl/standard/GestionBulles.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "ui/controls/fenetres/PanelTitre.h"
#include "ui/controls/skins/KvbsSkinData.h"

namespace {

// Titre takes the address of Parent, so it must stay declared after it: it is then built later and
// destroyed earlier. Each test starts with a band of 300 by 30 in a form 400 wide.
class Bandeau : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallerModuleRessources();
    Parent.SetBounds(0, 0, 400, 200);
    Titre.SetBounds(0, 0, 300, 30);
  }
  TApplication Application;
  TCustomForm Parent;
  TKvPanelTitre Titre{&Parent};
};

}  // namespace

// Each button takes a slot of 26 pixels counted from the right edge. With a width of 300, close is
// at 274, maximise at 248 and help at 222. The restore button shares the maximise slot, as only
// one of the two is shown at a time.
TEST_F(Bandeau, CloseMaximiseAndHelpSitEveryTwentySixPixelsFromTheRightAt18By18) {
  for (const TBoutonTitre b : {TBoutonTitre::Fermer, TBoutonTitre::Maximiser, TBoutonTitre::Aide}) Titre.SetBouton(b, true);
  const int W = Titre.Width();
  const struct {
    TWinControl* Bouton;
    int Gauche;
  } cas[] = {{Titre.BoutonControle(TBoutonTitre::Fermer), W - 26},
             {Titre.BoutonControle(TBoutonTitre::Maximiser), W - 52},
             {Titre.BoutonRestaurer(), W - 52},
             {Titre.BoutonControle(TBoutonTitre::Aide), W - 78}};
  for (const auto& c : cas) {
    ASSERT_NE(c.Bouton, nullptr);
    EXPECT_EQ(c.Bouton->Left(), c.Gauche);
    EXPECT_EQ(c.Bouton->Width(), 18);
    EXPECT_EQ(c.Bouton->Height(), 18);
  }
  EXPECT_TRUE(Titre.Bouton(TBoutonTitre::Maximiser));
  EXPECT_FALSE(Titre.BoutonRestaurer()->Visible());
  // Swaps the pair: the restore button, which existed but was hidden, becomes visible in the same
  // slot.
  Titre.AfficherBoutonMaximiser(false);
  EXPECT_TRUE(Titre.BoutonRestaurer()->Visible());
  // Width changes lay the band out again.
  Titre.SetBounds(0, 0, 200, Titre.Height());
  // 200 - 26 = 174.
  EXPECT_EQ(Titre.BoutonControle(TBoutonTitre::Fermer)->Left(), 174);
  Titre.SetBouton(TBoutonTitre::Maximiser, false);
  // The restore button exists only along with the maximise button, so removing one removes both.
  // Help then moves up into the second slot, at 200 - 52 = 148.
  EXPECT_EQ(Titre.BoutonRestaurer(), nullptr);
  EXPECT_EQ(Titre.BoutonControle(TBoutonTitre::Aide)->Left(), 148);
}

TEST_F(Bandeau, AnEmptyBandIs22HighAndAnOverflowingUnwrappedCaptionLeavesRoomUnderIt) {
  Titre.SetCaption(u"");
  // 22 is the minimum height; the 30 given in SetUp does not survive the new caption.
  EXPECT_EQ(Titre.Height(), 22);
  // A child that is not a band button left of the buttons keeps the caption on one line.
  TWinControl autre(&Titre);
  // At 150 this child lies left of the close button, which starts at 274, so it is in the way of a
  // caption that would wrap.
  autre.SetBounds(150, 0, 10, 10);
  Titre.SetBouton(TBoutonTitre::Fermer, true);
  Titre.SetCaption(u"Un titre bien trop long pour tenir sur une seule ligne de ce bandeau, vraiment beaucoup trop long");
  EXPECT_FALSE(Titre.Legende().WordWrap);
  // On a single line that overflows, the band adds 28 to the caption's height; the wrapped caption
  // further down adds only 8.
  EXPECT_EQ(Titre.Height(), std::max(Titre.Legende().Height() + 28, 22));
  // 300 - 26 - 8 = 266: starting from the left margin of 8, the caption ends at 274, where the
  // close button begins.
  EXPECT_EQ(Titre.Legende().Width(), Titre.Width() - 26 - 8) << "up to the buttons";
  // Without it the caption wraps and the band grows by its lines.
  autre.Hide();
  int ancienne = 0, nouvelle = 0;
  Titre.SurHauteurChange = [&](TWinControl*, int A, int N) { ancienne = A, nouvelle = N; };
  // Read after the child is hidden and just before the caption changes, so that it matches the old
  // height passed to SurHauteurChange.
  const int avant = Titre.Height();
  Titre.SetCaption(Titre.Caption() + u" encore");
  EXPECT_TRUE(Titre.Legende().WordWrap);
  EXPECT_EQ(Titre.Height(), std::max(Titre.Legende().Height() + 8, 22));
  EXPECT_EQ(ancienne, avant);
  EXPECT_EQ(nouvelle, Titre.Height());
  // The text cannot fit in 60 by 12, so what is displayed must end with an ellipsis.
  EXPECT_EQ(Titre.Legende().TexteAffiche(60, 12).back(), u'\u2026');
}

TEST_F(Bandeau, APictureGoesAtTheLeftAndTheCaptionAfterIt) {
  Titre.SetCaption(u"Titre");
  EXPECT_EQ(Titre.Legende().Left(), 8);
  Titre.SetImage(TBitmap(16, 16));
  ASSERT_NE(Titre.ControleImage(), nullptr);
  // The 16 by 16 picture sits in a control of 18 by 18 at the margin of 8. The caption then starts
  // at 8 + 18 + 8 = 34.
  EXPECT_EQ(Titre.ControleImage()->BoundsRect(), Bounds(8, 2, 18, 18));
  EXPECT_EQ(Titre.Legende().Left(), 34);
  // An empty bitmap removes the picture control instead of leaving a blank one.
  Titre.SetImage(TBitmap());
  EXPECT_EQ(Titre.ControleImage(), nullptr);
}

// The list grows as a, then a b, then a b c, because -1 and 99 both append. Inserting d at
// position 1 gives a d b c.
TEST_F(Bandeau, ExtraButtonsGoInTheirListOrderANegativeOrTooLargePositionAppends) {
  Titre.SetBouton(TBoutonTitre::Fermer, true);
  TKvFlatBoutonImage* a = Titre.AjouterBoutonPerso(0, u"a");
  TKvFlatBoutonImage* b = Titre.AjouterBoutonPerso(-1, u"b");
  TKvFlatBoutonImage* c = Titre.AjouterBoutonPerso(99, u"c");
  TKvFlatBoutonImage* d = Titre.AjouterBoutonPerso(1, u"d");
  const std::vector<TKvFlatBoutonImage*> attendus{a, d, b, c};
  ASSERT_EQ(Titre.NombreBoutonsPerso(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Titre.BoutonPerso(i), attendus[size_t(i)]);
    // The close button holds the first slot, so the extra button of index i is in slot i + 2: at a
    // width of 300 they are at 248, 222, 196 and 170.
    EXPECT_EQ(attendus[size_t(i)]->Left(), Titre.Width() - 26 * (i + 2));
  }
  Titre.SupprimerBoutonPerso(u"d");
  // Without d, b drops from index 2 to index 1 and moves from 196 to 222.
  EXPECT_EQ(b->Left(), Titre.Width() - 26 * 3);
}

// The two buttons behave as a group: pressing one releases the other. AfficherCoursSelection is
// the reverse of the course button's Down state, false while it is down and true once it is up.
TEST_F(Bandeau, ThePinThenTheCourseToggleLeaveOnlyTheLastDownAndTheToggleFollowsTheCourses) {
  Titre.SetBouton(TBoutonTitre::Punaise, true);
  Titre.SetBouton(TBoutonTitre::BasculeCours, true);
  int punaise = 0, bascule = 0;
  Titre.OnPunaiseClick = [&](TWinControl*) { ++punaise; };
  Titre.OnBasculeCoursClick = [&](TWinControl*) { ++bascule; };
  TKvFlatBoutonImage* pin = Titre.BoutonControle(TBoutonTitre::Punaise);
  TKvFlatBoutonImage* cours = Titre.BoutonControle(TBoutonTitre::BasculeCours);
  EXPECT_FALSE(cours->Down());
  pin->Click();
  EXPECT_TRUE(pin->Down());
  cours->Click();
  EXPECT_TRUE(cours->Down());
  EXPECT_FALSE(pin->Down());
  EXPECT_FALSE(Titre.AfficherCoursSelection());
  // Still 1 after the pin was released by the other button: only a click on the pin itself counts.
  EXPECT_EQ(punaise, 1);
  EXPECT_EQ(bascule, 1);
  // A toggle comes up when clicked again.
  cours->Click();
  EXPECT_FALSE(cours->Down());
  EXPECT_TRUE(Titre.AfficherCoursSelection());
}

TEST_F(Bandeau, HelpWithoutTheHelpServiceFiresOnAideClickAndLeavesTheHintEmpty) {
  Titre.SetBouton(TBoutonTitre::Aide, true);
  int aide = 0;
  Titre.OnAideClick = [&](TWinControl*) { ++aide; };
  Titre.SetIdentifiantAide(u"AideEcran");
  // Setting an identifier is not enough to give the button a hint here, yet the click below still
  // reaches OnAideClick.
  EXPECT_EQ(Titre.HintBoutonAide(), u"");
  Titre.BoutonControle(TBoutonTitre::Aide)->Click();
  EXPECT_EQ(aide, 1);
}

// GererSurvol returns whether the hovered child changed, not whether there is one: false over the
// bare band, true on entering the button, false when moving within it, true on leaving it.
TEST_F(Bandeau, TheChildUnderTheMouseGetsEnterAndLeaveAndItsHintAfterThePause) {
  // Time advances only through Avancer, so the test does not wait. The clock and the hint manager
  // are declared before the band and therefore outlive it.
  THorlogeTest horloge;
  TGestionBulles bulles;
  TKvPanelTitre titre(&Parent);
  titre.SetBounds(0, 0, 300, 30);
  titre.SetBouton(TBoutonTitre::Fermer, true);
  TKvFlatBoutonImage* fermer = titre.BoutonControle(TBoutonTitre::Fermer);
  fermer->SetHint(u"Fermer");
  EXPECT_FALSE(titre.GererSurvol(10, 10));
  EXPECT_TRUE(titre.GererSurvol(fermer->Left() + 3, fermer->Top() + 3));
  EXPECT_FALSE(titre.GererSurvol(fermer->Left() + 4, fermer->Top() + 3)) << "the same child";
  EXPECT_TRUE(fermer->EstSurvole());
  EXPECT_EQ(titre.FenetreBulle(), nullptr);
  horloge.Avancer(bulles.HintPause);
  ASSERT_NE(titre.FenetreBulle(), nullptr);
  EXPECT_EQ(titre.FenetreBulle()->Caption(), u"Fermer");
  // The hint goes away by itself once this delay has passed, with the pointer still on the button.
  horloge.Avancer(2500);
  EXPECT_EQ(titre.FenetreBulle(), nullptr);
  EXPECT_TRUE(titre.GererSurvol(10, 10));
  EXPECT_FALSE(fermer->EstSurvole());
}

TEST_F(Bandeau, DisablingTheBandDisablesItsButtons) {
  Titre.SetBouton(TBoutonTitre::Fermer, true);
  Titre.SetBouton(TBoutonTitre::Configuration, true);
  int actives = 0;
  Titre.SetSurActivation([&](TWinControl*) { ++actives; });
  Titre.SetEnabled(false);
  EXPECT_FALSE(Titre.BoutonControle(TBoutonTitre::Fermer)->EnabledPropre());
  EXPECT_FALSE(Titre.BoutonConfigurationEnabled());
  Titre.SetEnabled(true);
  EXPECT_TRUE(Titre.BoutonConfigurationEnabled());
  // The count covers both the disabling and the enabling, and only one call is expected.
  EXPECT_EQ(actives, 1);
}

// The description asks for Degrade = True, and the band must still come out with it false, while
// the caption and the close button from the same description are kept.
TEST_F(Bandeau, ABandReadFromADescriptionHasNoGradient) {
  struct TEcran : TKvSkinFrame {
    using TKvSkinFrame::TKvSkinFrame;
    static const TClasseDescriptible& Classe() {
      static const TClasseDescriptible classe{u"TEcranBandeau", &TKvSkinFrame::Classe(), {}, {}};
      return classe;
    }
    const TClasseDescriptible& ClasseReelle() const override { return Classe(); }
  };
  SetSourceDescriptions([](const std::u16string& AClasse) -> std::optional<std::string> {
    if (AClasse != u"TEcranBandeau") return std::nullopt;
    return "object EcranBandeau: TEcranBandeau\n"
           "  object Titre: TKvSkinPanelTitre\n"
           "    Align = alTop\n"
           "    Caption = 'Section'\n"
           "    Degrade = True\n"
           "    BoutonFermer = True\n"
           "  end\n"
           "end\n";
  });
  auto ecran = CreerKvFrame<TEcran>();
  // Cleared as soon as the frame is built, because this fixture has no TearDown to do it.
  SetSourceDescriptions(nullptr);
  auto* titre = dynamic_cast<TKvSkinPanelTitre*>(ecran->Controls(0));
  ASSERT_NE(titre, nullptr);
  EXPECT_FALSE(titre->Degrade);
  EXPECT_EQ(titre->Caption(), u"Section");
  EXPECT_TRUE(titre->Bouton(TBoutonTitre::Fermer));
  EXPECT_EQ(titre->Width(), ecran->Width()) << "aligned at the top";
}

TEST_F(Bandeau, SkinnedBandsTakeTheShadesAndFontsOfTheirKind) {
  // Declared before the bands that are given its address, so that it is destroyed after them.
  TKvbsSkinData skin;
  skin.SetSkinJeuxCouleurs(Jeu(u"Azur"));
  const TJeuxCouleurs azur = Jeu(u"Azur");
  // The colours are set before the skin is handed out, since the bands take their fonts from it at
  // that moment.
  skin.GetPolice(3).Color = clWhite;
  skin.GetPolice(6).Color = clBlack;
  TKvSkinPanelTitre principal(&Parent), secondaire(&Parent);
  secondaire.SetTypeTitre(EnumTypeTitre::TT_Secondaire);
  TKvSkinPanelTitreDlg dialogue(&Parent);
  EXPECT_FALSE(dialogue.Degrade);
  for (ISkinnable* s : std::initializer_list<ISkinnable*>{&principal, &secondaire, &dialogue}) s->SetKvSkinData(&skin);
  EXPECT_EQ(principal.Color(), azur.CouleurFoncee);
  EXPECT_EQ(principal.CouleurFinDegrade, azur.CouleurMoyen1);
  EXPECT_EQ(secondaire.Color(), azur.CouleurMoyen1);
  EXPECT_EQ(dialogue.Color(), azur.CouleurFoncee);
  EXPECT_EQ(dialogue.Font.Color, clWhite);
  // An inactive dialog band drops from the dark shade to the one used by secondary bands, for its
  // colour and for the start of its gradient. Its text becomes CouleurLight, not the black given
  // to font 6 above.
  dialogue.SetActive(false);
  EXPECT_EQ(dialogue.Color(), azur.CouleurMoyen1);
  EXPECT_EQ(dialogue.Font.Color, azur.CouleurLight) << "font 6's colour differs from the band's";
  EXPECT_EQ(dialogue.CouleurDebutDegrade, azur.CouleurMoyen1);
}
