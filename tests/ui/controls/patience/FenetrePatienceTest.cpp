// The skinned wait window: its size with the default texts, the value operations with their
// immediate and throttled refreshes (on a tick clock the test moves), the progress text, the
// close that it refuses, the windows it disables and enables again, and its look.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "platform/vcl/Application.h"
#include "platform/vcl/controles/Form.h"
#include "tests/platform/vcl/Harnais.h"
#include "tests/ui/controls/skins/OutilsTest.h"
#include "ui/controls/patience/KvFichePatience.h"
#include "ui/controls/skins/GestionSkin.h"

namespace {

// Puts the wait window's tick clock under the test's control: the window reads FMaintenant instead
// of real time, so a refresh is due only when a test moves that field. Each test gets its own
// fixture, hence a clock starting again at 5000.
class FenetrePatience : public ::testing::Test {
 protected:
  void SetUp() override {
    FAncienne = HorlogePatience();
    // The lambda holds this fixture's address, so it must not outlive the fixture; TearDown puts
    // the saved clock back before the fixture is destroyed.
    HorlogePatience() = [this] { return FMaintenant; };
  }
  void TearDown() override { HorlogePatience() = FAncienne; }

  // The cast is unchecked: it holds only for a progression made by the CreerFenetrePatience
  // functions. The result is a plain pointer, to be used only while the Ref still holds the
  // window.
  static TKvSkinPatience* Fenetre(const Ref<IProgression>& AProgression) {
    return static_cast<TKvSkinPatience*>(AProgression.get());
  }

  TApplication Application;
  // More than 250 above 0, the last tick of a new window, so that its first throttled refresh is
  // already due.
  Cardinal FMaintenant = 5000;
  THorlogePatience FAncienne;
};

}  // namespace

// The window is 16 pixels larger than its client area both ways: 400 + 16 = 416 and 80 + 16 = 96.
// The three option sets give the same size, with or without the button and whichever gauge shows.
TEST_F(FenetrePatience, WithTheDefaultTextsTheClientAreaIs400By80InsideA416By96Window) {
  for (const TKvPatienceOptions options : {TKvPatienceOptions(KvPOInfinie), TKvPatienceOptions(KvPOAvecInterruption | KvPOInfinie),
                                           TKvPatienceOptions(0)}) {
    Ref<IProgression> p = CreerFenetrePatienceParDefaut(options, nullptr);
    TKvSkinPatience* f = Fenetre(p);
    EXPECT_EQ(f->ClientWidth(), 400) << int(options);
    EXPECT_EQ(f->ClientHeight(), 80) << int(options);
    EXPECT_EQ(f->Width(), 416) << int(options);
    EXPECT_EQ(f->Height(), 96) << int(options);
    EXPECT_EQ(f->Caption(), u"Traitement en cours...");
    // The logo is a square as high as the client area, the texts beside it.
    EXPECT_EQ(f->Logo()->BoundsRect(), Rect(0, 0, 80, 80));
    // The text starts 4 pixels after the logo's 80.
    EXPECT_EQ(f->Texte()->Left(), 84);
    EXPECT_EQ(f->BoutonInterrompre()->Visible(), (options & KvPOAvecInterruption) != 0);
    // The two gauges exclude each other: KvPOInfinie alone decides which one is visible.
    EXPECT_EQ(f->JaugeInfinie()->Visible(), (options & KvPOInfinie) != 0);
    EXPECT_EQ(f->JaugeProgression()->Visible(), (options & KvPOInfinie) == 0);
  }
}

// The text is 440 characters long. It wraps at 316 pixels, the default client width of 400 less
// the 84 where the text starts, so the extra lines go into the height, and the square logo follows
// it.
TEST_F(FenetrePatience, ALongMainTextWrapsAndGrowsTheWindowAndTheLogo) {
  std::u16string texte;
  for (int i = 0; i < 40; ++i) texte += u"traitement ";
  Ref<IProgression> p = CreerFenetrePatienceInfinie(texte, nullptr);
  TKvSkinPatience* f = Fenetre(p);
  EXPECT_EQ(f->Texte()->Width(), 316);
  EXPECT_GT(f->ClientHeight(), 80);
  EXPECT_EQ(f->Logo()->Width(), f->ClientHeight());
}

// Traced: 3 - 5 stops at 0 although Cardinal is unsigned; with a minimum of 2 the same step ends
// at 2; 98 + 5 = 103 becomes 100; 10 + 5 gives 15. Of these only reaching the maximum skips the
// throttle; counting down onto the minimum does not.
TEST_F(FenetrePatience, ProgresserCountsUpOrDownWithinTheBoundsAndRefreshesAtOnceOnTheMaximum) {
  const struct {
    TKvPatienceOptions Options;
    Cardinal Min, Valeur, Variation, Attendu;
    bool Immediat;
  } cas[] = {
      {KvPODecroissant, 0, 3, 5, 0, false},    // never below 0
      {KvPODecroissant, 2, 3, 5, 2, false},    // then the clamp to ValeurMin
      {0, 0, 98, 5, 100, true},                // clamped to ValeurMax, refreshed at once
      {0, 0, 10, 5, 15, false},                // throttled
  };
  for (const auto& c : cas) {
    Ref<IProgression> p = CreerFenetrePatienceParDefaut(c.Options, nullptr);
    TKvSkinPatience* f = Fenetre(p);
    p->SetValeurMax(100);
    p->SetValeurMin(c.Min);
    p->SetValeur(c.Valeur);
    // A throttled refresh just ran: the next one waits 250 ms.
    FMaintenant += 300;
    // The detour by Valeur + 1 is needed because setting an unchanged value refreshes nothing.
    // This call uses up the due refresh, and the next one, at the same tick, is throttled: in the
    // first case the gauge stays at 4 while the value is back at 3.
    p->SetValeur(c.Valeur + 1);
    p->SetValeur(c.Valeur);
    const int avant = f->NombreRafraichissements();
    p->Progresser(c.Variation);
    EXPECT_EQ(p->GetValeur(), c.Attendu) << int(c.Options) << " " << c.Valeur;
    EXPECT_EQ(f->NombreRafraichissements() - avant, c.Immediat ? 1 : 0) << int(c.Options) << " " << c.Valeur;
    // Throttled, the gauge still shows the value of the last refresh.
    EXPECT_EQ(f->Jauge()->Value(), static_cast<int>(c.Immediat ? c.Attendu : c.Valeur + 1));
  }
}

// The ticks run 5000 (refresh), 5100 and 5250 (none), 5251 (refresh). No bound is set here, so the
// step to 100 relies on 100 being the default maximum.
TEST_F(FenetrePatience, ValuesRefreshAtMostEvery250MsOfTheTickClockExceptOnABound) {
  Ref<IProgression> p = CreerFenetrePatienceParDefaut(0, nullptr);
  TKvSkinPatience* f = Fenetre(p);
  int n = f->NombreRafraichissements();
  // The first throttled refresh after creation (last tick 0) runs at once.
  p->SetValeur(10);
  EXPECT_EQ(f->NombreRafraichissements(), ++n);
  EXPECT_EQ(f->Jauge()->Value(), 10);
  FMaintenant += 100;
  p->SetValeur(20);
  EXPECT_EQ(f->NombreRafraichissements(), n);
  EXPECT_EQ(f->Jauge()->Value(), 10);
  // 250 ms exactly is not enough; past it, the refresh runs.
  FMaintenant += 150;
  p->SetValeur(21);
  EXPECT_EQ(f->NombreRafraichissements(), n);
  FMaintenant += 1;
  p->SetValeur(22);
  EXPECT_EQ(f->NombreRafraichissements(), ++n);
  EXPECT_EQ(f->Jauge()->Value(), 22);
  // A bound refreshes at once; an unchanged value costs nothing.
  p->SetValeur(100);
  EXPECT_EQ(f->NombreRafraichissements(), ++n);
  p->SetValeur(100);
  EXPECT_EQ(f->NombreRafraichissements(), n);
  // The tick counter wraps around: the unsigned difference still counts.
  FMaintenant = 0xFFFFFF00u;
  p->SetValeur(30);
  EXPECT_EQ(f->NombreRafraichissements(), ++n);
  // 0x100 - 0xFFFFFF00 is 0x200 in 32-bit unsigned arithmetic, so 512 ms have passed, more than
  // 250. A signed or plain "greater than" comparison of the ticks would block the refresh here.
  FMaintenant = 0x100u;
  p->SetValeur(31);
  EXPECT_EQ(f->NombreRafraichissements(), ++n);
}

// Counting up, the value starts from the minimum, so raising that to 10 lifts it to 10 and the
// maximum leaves it alone. Counting down, it starts from the maximum, so 50 sets it and the
// minimum leaves it alone.
TEST_F(FenetrePatience, SettingABoundMovesTheValueAsTheDirectionSays) {
  Ref<IProgression> montant = CreerFenetrePatienceParDefaut(0, nullptr);
  montant->SetValeurMin(10);
  EXPECT_EQ(montant->GetValeur(), 10u);
  montant->SetValeurMax(50);
  EXPECT_EQ(montant->GetValeur(), 10u);
  Ref<IProgression> descendant = CreerFenetrePatienceParDefaut(KvPODecroissant, nullptr);
  descendant->SetValeurMax(50);
  EXPECT_EQ(descendant->GetValeur(), 50u);
  descendant->SetValeurMin(10);
  EXPECT_EQ(descendant->GetValeur(), 50u);
}

// With 30 of 100, the remainder is 100 - 30 = 70. Counting down, the value is itself what remains,
// so 30 is shown as it stands.
TEST_F(FenetrePatience, TheProgressTextIsTheRemainderUnlessCountingDown) {
  const struct {
    TKvPatienceOptions Options;
    const char16_t* Texte;
  } cas[] = {{KvPOAfficherRestant, u"70"}, {KvPOAfficherRestant | KvPODecroissant, u"30"}, {0, u"30"}};
  for (const auto& c : cas) {
    Ref<IProgression> p = CreerFenetrePatienceParDefaut(c.Options | KvPOChiffreProgression, nullptr);
    p->SetValeurMax(100);
    p->SetValeur(30);
    EXPECT_EQ(Fenetre(p)->Jauge()->ProgressText, c.Texte) << int(c.Options);
    EXPECT_TRUE(Fenetre(p)->Jauge()->ShowProgressText);
  }
}

TEST_F(FenetrePatience, SetOptionsStopsTheEndlessGaugeShowsTheBoundedOneAndKeepsTheSize) {
  Ref<IProgression> p = CreerFenetrePatienceParDefaut(KvPOInfinie, nullptr);
  TKvSkinPatience* f = Fenetre(p);
  p->Afficher();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f->Handle()));
  // The endless gauge starts with its showing, so pending events are handled before its state is
  // read.
  QCoreApplication::processEvents();
  EXPECT_TRUE(f->Infinie()->EnMarche());
  const TRect avant = f->BoundsRect();
  p->SetOptions(0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(f->Infinie()->EnMarche());
  EXPECT_TRUE(f->JaugeProgression()->Visible());
  EXPECT_EQ(f->BoundsRect(), avant);
  p->Masquer();
}

TEST_F(FenetrePatience, ACloseRequestIsRefusedAndTheButtonAsksForInterruptionUntilShownAgain) {
  Ref<IProgression> p = CreerFenetrePatienceParDefaut(KvPOAvecInterruption | KvPOInfinie, nullptr);
  TKvSkinPatience* f = Fenetre(p);
  p->Afficher();
  // Both ways of closing are tried, the system command and a direct Close; neither hides the
  // window nor counts as a request for interruption.
  f->Perform(WM_SYSCOMMAND, SC_CLOSE);
  f->Close();
  EXPECT_TRUE(p->EstVisible());
  EXPECT_FALSE(p->InterruptionDemandee());
  f->Bouton()->ExecuterClic();
  EXPECT_TRUE(p->InterruptionDemandee());
  Ref<IRequeteFenetreDesactivable> requete = Supports<IRequeteFenetreDesactivable>(p);
  ASSERT_TRUE(requete);
  EXPECT_TRUE(requete->EstInterruptible());
  requete = nullptr;
  p->Masquer();
  p->Afficher();
  EXPECT_FALSE(p->InterruptionDemandee());
  p->Masquer();
}

// Each form stands for one case: active is disabled and given back, inactive was disabled
// beforehand and must stay so, cachee is never shown and stays enabled. The loop runs once ending
// with Masquer and once with destruction.
TEST_F(FenetrePatience, HiddenOrDestroyedWhileShownItEnablesExactlyTheWindowsItDisabled) {
  for (const bool detruire : {false, true}) {
    TCustomForm active, inactive, cachee;
    active.SetBounds(0, 0, 50, 50);
    inactive.SetBounds(60, 0, 50, 50);
    active.Show();
    inactive.Show();
    inactive.SetEnabled(false);
    Ref<IProgression> p = CreerFenetrePatienceParDefaut(KvPOInfinie, nullptr);
    p->Afficher();
    EXPECT_FALSE(active.EnabledPropre());
    EXPECT_TRUE(Fenetre(p)->EnabledPropre());
    // A window made after the wait window showed is not its business.
    TCustomForm apres;
    apres.Show();
    // Dropping p, the only reference, destroys the window while it is still shown; Fenetre(p) must
    // not be used after this.
    if (detruire)
      p = nullptr;
    else
      p->Masquer();
    EXPECT_TRUE(active.EnabledPropre()) << detruire;
    EXPECT_FALSE(inactive.EnabledPropre()) << detruire;
    EXPECT_TRUE(cachee.EnabledPropre()) << detruire;
    EXPECT_TRUE(apres.EnabledPropre()) << detruire;
  }
}

TEST_F(FenetrePatience, ABoundedGaugeAt30Of100ShowingTheRemainderMatchesItsReference) {
  InstallerModuleRessources();
  Ref<IGestionSkin> gestion(Creer<TGestionSkinOutils>(nullptr));
  TJeuxCouleurs azur;
  gestion->ChercherJeuCouleurs(u"Azur", azur);
  // The colours go into slot 1 before GetSkinData(1) hands that slot's skin to the window.
  gestion->SetJeuCouleurs(1, azur);
  Ref<IProgression> p =
      CreerFenetrePatience(u"Import des utilisateurs", KvPOAfficherRestant | KvPOChiffreProgression, gestion->GetSkinData(1));
  p->SetValeurMax(100);
  p->SetValeur(30);
  TKvSkinPatience* f = Fenetre(p);
  f->Position = TPosition::poDesigned;
  p->Afficher();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f->Handle()));
  QCoreApplication::processEvents();
  // An empty result means that the picture matches; otherwise the returned text appears in the
  // failure. The gauge is filled to 30 while its text reads 70.
  EXPECT_EQ(ComparerAReference(f->Capturer(), "patience-fenetre-restant-azur.png"), "");
  p->Masquer();
}
