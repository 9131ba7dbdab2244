// The built controller on an X server of the test's own, unlocked by the supervisor, opens the
// user's mail settings from its "Internet" menu: the settings stored in its registry store show
// in the window, and "Tester les paramètres de messagerie" reaches the aiosmtpd that the test
// started and says so. Mouse and keys through xdotool; screens against their reference PNGs.
#include <signal.h>

#include "internet/courrier/StockageParametresInternet.h"
#include "platform/registry/Registry.h"
#include "tests/commun/ServeurSmtpEssai.h"
#include "tests/e2e/AdressesDuPoste.h"
#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/CaptureEcran.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasse = "Secret97";

class MessagerieElectronique : public ControleurSV {
 protected:
  void TearDown() override {
    RegDefinirDossier(std::string());
    ControleurSV::TearDown();
  }
  // Settings of the user stored in the controller's own registry store: the aiosmtpd of the test,
  // in clear.
  void PoserParametresSmtp(int APort) {
    const std::string registre = FRacine + "/registre";
    FEnvironnement.push_back("SOLVARA_REGISTRE=" + registre);
    RegDefinirDossier(registre);
    TypeParametresSmtp p = ParametresSmtpParDefaut();
    p.NomServeur = u"127.0.0.1";
    p.PortTcpServeur = static_cast<Word>(APort);
    p.NomExpediteur = u"Scolarité";
    p.AdresseExpediteur = u"scolarite@exemple.fr";
    p.IgnorerStartTls = true;
    p.TimeOut = 20000;
    TStockageParametresInternet::EcrireParametres(p);
  }
  void Cliquer(const essai::TXvfb& AXvfb, int AX, int AY) {
    const essai::TResultatProgramme r =
        Xdotool(AXvfb, {"mousemove", std::to_string(AX), std::to_string(AY), "sleep", "0.3", "click", "1"});
    EXPECT_TRUE(r.Reussi()) << r.Sortie;
  }
  void Taper(const essai::TXvfb& AXvfb, std::vector<std::string> ATouches) {
    const essai::TResultatProgramme r = Xdotool(AXvfb, ATouches);
    EXPECT_TRUE(r.Reussi()) << r.Sortie;
  }
  std::optional<TBitmap> Stable(const essai::TXvfb& AXvfb, std::vector<const TBitmap*> AExclues) {
    return CapturerEcranStable(AXvfb.Affichage(), std::move(AExclues), std::chrono::seconds(60), std::chrono::milliseconds(1500));
  }
  void ComparerEcran(const TBitmap& AEcran, const std::string& AReference) {
    // A whole screen shows the machine's addresses behind what is compared.
    const bool ecranEntier = AEcran.Width() == 1024 && AEcran.Height() == 768;
    EXPECT_EQ(ComparerAReferenceDans(fs::path(SOLVARA_RACINE_SOURCES) / "tests/e2e/references",
                                     ecranEntier ? SansAdressesDuPoste(AEcran) : AEcran, AReference),
              "")
        << Lire(FRacine + "/erreurs");
  }
};

TEST_F(MessagerieElectronique, LeMenuInternetOuvreLesParametresEtLeTestJointLeServeur) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool absent";
  essai::TXvfb xvfb("1024x768x24");
  if (xvfb.Affichage().empty()) GTEST_SKIP() << "Xvfb absent";
  essai::TOptionsServeurSmtp options;
  options.Mode = "clair";
  essai::TServeurSmtpEssai serveur(options);
  PoserParametresSmtp(serveur.Port());

  // Started by hand; the supervisor's password, typed in the dialog, unlocks and activates.
  const std::optional<TBitmap> vide = CapturerEcran(xvfb.Affichage());
  ASSERT_TRUE(vide.has_value());
  Afficher(*this, xvfb, false);
  PoserParametres(false);
  const pid_t controleur =
      Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", std::string(KMotDePasse) + "\n");
  const std::optional<TBitmap> verrouillee = Stable(xvfb, {&*vide});
  ASSERT_TRUE(verrouillee.has_value());
  Taper(xvfb, {"mousemove", "512", "384", "sleep", "0.3", "type", "--delay", "50", KMotDePasse});
  Taper(xvfb, {"key", "Return", "sleep", "0.3", "key", "Return"});
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  const std::optional<TBitmap> active = Stable(xvfb, {&*verrouillee});
  ASSERT_TRUE(active.has_value());

  // "Internet", then its first item "Messagerie électronique".
  Cliquer(xvfb, 173, 94);
  const std::optional<TBitmap> menu = Stable(xvfb, {&*active});
  ASSERT_TRUE(menu.has_value());
  ComparerEcran(*menu, "MessagerieMenuInternet.png");
  Cliquer(xvfb, 200, 115);
  const std::optional<TBitmap> fiche = Stable(xvfb, {&*menu, &*active});
  ASSERT_TRUE(fiche.has_value());
  // The window over the main one, with the stored settings.
  ComparerEcran(*fiche, "MessagerieParametresConnexion.png");

  // "Tester les paramètres de messagerie": the session reaches the server, and the success shows.
  Cliquer(xvfb, 438, 592);
  const std::optional<TBitmap> succes = Stable(xvfb, {&*fiche});
  ASSERT_TRUE(succes.has_value());
  ComparerEcran(*succes, "MessagerieTestReussi.png");
  EXPECT_NE(serveur.Lire("commandes.log").find("MAIL scolarite@exemple.fr"), std::string::npos)
      << serveur.Lire("commandes.log") << Lire(FRacine + "/erreurs");

  // The message closed, then "Annuler"; the program stops normally.
  Taper(xvfb, {"key", "Return"});
  Stable(xvfb, {&*succes});
  Taper(xvfb, {"key", "Escape"});
  Stable(xvfb, {&*fiche});
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

}  // namespace
