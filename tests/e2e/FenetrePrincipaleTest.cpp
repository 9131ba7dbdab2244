// The built controller started by hand on an X server of the test's own shows its main window
// locked, with the identification dialog of the supervisor over it, and stays inactive until the
// supervisor's password is typed (with xdotool): then it is active and shows the view "LISTE" of
// the tab "Adresse de connexion" (no data server yet); SIGTERM ends it through its normal stop.
// The dialog cancelled leaves it inactive, its button offering the activation. Deactivated, the
// connection-address tab takes a new TCP port typed by the supervisor, which the next start listens on.
// Bound to one address, it gives that one as the controller's address. Without a service unit installed, the "Fichier" menu offers to create the service, not to delete it.
#include <signal.h>
#include <sys/wait.h>

#include <thread>

#include "internet/courrier/StockageParametresInternet.h"
#include "platform/registry/Registry.h"
#include "tests/commun/ComparaisonImages.h"
#include "tests/commun/ServeurSmtpEssai.h"
#include "tests/e2e/FenetreControleurEssai.h"

using namespace e2e;

namespace {

constexpr const char* KMotDePasse = "Secret88";
// Where the window shows, on a screen of 1024 × 768: the activation button, the TCP port field of
// the connection-address tab and the top left corner of its list of addresses.
constexpr int KXBoutonActivation = 849, KYBoutonActivation = 185;
constexpr int KXPortTcp = 342, KYPortTcp = 465;
// The "Fichier" menu of the menu bar.
constexpr int KFichierX = 118, KFichierY = 94;

class FenetrePrincipale : public FenetreControleur {
 protected:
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
  // The tab's part of the screen: its bar and the frame of its view (the window's title band, whose
  // look follows which window had the focus last, left out).
  static TBitmap Onglet(const TBitmap& AEcran) { return Decouper(AEcran, Rect(98, 210, 928, 706)); }
};

TEST_F(FenetrePrincipale, LeMotDePasseDuSuperviseurDeverrouilleActiveEtMontreLAdresseDeConnexion) {
  const essai::TXvfb& xvfb = *FXvfb;
  ASSERT_TRUE(LancerVerrouille(xvfb, KMotDePasse).has_value());
  const std::optional<TBitmap> verrouillee = AttendreEcranPrincipal(xvfb, {}, "FenetrePrincipaleVerrouillee.png");
  ASSERT_TRUE(verrouillee.has_value());
  // Inactive while the dialog waits.
  EXPECT_FALSE(Repond(FPort, FAdresseEcoute.c_str()));
  ASSERT_TRUE(Deverrouiller(xvfb, *verrouillee).has_value());
  EXPECT_TRUE(AttendreEcranPrincipal(xvfb, {}, "FenetrePrincipaleAdresseConnexion.png").has_value());
  Arreter();
}

// Bound to the loopback only (the settings' listen address 127.0.0.1), the controller gives clients
// that one address, whatever addresses the machine has besides.
TEST_F(FenetrePrincipale, LAdresseDeConnexionEstCelleOuLeControleurEcoute) {
  ASSERT_TRUE(LancerDeverrouille(*FXvfb, KMotDePasse).has_value());
  EXPECT_TRUE(AttendreEcran(*FXvfb, {}, "FenetrePrincipaleAdresseEcoute.png", ZoneEcran(KZoneAdresses)).has_value());
  Arreter();
}

TEST_F(FenetrePrincipale, UnPortTcpSaisiControleurDesactiveEstCeluiDuDemarrageSuivant) {
  const essai::TXvfb& xvfb = *FXvfb;
  const std::optional<TBitmap> verrouillee = LancerVerrouille(xvfb, KMotDePasse);
  ASSERT_TRUE(verrouillee.has_value());
  const std::optional<TBitmap> active = Deverrouiller(xvfb, *verrouillee);
  ASSERT_TRUE(active.has_value());
  // "Désactiver le contrôleur", pressed once right after the dialog closed: no client is
  // connected, nothing is asked.
  Cliquer(xvfb, KXBoutonActivation, KYBoutonActivation);
  bool desactive = false;
  for (int i = 0; i < 100 && !desactive; ++i) {
    desactive = !Repond(FPort, FAdresseEcoute.c_str());
    if (!desactive) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(desactive) << Erreurs();
  const std::optional<TBitmap> desactivee = EcranSuivant(xvfb.Affichage(), {&*active});
  ASSERT_TRUE(desactivee.has_value());
  const int nouveau = PortLibre();
  Presser(xvfb, KXPortTcp, KYPortTcp);
  // Typed over the field without moving the pointer.
  Xdotool(xvfb, {"sleep", "0.5", "key", "ctrl+a", "type", "--delay", "50", std::to_string(nouveau)});
  Xdotool(xvfb, {"key", "Return"});
  // Below the dynamic range the port is taken after a warning, closed by its button.
  if (nouveau < 49152) Xdotool(xvfb, {"sleep", "2", "key", "Return"});
  // The port shown in its field and beside the addresses, the fields and "Valeurs par défaut" enabled.
  ASSERT_TRUE(AttendreEcran(xvfb, {&*desactivee}, "FenetrePrincipaleNouveauPortTcp.png",
                            [](const TBitmap& AEcran) { return Onglet(SansAdressesDuPoste(AEcran)); })
                  .has_value());
  // The journal gives the port it had beside the new one.
  const std::string journal = AttendreJournalAdmin(std::to_string(nouveau));
  EXPECT_NE(journal.find("Modification du port d'écoute TCP du contrôleur : " + std::to_string(FPort) + " → " +
                         std::to_string(nouveau) + " (compte SPR"),
            std::string::npos)
      << journal;
  Arreter();
  FPort = nouveau;
  FEnvironnement.push_back("RelanceParSvcMaj=1");
  FControleur = Lancer({}, FRacine + "/erreurs");
  EXPECT_TRUE(AttendreReponse(FControleur)) << Erreurs();
  Arreter();
}

TEST_F(FenetrePrincipale, LeDialogueAnnuleLaisseLeControleurDesactive) {
  const essai::TXvfb& xvfb = *FXvfb;
  const std::optional<TBitmap> verrouillee = LancerVerrouille(xvfb, KMotDePasse);
  ASSERT_TRUE(verrouillee.has_value());
  AuDialogue(xvfb, {"key", "Escape"});
  // "Contrôleur SOLVARA désactivé (identification du démarrage abandonnée)" and "Activer le
  // contrôleur", the cover over the container.
  const std::optional<TBitmap> desactive = AttendreEcranPrincipal(xvfb, {&*verrouillee}, "FenetrePrincipaleDesactivee.png");
  ASSERT_TRUE(desactive.has_value());
  EXPECT_FALSE(Repond(FPort, FAdresseEcoute.c_str()));
  Arreter();
}

// Where the window's own parts are on the screen of 1024 × 768 (the window centred on it).
constexpr int KAssistanceX = 240, KAssistanceY = 94, KAProposY = 310, KDemandeY = 119;
// The support request form (its reference picture shows where).
constexpr int KExpediteurX = 376, KExpediteurY = 284, KTelephoneX = 570, KTelephoneY = 284, KDescriptionX = 510,
              KDescriptionY = 460, KEnvoyerX = 634, KEnvoyerY = 575;

// A data server logged in over the loopback: closing the window asks once whether to stop the
// controller; No keeps the window and the controller (the journal says the administrator chose
// so), Yes ends the program without asking again.
TEST_F(FenetrePrincipale, FermerAvecUnServeurConnecteDemandeUneFoisEtNonGardeLaFenetre) {
  const essai::TXvfb& xvfb = *FXvfb;
  DeclarerOrdresLogin();
  const std::optional<TBitmap> verrouillee = LancerVerrouille(xvfb, KMotDePasse);
  ASSERT_TRUE(verrouillee.has_value());
  const std::optional<TBitmap> active = Deverrouiller(xvfb, *verrouillee);
  ASSERT_TRUE(active.has_value());
  const auto serveur = ConnecterSuperviseur(GP_Serveur);
  ASSERT_FALSE(HasFailure()) << Erreurs();

  for (const bool confirmer : {false, true}) {
    SCOPED_TRACE(confirmer);
    Presser(xvfb, KFermerX, KFermerY);
    const std::optional<TBitmap> question = AttendreEcranPrincipal(xvfb, {&*active}, "FenetrePrincipaleFermetureClientsConnectes.png");
    ASSERT_TRUE(question.has_value());
    AuDialogue(xvfb, {"key", confirmer ? "Return" : "Escape"});
    if (!confirmer) {
      // The window stays, as it was once it has the focus back (no window manager here gives it
      // back), and the controller still answers its clients.
      ASSERT_TRUE(EcranSuivant(xvfb.Affichage(), {&*question}).has_value());
      Presser(xvfb, 600, 450);
      const std::optional<TBitmap> apres =
          CapturerEcranStable(xvfb.Affichage(), {}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
      ASSERT_TRUE(apres.has_value());
      EXPECT_EQ(ComparerImages(*apres, *active), "");
      EXPECT_FALSE(FinDansLeDelai(std::chrono::seconds(2)).has_value());
      EXPECT_TRUE(Repond(FPort, FAdresseEcoute.c_str()));
      // The administrator's No is his choice, journaled as such, not as a failure.
      const std::string journal = AttendreJournalAdmin("Arrêt de la mise en service annulé par l'administrateur");
      EXPECT_NE(journal.find("Arrêt de la mise en service annulé par l'administrateur (compte SPR, adresse locale)"),
                std::string::npos)
          << journal;
      EXPECT_EQ(journal.find("Échec : Arrêt de la mise en service"), std::string::npos) << journal;
    }
  }
  // Yes: no second question, the normal stop.
  EXPECT_EQ(FinDansLeDelai(std::chrono::seconds(90)), std::optional<int>(0)) << Erreurs();
  EXPECT_FALSE(Repond(FPort, FAdresseEcoute.c_str()));
}

// Only a data server makes the close button ask: a client and an HTTP server logged in, without
// one, do not; the window closes and the program ends at once.
TEST_F(FenetrePrincipale, SansServeurDeDonneesConnecteFermerNeDemandeRien) {
  const essai::TXvfb& xvfb = *FXvfb;
  DeclarerOrdresLogin();
  ASSERT_TRUE(LancerDeverrouille(xvfb, KMotDePasse).has_value());
  const auto client = ConnecterSuperviseur(GP_Client);
  const auto http = ConnecterSuperviseur(GP_ServeurHttp);
  ASSERT_FALSE(HasFailure()) << Erreurs();

  Presser(xvfb, KFermerX, KFermerY);
  // A question would hold the program until answered.
  EXPECT_EQ(FinDansLeDelai(std::chrono::seconds(90)), std::optional<int>(0)) << Erreurs();
}

// The "Fichier" menu of a controller whose service unit is not installed: "Créer le service
// Windows" is offered, "Supprimer le service Windows associé" is not.
TEST_F(FenetrePrincipale, LeMenuFichierNOffreDeSupprimerQuUnServiceInstalle) {
  const essai::TXvfb& xvfb = *FXvfb;
  const std::optional<TBitmap> active = LancerDeverrouille(xvfb, KMotDePasse);
  ASSERT_TRUE(active.has_value());
  Presser(xvfb, KFichierX, KFichierY);
  const std::optional<TBitmap> menu = AttendreEcranPrincipal(xvfb, {&*active}, "FenetrePrincipaleMenuFichier.png");
  ASSERT_TRUE(menu.has_value());
  Xdo(xvfb, {"key", "Escape"});
  Arreter();
}

// The assistance menu of the built program, and its about box.
TEST_F(FenetrePrincipale, LeMenuAssistanceOuvreLaBoiteAPropos) {
  const essai::TXvfb& xvfb = *FXvfb;
  const std::optional<TBitmap> verrouillee = LancerVerrouille(xvfb, KMotDePasse);
  ASSERT_TRUE(verrouillee.has_value());
  const std::optional<TBitmap> active = Deverrouiller(xvfb, *verrouillee);
  ASSERT_TRUE(active.has_value());
  Presser(xvfb, KAssistanceX, KAssistanceY);
  const std::optional<TBitmap> menu = AttendreEcranPrincipal(xvfb, {&*active}, "FenetrePrincipaleMenuAssistance.png");
  ASSERT_TRUE(menu.has_value());
  // "A propos ...", the last item.
  Presser(xvfb, KAssistanceX + 40, KAProposY);
  const std::optional<TBitmap> aPropos = AttendreEcranPrincipal(xvfb, {&*menu}, "FenetrePrincipaleAPropos.png");
  ASSERT_TRUE(aPropos.has_value());
  // "Fermer" (Escape) closes it: the window again, as it was once it has the focus back (no window
  // manager here gives it back).
  AuDialogue(xvfb, {"key", "Escape"});
  ASSERT_TRUE(EcranSuivant(xvfb.Affichage(), {&*aPropos}).has_value());
  Presser(xvfb, 600, 450);
  const std::optional<TBitmap> apres = CapturerEcranStable(xvfb.Affichage(), {}, std::chrono::seconds(60), std::chrono::milliseconds(1500));
  ASSERT_TRUE(apres.has_value());
  EXPECT_EQ(ComparerImages(*apres, *active), "");
  Arreter();
}

// A support request from the assistance menu of the built program, with the client number of its
// settings file and the user's mail settings pointing at aiosmtpd: the mail arrives with them.
TEST_F(FenetrePrincipale, UneDemandeDAssistanceArriveAvecLeNumeroDuClient) {
  const essai::TXvfb& xvfb = *FXvfb;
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
  const std::optional<TBitmap> verrouillee =
      LancerVerrouille(x, KMotDePasse,
                       "<ParametresAssistance VERSION=\"1\"><NumeroClient>12345</NumeroClient>"
                       "<AdresseAssistance>assistance@exemple.fr</AdresseAssistance></ParametresAssistance>");
  ASSERT_TRUE(verrouillee.has_value());
  const std::optional<TBitmap> active = Deverrouiller(x, *verrouillee);
  ASSERT_TRUE(active.has_value());
  Presser(x, KAssistanceX, KAssistanceY);
  const std::optional<TBitmap> menu = EcranSuivant(x.Affichage(), {&*active});
  ASSERT_TRUE(menu.has_value());
  // "Poser une question au service d'assistance de Kelvane ...", the first item.
  Presser(x, KAssistanceX + 40, KDemandeY);
  const std::optional<TBitmap> fiche = AttendreEcranPrincipal(x, {&*menu}, "FenetrePrincipaleDemandeAssistance.png");
  ASSERT_TRUE(fiche.has_value());
  // The sender, the telephone, the description; the recipient and the client number are preset.
  Presser(x, KExpediteurX, KExpediteurY);
  AuDialogue(x, {"type", "--delay", "30", "Anne Martin"});
  Presser(x, KTelephoneX, KTelephoneY);
  Xdotool(x, {"key", "Home", "type", "--delay", "30", "0123456789"});
  Presser(x, KDescriptionX, KDescriptionY);
  Xdotool(x, {"type", "--delay", "30", "Le planning ne s'ouvre plus."});
  const std::optional<TBitmap> remplie = CapturerEcranStable(x.Affichage(), {}, std::chrono::seconds(30), std::chrono::milliseconds(1000));
  ASSERT_TRUE(remplie.has_value());
  Presser(x, KEnvoyerX, KEnvoyerY);
  const std::string recu = smtp.Courrier(1, std::chrono::seconds(90));
  EXPECT_NE(recu.find("X-NClient: 12345\r\n"), std::string::npos) << recu << Erreurs();
  EXPECT_NE(recu.find("Subject: SOLVARA - Client : 12345 - SAV\r\n"), std::string::npos);
  EXPECT_NE(recu.find("assistance@exemple.fr"), std::string::npos);
  // The outcome shown; Enter closes it.
  const std::optional<TBitmap> resultat = AttendreEcranPrincipal(x, {&*remplie}, "FenetrePrincipaleDemandeAssistanceEnvoyee.png");
  ASSERT_TRUE(resultat.has_value());
  AuDialogue(x, {"key", "Return"});
  Arreter();
}

}  // namespace

namespace {

// The lock button at the right of the tab bar.
constexpr int KVerrouX = 907, KVerrouY = 221;

// Escape on the main window does nothing to it (it used to stop the controller, and every data
// server with it, without a question); its close button still closes it, asking nothing with no
// client connected.
TEST_F(FenetrePrincipale, EchapNeFermePasLaFenetreSonBoutonLaFerme) {
  const essai::TXvfb& xvfb = *FXvfb;
  const std::optional<TBitmap> verrouillee = LancerVerrouille(xvfb, KMotDePasse);
  ASSERT_TRUE(verrouillee.has_value());
  const std::optional<TBitmap> active = Deverrouiller(xvfb, *verrouillee);
  ASSERT_TRUE(active.has_value());
  Presser(xvfb, 600, 450);
  AuDialogue(xvfb, {"key", "Escape", "sleep", "0.3", "key", "Escape"});
  EXPECT_FALSE(FinDansLeDelai(std::chrono::seconds(3)).has_value());
  EXPECT_TRUE(Repond(FPort, FAdresseEcoute.c_str()));
  Presser(xvfb, KFermerX, KFermerY);
  EXPECT_EQ(FinDansLeDelai(std::chrono::seconds(90)), std::optional<int>(0)) << Erreurs();
}

// The lock after a delay without input (10 seconds here) leaves the main window shown, locked and
// serving; the lock button then asks for the password, which unlocks it again.
TEST_F(FenetrePrincipale, LeVerrouillageParInactiviteLaisseLaFenetreVerrouillee) {
  const essai::TXvfb& xvfb = *FXvfb;
  const std::optional<TBitmap> vide = CapturerEcran(xvfb.Affichage());
  ASSERT_TRUE(vide.has_value());
  const std::optional<TBitmap> verrouillee = LancerVerrouille(
      xvfb, KMotDePasse, "<ControleurActiviteUtilisateur><Delai>10</Delai></ControleurActiviteUtilisateur>");
  ASSERT_TRUE(verrouillee.has_value());
  const std::optional<TBitmap> active = Deverrouiller(xvfb, *verrouillee);
  ASSERT_TRUE(active.has_value());
  // Nothing touched: the lock engages; the window stays on the screen.
  const std::optional<TBitmap> inactive = EcranSuivant(xvfb.Affichage(), {&*active});
  ASSERT_TRUE(inactive.has_value());
  EXPECT_NE(ComparerImages(*inactive, *vide), "") << "the main window is gone";
  EXPECT_TRUE(Repond(FPort, FAdresseEcoute.c_str()));
  // The next action asks who is there.
  Presser(xvfb, KVerrouX, KVerrouY);
  const std::optional<TBitmap> dialogue = EcranSuivant(xvfb.Affichage(), {&*inactive});
  ASSERT_TRUE(dialogue.has_value());
  EXPECT_TRUE(Deverrouiller(xvfb, *dialogue).has_value());
  Arreter();
}

}  // namespace
