// The console of the built controller on the IPv6 loopback: it listens on the address its settings
// give, and admits the machine's account there as on the IPv4 loopback.
#include <gtest/gtest.h>

#include "tests/commun/Requis.h"
#include "tests/e2e/ConsoleControleurEssai.h"
#include "tests/platform/net/BouclageIpv6Essai.h"

using namespace e2e;

TEST_F(ControleurSV, LaConsoleEcouteSurLeBouclageIpv6EtYAdmetLeCompteDeLaMachine) {
  EXIGER(essai::BouclageIpv6(), essai::kManqueIpv6);
  const int portConsole = PortLibre();
  PoserParametres(false, "<PARAMETRESSERVICEWEBADMIN VERSION=\"1\"><ADMINISTRABLE>1</ADMINISTRABLE><PORTTCP>" +
                             std::to_string(portConsole) +
                             "</PORTTCP><ADRESSEECOUTE>::1</ADRESSEECOUTE></PARAMETRESSERVICEWEBADMIN>");
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreReponse(controleur)) << Lire(FRacine + "/erreurs");
  ASSERT_TRUE(AttendreConsole(portConsole, 20000, "::1")) << Lire(FRacine + "/erreurs");

  // The caller over ::1 is the test's own account: admitted, answered.
  const std::string reponse =
      AppelAdmin(portConsole, "ISWParametresSecurite", "GetModePasDeBlacklistage", std::string(), "::1");
  EXPECT_TRUE(Reussi(reponse)) << reponse;
  EXPECT_NE(reponse.find("GetModePasDeBlacklistageResponse"), std::string::npos) << reponse;
  // Only the address of the settings.
  EXPECT_FALSE(Repond(portConsole, "127.0.0.1"));

  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
}
