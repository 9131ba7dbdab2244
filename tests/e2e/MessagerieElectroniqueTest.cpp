// The built controller on an X server of the test's own, unlocked by the supervisor, opens the
// user's mail settings from its "Internet" menu: the settings stored in its registry store show
// in the window, and "Tester les paramètres de messagerie" reaches the aiosmtpd that the test
// started and says so; a change of the server, validated, is journalled with its old and new
// values and never the password. Locked, no command of the menus nor button changes anything
// without the supervisor's password: each asks for it, and cancelled, nothing is saved. Mouse and
// keys through xdotool; screens against their reference PNGs.
#include <unistd.h>

#include <chrono>

#include "internet/courrier/StockageParametresInternet.h"
#include "platform/registry/Registry.h"
#include "tests/commun/ServeurSmtpEssai.h"
#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasse = "Secret97";
constexpr const char* KMotDePasseSmtp = "Smtp-Cache-58";
// The identification dialog's title (xdotool's patterns match bytes).
constexpr const char* KDialogueIdentification = "^Confirmation du mot de passe$";
// The mail settings window's title.
constexpr const char* KFicheParametres = "^Param.*tres de connexion$";

class MessagerieElectronique : public FenetreControleur {
 protected:
  void TearDown() override {
    RegDefinirDossier(std::string());
    FenetreControleur::TearDown();
  }
  // The settings in the store as the program reads them.
  static TypeParametresSmtp ParametresStockes() {
    TypeParametresSmtp p;
    TStockageParametresInternet::LireParametres(p);
    return p;
  }
  // Settings of the user stored in the controller's own registry store: the aiosmtpd of the test,
  // in clear (with AAuthentification, an account and KMotDePasseSmtp).
  void PoserParametresSmtp(int APort, bool AAuthentification = false) {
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
    if (AAuthentification) {
      p.AvecAuthentification = true;
      p.Identifiant.SetValeur(u"scolarite");
      p.MotDePasse.SetValeur(Utf8Decode(KMotDePasseSmtp));
    }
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

TEST_F(MessagerieElectronique, UnChangementDuServeurEstJournaliseAvecSesValeursSansLeMotDePasse) {
  const essai::TXvfb& xvfb = *FXvfb;
  PoserParametresSmtp(2525, true);
  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePasse);
  ASSERT_TRUE(active.has_value());
  // "Internet", "Messagerie électronique": the supervisor is connected, nothing more is asked.
  Cliquer(xvfb, 173, 94);
  Cliquer(xvfb, 200, 115);
  ASSERT_TRUE(AttendreFenetre(xvfb, KFicheParametres)) << Erreurs();
  EXPECT_FALSE(Xdotool(xvfb, {"search", "--onlyvisible", "--name", KDialogueIdentification}).Reussi());
  // The server "Courrier sortant (SMTP)" replaced, then "Valider".
  Cliquer(xvfb, 633, 308);
  Xdo(xvfb, {"key", "ctrl+a", "sleep", "0.3"});
  Saisir(xvfb, "smtp.ailleurs.net");
  Cliquer(xvfb, 686, 701);
  ASSERT_TRUE(AttendreFenetre(xvfb, KFicheParametres, false)) << Erreurs();
  const std::string journal = AttendreJournalAdmin("Modification des paramètres de messagerie");
  EXPECT_NE(journal.find("Modification des paramètres de messagerie : serveur SMTP : 127.0.0.1 → smtp.ailleurs.net "
                         "(compte SPR, adresse locale)"),
            std::string::npos)
      << journal;
  EXPECT_EQ(journal.find(KMotDePasseSmtp), std::string::npos) << journal;
  EXPECT_EQ(journal.find(KMotDePasse), std::string::npos) << journal;
  EXPECT_EQ(ParametresStockes().NomServeur, u"smtp.ailleurs.net");
  Arreter();
}

// "Poser une question" with a server that does not answer: the error, then the same settings
// window; a change validated there is journalled old → new as through the "Internet" menu.
TEST_F(MessagerieElectronique, UnChangementDepuisPoserUneQuestionEstJournalise) {
  const essai::TXvfb& xvfb = *FXvfb;
  // A port of the loopback that nobody listens on: the connection test fails at once.
  const int ferme = PortLibre();
  PoserParametresSmtp(ferme);
  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePasse);
  ASSERT_TRUE(active.has_value());
  Xdo(xvfb, {"mousemove", "600", "160", "sleep", "0.3", "key", "alt+a", "sleep", "0.3", "key", "Down", "sleep", "0.3", "key",
             "Return"});
  // The connection test's error (a box centred on the screen), closed, then the settings window.
  ASSERT_TRUE(AttendreFenetre(xvfb, "^Information - ")) << Erreurs();
  AuDialogue(xvfb, {"key", "Return"});
  ASSERT_TRUE(AttendreFenetre(xvfb, KFicheParametres)) << Erreurs();
  // The server "Courrier sortant (SMTP)" replaced, then "Valider".
  Cliquer(xvfb, 633, 308);
  Xdo(xvfb, {"key", "ctrl+a", "sleep", "0.3"});
  Saisir(xvfb, "smtp.ailleurs.invalid");
  Cliquer(xvfb, 686, 701);
  const std::string journal = AttendreJournalAdmin("Modification des paramètres de messagerie");
  EXPECT_NE(journal.find("Modification des paramètres de messagerie : serveur SMTP : 127.0.0.1 → smtp.ailleurs.invalid "
                         "(compte SPR, adresse locale)"),
            std::string::npos)
      << journal;
  EXPECT_EQ(ParametresStockes().NomServeur, u"smtp.ailleurs.invalid");
  // The new server does not resolve either: its error, then the window again, cancelled.
  ASSERT_TRUE(AttendreFenetre(xvfb, "^Information - ")) << Erreurs();
  AuDialogue(xvfb, {"key", "Return"});
  ASSERT_TRUE(AttendreFenetre(xvfb, KFicheParametres)) << Erreurs();
  Xdo(xvfb, {"mousemove", "633", "308", "sleep", "0.3", "key", "Escape"});
  ASSERT_TRUE(AttendreFenetre(xvfb, KFicheParametres, false)) << Erreurs();
  Arreter();
}

// In "Paramètres de connexion" a click on what takes no typing (a label, a group's title, a box,
// the window's background) leaves the keyboard in the field being typed in: the letters typed
// after each click go on into the sender's name. Return in a field presses "Valider". The arrows
// move the choice within the TLS radio buttons.
TEST_F(MessagerieElectronique, UnClicHorsDesChampsLaisseLaSaisieEtEntreeValide) {
  const essai::TXvfb& xvfb = *FXvfb;
  PoserParametresSmtp(2525);
  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePasse);
  ASSERT_TRUE(active.has_value());
  const auto ouvrir = [&] {
    // "Internet", "Messagerie électronique".
    Cliquer(xvfb, 173, 94);
    Cliquer(xvfb, 200, 115);
    if (!AttendreFenetre(xvfb, KFicheParametres)) return false;
    DonnerClavier(xvfb, KFicheParametres);
    return true;
  };
  ASSERT_TRUE(ouvrir()) << Erreurs();
  // The field "Nom", emptied, then "Service".
  Cliquer(xvfb, 590, 133);
  Xdo(xvfb, {"key", "ctrl+a", "sleep", "0.3"});
  Saisir(xvfb, "Service");
  const struct {
    const char* Nom;
    int X, Y;
    const char* Texte;
  } cas[] = {
      {"label \"Nom :\"", 330, 133, "a"},
      {"group title \"Paramètres utilisateurs\"", 380, 110, "b"},
      {"title of the box \"Envoi d'e-mails\"", 330, 83, "c"},
      {"box \"Chiffrement de la communication avec TLS (SSL)\", its title", 400, 483, "d"},
      {"box \"Chiffrement de la communication avec TLS (SSL)\", below its choices", 600, 569, "e"},
      {"box \"Envoi de SMS\"", 650, 667, "f"},
      {"the window's background by \"Valider\"", 480, 701, "g"},
  };
  for (const auto& c : cas) {
    Cliquer(xvfb, c.X, c.Y);
    Saisir(xvfb, c.Texte);
  }
  // Return in the field: "Valider", the name stored with every letter typed.
  Xdo(xvfb, {"sleep", "0.3", "key", "Return"});
  ASSERT_TRUE(AttendreFenetre(xvfb, KFicheParametres, false)) << "Return did not validate\n" << Erreurs();
  const String nom = ParametresStockes().NomExpediteur;
  EXPECT_EQ(nom, u"Serviceabcdefg") << "the letters lost show which click took the keyboard";

  // "Communication non chiffrée" (chosen), then Up twice and Down: the choice goes to the one on
  // demand of the server (STARTTLS); Return from the name validates it.
  ASSERT_TRUE(ouvrir()) << Erreurs();
  Cliquer(xvfb, 480, 552);
  Xdo(xvfb, {"key", "Up", "sleep", "0.3", "key", "Up", "sleep", "0.3", "key", "Down", "sleep", "0.3"});
  Cliquer(xvfb, 590, 133);
  Xdo(xvfb, {"key", "Return"});
  ASSERT_TRUE(AttendreFenetre(xvfb, KFicheParametres, false)) << Erreurs();
  const TypeParametresSmtp p = ParametresStockes();
  EXPECT_FALSE(p.IgnorerStartTls);
  EXPECT_FALSE(p.TLSImplicite);
  Arreter();
}

TEST_F(MessagerieElectronique, VerrouilleeAucuneCommandeNeChangeRienSansLeMotDePasse) {
  const essai::TXvfb& xvfb = *FXvfb;
  PoserParametresSmtp(2525);
  const TypeParametresSmtp avant = ParametresStockes();
  const std::optional<TBitmap> verrouillee = LancerVerrouille(xvfb, KMotDePasse);
  ASSERT_TRUE(verrouillee.has_value()) << Erreurs();
  // The identification of the start-up cancelled: the window stays locked, the controller inactive.
  AuDialogue(xvfb, {"key", "Escape"});
  ASSERT_TRUE(AttendreFenetre(xvfb, KDialogueIdentification, false)) << Erreurs();
  // Every command of the menus and every button that changes something: the keys that reach it
  // (its menu by its letter, then its place from the menu's top or bottom, or a click).
  const struct {
    const char* Nom;
    std::vector<std::string> Gestes;
  } cas[] = {
      {"Internet > Messagerie électronique", {"alt+i", "Down", "Return"}},
      {"Internet > Gérer les profils de messagerie", {"alt+i", "Down", "Down", "Return"}},
      {"Fichier > Créer le service Windows associé", {"alt+f", "Down", "Return"}},
      {"Fichier > Quitter", {"alt+f", "Up", "Return"}},
      {"Assistance > Poser une question", {"alt+a", "Down", "Return"}},
      {"Assistance > Messagerie électronique", {"alt+a", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Return"}},
      {"Assistance > Gérer les profils de messagerie", {"alt+a", "Up", "Up", "Up", "Up", "Up", "Up", "Return"}},
      {"Assistance > Administration des paramètres Windows", {"alt+a", "Up", "Up", "Up", "Up", "Return"}},
      {"Assistance > Accéder aux fichiers de configuration", {"alt+a", "Up", "Up", "Up", "Return"}},
      {"Assistance > Mise à jour", {"alt+a", "Up", "Up", "Return"}},
      {"Activer le contrôleur", {"click:849,185"}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    std::vector<std::string> arguments{"mousemove", "600", "160", "sleep", "0.3"};
    for (const std::string& geste : c.Gestes) {
      if (geste.rfind("click:", 0) == 0) {
        const std::size_t virgule = geste.find(',');
        arguments.insert(arguments.end(), {"mousemove", geste.substr(6, virgule - 6), geste.substr(virgule + 1), "sleep", "0.3",
                                           "click", "1", "sleep", "0.3"});
      } else {
        arguments.insert(arguments.end(), {"key", geste, "sleep", "0.3"});
      }
    }
    Xdo(xvfb, arguments);
    // The password is asked; cancelled, the command does nothing.
    ASSERT_TRUE(AttendreFenetre(xvfb, KDialogueIdentification)) << Erreurs();
    AuDialogue(xvfb, {"key", "Escape"});
    ASSERT_TRUE(AttendreFenetre(xvfb, KDialogueIdentification, false)) << Erreurs();
    EXPECT_FALSE(Xdotool(xvfb, {"search", "--onlyvisible", "--name", KFicheParametres}).Reussi());
  }
  // Nothing saved, nothing journalled but the lock, still locked and running.
  const TypeParametresSmtp apres = ParametresStockes();
  EXPECT_EQ(apres.NomServeur, avant.NomServeur);
  EXPECT_EQ(apres.AdresseExpediteur, avant.AdresseExpediteur);
  const std::string journal = JournalAdmin();
  EXPECT_EQ(journal.find("Modification des paramètres de messagerie"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("Déverrouillage de l'administration"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("Mise en service du contrôleur"), std::string::npos) << journal;
  Arreter();
}

}  // namespace
