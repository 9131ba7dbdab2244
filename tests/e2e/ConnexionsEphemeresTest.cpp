// Connections that close as soon as they are made, back to back, against the built controller: from
// 2,000 addresses of the loopback, a peer of an address that logged in before logs in again and
// again meanwhile and the owner's console answers every call; from one address, the accepts past
// its rate are closed before anything is made for them, and their number is journaled. Once the
// connections stop, the controller holds none of them and gives their memory back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/e2e/ConnexionsEphemeresEssai.h"

using namespace e2e;

namespace {

TEST_F(ConnexionsEphemeres, DesConnexionsFermeesDeDeuxMilleAdressesLaissentLesLoginsEtLaConsole) {
  const pid_t controleur = Demarrer();
  ASSERT_TRUE(Login()) << "the address logs in once before";
  const int sockets = ConnexionsOuvertes(controleur);
  const long avant = StatutKio(controleur, "VmRSS");
  std::atomic<bool> fin{false};
  std::atomic<unsigned> faites{0};
  std::thread rafale([&] {
    const auto limite = Horloge::now() + std::chrono::seconds(12);
    for (unsigned n = 0; !fin && Horloge::now() < limite && n < 40'000; ++n) {
      const std::string source = "127.9." + std::to_string(n / 250 % 8) + "." + std::to_string(1 + n % 250);
      if (ConnecterEtFermer(FPort, source)) ++faites;
    }
    fin = true;
  });
  unsigned logins = 0, appels = 0;
  while (!fin) {
    EXPECT_TRUE(Login()) << "during " << faites << " connections";
    ++logins;
    const std::string r = AppelAdmin(PortConsole, "ISWParametresSecurite", "GetModePasDeBlacklistage");
    EXPECT_TRUE(Reussi(r)) << r;
    ++appels;
  }
  rafale.join();
  EXPECT_GE(logins, 1u);
  EXPECT_GT(faites, 2000u) << "the flood reached every address";
  // Every connection of the flood goes: the controller holds what it held before.
  const auto limite = Horloge::now() + std::chrono::seconds(60);
  while (ConnexionsOuvertes(controleur) > sockets && Horloge::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_LE(ConnexionsOuvertes(controleur), sockets);
  // What they used goes back to the system.
  long rss = StatutKio(controleur, "VmRSS");
  for (const auto fin = Horloge::now() + std::chrono::seconds(40); rss > avant + 32 * 1024 && Horloge::now() < fin;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    rss = StatutKio(controleur, "VmRSS");
  }
  EXPECT_LE(rss, avant + 32 * 1024) << "VmRSS " << avant << " KiB before the flood";
  EXPECT_TRUE(Login());
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

TEST_F(ConnexionsEphemeres, DUneAdresseLesConnexionsAuDelaDeSaCadenceSontRefuseesEtJournalisees) {
  const pid_t controleur = Demarrer();
  // Far more than the burst of an address, faster than its rate however slow the machine.
  unsigned faites = 0;
  for (int i = 0; i < 400; ++i) faites += ConnecterEtFermer(FPort, "127.9.9.9") ? 1 : 0;
  EXPECT_GT(faites, 200u);
  // Another address is not held by it.
  ASSERT_TRUE(Login());
  const auto limite = Horloge::now() + std::chrono::seconds(40);
  while (JournalEvenements().find("AcceptationsRefusees") == std::string::npos && Horloge::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::string journal = JournalEvenements();
  EXPECT_NE(journal.find("AcceptationsRefusees"), std::string::npos) << journal;
  EXPECT_NE(journal.find("connexions refus"), std::string::npos);
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

}  // namespace
