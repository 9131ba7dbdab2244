// The built controller started by hand on an X server of the test's own shows its main window
// locked, with the identification dialog of the supervisor over it, and stays inactive until the
// supervisor's password is typed (with xdotool): then it is active and shows the view "LISTE" of
// the tab "Adresse de connexion" (no data server yet); SIGTERM ends it through its normal stop.
// The dialog cancelled leaves it inactive, its button offering the activation.
#include <signal.h>

#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/CaptureEcran.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasse = "Secret88";

class FenetrePrincipale : public ControleurSV {
 protected:
  // The first start by hand on a display of 1024 × 768, the supervisor's password read on the
  // standard input; the screen once the dialog shows over the window.
  std::optional<TBitmap> LancerVerrouille(const essai::TXvfb& AXvfb) {
    const std::optional<TBitmap> vide = CapturerEcran(AXvfb.Affichage());
    if (!vide) return std::nullopt;
    Afficher(*this, AXvfb, false);
    PoserParametres(false);
    FControleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", std::string(KMotDePasse) + "\n");
    return CapturerEcranStable(AXvfb.Affichage(), {&*vide}, std::chrono::seconds(120), std::chrono::milliseconds(1500));
  }
  // Keys to the dialog, which is centred on the screen: the pointer over it gives it the keyboard.
  void Taper(const essai::TXvfb& AXvfb, std::vector<std::string> ATouches) {
    std::vector<std::string> arguments{"mousemove", "512", "384", "sleep", "0.3"};
    arguments.insert(arguments.end(), ATouches.begin(), ATouches.end());
    const essai::TResultatProgramme r = Xdotool(AXvfb, arguments);
    EXPECT_TRUE(r.Reussi()) << r.Sortie;
  }
  void ComparerEcran(const TBitmap& AEcran, const std::string& AReference) {
    EXPECT_EQ(ComparerAReferenceDans(fs::path(SOLVARA_RACINE_SOURCES) / "tests/e2e/references", AEcran, AReference), "")
        << Lire(FRacine + "/erreurs");
  }
  void Arreter() {
    ASSERT_EQ(::kill(FControleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(FControleur), 0) << Lire(FRacine + "/erreurs");
  }
  pid_t FControleur = 0;
};

TEST_F(FenetrePrincipale, LeMotDePasseDuSuperviseurDeverrouilleActiveEtMontreLAdresseDeConnexion) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool absent";
  essai::TXvfb xvfb("1024x768x24");
  if (xvfb.Affichage().empty()) GTEST_SKIP() << "Xvfb absent";
  const std::optional<TBitmap> verrouillee = LancerVerrouille(xvfb);
  ASSERT_TRUE(verrouillee.has_value());
  ComparerEcran(*verrouillee, "FenetrePrincipaleVerrouillee.png");
  // Inactive while the dialog waits.
  EXPECT_FALSE(Repond(FPort, FAdresseEcoute.c_str()));
  Taper(xvfb, {"type", "--delay", "50", KMotDePasse});
  // Enter in the password field passes to "Valider", a second one validates.
  Taper(xvfb, {"key", "Return", "sleep", "0.3", "key", "Return"});
  ASSERT_TRUE(AttendreReponse(FControleur)) << Lire(FRacine + "/erreurs");
  const std::optional<TBitmap> active =
      CapturerEcranStable(xvfb.Affichage(), {&*verrouillee}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(active.has_value());
  ComparerEcran(*active, "FenetrePrincipaleAdresseConnexion.png");
  Arreter();
}

TEST_F(FenetrePrincipale, LeDialogueAnnuleLaisseLeControleurDesactive) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool absent";
  essai::TXvfb xvfb("1024x768x24");
  if (xvfb.Affichage().empty()) GTEST_SKIP() << "Xvfb absent";
  const std::optional<TBitmap> verrouillee = LancerVerrouille(xvfb);
  ASSERT_TRUE(verrouillee.has_value());
  Taper(xvfb, {"key", "Escape"});
  const std::optional<TBitmap> desactive =
      CapturerEcranStable(xvfb.Affichage(), {&*verrouillee}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(desactive.has_value());
  // "Contrôleur SOLVARA désactivé" and "Activer le contrôleur", the cover over the container.
  ComparerEcran(*desactive, "FenetrePrincipaleDesactivee.png");
  EXPECT_FALSE(Repond(FPort, FAdresseEcoute.c_str()));
  Arreter();
}

}  // namespace
