// The built controller started with its console speaking document/literal: the WSDL it serves says
// so, and python3-suds builds a client from it alone and calls the administration services.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/commun/ProgrammeExterne.h"
#include "tests/commun/Requis.h"
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

namespace {

// Debian's interpreter, where python3-suds lives.
const std::string kPython = "/usr/bin/python3";

class SoapLitteral : public ControleurSV {};

TEST_F(SoapLitteral, LeWsdlLitteralEstLuParSudsQuiAppelleLesServices) {
  EXIGER(essai::ExecuterCommande(kPython + " -c 'import suds.client'", std::chrono::seconds(60)).Reussi(),
         essai::kManqueSuds);
  const int portConsole = PortLibre();
  PoserParametres(false, SectionConsole(portConsole));
  const pid_t controleur = Lancer({"-SoapLitteral"}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  ASSERT_TRUE(AttendreConsole(portConsole)) << Lire(FRacine + "/erreurs");
  const std::string wsdl = Get("127.0.0.1", portConsole, std::string(kRacineConsole) + "/AdminControleurSV.wsdl");
  EXPECT_NE(wsdl.find("<soap:binding style=\"document\""), std::string::npos);
  EXPECT_EQ(wsdl.find("use=\"encoded\""), std::string::npos);

  const std::string adresse =
      "http://127.0.0.1:" + std::to_string(portConsole) + kRacineConsole + "/AdminControleurSV.wsdl";
  // Its own home, so that nothing of the user's reaches the client.
  const essai::TResultatProgramme r = essai::ExecuterCommande(
      "HOME=" + FRacine + " " + kPython + " " SOLVARA_RACINE_SOURCES "/tests/e2e/client_suds_litteral.py " + adresse,
      std::chrono::seconds(120), true);
  EXPECT_TRUE(r.Reussi()) << r.Sortie;
  EXPECT_NE(r.Sortie.find("Liaisons: document/literal\n"), std::string::npos) << r.Sortie;
  EXPECT_NE(r.Sortie.find("GetParametres: version 1.0;NiveauSecurite:"), std::string::npos) << r.Sortie;
  EXPECT_NE(r.Sortie.find("GetParametresPublication: "), std::string::npos) << r.Sortie;
  EXPECT_EQ(r.Sortie.find("Traceback"), std::string::npos) << r.Sortie;

  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

}  // namespace
