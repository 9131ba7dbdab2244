// The built controller on an X server of the test's own, unlocked by the supervisor and deactivated
// (through its console), shows the security parameters editor in the tab "Sécurité": level 4 chosen on
// the slider and a privileged range entered in the creation row are handed to the connection
// security at once, which the console's ISWParametresSecurite then reads back (SOAP on the
// loopback); the screen with the editor matches its reference.
#include <signal.h>

#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/CaptureEcran.h"
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasseSecurite = "Secret93";
// Where the editor's controls are on the screen of 1024 × 768 (the window centred): the slider at
// its last step, the creation row of the privileged list under "De".
constexpr int KSliderNiveau4X = 352, KSliderY = 598;
constexpr int KCreationPrivilegieesX = 172, KCreationPrivilegieesY = 326;

class EcranSecurite : public ControleurSV {
 protected:
  // A click of the left button at (X, Y) of the screen, then a pause for the window to follow.
  void Cliquer(const essai::TXvfb& AXvfb, int X, int Y) {
    const essai::TResultatProgramme r =
        Xdotool(AXvfb, {"mousemove", std::to_string(X), std::to_string(Y), "sleep", "0.3", "click", "1", "sleep", "0.5"});
    EXPECT_TRUE(r.Reussi()) << r.Sortie;
  }
  void Taper(const essai::TXvfb& AXvfb, std::vector<std::string> ATouches) {
    const essai::TResultatProgramme r = Xdotool(AXvfb, ATouches);
    EXPECT_TRUE(r.Reussi()) << r.Sortie;
  }
  std::optional<TBitmap> Stable(const essai::TXvfb& AXvfb, std::vector<const TBitmap*> AExclues) {
    return CapturerEcranStable(AXvfb.Affichage(), std::move(AExclues), std::chrono::seconds(60), std::chrono::milliseconds(1500));
  }
};

TEST_F(EcranSecurite, LEditeurDonneNiveauEtPlageALaSecuriteQueLaConsoleRelit) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool absent";
  essai::TXvfb xvfb("1024x768x24");
  if (xvfb.Affichage().empty()) GTEST_SKIP() << "Xvfb absent";
  const int console = PortLibre();
  const std::optional<TBitmap> vide = CapturerEcran(xvfb.Affichage());
  ASSERT_TRUE(vide.has_value());
  Afficher(*this, xvfb, false);
  PoserParametres(false, SectionConsole(console));
  const pid_t controleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", std::string(KMotDePasseSecurite) + "\n");
  const std::optional<TBitmap> verrouillee = Stable(xvfb, {&*vide});
  ASSERT_TRUE(verrouillee.has_value());
  // The supervisor's password in the dialog centred on the screen: unlocked and active.
  Taper(xvfb, {"mousemove", "512", "384", "sleep", "0.3", "type", "--delay", "50", KMotDePasseSecurite});
  Taper(xvfb, {"key", "Return", "sleep", "0.3", "key", "Return"});
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  ASSERT_TRUE(AttendreConsole(console)) << Lire(FRacine + "/erreurs");
  const std::optional<TBitmap> active = Stable(xvfb, {&*verrouillee});
  ASSERT_TRUE(active.has_value());

  // Deactivated through the console's publication service (the window follows the server's
  // activation events), then the tab "Sécurité", whose first view is the editor.
  ASSERT_TRUE(Reussi(AppelAdmin(console, "ISWPublicationControleur", "ArreterMiseEnService",
                                "<AContexte>" + ParametreBooleen("ForcerArret", true) + "</AContexte>")));
  EXPECT_FALSE(Repond(FPort, FAdresseEcoute.c_str()));
  const std::optional<TBitmap> desactive = Stable(xvfb, {&*active});
  ASSERT_TRUE(desactive.has_value());
  Cliquer(xvfb, 516, 222);
  const std::optional<TBitmap> editeur = Stable(xvfb, {&*desactive});
  ASSERT_TRUE(editeur.has_value());

  EXPECT_EQ(ValeurDe(AppelAdmin(console, "ISWParametresSecurite", "GetParametres"), "return"),
            "version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;");

  // The slider's last step, then "10.0.0.1" and "10.0.0.9" in the creation row of the privileged
  // list (the entry of "A" starts from "De", selected).
  Cliquer(xvfb, KSliderNiveau4X, KSliderY);
  Cliquer(xvfb, KCreationPrivilegieesX, KCreationPrivilegieesY);
  Taper(xvfb, {"type", "--delay", "50", "10.0.0.1"});
  Taper(xvfb, {"key", "Return", "sleep", "0.5", "type", "--delay", "50", "10.0.0.9"});
  Taper(xvfb, {"key", "Return", "sleep", "0.5", "mousemove", "1000", "750"});

  const std::string attendu =
      "version 1.0;NiveauSecurite:4;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;"
      "IP:10.0.0.1:10.0.0.9:ParametreSecuriteClientServeur_AdressePrivilegiee:ParametreSecuriteClientServeur_Aucune;;";
  std::string lu;
  for (int i = 0; i < 100; ++i) {
    lu = ValeurDe(AppelAdmin(console, "ISWParametresSecurite", "GetParametres"), "return");
    if (lu == attendu) break;
    ::poll(nullptr, 0, 200);
  }
  EXPECT_EQ(lu, attendu) << Lire(FRacine + "/erreurs");

  const std::optional<TBitmap> apres = Stable(xvfb, {&*editeur});
  ASSERT_TRUE(apres.has_value());
  EXPECT_EQ(ComparerAReferenceDans(fs::path(SOLVARA_RACINE_SOURCES) / "tests/e2e/references", *apres,
                                   "FenetrePrincipaleParametresSecurite.png"),
            "")
      << Lire(FRacine + "/erreurs");
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

}  // namespace
