// Whom the built controller's blacklist shuts out, and what it writes of it: a source the owner
// logged in from keeps logging in while a local account floods it with bad first bytes (failed
// identifications still shut it out); an address shut out, then made privileged through the
// console, is let in at once; a flood of addresses each shut out by one bad byte writes a bounded
// share of the event journal then one count a minute, and the journal keeps its first lines.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "comm/securite/BlackListageClientServeur.h"
#include "tests/e2e/ConnexionsEphemeresEssai.h"

using namespace e2e;

namespace {

class Blacklistage : public ConnexionsEphemeres {
 protected:
  // Whether a connection from ASource is given its identifier (else closed at its accept).
  bool Accueillie(const char* ASource) { return AccepteesDeSuite(ASource, 1) == 1; }
  // Until AEtat(), a minute at most.
  template <typename F>
  bool AttendreQue(F AEtat) {
    for (const auto fin = Horloge::now() + std::chrono::seconds(60); Horloge::now() < fin;) {
      if (AEtat()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return AEtat();
  }
  void Arreter(pid_t AControleur) {
    ASSERT_EQ(::kill(AControleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(AControleur), 0) << Lire(FRacine + "/erreurs");
  }
};

// The owner logged in from 127.0.0.1; then four threads of a local account send one bad byte per
// connection from 127.0.0.1 while the owner logs in again every second or so: every login goes
// through (the flood's connections are closed and counted at the intake, not scored). Another
// address doing the same is shut out at its first byte, and 127.0.0.1 is still shut out by
// refused identifications.
TEST_F(Blacklistage, UneSourceLogueeNEstPasExclueParDesOctetsMauvais) {
  const pid_t controleur = Demarrer();
  ASSERT_TRUE(Login()) << "127.0.0.1 logged in before";
  std::atomic<bool> fin{false};
  std::atomic<long> mauvais{0};
  std::vector<std::thread> flood;
  for (int f = 0; f < 4; ++f)
    flood.emplace_back([&] {
      while (!fin)
        if (OctetMauvais("127.0.0.1")) ++mauvais;
    });
  int reussis = 0;
  for (int i = 0; i < 10; ++i) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (Login()) ++reussis;
  }
  fin = true;
  for (std::thread& t : flood) t.join();
  EXPECT_GT(mauvais, 100) << "the flood went on";
  EXPECT_EQ(reussis, 10) << "after " << mauvais << " bad bytes";
  // Any other source is shut out by one bad byte.
  ASSERT_TRUE(OctetMauvais("127.0.7.1"));
  EXPECT_TRUE(AttendreQue([&] { return !Accueillie("127.0.7.1"); }));
  EXPECT_TRUE(Accueillie("127.0.0.1"));
  // Three identifications refused shut 127.0.0.1 out as any address.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(IdentificationRefusee("127.0.0.1")) << i;
  IdentificationRefusee("127.0.0.1", 5);
  EXPECT_TRUE(AttendreQue([&] { return !Accueillie("127.0.0.1"); }));
  Arreter(controleur);
}

// An address shut out by a bad byte is closed at its accept; once the console's
// ISWParametresSecurite.Initialiser makes its range privileged (the window's security settings
// take the same way), it is given its identifier and logs in at once, not at the end of its delay.
TEST_F(Blacklistage, UneAdresseRenduePrivilegieeEntreAussitot) {
  const pid_t controleur = Demarrer();
  ASSERT_TRUE(OctetMauvais("127.0.6.1"));
  ASSERT_TRUE(AttendreQue([&] { return !Accueillie("127.0.6.1"); }));
  const auto avant = Horloge::now();
  ASSERT_TRUE(Reussi(AppelAdmin(
      PortConsole, "ISWParametresSecurite", "Initialiser",
      ParametreTexte("ADonnees", "version 1.0;NiveauSecurite:3;BOOLEAN:GererParInterdiction:1;BOOLEAN:FiltrageDesApplications:0;"
                                 "IP:127.0.6.0:127.0.6.255:ParametreSecuriteClientServeur_AdressePrivilegiee:;"))));
  EXPECT_TRUE(Login("127.0.6.1"));
  EXPECT_LT(Horloge::now() - avant, std::chrono::seconds(30)) << "within the exit delay of an address (59 s)";
  // Its bad bytes no longer shut it out either.
  ASSERT_TRUE(OctetMauvais("127.0.6.1"));
  EXPECT_TRUE(Login("127.0.6.1"));
  Arreter(controleur);
}

// 6,000 addresses each shut out by one bad byte, then a guesser shut out by refused
// identifications: the blacklisting lines take at most half the share of the event journal a day
// at once (an eighth of its room), the others are counted one line a minute naming the addresses
// left out the most (the guesser first when its own lines were left out too), the
// journal does not turn over and keeps "Lancement application"; the guesser is named by the TCP
// journal's refused identifications. (At 20,000 addresses for 240 s the same bound holds: the
// share and four counts.)
TEST_F(Blacklistage, UnFloodDAdressesExcluesGardeLeJournalDEvenements) {
  const pid_t controleur = Demarrer();
  constexpr int kAdresses = 6000;
  std::atomic<int> suivante{0}, exclues{0};
  {
    std::vector<std::thread> flood;
    for (int f = 0; f < 4; ++f)
      flood.emplace_back([&] {
        for (int a = suivante++; a < kAdresses; a = suivante++)
          if (OctetMauvais("127.9." + std::to_string(a / 250) + "." + std::to_string(1 + a % 250))) ++exclues;
      });
    for (std::thread& t : flood) t.join();
  }
  ASSERT_GT(exclues, kAdresses * 9 / 10);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(IdentificationRefusee("127.0.3.99")) << i;
  IdentificationRefusee("127.0.3.99", 5);
  // The blacklisting lines of the flood in AJournal: their bytes, those naming an address, the
  // count lines and what they count.
  struct TLignes {
    long Octets = 0, Nommees = 0, Comptees = 0, Comptes = 0;
  };
  static const std::regex compte("\"Blacklistage\", \"([0-9]+) lignes non journalis\xC3\xA9" "es depuis [0-9:]{8} "
                                 "\\(adresses : [^\"]*127\\.9\\.[^\"]*\"");
  const auto lignes = [](const std::string& AJournal) {
    TLignes l;
    for (std::size_t p = 0, suite; p < AJournal.size(); p = suite) {
      suite = AJournal.find('\n', p);
      suite = suite == std::string::npos ? AJournal.size() : suite + 1;
      const std::string ligne = AJournal.substr(p, suite - p);
      if (ligne.find("\"S\xC3\xA9" "curit\xC3\xA9\", \"Informations\", \"Blacklistage\"") == std::string::npos) continue;
      std::smatch m;
      if (std::regex_search(ligne, m, compte)) {
        ++l.Comptes;
        l.Comptees += std::stol(m[1]);
      } else if (ligne.find("d\\'adresse IP 127.9.") != std::string::npos) {
        ++l.Nommees;
        l.Octets += static_cast<long>(ligne.size());
      }
    }
    return l;
  };
  // The count comes at the first decision once its minute is over: a login now and then.
  std::string journal;
  TLignes l;
  for (const auto fin = Horloge::now() + std::chrono::seconds(150); Horloge::now() < fin;) {
    journal = JournalEvenements();
    l = lignes(journal);
    if (l.Comptes > 0 && l.Nommees + l.Comptees >= exclues) break;
    Login();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  Arreter(controleur);

  EXPECT_NE(journal.find("\"Lancement application\""), std::string::npos);
  std::error_code erreur;
  for (const auto& f : fs::directory_iterator(DossierApplication(false) / "JournalEvenements", erreur))
    EXPECT_EQ(f.path().filename().string().rfind("Backup", 0), std::string::npos) << f.path();
  EXPECT_LE(l.Octets, TClassBlackListageClientServeur::kOctetsJournalParJour / 2 + 2000);
  EXPECT_GT(l.Nommees, 1000);
  EXPECT_GE(l.Comptes, 1);

  EXPECT_GE(l.Nommees + l.Comptees, exclues.load()) << "each address shut out is named or counted";
  EXPECT_TRUE(std::regex_search(JournalCommunication(),
                                std::regex("chec d'identification sur la connexion #[0-9]+ \\(@127\\.0\\.3\\.99\\)")));
}

}  // namespace
