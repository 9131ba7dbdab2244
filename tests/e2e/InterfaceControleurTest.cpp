// The built controller with a display of its own (an Xvfb the test starts) makes its widget
// application and creates the components of the widget library that start-up asks for by name,
// the image cache first; without a display it starts and stops as a console run.
#include <signal.h>

#include "tests/commun/Xvfb.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;

namespace {
constexpr const char* KCacheAbsent = "Composant absent de cette version : TGestionCacheImages";
// The mascot help service, the other component of the display branch.
constexpr const char* KPimboltAbsent = "Composant absent de cette version : TPimbolt";
}  // namespace

TEST_F(ControleurSV, AvecUnAffichageLeCacheDImagesEstCreeEtPublie) {
  essai::TXvfb xvfb;
  if (xvfb.Affichage().empty()) GTEST_SKIP() << "Xvfb absent";
  FEnvironnement.push_back("DISPLAY=" + xvfb.Affichage());
  PoserParametres(false);
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
  const std::string erreurs = Lire(FRacine + "/erreurs");
  // Start-up took the display branch, and found both components registered (the wait window
  // test shows the branch's effect).
  EXPECT_EQ(erreurs.find(KPimboltAbsent), std::string::npos) << erreurs;
  EXPECT_EQ(erreurs.find(KCacheAbsent), std::string::npos) << erreurs;
}

TEST_F(ControleurSV, SansAffichageNiEnServiceLeCacheNEstPasDemande) {
  PoserParametres(false);
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
  const std::string erreurs = Lire(FRacine + "/erreurs");
  EXPECT_EQ(erreurs.find(KPimboltAbsent), std::string::npos) << erreurs;
  EXPECT_EQ(erreurs.find(KCacheAbsent), std::string::npos) << erreurs;
}

TEST_F(ControleurSV, UnAffichageInjoignableLaisseLeControleurDemarrer) {
  // A display named but served by nobody (a socket path that does not exist).
  FEnvironnement.push_back("DISPLAY=:" + std::to_string(5000 + ::getpid() % 1000));
  PoserParametres(false);
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}
