// The built controller's console journals and its listener under what made them grow or spin:
// the day's traces viewed again and again, a flood of requests as long as the listener lets
// through, callers whose socket the kernel no longer holds as connected, and Host values with
// white space around them. The journal files stay within their cap, the controller's memory
// within 64 MiB of its idle figure, and an unknown caller costs no read of the kernel's tables.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <thread>

#include "tests/e2e/CompteJetableEssai.h"
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

namespace {

constexpr std::uintmax_t kPlafondOctets = 5u << 20;
// What one day's file of a console journal may take of that cap.
constexpr std::uintmax_t kPartJourOctets = kPlafondOctets / 5;
constexpr long kMargeMemoireKio = 64 * 1024;

std::string Corps(const std::string& AReponse) {
  const std::size_t fin = AReponse.find("\r\n\r\n");
  return fin == std::string::npos ? std::string() : AReponse.substr(fin + 4);
}

std::size_t Occurrences(const std::string& ATexte, const std::string& AMotif) {
  std::size_t n = 0;
  for (std::size_t p = ATexte.find(AMotif); p != std::string::npos; p = ATexte.find(AMotif, p + 1)) ++n;
  return n;
}

// The bytes the process has read so far ("rchar" of /proc/<pid>/io).
long long OctetsLus(pid_t AProcessus) {
  const std::string io = Lire("/proc/" + std::to_string(AProcessus) + "/io");
  const std::size_t p = io.find("rchar:");
  return p == std::string::npos ? -1 : std::atoll(io.c_str() + p + 6);
}

class ConsoleJournauxBornes : public ConsoleControleur {
 protected:
  std::string Log() const { return std::string(kRacineConsole) + "/log.html"; }

  std::string Wsdl() { return Get("127.0.0.1", PortConsole, std::string(kRacineConsole) + "/AdminControleurSV.wsdl"); }
  long RssKio() const { return StatutKio(Controleur, "VmRSS:"); }
};

// The day's traces viewed 50 times, and the events page viewed beside them: no view copies a
// journal file into the traces, so the file holds each request once and stays small, and the
// controller's memory stays near its idle figure.
TEST_F(ConsoleJournauxBornes, LesTracesConsulteesNeSeRecopientPasDansLeurFichier) {
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Evenements"));
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Traces"));
  ASSERT_EQ(Statut(Wsdl()), 200);
  const fs::path traces = FichierDuJour("Traces", ".txt");
  const fs::path evenements = FichierDuJour("Evenements", ".log");
  ASSERT_TRUE(fs::exists(traces));
  const std::string periode = traces.stem().string();
  const long repos = RssKio();

  for (int i = 0; i < 50; ++i) {
    const std::string vue = Get("127.0.0.1", PortConsole, Log() + "?n=Console_Traces&d=" + periode);
    ASSERT_EQ(Statut(vue), 200) << vue.substr(0, 300);
    // Each view shows the file as it stands: the one WSDL request, once.
    ASSERT_EQ(Occurrences(Corps(vue), "GET /AdminControleurSV.wsdl HTTP/1.1"), 1u) << i;
    ASSERT_EQ(Statut(Get("127.0.0.1", PortConsole, Log() + "?n=Console_Evenements&d=" + periode + "&f=xml")), 200);
  }
  const std::string fichier = Lire(traces);
  EXPECT_EQ(Occurrences(fichier, "GET /AdminControleurSV.wsdl HTTP/1.1"), 1u);
  // The views of the events journal are traced, their bodies not.
  EXPECT_EQ(Occurrences(fichier, "(fichier du journal Console_Evenements, "), 50u);
  EXPECT_EQ(fichier.find("<Console_Evenements>"), std::string::npos);
  EXPECT_LT(fs::file_size(traces), 1u << 20);
  EXPECT_LE(fs::file_size(evenements), kPlafondOctets);
  EXPECT_LT(RssKio(), repos + kMargeMemoireKio);
}

// The owner's own requests as long as the listener takes (a 4 KiB path, a 16 KiB X-Forwarded-For,
// 24 KiB of other headers), from four connections at a time: each of the day's files stops at its
// share of the cap (a fifth of 5 MiB) with one line saying so, the events file is still a whole
// document, the owner still gets the WSDL, and the memory stays near its idle figure. At least
// 2 KiB of each events line and 16 KiB of each trace are a request's: 1 MiB of events take fewer
// than 520 requests.
TEST_F(ConsoleJournauxBornes, UnAffluxDeRequetesLaisseChaqueJournalSousSonPlafond) {
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Evenements"));
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Traces"));
  const fs::path traces = FichierDuJour("Traces", ".txt");
  const fs::path evenements = FichierDuJour("Evenements", ".log");
  const long repos = RssKio();
  const std::string requete = "GET " + std::string(kRacineConsole) + "/" + std::string(4096, 'p') +
                              " HTTP/1.1\r\nHost: " + HoteEtPort("127.0.0.1", PortConsole) +
                              "\r\nX-Forwarded-For: " + std::string(16384, '1') + "\r\nX-Bourrage: " + std::string(24576, 'b') +
                              "\r\nConnection: close\r\n\r\n";
  std::vector<std::thread> envois;
  std::atomic<int> autres{0};
  for (int t = 0; t < 4; ++t)
    envois.emplace_back([&] {
      for (int i = 0; i < 250; ++i)
        if (Statut(Echanger("127.0.0.1", PortConsole, requete)) != 404) ++autres;
    });
  for (std::thread& t : envois) t.join();
  EXPECT_EQ(autres.load(), 0);
  ASSERT_EQ(Occurrences(Lire(evenements), "Journal plein"), 1u) << fs::file_size(evenements);
  ASSERT_EQ(Occurrences(Lire(traces), "Journal plein"), 1u) << fs::file_size(traces);
  EXPECT_LE(fs::file_size(evenements), kPartJourOctets);
  EXPECT_LE(fs::file_size(traces), kPartJourOctets);
  // More requests add nothing: the full line is written once.
  const auto tailleEvenements = fs::file_size(evenements), tailleTraces = fs::file_size(traces);
  ASSERT_EQ(Statut(Wsdl()), 200);
  EXPECT_EQ(fs::file_size(evenements), tailleEvenements);
  EXPECT_EQ(fs::file_size(traces), tailleTraces);
  const std::string fichier = Lire(evenements);
  EXPECT_TRUE(fichier.ends_with("\r\n</Console_Evenements>\r\n")) << fichier.substr(fichier.size() - 300);
  EXPECT_EQ(Occurrences(fichier, "<E "), Occurrences(fichier, " />\r\n"));
  // One request's line is bounded: the path and the X-Forwarded-For are cut.
  EXPECT_NE(fichier.find(" de plus]\" S=\"404\""), std::string::npos);
  EXPECT_NE(fichier.find("1 [... " + std::to_string(16384 - 2048) + " de plus]\""), std::string::npos);
  // The administration journal is told once that each file is full.
  const std::string journal = AttendreJournalAdmin("Journal Console_Traces plein depuis ");
  EXPECT_EQ(Occurrences(journal, "Journal Console_Traces plein depuis "), 1u) << journal;
  EXPECT_EQ(Occurrences(journal, "Journal Console_Evenements plein depuis "), 1u) << journal;
  EXPECT_EQ(Statut(Get("127.0.0.1", PortConsole, Log() + "?n=Console_Evenements&d=" + evenements.stem().string())), 200);
  EXPECT_LT(RssKio(), repos + kMargeMemoireKio);
}

// Callers whose socket the kernel holds in another state than connected (a half-closed one, as any
// account can make) are not identified from the kernel's answer alone: the listener reads none of
// the kernel's TCP tables for them, however long those are, and the owner is still served.
TEST_F(ConsoleJournauxBornes, UnAppelantInconnuNeFaitPasLireLesTablesTcp) {
  // A long table: sockets left in TIME-WAIT by connections to a listener of the test's own.
  const int ecoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t taille = sizeof adresse;
  ASSERT_EQ(::bind(ecoute, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
  ASSERT_EQ(::listen(ecoute, 64), 0);
  ASSERT_EQ(::getsockname(ecoute, reinterpret_cast<sockaddr*>(&adresse), &taille), 0);
  for (int i = 0; i < 3000; ++i) {
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
    const int servi = ::accept(ecoute, nullptr, nullptr);
    ::close(client);
    ::close(servi);
  }
  ::close(ecoute);
  const std::uintmax_t tailleTable = Lire("/proc/net/tcp").size();
  ASSERT_GT(tailleTable, 300000u);

  // The callers connect while the controller is stopped, so that each is half-closed before it is
  // accepted; then they wait for the controller to close them.
  const long long avant = OctetsLus(Controleur);
  ASSERT_GE(avant, 0);
  ASSERT_EQ(::kill(Controleur, SIGSTOP), 0);
  std::vector<int> appelants;
  sockaddr_in console{};
  console.sin_family = AF_INET;
  console.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  console.sin_port = htons(static_cast<std::uint16_t>(PortConsole));
  for (int i = 0; i < 20; ++i) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval limite{60, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
    EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&console), sizeof console), 0);
    ::shutdown(s, SHUT_WR);
    appelants.push_back(s);
  }
  ASSERT_EQ(::kill(Controleur, SIGCONT), 0);
  for (int s : appelants) {
    char octet;
    EXPECT_EQ(::recv(s, &octet, 1, 0), 0) << "a half-closed caller was not closed";
    ::close(s);
  }
  const long long lus = OctetsLus(Controleur) - avant;
  EXPECT_LT(lus, static_cast<long long>(tailleTable)) << "the listener read " << lus << " bytes for 20 unknown callers";
  EXPECT_EQ(Statut(Wsdl()), 200);
}

// A Host value with white space around it is the value without it (RFC 9110): served and
// journaled; a Host that names no host and port is answered 400, journaled too.
TEST_F(ConsoleJournauxBornes, UnHoteEntoureDeBlancsEstServiEtJournalise) {
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Evenements"));
  const std::string wsdl = std::string(kRacineConsole) + "/AdminControleurSV.wsdl";
  const std::string hote = HoteEtPort("127.0.0.1", PortConsole);
  struct TCas {
    std::string Hote;
    int Statut;
  };
  for (const TCas& cas : {TCas{hote + " ", 200}, TCas{hote + "\t", 200}, TCas{" \t" + hote + " \t ", 200},
                          TCas{hote + "x", 400}, TCas{"[::1", 400}}) {
    const std::string reponse =
        Echanger("127.0.0.1", PortConsole, "GET " + wsdl + " HTTP/1.1\r\nHost: " + cas.Hote + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(Statut(reponse), cas.Statut) << "[" << cas.Hote << "]\n" << reponse.substr(0, 300);
    // The WSDL names the host as the value without its blanks.
    if (cas.Statut == 200) {
      EXPECT_NE(reponse.find("http://" + hote + kRacineConsole), std::string::npos);
    }
  }
  const std::string journal = Lire(FichierDuJour("Evenements", ".log"));
  EXPECT_EQ(Occurrences(journal, "URI=\"\\\\AdminControleurSV.wsdl\""), 5u) << journal;
  EXPECT_EQ(Occurrences(journal, "S=\"400\" ERR=\"Entête Host illisible\""), 2u) << journal;
}

}  // namespace

