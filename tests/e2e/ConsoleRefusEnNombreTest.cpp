// Another account of the machine refused by the console from as many addresses of 127.0.0.0/8 as
// it likes: the administration journal keeps the owner's actions made before, the refusals are all
// counted in a few lines, the owner's calls are answered meanwhile, and the controller's memory
// stays near its figure at rest. Needs root (to make the account).
#include <arpa/inet.h>
#include <sys/socket.h>

#include <cstring>
#include <regex>
#include <thread>

#include "tests/commun/Occurrences.h"
#include "tests/commun/Requis.h"
#include "tests/e2e/CompteJetableEssai.h"
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

namespace {

// Every file of the administration journal (the live file and its archives), one after the other.
std::string JournalEntier(const fs::path& ADossier) {
  std::string tout;
  for (const auto& f : fs::directory_iterator(ADossier / "JournauxAdmin")) tout += Lire(f.path());
  return tout;
}

// One request from ASource (an address of 127.0.0.0/8) to the console at AConsole; true when
// answered 403. Reads and writes give up after 30 s. System calls only (run in a child forked from
// a process with threads).
bool RefuseDepuis(const sockaddr_in& ASource, const sockaddr_in& AConsole, const std::string& ARequete) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  const timeval delai{30, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
  ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
  char tampon[12] = {};
  const bool refuse = ::bind(s, reinterpret_cast<const sockaddr*>(&ASource), sizeof ASource) == 0 &&
                      ::connect(s, reinterpret_cast<const sockaddr*>(&AConsole), sizeof AConsole) == 0 &&
                      ::send(s, ARequete.data(), ARequete.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(ARequete.size()) &&
                      ::recv(s, tampon, sizeof tampon, MSG_WAITALL) == 12 && std::memcmp(tampon, "HTTP/1.1 403", 12) == 0;
  ::close(s);
  return refuse;
}

// The console's controller run without the address sanitizer's quarantine, so that its memory
// shows what it holds.
class ConsoleRefusEnNombre : public ConsoleControleur {
 protected:
  void SetUp() override {
    SansQuarantaine();
    ConsoleControleur::SetUp();
  }
};

}  // namespace

TEST_F(ConsoleRefusEnNombre, DixMilleRefusDeDixMilleAdressesLaissentAuJournalLesActionsDuProprietaire) {
  EXIGER(::geteuid() == 0, "root's rights (to make a throwaway account)");
  TCompteJetable compte;
  ASSERT_TRUE(compte.Cree()) << "useradd " << compte.Nom();
  constexpr int kActions = 100;
  constexpr int kRefus = 10000;
  // The owner's actions, each journaled.
  for (int i = 0; i < kActions; ++i)
    ASSERT_TRUE(Reussi(Appeler("ParametresSecurite", "SetModePasDeBlacklistage", ParametreBooleen("AValeur", i % 2 == 0))));
  ASSERT_EQ(Occurrences(AttendreJournalAdmin("Mode sans blacklistage"), "Mode sans blacklistage : "), std::size_t{kActions});
  const long repos = StatutKio(Controleur, "VmRSS");
  ASSERT_GT(repos, 0);

  // The other account, one request from each of kRefus addresses; the number refused as status
  // (by hundreds, to fit an exit status).
  const std::string requete = "GET " + std::string(kRacineConsole) + "/AdminControleurSV.wsdl HTTP/1.1\r\nHost: 127.0.0.1:" +
                              std::to_string(PortConsole) + "\r\nConnection: close\r\n\r\n";
  sockaddr_in console{};
  console.sin_family = AF_INET;
  console.sin_port = htons(static_cast<uint16_t>(PortConsole));
  console.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<sockaddr_in> sources(kRefus);
  for (int i = 0; i < kRefus; ++i) {
    sources[i].sin_family = AF_INET;
    sources[i].sin_addr.s_addr = htonl((127u << 24) | (1u << 16) | (static_cast<uint32_t>(i / 250) << 8) | static_cast<uint32_t>(i % 250 + 1));
  }
  int statut = -1;
  std::thread autre([&] {
    statut = ExecuterEnTantQue(
        compte,
        [&] {
          int refusees = 0;
          for (const sockaddr_in& source : sources)
            if (RefuseDepuis(source, console, requete)) ++refusees;
          return refusees / 100;
        },
        std::chrono::seconds(240));
  });
  // The owner is answered while the refusals come.
  std::vector<std::string> reponses;
  for (int i = 0; i < 20; ++i) {
    reponses.push_back(Appeler("ParametresSecurite", "GetModePasDeBlacklistage"));
    ::poll(nullptr, 0, 100);
  }
  autre.join();
  for (const std::string& r : reponses) EXPECT_TRUE(Reussi(r)) << r.substr(0, 300);
  EXPECT_EQ(statut, kRefus / 100);
  // Its peak while the refusals came, near its figure at rest.
  const long pic = StatutKio(Controleur, "VmHWM");
  EXPECT_LE(pic, repos + 64 * 1024) << "resident memory at rest " << repos << " KiB, at its peak " << pic << " KiB";
  EXPECT_TRUE(Reussi(Appeler("ParametresSecurite", "GetModePasDeBlacklistage")));

  // Stopped: every count told.
  ASSERT_EQ(::kill(Controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(Controleur), 0);
  Controleur = -1;
  const std::string journal = JournalEntier(DossierDonnees());
  EXPECT_EQ(Occurrences(journal, "Mode sans blacklistage : "), std::size_t{kActions});
  // The refusals in a few lines, counted to the last, from the loopback as one address.
  const std::regex ligne("<MESSAGE>Accès à la console d'administration refusé au compte " + compte.Nom() +
                         " depuis ([0-9.]+|plusieurs adresses de bouclage)(?: \\(([0-9]+) refus en une minute\\))?</MESSAGE>");
  long comptes = 0;
  std::size_t lignes = 0;
  for (std::sregex_iterator it(journal.begin(), journal.end(), ligne), fin; it != fin; ++it) {
    ++lignes;
    comptes += (*it)[2].matched ? std::stol((*it)[2].str()) : 1;
  }
  EXPECT_EQ(comptes, kRefus) << journal.substr(journal.size() > 4000 ? journal.size() - 4000 : 0);
  EXPECT_LE(lignes, 20u);
}
