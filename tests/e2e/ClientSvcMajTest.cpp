// The built controller keeps its update client's options in "config.xcfg" of its versioned folder:
// the defaults at the first start, then what the administration services set.
#include "tests/e2e/ControleurSVEssai.h"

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
