// Another account of the machine is not the controller's administrator: a throwaway account made
// for the test calls the running controller's console with curl on the loopback, and is refused
// (403); the supervisor's password stays and the administration journal names the refusal. Needs
// root (to make the account); skipped otherwise.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/commun/Occurrences.h"
#include "tests/commun/ProgrammeExterne.h"
#include "tests/commun/Requis.h"
#include "tests/e2e/CompteJetableEssai.h"
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;


TEST_F(ConsoleControleur, UnAutreCompteDeLaMachineEstRefuseEtLeRefusJournalise) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a throwaway account needs root (as in CI)";
  EXIGER(essai::ProgrammePresent("/usr/bin/curl"), "curl (/usr/bin/curl)");
  TCompteJetable compte;
  ASSERT_TRUE(compte.Cree()) << "useradd " << compte.Nom();
  const std::string base = BaseUtilisateurs();
  ASSERT_FALSE(base.empty());

  // curl as that account, with its own empty home and no configuration file, a time limit.
  const std::string maison = FRacine + "/maison-" + compte.Nom();
  fs::create_directories(maison);
  ASSERT_EQ(::chown(maison.c_str(), compte.Uid, compte.Gid), 0);
  const std::string corps =
      EnveloppeSoap(OperationSoap("GestionUtilisateurs", "SetMotDePasseSPR", "<AMotDePasse xsi:type=\"xsd:string\">Pirate#2024</AMotDePasse>"));
  essai::TOptionsProgramme options;
  options.Environnement = std::vector<std::string>{"HOME=" + maison, "PATH=/usr/bin:/bin"};
  options.Uid = compte.Uid;
  options.Gid = compte.Gid;
  const essai::TResultatProgramme curl = essai::Executer(
      {"/usr/bin/curl", "-q", "-s", "--max-time", "20", "-o", "/dev/null", "-w", "%{http_code}", "-H",
       "Content-Type: text/xml; charset=utf-8", "-H", "SOAPAction: \"urn:SVSvcAdminControleur-PortGestionUtilisateurs#SetMotDePasseSPR\"",
       "--data-binary", corps, UrlConsole() + "ISWGestionUtilisateurs"},
      std::chrono::seconds(30), options);
  EXPECT_EQ(curl.Statut, 0);
  EXPECT_EQ(curl.Sortie, "403");

  // The same call from the test's own account (root) reaches the service: the refusal was the
  // account's.
  const std::string court = Appeler("GestionUtilisateurs", "SetMotDePasseSPR", "<AMotDePasse xsi:type=\"xsd:string\">court</AMotDePasse>");
  EXPECT_NE(court.find("REMotDePasseNonValide"), std::string::npos) << court;

  EXPECT_EQ(BaseUtilisateurs(), base);
  // The refusal is journaled after the 403 went out: waited for, not read once.
  const std::string refus = "Accès à la console d'administration refusé au compte " + compte.Nom() + " depuis 127.0.0.1";
  const std::string journal = AttendreJournalAdmin(refus);
  EXPECT_EQ(journal.find("Attribution du mot de passe SPR"), std::string::npos) << journal;
  EXPECT_NE(journal.find(refus), std::string::npos) << journal;
}

namespace {

// The connections to the console's port still open or half-closed on its side (/proc/net/tcp:
// local port APort, established or waiting for the server to close).
int ConnexionsOuvertesVers(int APort) {
  std::ifstream table("/proc/net/tcp");
  std::string ligne;
  std::getline(table, ligne);
  char port[8];
  std::snprintf(port, sizeof port, ":%04X", static_cast<unsigned>(APort));
  int nombre = 0;
  while (std::getline(table, ligne)) {
    std::istringstream champs(ligne);
    std::string numero, locale, distante, etat;
    if (!(champs >> numero >> locale >> distante >> etat)) continue;
    if (locale.size() > 5 && locale.compare(locale.size() - 5, 5, port) == 0 && (etat == "01" || etat == "08")) ++nombre;
  }
  return nombre;
}

// A SOAP call of the administration services as raw bytes for the console at APort: the head,
// announcing a body of ALongueurAnnoncee bytes, then ACorps.
std::string RequeteSoap(int APort, const std::string& AInterface, const std::string& AOperation, const std::string& ACorps,
                        std::size_t ALongueurAnnoncee) {
  const std::string port = AInterface.substr(3);
  return "POST " + std::string(kRacineConsole) + "/" + AInterface + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(APort) +
         "\r\nContent-Type: text/xml; charset=utf-8\r\nSOAPAction: \"urn:SVSvcAdminControleur-Port" + port + "#" +
         AOperation + "\"\r\nContent-Length: " + std::to_string(ALongueurAnnoncee) + "\r\n\r\n" + ACorps;
}

}  // namespace

// A client that sends its whole request and closes its socket at once leaves an orphan that the
// kernel tells as root's: the caller is the account it was when its connection was accepted, and
// is refused; the supervisor's password stays.
TEST_F(ConsoleControleur, UnClientQuiFermeAvantLaReponseResteLeCompteQuIlEst) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a throwaway account needs root (as in CI)";
  TCompteJetable compte;
  ASSERT_TRUE(compte.Cree()) << "useradd " << compte.Nom();
  const std::string base = BaseUtilisateurs();
  ASSERT_FALSE(base.empty());
  const std::string corps = EnveloppeSoap(
      OperationSoap("GestionUtilisateurs", "SetMotDePasseSPR", "<AMotDePasse xsi:type=\"xsd:string\">Pirate#2024</AMotDePasse>"));
  const std::string requete = RequeteSoap(PortConsole, "ISWGestionUtilisateurs", "SetMotDePasseSPR", corps, corps.size());
  const int port = PortConsole;
  const int statut = ExecuterEnTantQue(
      compte,
      [&] {
        for (int i = 0; i < 30; ++i) {
          const int s = Connecter("127.0.0.1", port);
          if (s < 0) return 1;
          // The head and a few bytes, then the rest, and the socket closed without waiting.
          const std::size_t premier = requete.size() - corps.size() + 8;
          ::send(s, requete.data(), premier, MSG_NOSIGNAL);
          ::send(s, requete.data() + premier, requete.size() - premier, MSG_NOSIGNAL);
          ::close(s);
        }
        return 0;
      },
      std::chrono::seconds(60));
  EXPECT_EQ(statut, 0);
  // The console is done with them once none is left open on its side.
  for (int i = 0; i < 3000 && ConnexionsOuvertesVers(PortConsole) > 0; ++i) ::poll(nullptr, 0, 20);
  EXPECT_EQ(ConnexionsOuvertesVers(PortConsole), 0);
  const std::string court = Appeler("GestionUtilisateurs", "SetMotDePasseSPR", "<AMotDePasse xsi:type=\"xsd:string\">court</AMotDePasse>");
  EXPECT_NE(court.find("REMotDePasseNonValide"), std::string::npos) << court;
  ASSERT_EQ(::kill(Controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(Controleur), 0);
  Controleur = -1;

  EXPECT_EQ(BaseUtilisateurs(), base);
  const std::string journal = JournalAdmin();
  EXPECT_EQ(journal.find("Attribution du mot de passe SPR"), std::string::npos) << journal;
  // Refused as itself, or as nobody known when it had closed before its connection was even
  // accepted; never admitted as root.
  const std::string refus = "Accès à la console d'administration refusé au compte ";
  EXPECT_TRUE(journal.find(refus + compte.Nom() + " depuis 127.0.0.1") != std::string::npos ||
              journal.find(refus + "inconnu depuis 127.0.0.1") != std::string::npos)
      << journal;
}

// Another account holds every connection it may, each on a refused call whose body is still
// coming: the owner's calls are answered meanwhile, nothing changes, and the journal tells the
// refusals once, then with their count (when the minute is over or the console stops), instead of
// once each.
TEST_F(ConsoleControleur, DesRefusEnNombreNePrennentNiLaConsoleNiLeJournal) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a throwaway account needs root (as in CI)";
  TCompteJetable compte;
  ASSERT_TRUE(compte.Cree()) << "useradd " << compte.Nom();
  const std::string corps = EnveloppeSoap(OperationSoap(
      "ParametresSecurite", "SetModePasDeBlacklistage", "<AValeur xsi:type=\"xsd:boolean\">true</AValeur>"));
  // The head and the start of the body; the rest only once the owner has been served.
  const std::string debut = RequeteSoap(PortConsole, "ISWParametresSecurite", "SetModePasDeBlacklistage", corps.substr(0, 16), corps.size());
  const std::string reste = corps.substr(16);
  int pret[2], fin[2];
  ASSERT_EQ(::pipe(pret), 0);
  ASSERT_EQ(::pipe(fin), 0);
  const int port = PortConsole;
  int statut = -1;
  std::thread autre([&] {
    statut = ExecuterEnTantQue(
        compte,
        [&] {
          int sockets[120];
          int n = 0;
          for (; n < 120; ++n) {
            sockets[n] = Connecter("127.0.0.1", port);
            if (sockets[n] < 0) break;
            ::send(sockets[n], debut.data(), debut.size(), MSG_NOSIGNAL);
          }
          const char un = 1;
          if (::write(pret[1], &un, 1) != 1) return 255;
          char c;
          pollfd attente{fin[0], POLLIN, 0};
          if (::poll(&attente, 1, 180000) != 1 || ::read(fin[0], &c, 1) != 1) return 255;
          // The bodies finished: each connection the console kept is answered 403; the number of
          // them as the status.
          int refusees = 0;
          for (int i = 0; i < n; ++i) {
            ::send(sockets[i], reste.data(), reste.size(), MSG_NOSIGNAL);
            pollfd reponse{sockets[i], POLLIN, 0};
            char tampon[12] = {};
            if (::poll(&reponse, 1, 60000) == 1 && ::recv(sockets[i], tampon, sizeof tampon, MSG_WAITALL) == 12 &&
                std::memcmp(tampon, "HTTP/1.1 403", 12) == 0)
              ++refusees;
            ::close(sockets[i]);
          }
          return refusees;
        },
        std::chrono::seconds(270));
  });
  char c = 0;
  pollfd attente{pret[0], POLLIN, 0};
  const bool envoye = ::poll(&attente, 1, 180000) == 1 && ::read(pret[0], &c, 1) == 1;
  const std::string refus = "Accès à la console d'administration refusé au compte " + compte.Nom() + " depuis 127.0.0.1";
  // Once the console holds the other account's connections and has refused it.
  for (int i = 0; envoye && i < 3000 && (ConnexionsOuvertesVers(PortConsole) < 32 || JournalAdmin().find(refus) == std::string::npos); ++i)
    ::poll(nullptr, 0, 20);
  std::vector<std::string> reponses;
  for (int i = 0; envoye && i < 5; ++i) reponses.push_back(Appeler("ParametresSecurite", "GetModePasDeBlacklistage"));
  const std::string journalPendant = JournalAdmin();
  const char un = 1;
  EXPECT_EQ(::write(fin[1], &un, 1), 1);
  autre.join();
  for (int f : {pret[0], pret[1], fin[0], fin[1]}) ::close(f);
  ASSERT_TRUE(envoye);
  ASSERT_EQ(reponses.size(), 5u);
  for (const std::string& r : reponses) EXPECT_TRUE(Reussi(r) && r.find(">false<") != std::string::npos) << r;
  ASSERT_GT(statut, 0);
  EXPECT_LE(Occurrences(journalPendant, refus), 2u) << journalPendant;

  ASSERT_EQ(::kill(Controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(Controleur), 0);
  Controleur = -1;
  // Each refusal counted: told one by itself, the others together with their number.
  const std::string journal = JournalAdmin();
  std::size_t comptes = 0;
  for (std::size_t p = journal.find(refus); p != std::string::npos; p = journal.find(refus, p + 1)) {
    const std::size_t suite = p + refus.size();
    if (journal.compare(suite, 10, "</MESSAGE>") == 0) {
      ++comptes;
    } else if (journal.compare(suite, 2, " (") == 0) {
      comptes += std::stoul(journal.substr(suite + 2, 12));
      const std::string fin = " refus en une minute)</MESSAGE>";
      EXPECT_EQ(journal.compare(journal.find(' ', suite + 2), fin.size(), fin), 0) << journal.substr(p, 160);
    }
  }
  // Every refusal the other account was answered is counted; a connection the console closed at
  // once (its slots full) is counted without an answer, so the count may be more, never beyond the
  // 120 connections made.
  EXPECT_GE(comptes, static_cast<std::size_t>(statut)) << journal;
  EXPECT_LE(comptes, 120u) << journal;
  EXPECT_EQ(journal.find("Mode sans blacklistage"), std::string::npos) << journal;
}
