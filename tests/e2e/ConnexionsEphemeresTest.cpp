// Connections that close as soon as they are made, back to back, against the built controller: from
// 2,000 addresses of the loopback, a peer of an address that logged in before logs in again and
// again meanwhile and the owner's console answers every call, and peers of addresses never seen
// get in at their first or second try; from one address, the accepts past its rate are closed
// before anything is made for them, and their number is journaled. Once the connections stop, the
// controller holds none of them and gives their memory back. Connections reset by their peer never
// make the controller wait on a name server; one account's logins from thousands of addresses do
// not make the site's known peers unknown.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/e2e/BaseServiceWebEssai.h"
#include "tests/e2e/ConnexionsEphemeresEssai.h"
#include "tests/e2e/PairsNouveauxEssai.h"
#include "tests/e2e/ServeurNomsMuet.h"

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

// Fresh peers, each from an address that never logged in, against a flood at the rate one thread
// reaches from 2,000 other addresses, half the connections closed by a reset, half by the end of
// the stream: the flood takes no newcomer's place (the accepts in all, 500 a second, weigh only
// connections that spoke), so each gets in at its first or second try.
TEST_F(ConnexionsEphemeres, SousUnFluxDeConnexionsFermeesLesPairsNouveauxEntrentAuPremierOuAuSecondEssai) {
  const pid_t controleur = Demarrer();
  std::atomic<bool> fin{false};
  std::atomic<unsigned> faites{0};
  std::thread rafale([&] {
    const auto limite = Horloge::now() + std::chrono::seconds(90);
    for (unsigned n = 0; !fin && Horloge::now() < limite; ++n) {
      const std::string source = "127.9." + std::to_string(n / 250 % 8) + "." + std::to_string(1 + n % 250);
      if (ConnecterEtFermer(FPort, source, 1, n % 2 == 0)) ++faites;
    }
  });
  for (const auto limite = Horloge::now() + std::chrono::seconds(30); faites < 2000 && Horloge::now() < limite;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const unsigned avant = faites;
  const auto debut = Horloge::now();
  const std::vector<EssaisPair> pairs = PairsNouveaux(
      50, [](int i) { return "127.12.0." + std::to_string(1 + i); }, std::chrono::milliseconds(200), 5,
      [this](const std::string& ASource) { return Login(ASource); });
  const double secondes = std::chrono::duration<double>(Horloge::now() - debut).count();
  const double cadence = (faites - avant) / secondes;
  fin = true;
  rafale.join();
  std::string essais;
  for (int e : EssaisTries(pairs)) essais += std::to_string(e) + " ";
  // Slower than twice the rate in all, the flood would not keep anyone out anyway (one thread makes
  // some 1,900 a second on two loaded cores).
  EXPECT_GT(cadence, 1000.0) << "the flood was too slow to show anything";
  EXPECT_GE(LoguesEn(pairs, 2), 48) << "tries: " << essais << "; flood " << cadence << " connections/s";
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

// With a name server that never answers (the controller reads a resolver configuration naming a
// silent one, and a hosts file without the machine's name), connections of new addresses reset by
// their peer do not hold the controller: the console's call and a login of a known peer made right
// after each reset answer within seconds (a reverse lookup of the peer took 10 s a reset), and no
// name is asked for any peer.
TEST_F(ConnexionsEphemeres, DesConnexionsCoupeesNAttendentPasLeServeurDeNoms) {
  TServeurNomsMuet noms(FRacine);
  ASSERT_TRUE(noms.Pret());
  FFichiersSysteme = noms.Fichiers();
  const pid_t controleur = Demarrer();
  ASSERT_TRUE(Login());
  // Bounds a program that waits on the name server misses by far, never a measure of speed.
  const auto dansLesTemps = [](Horloge::time_point ADebut) { return Horloge::now() - ADebut < std::chrono::seconds(3); };
  for (int i = 0; i < 6; ++i) {
    // Reset as soon as made (the controller's first send meets it), or once accepted (its read does).
    const std::string source = "127.9.8." + std::to_string(1 + i);
    ASSERT_TRUE(i % 2 == 0 ? ConnecterEtFermer(FPort, source, 2, true) : ConnecterEtCouper(source.c_str())) << source;
    auto debut = Horloge::now();
    const std::string r = AppelAdmin(PortConsole, "ISWParametresSecurite", "GetModePasDeBlacklistage");
    EXPECT_TRUE(Reussi(r)) << r;
    EXPECT_TRUE(dansLesTemps(debut)) << "the console's call after reset " << i;
    debut = Horloge::now();
    EXPECT_TRUE(Login());
    EXPECT_TRUE(dansLesTemps(debut)) << "the login after reset " << i;
  }
  const auto debut = Horloge::now();
  EXPECT_TRUE(Reussi(AppelAdmin(PortConsole, "ISWParametresSecurite", "GetModePasDeBlacklistage")));
  EXPECT_TRUE(dansLesTemps(debut));
  // The machine's own name may be asked (once, off the loop); a peer's never.
  char hote[256] = {};
  ASSERT_EQ(::gethostname(hote, sizeof hote - 1), 0);
  const std::string nomHote = std::string(hote).substr(0, std::string(hote).find('.'));
  for (const std::string& question : noms.Questions())
    EXPECT_TRUE(question == nomHote || question.rfind(nomHote + ".", 0) == 0) << question;
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

// One ordinary account logging in from thousands of addresses keeps a bounded share of those the
// controller knows: the address a peer of another account logged in from before still has every
// connection accepted, back to back, where a new address gets its burst alone.
TEST_F(ConnexionsEphemeres, LesAdressesDUnCompteNeChassentPasLesPairsConnus) {
  EcrireBaseServiceWeb(*this, 1);
  const pid_t controleur = Demarrer();
  ASSERT_TRUE(Login("127.0.0.5"));
  constexpr int kAdresses = 4200;
  std::atomic<int> suivante{0}, echecs{0};
  std::vector<std::thread> comptes;
  for (int t = 0; t < 4; ++t)
    comptes.emplace_back([&] {
      for (int n; (n = suivante++) < kAdresses;) {
        const std::string source = "127.10." + std::to_string(n / 250) + "." + std::to_string(1 + n % 250);
        // An accept the shared rate refused is tried again.
        int essais = 0;
        while (!Login(source.c_str(), true) && ++essais < 20) {
        }
        if (essais == 20) ++echecs;
      }
    });
  for (std::thread& t : comptes) t.join();
  EXPECT_EQ(echecs.load(), 0);
  // Known: not held to a source's rate (an unknown one gets its burst of 64 and 16 a second); a few
  // may still meet the places before login of an address while their forerunners' ends are read.
  EXPECT_GE(AccepteesDeSuite("127.0.0.5", 100), 90);
  EXPECT_LT(AccepteesDeSuite("127.11.0.1", 100), 100) << "a new address is held to its rate";
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

}  // namespace
