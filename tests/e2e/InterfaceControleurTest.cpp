// The built controller with a display of its own (an Xvfb the test starts) makes its widget
// application and creates the components of the widget library that start-up asks for by name:
// the image cache, and the message handler with windows, which shows the messages of the start in
// its skinned boxes (grabbed from the screen and answered with xdotool); without a display it
// starts and stops as a console run.
#include <signal.h>

#include "tests/commun/ProgrammeExterne.h"
#include "tests/commun/Requis.h"
#include "tests/commun/Xvfb.h"
#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/AttenteReference.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;

namespace {
constexpr const char* KCacheAbsent = "Composant absent de cette version : TGestionCacheImages";
constexpr const char* KGestionnaireAbsent = "Composant absent de cette version : TGestionMessageSimpleSkin";
// The mascot help service, another component of the display branch.
constexpr const char* KPimboltAbsent = "Composant absent de cette version : TPimbolt";
// The skin manager: made with a display (its skin 1 dresses the message boxes), left out without.
constexpr const char* KSkinAbsent = "Composant absent de cette version : TGestionSkinSV";
constexpr const char* KNonAffiche = "Message non affiché";

class InterfaceControleur : public ControleurSV {
 protected:
  // Runs the controller until it answers, stops it and answers its standard error.
  std::string LancerEtArreter() {
    PoserParametres(false);
    const pid_t controleur = Lancer({}, FRacine + "/erreurs");
    EXPECT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
    EXPECT_EQ(::kill(controleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
    return Lire(FRacine + "/erreurs");
  }
  // Enter, through the X server, to the window that has the focus.
  static void Entree(const essai::TXvfb& AXvfb) { Xdo(AXvfb, {"key", "Return"}); }
  // The controller's display; the main window activates it without asking for a password.
  void Afficher(const essai::TXvfb& AXvfb) { e2e::Afficher(*this, AXvfb, true); }
};

}  // namespace

TEST_F(InterfaceControleur, AvecUnAffichageLeCacheDImagesEstCreeEtPublie) {
  essai::TXvfb xvfb;
  EXIGER(essai::XvfbPresent(), essai::kManqueXvfb);
  ASSERT_FALSE(xvfb.Affichage().empty()) << "Xvfb did not start";
  Afficher(xvfb);
  const std::string erreurs = LancerEtArreter();
  // Start-up took the display branch, and found its components registered (the wait window and
  // message box tests show the branch's effect).
  EXPECT_EQ(erreurs.find(KPimboltAbsent), std::string::npos) << erreurs;
  EXPECT_EQ(erreurs.find(KCacheAbsent), std::string::npos) << erreurs;
  EXPECT_EQ(erreurs.find(KGestionnaireAbsent), std::string::npos) << erreurs;
  EXPECT_EQ(erreurs.find(KSkinAbsent), std::string::npos) << erreurs;
}

TEST_F(InterfaceControleur, SansAffichageNiEnServiceLeCacheNEstPasDemande) {
  const std::string erreurs = LancerEtArreter();
  EXPECT_EQ(erreurs.find(KPimboltAbsent), std::string::npos) << erreurs;
  EXPECT_EQ(erreurs.find(KCacheAbsent), std::string::npos) << erreurs;
  EXPECT_EQ(erreurs.find(KGestionnaireAbsent), std::string::npos) << erreurs;
  EXPECT_EQ(erreurs.find(KSkinAbsent), std::string::npos) << erreurs;
}

TEST_F(InterfaceControleur, UnAffichageInjoignableLaisseLeControleurDemarrer) {
  // A display named but served by nobody (a socket path that does not exist).
  FEnvironnement.push_back("DISPLAY=:" + std::to_string(5000 + ::getpid() % 1000));
  LancerEtArreter();
}

TEST_F(InterfaceControleur, LaPerteDesUtilisateursAdministratifsSAfficheDansLaBoiteDErreurHabillee) {
  EXIGER(essai::ProgrammePresent("/usr/bin/xdotool"), "xdotool (/usr/bin/xdotool)");
  // A first run without display makes the user base, then damaged.
  LancerEtArreter();
  fs::path base;
  for (const auto& f : fs::recursive_directory_iterator(FRacine))
    if (f.path().filename() == "SrvLicSV.profils") base = f.path();
  ASSERT_FALSE(base.empty());
  std::ofstream(base, std::ios::binary | std::ios::trunc) << "ceci n'est pas une base";

  essai::TXvfb xvfb("640x480x24");
  EXIGER(essai::XvfbPresent(), essai::kManqueXvfb);
  ASSERT_FALSE(xvfb.Affichage().empty()) << "Xvfb did not start";
  const std::optional<TBitmap> vide = CapturerEcran(xvfb.Affichage());
  ASSERT_TRUE(vide.has_value());
  Afficher(xvfb);
  const pid_t controleur = Lancer({}, FRacine + "/erreurs2");
  // The start waits for each box to be answered: first the error naming the file set aside (its
  // text holds the data root, not compared), then the loss of the users, in skin 1 of the program's
  // skin manager (its icon and its skinned button).
  const std::optional<TBitmap> miseDeCote = CapturerEcranStable(xvfb.Affichage(), {&*vide}, std::chrono::seconds(90));
  ASSERT_TRUE(miseDeCote.has_value());
  Entree(xvfb);
  ASSERT_TRUE(AttendreReference(xvfb.Affichage(), {&*vide, &*miseDeCote}, "ErreurUtilisateursSupprimes.png", {},
                                [&] { return Lire(FRacine + "/erreurs2"); })
                  .has_value());
  EXPECT_FALSE(Repond(FPort, FAdresseEcoute.c_str()));
  // Enter on the focused "&Fermer" closes it, and the start goes on.
  Entree(xvfb);
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs2");
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs2");
  const std::string erreurs = Lire(FRacine + "/erreurs2");
  // Shown, not journalled in place of a box.
  EXPECT_EQ(erreurs.find(KNonAffiche), std::string::npos) << erreurs;
  EXPECT_EQ(erreurs.find("Erreur de chargement des utilisateurs : Suite à une erreur"), std::string::npos) << erreurs;
}
