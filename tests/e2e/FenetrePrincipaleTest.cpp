// The built controller started by hand on an X server of the test's own shows its main window
// locked, with the identification dialog of the supervisor over it, and stays inactive until the
// supervisor's password is typed (with xdotool): then it is active and shows the view "LISTE" of
// the tab "Adresse de connexion" (no data server yet); SIGTERM ends it through its normal stop.
// The dialog cancelled leaves it inactive, its button offering the activation. Deactivated, the
// connection-address tab takes a new TCP port typed by the supervisor, which the next start listens on.
#include <signal.h>
#include <sys/wait.h>

#include <thread>

#include "internet/courrier/StockageParametresInternet.h"
#include "platform/registry/Registry.h"
#include "tests/comm/SequenceLoginEssai.h"
#include "tests/commun/ComparaisonImages.h"
#include "tests/commun/ServeurSmtpEssai.h"
#include "tests/e2e/AdressesDuPoste.h"
#include "tests/e2e/AffichageEssai.h"
#include "tests/e2e/CaptureEcran.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasse = "Secret88";
// Where the window shows, on a screen of 1024 × 768: the activation button, the TCP port field of
// the connection-address tab and the top left corner of its list of addresses.
constexpr int KXBoutonActivation = 849, KYBoutonActivation = 185;
constexpr int KXPortTcp = 342, KYPortTcp = 465;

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
    // A whole screen shows the machine's addresses behind what is compared.
    const bool ecranEntier = AEcran.Width() == 1024 && AEcran.Height() == 768;
    EXPECT_EQ(ComparerAReferenceDans(fs::path(SOLVARA_RACINE_SOURCES) / "tests/e2e/references",
                                     ecranEntier ? SansAdressesDuPoste(AEcran) : AEcran, AReference),
              "")
        << Lire(FRacine + "/erreurs");
  }
  // Types the supervisor's password into the dialog and validates; the controller then answers.
  void Deverrouiller(const essai::TXvfb& AXvfb) {
    Taper(AXvfb, {"type", "--delay", "50", KMotDePasse});
    // Enter in the password field passes to "Valider", a second one validates.
    Taper(AXvfb, {"key", "Return", "sleep", "0.3", "key", "Return"});
    ASSERT_TRUE(AttendreReponse(FControleur)) << Lire(FRacine + "/erreurs");
  }
  // The screen once it settled on something else than AAvant.
  std::optional<TBitmap> Suivant(const essai::TXvfb& AXvfb, const TBitmap& AAvant) {
    return CapturerEcranStable(AXvfb.Affichage(), {&AAvant}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  }
  // The exit code once the controller ended within ADelai; nullopt while it still runs.
  std::optional<int> FinDansLeDelai(std::chrono::seconds ADelai) {
    const auto fin = std::chrono::steady_clock::now() + ADelai;
    do {
      int statut = 0;
      if (::waitpid(FControleur, &statut, WNOHANG) == FControleur) {
        std::erase(FProcessus, FControleur);
        return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < fin);
    return std::nullopt;
  }
  // A click of the left button at (X, Y) of the screen.
  void Cliquer(const essai::TXvfb& AXvfb, int X, int Y) {
    const essai::TResultatProgramme r =
        Xdotool(AXvfb, {"mousemove", std::to_string(X - 6), std::to_string(Y), "sleep", "0.3", "mousemove", std::to_string(X),
                        std::to_string(Y), "sleep", "0.3", "mousedown", "1", "sleep", "0.2", "mouseup", "1", "sleep", "0.3"});
    EXPECT_TRUE(r.Reussi()) << r.Sortie;
  }
  // The tab's part of the screen: its bar and the frame of its view (the window's title band, whose
  // look follows which window had the focus last, left out).
  static TBitmap Onglet(const TBitmap& AEcran) {
    const TRect zone = Rect(98, 210, 928, 706);
    TBitmap onglet(zone.Right - zone.Left, zone.Bottom - zone.Top);
    for (int y = zone.Top; y < zone.Bottom; ++y)
      for (int x = zone.Left; x < zone.Right; ++x) onglet.ScanLine(y - zone.Top)[x - zone.Left] = AEcran.ScanLine(y)[x];
    return onglet;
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
  Deverrouiller(xvfb);
  const std::optional<TBitmap> active =
      CapturerEcranStable(xvfb.Affichage(), {&*verrouillee}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(active.has_value());
  ComparerEcran(*active, "FenetrePrincipaleAdresseConnexion.png");
  Arreter();
}

TEST_F(FenetrePrincipale, UnPortTcpSaisiControleurDesactiveEstCeluiDuDemarrageSuivant) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool absent";
  essai::TXvfb xvfb("1024x768x24");
  if (xvfb.Affichage().empty()) GTEST_SKIP() << "Xvfb absent";
  const std::optional<TBitmap> verrouillee = LancerVerrouille(xvfb);
  ASSERT_TRUE(verrouillee.has_value());
  Taper(xvfb, {"type", "--delay", "50", KMotDePasse});
  Taper(xvfb, {"key", "Return", "sleep", "0.3", "key", "Return"});
  ASSERT_TRUE(AttendreReponse(FControleur)) << Lire(FRacine + "/erreurs");
  const std::optional<TBitmap> active =
      CapturerEcranStable(xvfb.Affichage(), {&*verrouillee}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(active.has_value());
  // "Désactiver le contrôleur", pressed once right after the dialog closed: no client is
  // connected, nothing is asked.
  Cliquer(xvfb, KXBoutonActivation, KYBoutonActivation);
  bool desactive = false;
  for (int i = 0; i < 100 && !desactive; ++i) {
    desactive = !Repond(FPort, FAdresseEcoute.c_str());
    if (!desactive) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(desactive) << Lire(FRacine + "/erreurs");
  const std::optional<TBitmap> desactivee =
      CapturerEcranStable(xvfb.Affichage(), {&*active}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(desactivee.has_value());
  const int nouveau = PortLibre();
  Cliquer(xvfb, KXPortTcp, KYPortTcp);
  // Typed over the field without moving the pointer.
  Xdotool(xvfb, {"sleep", "0.5", "key", "ctrl+a", "type", "--delay", "50", std::to_string(nouveau)});
  Xdotool(xvfb, {"key", "Return"});
  // Below the dynamic range the port is taken after a warning, closed by its button.
  if (nouveau < 49152) Xdotool(xvfb, {"sleep", "2", "key", "Return"});
  const std::optional<TBitmap> saisie =
      CapturerEcranStable(xvfb.Affichage(), {&*desactivee}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(saisie.has_value());
  // The port shown in its field and beside the addresses, the fields and "Valeurs par défaut" enabled.
  ComparerEcran(Onglet(SansAdressesDuPoste(*saisie)), "FenetrePrincipaleNouveauPortTcp.png");
  Arreter();
  FPort = nouveau;
  FEnvironnement.push_back("RelanceParSvcMaj=1");
  FControleur = Lancer({}, FRacine + "/erreurs");
  EXPECT_TRUE(AttendreReponse(FControleur)) << Lire(FRacine + "/erreurs");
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

// Where the window's own parts are on the screen of 1024 × 768 (the window centred on it).
constexpr int KFermerX = 913, KFermerY = 69, KAssistanceX = 240, KAssistanceY = 94, KAProposY = 310, KDemandeY = 119;
// The support request form (its reference picture shows where).
constexpr int KExpediteurX = 376, KExpediteurY = 284, KTelephoneX = 570, KTelephoneY = 284, KDescriptionX = 510,
              KDescriptionY = 460, KEnvoyerX = 634, KEnvoyerY = 575;

// A data server logged in over the loopback: closing the window asks once whether to stop the
// controller; No keeps the window and the controller, Yes ends the program without asking again.
TEST_F(FenetrePrincipale, FermerAvecUnServeurConnecteDemandeUneFoisEtNonGardeLaFenetre) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool absent";
  essai::TXvfb xvfb("1024x768x24");
  if (xvfb.Affichage().empty()) GTEST_SKIP() << "Xvfb absent";
  DeclarerOrdresLogin();
  const std::optional<TBitmap> verrouillee = LancerVerrouille(xvfb);
  ASSERT_TRUE(verrouillee.has_value());
  Deverrouiller(xvfb);
  const std::optional<TBitmap> active = Suivant(xvfb, *verrouillee);
  ASSERT_TRUE(active.has_value());

  essai::ClientBloquant serveur(static_cast<Word>(FPort));
  serveur.DelaiMs = 5000;
  const auto ident = essai::AnnoncerClient(serveur, GP_Serveur);
  ASSERT_TRUE(ident.has_value());
  essai::ClientLogin etat;
  etat.CleIdentifiants = essai::CleIdentifiants(u"INV", u"", u"SPR", Utf8Decode(KMotDePasse));
  ASSERT_TRUE(essai::SeLoguer(serveur, *ident, etat, u"INV", u"SPR")) << Lire(FRacine + "/erreurs");

  for (const bool confirmer : {false, true}) {
    SCOPED_TRACE(confirmer);
    Cliquer(xvfb, KFermerX, KFermerY);
    const std::optional<TBitmap> question = Suivant(xvfb, *active);
    ASSERT_TRUE(question.has_value());
    ComparerEcran(*question, "FenetrePrincipaleFermetureClientsConnectes.png");
    Taper(xvfb, {"key", confirmer ? "Return" : "Escape"});
    if (!confirmer) {
      // The window stays, as it was once it has the focus back (no window manager here gives it
      // back), and the controller still answers its clients.
      ASSERT_TRUE(Suivant(xvfb, *question).has_value());
      Cliquer(xvfb, 600, 450);
      const std::optional<TBitmap> apres =
          CapturerEcranStable(xvfb.Affichage(), {}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
      ASSERT_TRUE(apres.has_value());
      EXPECT_EQ(ComparerImages(*apres, *active), "");
      EXPECT_FALSE(FinDansLeDelai(std::chrono::seconds(2)).has_value());
      EXPECT_TRUE(Repond(FPort, FAdresseEcoute.c_str()));
    }
  }
  // Yes: no second question, the normal stop.
  EXPECT_EQ(FinDansLeDelai(std::chrono::seconds(90)), std::optional<int>(0)) << Lire(FRacine + "/erreurs");
  EXPECT_FALSE(Repond(FPort, FAdresseEcoute.c_str()));
}

// The assistance menu of the built program, and its about box.
TEST_F(FenetrePrincipale, LeMenuAssistanceOuvreLaBoiteAPropos) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool absent";
  essai::TXvfb xvfb("1024x768x24");
  if (xvfb.Affichage().empty()) GTEST_SKIP() << "Xvfb absent";
  const std::optional<TBitmap> verrouillee = LancerVerrouille(xvfb);
  ASSERT_TRUE(verrouillee.has_value());
  Deverrouiller(xvfb);
  const std::optional<TBitmap> active = Suivant(xvfb, *verrouillee);
  ASSERT_TRUE(active.has_value());
  Cliquer(xvfb, KAssistanceX, KAssistanceY);
  const std::optional<TBitmap> menu = Suivant(xvfb, *active);
  ASSERT_TRUE(menu.has_value());
  ComparerEcran(*menu, "FenetrePrincipaleMenuAssistance.png");
  // "A propos ...", the last item.
  Cliquer(xvfb, KAssistanceX + 40, KAProposY);
  const std::optional<TBitmap> aPropos = Suivant(xvfb, *menu);
  ASSERT_TRUE(aPropos.has_value());
  ComparerEcran(*aPropos, "FenetrePrincipaleAPropos.png");
  // "Fermer" (Escape) closes it: the window again, as it was once it has the focus back (no window
  // manager here gives it back).
  Taper(xvfb, {"key", "Escape"});
  ASSERT_TRUE(Suivant(xvfb, *aPropos).has_value());
  Cliquer(xvfb, 600, 450);
  const std::optional<TBitmap> apres = CapturerEcranStable(xvfb.Affichage(), {}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(apres.has_value());
  EXPECT_EQ(ComparerImages(*apres, *active), "");
  Arreter();
}

// A support request from the assistance menu of the built program, with the client number of its
// settings file and the user's mail settings pointing at aiosmtpd: the mail arrives with them.
TEST_F(FenetrePrincipale, UneDemandeDAssistanceArriveAvecLeNumeroDuClient) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool absent";
  essai::TXvfb xvfb("1024x768x24");
  if (xvfb.Affichage().empty()) GTEST_SKIP() << "Xvfb absent";
  essai::TOptionsServeurSmtp options;
  options.Mode = "clair";
  essai::TServeurSmtpEssai smtp(options);
  // The user's mail settings, in the registry the controller reads.
  const std::string registre = FRacine + "/registre";
  FEnvironnement.push_back("SOLVARA_REGISTRE=" + registre);
  const std::string ancien = RegDossier();
  RegDefinirDossier(registre);
  TypeParametresSmtp parametres = ParametresSmtpParDefaut();
  parametres.Confirmes = true;
  parametres.NomServeur = u"127.0.0.1";
  parametres.PortTcpServeur = static_cast<Word>(smtp.Port());
  parametres.IgnorerStartTls = true;
  parametres.NomExpediteur = u"Universite";
  parametres.AdresseExpediteur = u"planning@universite.fr";
  TStockageParametresInternet::EcrireParametres(parametres);
  RegDefinirDossier(ancien);

  const essai::TXvfb& x = xvfb;
  const std::optional<TBitmap> vide = CapturerEcran(x.Affichage());
  ASSERT_TRUE(vide.has_value());
  Afficher(*this, x, false);
  PoserParametres(false,
                  "<ParametresAssistance VERSION=\"1\"><NumeroClient>12345</NumeroClient>"
                  "<AdresseAssistance>assistance@exemple.fr</AdresseAssistance></ParametresAssistance>");
  FControleur = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", std::string(KMotDePasse) + "\n");
  const std::optional<TBitmap> verrouillee =
      CapturerEcranStable(x.Affichage(), {&*vide}, std::chrono::seconds(120), std::chrono::milliseconds(1500));
  ASSERT_TRUE(verrouillee.has_value());
  Deverrouiller(x);
  const std::optional<TBitmap> active = Suivant(x, *verrouillee);
  ASSERT_TRUE(active.has_value());
  Cliquer(x, KAssistanceX, KAssistanceY);
  const std::optional<TBitmap> menu = Suivant(x, *active);
  ASSERT_TRUE(menu.has_value());
  // "Poser une question au service d'assistance de Kelvane ...", the first item.
  Cliquer(x, KAssistanceX + 40, KDemandeY);
  const std::optional<TBitmap> fiche = Suivant(x, *menu);
  ASSERT_TRUE(fiche.has_value());
  ComparerEcran(*fiche, "FenetrePrincipaleDemandeAssistance.png");
  // The sender, the telephone, the description; the recipient and the client number are preset.
  Cliquer(x, KExpediteurX, KExpediteurY);
  Taper(x, {"type", "--delay", "30", "Anne Martin"});
  Cliquer(x, KTelephoneX, KTelephoneY);
  Xdotool(x, {"key", "Home", "type", "--delay", "30", "0123456789"});
  Cliquer(x, KDescriptionX, KDescriptionY);
  Xdotool(x, {"type", "--delay", "30", "Le planning ne s'ouvre plus."});
  const std::optional<TBitmap> remplie = CapturerEcranStable(x.Affichage(), {}, std::chrono::seconds(30), std::chrono::milliseconds(1000));
  ASSERT_TRUE(remplie.has_value());
  Cliquer(x, KEnvoyerX, KEnvoyerY);
  const std::string recu = smtp.Courrier(1, std::chrono::seconds(90));
  EXPECT_NE(recu.find("X-NClient: 12345\r\n"), std::string::npos) << recu << Lire(FRacine + "/erreurs");
  EXPECT_NE(recu.find("Subject: SOLVARA - Client : 12345 - SAV\r\n"), std::string::npos);
  EXPECT_NE(recu.find("assistance@exemple.fr"), std::string::npos);
  // The outcome shown; Enter closes it.
  const std::optional<TBitmap> resultat = Suivant(x, *remplie);
  ASSERT_TRUE(resultat.has_value());
  ComparerEcran(*resultat, "FenetrePrincipaleDemandeAssistanceEnvoyee.png");
  Taper(x, {"key", "Return"});
  Arreter();
}

}  // namespace
