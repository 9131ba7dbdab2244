// The journals of the built controller under connections that close as soon as they are made: for
// a minute, from 5,000 addresses no peer logged in from (or from 2,000 used again and again), the
// peers that log in and those whose identification is refused meanwhile, and the owner's logins
// after it, have their lines in the day's "Communication" file, the flood's connections only a
// count; forty addresses shut out at once leave the event journal a minute's lines of them and
// the count of the others; the count of connections that never sent a whole first frame names the
// addresses that sent the most.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>
#include <vector>

#include "tests/commun/Occurrences.h"
#include "tests/e2e/ConnexionsEphemeresEssai.h"

using namespace e2e;

namespace {

// The connections the fixture makes without a word while it waits for the controller to answer.
constexpr long kConnexionsMuettesDuBanc = 8;

constexpr char kCompte[] = " lignes non journalis\xC3\xA9" "es depuis ";

// The sum of the counts the "Communication" lines AJournal tells ("N lignes non journalisées
// depuis hh:nn:ss", then the first addresses left out when known), and how many such lines.
std::pair<long, int> Comptes(const std::string& AJournal) {
  static const std::regex ligne(std::string(" : ([0-9]+)") + kCompte + "[0-9]{2}:[0-9]{2}:[0-9]{2}( \\(adresses : [^\r\n]*\\))?\r\n");
  long somme = 0;
  int lignes = 0;
  for (std::sregex_iterator i(AJournal.begin(), AJournal.end(), ligne), fin; i != fin; ++i) {
    somme += std::stol((*i)[1]);
    ++lignes;
  }
  return {somme, lignes};
}

class ConnexionsEphemeresJournaux : public ConnexionsEphemeres {
 protected:
  // A minute of connections closed at once from AAdresses addresses of 127.9.0.0/16, one after the
  // other again and again, while six peers of 127.0.0.1 log in and six peers of addresses of
  // their own have their identification refused; the owner logs in five times 75 s after the
  // flood began. Each of them has its lines in the day's file; the flood's only their count.
  void UneMinuteDeConnexionsFermees(unsigned AAdresses) {
    const pid_t controleur = Demarrer();
    ASSERT_TRUE(Login()) << "the owner's address logged in before";
    const auto debut = Horloge::now();
    std::atomic<unsigned> faites{0}, tentees{0};
    std::thread rafale([&] {
      for (unsigned n = 0; Horloge::now() < debut + std::chrono::seconds(60); ++n) {
        const unsigned a = n % AAdresses;
        ++tentees;
        if (ConnecterEtFermer(FPort, "127.9." + std::to_string(a / 250) + "." + std::to_string(1 + a % 250))) ++faites;
      }
    });
    // Beside it, one login and one refused identification every 8 s or so.
    std::vector<Integer> logins, refusees;
    std::vector<std::string> sourcesRefusees;
    for (int i = 0; i < 6; ++i) {
      const auto moment = debut + std::chrono::seconds(4 + 8 * i);
      while (Horloge::now() < moment) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      Integer ident = 0;
      EXPECT_TRUE(Login(&ident)) << "login " << i << " after " << faites << " connections";
      logins.push_back(ident);
      sourcesRefusees.push_back("127.0.2." + std::to_string(1 + i));
      const auto refusee = IdentificationRefusee(sourcesRefusees.back());
      EXPECT_TRUE(refusee) << "identification " << i << " after " << faites << " connections";
      refusees.push_back(refusee.value_or(-1));
    }
    rafale.join();
    EXPECT_GT(faites, 2u * AAdresses) << "the flood went round its addresses";
    // The owner 75 s after the flood began.
    while (Horloge::now() < debut + std::chrono::seconds(75)) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 0; i < 5; ++i) {
      Integer ident = 0;
      EXPECT_TRUE(Login(&ident));
      logins.push_back(ident);
    }
    // The count of the flood's lines comes on the minute, by itself.
    for (const auto limite = Horloge::now() + std::chrono::seconds(60);
         Comptes(JournalCommunication()).second == 0 && Horloge::now() < limite;)
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(::kill(controleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");

    const std::string journal = JournalCommunication();
    // Whether a line begins (after its stamp) with ADebut and holds AMorceau.
    const auto ligne = [&](const std::string& ADebut, const std::string& AMorceau) {
      for (std::size_t p = journal.find(" : " + ADebut); p != std::string::npos; p = journal.find(" : " + ADebut, p + 1))
        if (journal.substr(p, journal.find("\r\n", p) - p).find(AMorceau) != std::string::npos) return true;
      return false;
    };
    // The lines naming AMorceau, for a failure's message.
    const auto lignesDe = [&](const std::string& AMorceau) {
      std::string lignes;
      for (std::size_t p = journal.find(AMorceau); p != std::string::npos; p = journal.find(AMorceau, p + 1)) {
        const std::size_t debutLigne = journal.rfind("\r\n", p);
        const std::size_t debut = debutLigne == std::string::npos ? 0 : debutLigne + 2;
        lignes += journal.substr(debut, journal.find("\r\n", p) - debut) + "\n";
      }
      return lignes;
    };
    for (const Integer ident : logins) {
      const std::string connexion = "#" + std::to_string(ident) + " (@127.0.0.1)";
      SCOPED_TRACE("login " + connexion);
      EXPECT_TRUE(ligne("[00-02]Connexion \xC3\xA9tablie ", connexion + "."));
      EXPECT_TRUE(ligne("[01-00]Identification de l'utilisateur ", connexion + ".")) << lignesDe(connexion);
      EXPECT_TRUE(ligne("[02-00]Authentification de l'utilisateur ", connexion + "."));
      EXPECT_TRUE(ligne("[03-00]Login de l'utilisateur ", connexion + " en mode "));
      EXPECT_TRUE(ligne("[04-00]Delogin de l'utilisateur ", connexion + "."));
      EXPECT_TRUE(ligne("[00-03]Connexion ferm\xC3\xA9" "e #" + std::to_string(ident) + ".", ""));
    }
    for (std::size_t i = 0; i < refusees.size(); ++i) {
      const std::string connexion = "#" + std::to_string(refusees[i]) + " (@" + sourcesRefusees[i] + ")";
      SCOPED_TRACE("refused " + connexion);
      EXPECT_TRUE(ligne("[00-02]Connexion \xC3\xA9tablie ", connexion + "."));
      EXPECT_TRUE(ligne("[01-01]\xC3\x89" "chec d'identification sur la connexion " + connexion + ". Cause = Login inconnu", ""))
          << lignesDe(connexion);
      EXPECT_TRUE(ligne("[00-03]Connexion ferm\xC3\xA9" "e #" + std::to_string(refusees[i]) + ".", ""));
    }
    // None of the flood's connections one by one: two lines each counted, at most (a connect given
    // up may still be accepted; and the few connections the fixture makes without a word, waiting
    // for the controller to answer).
    EXPECT_EQ(journal.find("(@127.9."), std::string::npos);
    const auto [comptees, lignesCompte] = Comptes(journal);
    EXPECT_GE(lignesCompte, 1) << journal.substr(journal.size() > 3000 ? journal.size() - 3000 : 0);
    EXPECT_GT(comptees, 0);
    EXPECT_LE(comptees, 2L * (tentees + kConnexionsMuettesDuBanc));
  }
};

TEST_F(ConnexionsEphemeresJournaux, DeCinqMilleAdressesNouvellesLesLignesDesAutresPairsSontEcrites) {
  UneMinuteDeConnexionsFermees(5000);
}

TEST_F(ConnexionsEphemeresJournaux, DeDeuxMilleAdressesRepriseesLesLignesDesAutresPairsSontEcrites) {
  UneMinuteDeConnexionsFermees(2000);
}

// Connections that send one byte of a first frame (its version) and close, 60 from one address, 25
// from another, 3 from each of ten more: the count of their lines, which never reach the journal
// one by one, names the addresses that sent the most, the most first, each with its number of
// lines. The blacklist is off: how many connections of an address come before it is shut out (and
// its next ones closed unseen) depends on when the loop charges them, not what is counted here.
TEST_F(ConnexionsEphemeresJournaux, LeCompteDesConnexionsMuettesNommeLesAdressesQuiEnOntEnvoyeLePlus) {
  const pid_t controleur = Demarrer();
  const std::string sansBlacklist =
      AppelAdmin(PortConsole, "ISWParametresSecurite", "SetModePasDeBlacklistage", ParametreBooleen("AValeur", true));
  ASSERT_TRUE(Reussi(sansBlacklist)) << sansBlacklist;
  const auto unOctet = [&](const std::string& ASource) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, ASource.c_str(), &a.sin_addr);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    a.sin_port = htons(static_cast<uint16_t>(FPort));
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    const char octet = 1;
    const bool envoye = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::send(s, &octet, 1, MSG_NOSIGNAL) == 1;
    ::close(s);
    return envoye;
  };
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(unOctet("127.11.0.1"));
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(unOctet("127.11.0.2"));
  for (int a = 3; a < 13; ++a)
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(unOctet("127.11.0." + std::to_string(a)));
  // The count comes by itself on the minute.
  std::string ligne;
  for (const auto limite = Horloge::now() + std::chrono::seconds(100); ligne.empty() && Horloge::now() < limite;) {
    const std::string journal = JournalCommunication();
    if (const std::size_t p = journal.find(" (adresses : 127.11."); p != std::string::npos)
      ligne = journal.substr(p, journal.find("\r\n", p) - p);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(ligne.rfind(" (adresses : 127.11.0.1 (", 0), 0u) << ligne;
  EXPECT_NE(ligne.find("), 127.11.0.2 ("), std::string::npos) << ligne;
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

// Forty addresses shut out together (three refused identifications each reach the limit of an
// address at security level 3), then a guesser's in the same minute: the event journal names
// each of them, once, however many others were shut out in the minute.
TEST_F(ConnexionsEphemeresJournaux, ChaqueAdresseBlacklisteeEstNommeeMemeApresDixAutres) {
  const pid_t controleur = Demarrer();
  ASSERT_TRUE(Login());
  const auto exclure = [&](const std::string& ASource) {
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(IdentificationRefusee(ASource)) << ASource << " " << i;
    // The third shuts the address out: its answer may not come.
    IdentificationRefusee(ASource, 5);
  };
  {
    std::vector<std::thread> fils;
    for (int f = 0; f < 8; ++f)
      fils.emplace_back([&, f] {
        for (int a = f; a < 40; a += 8) exclure("127.0.3." + std::to_string(1 + a));
      });
    for (std::thread& t : fils) t.join();
  }
  exclure("127.0.3.99");
  // Each line of blacklisting names the address ("... (ceci concerne le poste  d'adresse IP 127.0.3.N").
  const auto ligne = [](int AOctet) { return " d\\'adresse IP 127.0.3." + std::to_string(AOctet) + "\""; };
  std::string journal = JournalEvenements();
  for (const auto limite = Horloge::now() + std::chrono::seconds(60);
       Occurrences(journal, ligne(99)) == 0 && Horloge::now() < limite; journal = JournalEvenements())
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Occurrences(journal, ligne(99)), 1u) << journal.substr(journal.size() > 4000 ? journal.size() - 4000 : 0);
  for (int a = 1; a <= 40; ++a) EXPECT_EQ(Occurrences(journal, ligne(a)), 1u) << a;
  ASSERT_EQ(::kill(controleur, SIGTERM), 0);
  EXPECT_EQ(Attendre(controleur), 0) << Lire(FRacine + "/erreurs");
}

}  // namespace
