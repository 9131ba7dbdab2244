// The built controller keeps its update client's options in "config.xcfg" of its versioned folder:
// the defaults at the first start, then what the administration services set. Beside a stand-in
// update service on its pipe, it attaches, tells the service who it is, and ends through its normal
// stop sequence when the service stops it to install a version.
#include "tests/e2e/ServiceMajAcote.h"

using namespace e2e;

TEST_F(ControleurSV, LesOptionsDeMiseAJourPosteesALaConsoleSontGardeesDansConfigXcfg) {
  const int portConsole = PortLibre();
  PoserParametres(false, "<PARAMETRESSERVICEWEBADMIN VERSION=\"1\"><ADMINISTRABLE>1</ADMINISTRABLE><PORTTCP>" +
                             std::to_string(portConsole) + "</PORTTCP></PARAMETRESSERVICEWEBADMIN>");
  const fs::path config = DossierApplication(false) / "VERSION 12-0 (2014)/FR/config.xcfg";
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  EXPECT_NE(Lire(config).find("<TypeParamClientSvcMajV1 MajAutomatique=\"-1\" MajHeureFixe=\"-1\" "
                              "MajDerniereVersion=\"-1\" HeureMaj=\"0\" MajDemarrage=\"-1\"/>"),
            std::string::npos)
      << Lire(config);
  std::string reponse;
  for (int i = 0; i < 250 && reponse.empty(); ++i) {
    reponse = PostSoap("127.0.0.1", portConsole, "/sv/administration/controleur/ISWParametresMiseAJourAutomatique",
                       "urn:SVSvcAdminControleur-PortParametresMiseAJourAutomatique#SetParametresMiseAJourAutomatique",
                       "<ns:SetParametresMiseAJourAutomatique "
                       "xmlns:ns=\"urn:SVSvcAdminControleur-PortParametresMiseAJourAutomatique\"><AParametres>"
                       "<Active xsi:type=\"xsd:boolean\">false</Active>"
                       "<HeureFixe xsi:type=\"xsd:unsignedInt\">90</HeureFixe>"
                       "<AuDemarrage xsi:type=\"xsd:boolean\">false</AuDemarrage>"
                       "</AParametres></ns:SetParametresMiseAJourAutomatique>");
    if (reponse.empty()) ::poll(nullptr, 0, 20);
  }
  EXPECT_EQ(reponse.rfind("HTTP/1.1 200", 0), 0u) << reponse;
  EXPECT_EQ(reponse.find("Fault"), std::string::npos) << reponse;
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
  // Saved when set: automatic update off, the other options kept.
  EXPECT_NE(Lire(config).find("<TypeParamClientSvcMajV1 MajAutomatique=\"0\" MajHeureFixe=\"-1\" "
                              "MajDerniereVersion=\"-1\" HeureMaj=\"90\" MajDemarrage=\"0\"/>"),
            std::string::npos)
      << Lire(config);
  EXPECT_EQ(Lire(FRacine + "/erreurs").find("Composant absent de cette version : TClientSvcMajGraphiquePrincipal"),
            std::string::npos);
}


TEST_F(ServiceMajAcote, LeControleurSAttacheAuServiceEtSArreteNormalementQuandIlLArretePourUneMiseAJour) {
  FStand.Demarrer();
  FStand.Service->DerniereVersion = TypeVersion{12, 0, 2};
  PoserParametres(false);
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  // Attached and told ready, the controller looks for an update at start.
  ASSERT_TRUE(Pomper([&] { return FStand.Service->Compte("ChercherDerniereVersionEx") == 1; }, 30000))
      << Lire(FRacine + "/erreurs");
  // The service answers while the controller starts.
  ASSERT_TRUE(Pomper([&] { return Repond(FPort, FAdresseEcoute.c_str()); }, 30000))
      << Lire(FRacine + "/erreurs");
  const TypeInfoMajSvcMaj info = FStand.DernierClient()->GetInfoMaj();
  EXPECT_EQ(info.NomProduit, u"SLV");
  EXPECT_EQ(info.NomComposant, u"controleur");
  EXPECT_EQ(info.IdProcessus, static_cast<Cardinal>(controleur));
  EXPECT_EQ(Utf8Encode(info.NomExecutable), std::string(CONTROLEUR_SV));

  bool relancer = false;
  String raison;
  ASSERT_TRUE(FStand.ArreterPourMaj(relancer, raison));
  // Started by hand: to be started again after the installation.
  EXPECT_TRUE(relancer);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
  // The journal's lines escape the apostrophe.
  EXPECT_NE(Lire(DossierApplication(false) / "JournalEvenements/Journal.log").find("\"Arrêt de l\\'application\""),
            std::string::npos);
}

// Run as the local copy of an executable kept elsewhere, the controller is known to the update
// service by that executable and its original command line; where that executable's folder cannot
// be written (/proc, which root cannot write either), automatic update and update at start are off
// from the first start.
TEST_F(ServiceMajAcote, UneCopieLocaleSePresenteSousSonOriginalEtSansDroitDEcritureNeSeMetPasAJour) {
  FStand.Demarrer();
  FStand.Service->DerniereVersion = TypeVersion{12, 0, 2};
  const fs::path partage = fs::path(FRacine) / "partage";
  fs::create_directories(partage);
  const struct {
    std::string Original;
    const char* Parametres;
  } cas[] = {
      {(partage / "ControleurSV").string(),
       "MajAutomatique=\"-1\" MajHeureFixe=\"-1\" MajDerniereVersion=\"-1\" HeureMaj=\"0\" MajDemarrage=\"-1\""},
      {"/proc/partage/ControleurSV",
       "MajAutomatique=\"0\" MajHeureFixe=\"-1\" MajDerniereVersion=\"-1\" HeureMaj=\"0\" MajDemarrage=\"0\""},
  };
  const fs::path config = DossierApplication(false) / "VERSION 12-0 (2014)/FR/config.xcfg";
  PoserParametres(false);
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Original);
    fs::remove(config);
    const std::size_t connectes = FStand.Clients->Connectes.size();
    const pid_t controleur = Lancer({"-CopieLocale", "-ExeOriginal", c.Original}, FRacine + "/erreurs");
    ASSERT_TRUE(Pomper([&] { return FStand.Clients->Connectes.size() > connectes; }, 30000)) << Lire(FRacine + "/erreurs");
    ASSERT_TRUE(Pomper([&] { return Repond(FPort, FAdresseEcoute.c_str()); }, 30000)) << Lire(FRacine + "/erreurs");
    const TypeInfoMajSvcMaj info = FStand.DernierClient()->GetInfoMaj();
    EXPECT_EQ(Utf8Encode(info.NomExecutable), c.Original);
    EXPECT_EQ(Utf8Encode(info.LigneDeCommande), c.Original + " ");
    EXPECT_NE(Lire(config).find(std::string("<TypeParamClientSvcMajV1 ") + c.Parametres + "/>"), std::string::npos)
        << Lire(config);
    ASSERT_EQ(::kill(controleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
  }
}
