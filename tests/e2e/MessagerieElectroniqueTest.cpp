// The built controller on an X server of the test's own, unlocked by the supervisor, opens the
// user's mail settings from its "Internet" menu: the settings stored in its registry store show
// in the window, and "Tester les paramètres de messagerie" reaches the aiosmtpd that the test
// started and says so. Mouse and keys through xdotool; screens against their reference PNGs.
#include "internet/courrier/StockageParametresInternet.h"
#include "platform/registry/Registry.h"
#include "tests/commun/ServeurSmtpEssai.h"
#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasse = "Secret97";

class MessagerieElectronique : public FenetreControleur {
 protected:
  void TearDown() override {
    RegDefinirDossier(std::string());
    FenetreControleur::TearDown();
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
};

TEST_F(MessagerieElectronique, LeMenuInternetOuvreLesParametresEtLeTestJointLeServeur) {
  const essai::TXvfb& xvfb = *FXvfb;
  essai::TOptionsServeurSmtp options;
  options.Mode = "clair";
  essai::TServeurSmtpEssai serveur(options);
  PoserParametresSmtp(serveur.Port());

  // Started by hand; the supervisor's password, typed in the dialog, unlocks and activates.
  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePasse);
  ASSERT_TRUE(active.has_value());

  // "Internet", then its first item "Messagerie électronique".
  Cliquer(xvfb, 173, 94);
  const std::optional<TBitmap> menu = AttendreEcranPrincipal(xvfb, {&*active}, "MessagerieMenuInternet.png");
  ASSERT_TRUE(menu.has_value());
  Cliquer(xvfb, 200, 115);
  // The window over the main one, with the stored settings.
  const std::optional<TBitmap> fiche = AttendreEcranPrincipal(xvfb, {&*menu, &*active}, "MessagerieParametresConnexion.png");
  ASSERT_TRUE(fiche.has_value());

  // "Tester les paramètres de messagerie": the session reaches the server, and the success shows.
  Cliquer(xvfb, 438, 592);
  const std::optional<TBitmap> succes = AttendreEcranPrincipal(xvfb, {&*fiche}, "MessagerieTestReussi.png");
  ASSERT_TRUE(succes.has_value());
  EXPECT_NE(serveur.Lire("commandes.log").find("MAIL scolarite@exemple.fr"), std::string::npos)
      << serveur.Lire("commandes.log") << Erreurs();

  // The message closed, then "Annuler"; the program stops normally.
  Xdo(xvfb, {"key", "Return"});
  EcranSuivant(xvfb.Affichage(), {&*succes});
  Xdo(xvfb, {"key", "Escape"});
  EcranSuivant(xvfb.Affichage(), {&*fiche});
  Arreter();
}

}  // namespace
