// A settings file holding publication port 0 (which would have the system pick a port nobody
// knows): the controller starts without putting its server in service, the administration journal
// says why, and MettreEnService is refused until a real port is set; then it goes in service there.
#include <string>

#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

TEST_F(ControleurSV, UnPortDePublicationNulEstRefuseAuDemarrage) {
  const int port = FPort;
  FPort = 0;
  const int console = PortLibre();
  PoserParametres(false, SectionConsole(console));
  const pid_t controleur = Lancer({}, FRacine + "/erreurs");
  ASSERT_TRUE(AttendreConsole(console)) << Lire(FRacine + "/erreurs");

  // The journal is written off the main thread: the console may answer before the event is there.
  const std::string texte = "Port TCP de publication incorrect dans les paramètres : \"0\"";
  const std::string journal = AttendreJournalAdmin(texte);
  EXPECT_NE(journal.find(texte), std::string::npos) << journal;
  const std::string refuse = AppelAdmin(console, "ISWPublicationControleur", "MettreEnService");
  EXPECT_TRUE(EnFaute(refuse)) << refuse;
  EXPECT_NE(refuse.find("Port TCP de publication incorrect"), std::string::npos) << refuse;
  // Still out of service: its ports may change, and once they are real it goes in service.
  const std::string ports = AppelAdmin(console, "ISWPublicationControleur", "SetParametresPublication",
                                       ParametresPublication(false, std::to_string(PortLibre()), std::to_string(port)));
  EXPECT_TRUE(Reussi(ports)) << ports;
  const std::string service = AppelAdmin(console, "ISWPublicationControleur", "MettreEnService");
  EXPECT_TRUE(Reussi(service)) << service;
  EXPECT_TRUE(Repond(port));

  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0);
}
