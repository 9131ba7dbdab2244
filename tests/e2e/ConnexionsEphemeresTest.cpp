// Connections that close as soon as they are made, back to back, against the built controller: from
// 2,000 addresses of the loopback, a peer of an address that logged in before logs in again and
// again meanwhile and the owner's console answers every call, and peers of addresses never seen
// get in at their first or second try; from one address, the accepts past its rate are closed
// before anything is made for them, and their number is journaled. Once the connections stop, the
// controller holds none of them and gives their memory back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/AppelsConsole.h"
#include "tests/e2e/ControleurSVEssai.h"
#include "tests/e2e/PairsNouveauxEssai.h"

using namespace e2e;
using namespace essai;

namespace {

using Horloge = std::chrono::steady_clock;

constexpr const char* kMotDePasse = "Mot de passe SPR";

class ConnexionsEphemeres : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    DeclarerOrdresLogin();
    PortConsole = PortLibre();
  }
  pid_t Demarrer() {
    PoserParametres(false, SectionConsole(PortConsole));
    const pid_t p = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", std::string(kMotDePasse) + "\n");
    EXPECT_TRUE(AttendreReponse(p)) << Lire(FRacine + "/erreurs");
    EXPECT_TRUE(AttendreConsole(PortConsole)) << Lire(FRacine + "/erreurs");
    return p;
  }
  // A peer of ASource logs in as the supervisor, then out.
  bool Login(const std::string& ASource = "127.0.0.1") {
    ClientBloquant c(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", ASource.c_str());
    c.DelaiMs = 60000;
    const auto ident = AnnoncerClient(c, GP_Client);
    if (!ident) return false;
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"SPR", Utf8Decode(kMotDePasse), u"", u"");
    return LoginComplet(c, *ident, etat, u"SPR");
  }
  std::string JournalEvenements() const { return Lire(DossierApplication(false) / "JournalEvenements/Journal.log"); }
  // The connections the controller holds open on its TCP port (its own sockets, not the peers').
  int ConnexionsOuvertes(pid_t AControleur) const {
    int n = 0;
    std::error_code erreur;
    for (const auto& f : fs::directory_iterator("/proc/" + std::to_string(AControleur) + "/fd", erreur)) {
      const std::string cible = fs::read_symlink(f.path(), erreur).string();
      if (cible.rfind("socket:", 0) == 0) ++n;
    }
    return n;
  }
  int PortConsole = 0;
};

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
  // Slower than four times the rate in all, the flood would not keep anyone out anyway.
  EXPECT_GT(cadence, 2000.0) << "the flood was too slow to show anything";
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

}  // namespace
