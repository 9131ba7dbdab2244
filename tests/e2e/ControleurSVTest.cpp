// The built controller as a process: started on a temporary data root and a free port, it answers
// on its TCP port, refuses a second copy, and stops through its shutdown sequence on SIGTERM.
#include "tests/commun/Occurrences.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;

namespace {

constexpr const char* MessageDeuxiemeLancement =
    "Cette application ne peut être lancée qu'une seule fois sur ce poste.";

}  // namespace

TEST_F(ControleurSV, DemarreRepondRefuseUneSecondeCopieEtSArreteSurSigterm) {
  PoserParametres(false);
  // Only the exact name starts the tool: this runs the controller.
  const pid_t controleur = Lancer({"config_admin_windows"}, FRacine + "/erreurs1");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs1");
  EXPECT_TRUE(fs::exists(FichierVerrou(false)));
  struct stat etat {};
  ASSERT_EQ(::stat((DossierApplication(false) / "VERSION 12-0 (2014)/FR").c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 07777, 0700u);

  // A second copy on the same data root: the message in the journal, a failure code, and the
  // first one's files left alone.
  const fs::path journalAdmin = DossierApplication(false) / "VERSION 12-0 (2014)/FR/JournauxAdmin/JournalAdmin.xml";
  const std::string avant = Lire(journalAdmin);
  ASSERT_FALSE(avant.empty());
  const pid_t seconde = Lancer({}, FRacine + "/erreurs2");
  EXPECT_EQ(Attendre(seconde), 1);
  EXPECT_EQ(Lire(journalAdmin), avant);
  {
    // Said once.
    const std::string erreurs = Lire(FRacine + "/erreurs2");
    const std::size_t p = erreurs.find(MessageDeuxiemeLancement);
    EXPECT_EQ(erreurs.find(MessageDeuxiemeLancement, p + 1), std::string::npos);
  }
  EXPECT_NE(Lire(FRacine + "/erreurs2").find(MessageDeuxiemeLancement), std::string::npos);
  EXPECT_TRUE(Repond(FPort));

  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
  EXPECT_FALSE(fs::exists(FichierVerrou(false)));
  EXPECT_FALSE(Repond(FPort));
  const std::string journal = Lire(DossierApplication(false) / "JournalEvenements/Journal.log");
  EXPECT_NE(journal.find("\"Lancement application\""), std::string::npos);
  EXPECT_NE(journal.find("\"Arrêt application\""), std::string::npos);
}

TEST_F(ControleurSV, EnServiceUneSecondeCopieSortAvecLeCodeDuServiceSansMessage) {
  PoserParametres(true);
  const pid_t service = Lancer({"-svc"}, FRacine + "/erreurs1");
  ASSERT_TRUE(AttendreReponse(service)) << Lire(FRacine + "/erreurs1");
  struct stat etat {};
  ASSERT_EQ(::stat((DossierApplication(true) / "VERSION 12-0 (2014)/FR").c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 07777, 0770u);

  const pid_t seconde = Lancer({"-svc"}, FRacine + "/erreurs2");
  EXPECT_EQ(Attendre(seconde), 101);  // 1001, too many instances
  EXPECT_EQ(Lire(FRacine + "/erreurs2").find(MessageDeuxiemeLancement), std::string::npos);

  ASSERT_EQ(::kill(service, SIGTERM), 0);
  EXPECT_EQ(Attendre(service), 0);
  EXPECT_FALSE(fs::exists(FichierVerrou(true)));
}

// With the controller's service installed, a user run refuses to put its server in service and
// ends; the service itself starts.
TEST_F(ControleurSV, AvecLeServiceInstalleSeulLeServiceSeMetEnService) {
  fs::create_directories(fs::path(FRacine) / "unites");
  std::ofstream(fs::path(FRacine) / "unites/CTRLSV120Service.service") << "[Service]\nType=notify\n";
  PoserParametres(false);
  const pid_t utilisateur = Lancer({}, FRacine + "/erreurs1");
  EXPECT_EQ(Attendre(utilisateur), 1);
  EXPECT_NE(Lire(FRacine + "/erreurs1").find("Un service NT est déclaré pour ce Serveur. Démarrer le Service NT !"),
            std::string::npos)
      << Lire(FRacine + "/erreurs1");
  EXPECT_FALSE(Repond(FPort));
  EXPECT_FALSE(fs::exists(FichierVerrou(false)));

  PoserParametres(true);
  const pid_t service = Lancer({"-svc"}, FRacine + "/erreurs2");
  ASSERT_TRUE(AttendreReponse(service)) << Lire(FRacine + "/erreurs2");
  ASSERT_EQ(::kill(service, SIGTERM), 0);
  EXPECT_EQ(Attendre(service), 0);
}

// The HTTP console listens, on the address and the port of its settings (the loopback by default),
// only when they make it administrable.
TEST_F(ControleurSV, LaConsoleHttpNEcouteQueLorsquElleEstAdministrable) {
  const struct {
    const char* Elements;  // of the section, before the port
    const char* Ecoute;    // where the console answers; none: nowhere
    const char* Muette;    // an address where nothing answers
    bool Refusee;          // the console's stop said in the journal
  } cas[] = {
      {"<ADMINISTRABLE>1</ADMINISTRABLE>", "127.0.0.1", "127.0.0.2", false},
      {"<ADMINISTRABLE>1</ADMINISTRABLE><ADRESSEECOUTE>127.0.0.2</ADRESSEECOUTE>", "127.0.0.2", "127.0.0.1",
       false},
      {"<ADRESSEECOUTE>127.0.0.1</ADRESSEECOUTE>", nullptr, "127.0.0.1", false},
      // A listening address the listener refuses stops the console only.
      {"<ADMINISTRABLE>1</ADMINISTRABLE><ADRESSEECOUTE>pas une adresse</ADRESSEECOUTE>", nullptr, "127.0.0.1", true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Elements);
    const int portConsole = PortLibre();
    PoserParametres(false, std::string("<PARAMETRESSERVICEWEBADMIN VERSION=\"1\">") + c.Elements + "<PORTTCP>" +
                               std::to_string(portConsole) + "</PORTTCP></PARAMETRESSERVICEWEBADMIN>");
    const pid_t controleur = Lancer({}, FRacine + "/erreurs");
    // The console starts before the server answers on its TCP port.
    ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
    if (c.Ecoute != nullptr) {
      std::string reponse;
      for (int i = 0; i < 250 && reponse.empty(); ++i) {
        reponse = Get(c.Ecoute, portConsole, "/sv/administration/controleur/AdminControleurSV.wsdl");
        if (reponse.empty()) ::poll(nullptr, 0, 20);
      }
      EXPECT_EQ(reponse.rfind("HTTP/1.1 200", 0), 0u) << reponse.substr(0, 200);
      std::string entetes = reponse.substr(0, reponse.find("\r\n\r\n"));
      for (char& ch : entetes) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_NE(entetes.find("\r\ncontent-type: text/xml"), std::string::npos) << entetes;
      EXPECT_NE(reponse.find("<definitions"), std::string::npos);
      // The administration services find what they need in the running controller.
      const std::string securite = PostSoap(
          c.Ecoute, portConsole, "/sv/administration/controleur/ISWParametresSecurite",
          "urn:SVSvcAdminControleur-PortParametresSecurite#GetParametres",
          "<ns:GetParametres xmlns:ns=\"urn:SVSvcAdminControleur-PortParametresSecurite\"/>");
      EXPECT_NE(securite.find("version 1.0;NiveauSecurite:"), std::string::npos) << securite;
      const std::string publication = PostSoap(
          c.Ecoute, portConsole, "/sv/administration/controleur/ISWPublicationControleur",
          "urn:SVSvcAdminControleur-PortPublicationControleur#GetParametresPublication",
          "<ns:GetParametresPublication xmlns:ns=\"urn:SVSvcAdminControleur-PortPublicationControleur\"/>");
      EXPECT_NE(publication.find("<PortTcp"), std::string::npos) << publication;
      EXPECT_EQ(publication.find("Fault"), std::string::npos) << publication;
      const std::string court = PostSoap(
          c.Ecoute, portConsole, "/sv/administration/controleur/ISWGestionUtilisateurs",
          "urn:SVSvcAdminControleur-PortGestionUtilisateurs#SetMotDePasseSPR",
          "<ns:SetMotDePasseSPR xmlns:ns=\"urn:SVSvcAdminControleur-PortGestionUtilisateurs\">"
          "<AMotDePasse xsi:type=\"xsd:string\">court</AMotDePasse></ns:SetMotDePasseSPR>");
      EXPECT_NE(court.find("REMotDePasseNonValide"), std::string::npos) << court;
    }
    EXPECT_FALSE(Repond(portConsole, c.Muette));
    ASSERT_EQ(::kill(controleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(controleur), 0);
    // Read once the program has ended: the console may report its stop after the server answers.
    EXPECT_EQ(Lire(FRacine + "/erreurs").find("La console d'administration s'est arretée.") != std::string::npos,
              c.Refusee);
    if (c.Ecoute != nullptr) {
      EXPECT_FALSE(Repond(portConsole, c.Ecoute));
    }
  }
}

// A run killed leaves a trace: the next start journals that it ended abnormally; a normal stop does
// not. The journals stay with the account alone: folders 0700, files 0600.
TEST_F(ControleurSV, UneFinBrutaleEstJournaliseeAuDemarrageSuivantDansUnJournalPrive) {
  PoserParametres(false);
  const fs::path journal = DossierApplication(false) / "JournalEvenements/Journal.log";
  const auto demarrer = [&](const std::string& AErreurs) {
    const pid_t p = Lancer({}, FRacine + "/" + AErreurs);
    EXPECT_TRUE(AttendreReponse(p)) << Lire(FRacine + "/" + AErreurs);
    return p;
  };
  pid_t controleur = demarrer("erreurs1");
  ASSERT_EQ(::kill(controleur, SIGKILL), 0);
  EXPECT_EQ(Attendre(controleur), -1);
  EXPECT_EQ(Occurrences(Lire(journal), "\"Fin anormale\""), 0u);

  controleur = demarrer("erreurs2");
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs2");
  EXPECT_EQ(Occurrences(Lire(journal), "\"Fin anormale\""), 1u);

  // Stopped normally: nothing more said.
  controleur = demarrer("erreurs3");
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs3");
  EXPECT_EQ(Occurrences(Lire(journal), "\"Fin anormale\""), 1u);

  const auto mode = [](const fs::path& AChemin) {
    struct stat etat {};
    return ::stat(AChemin.c_str(), &etat) == 0 ? etat.st_mode & 07777 : 0u;
  };
  EXPECT_EQ(mode(journal.parent_path()), 0700u);
  EXPECT_EQ(mode(journal), 0600u);
}
