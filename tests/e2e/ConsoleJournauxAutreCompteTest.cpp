// The built controller's console journals while another account of the machine is refused over
// and over (a throwaway account, as nobody would be): whatever check refuses it, the
// administration journal names it; its refusals take only a bounded share of the day's events and
// traces, so that the owner's later requests are written and the owner's earlier days survive the
// next day's start; and a request naming the traces journal is traced unless it is the view of
// that journal itself (the other account's refused views of it are traced); a request the
// listener finds framed two ways is refused as the other account's too; and downloads of the WSDL
// leave room in the day's traces for the owner's later actions.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "tests/commun/Occurrences.h"
#include "tests/e2e/CompteJetableEssai.h"
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

namespace {

class ConsoleJournauxAutreCompte : public ConsoleControleur {
 protected:
  std::string Refus() const { return "Accès à la console d'administration refusé au compte " + FCompte.Nom() + " depuis 127.0.0.1"; }
  // The refusals the administration journal AJournal counts: a line each, or a line of a minute's count.
  int RefusJournalises(const std::string& AJournal) const {
    int total = 0;
    const std::regex ligne(std::regex_replace(Refus(), std::regex("[.]"), "\\.") + "( \\(([0-9]+) refus en une minute\\))?");
    for (std::sregex_iterator it(AJournal.begin(), AJournal.end(), ligne), fin; it != fin; ++it)
      total += (*it)[2].matched ? std::stoi((*it)[2].str()) : 1;
    return total;
  }
  std::string Requete(const std::string& AChemin, const std::string& AHote, const std::string& AAutres = "") const {
    return "GET " + std::string(kRacineConsole) + AChemin + " HTTP/1.1\r\nHost: " + AHote + "\r\n" + AAutres +
           "Connection: close\r\n\r\n";
  }
  // As the other account, each request ANombre times in turn; the answers that were not 403.
  int EnvoyerEnTantQueLAutre(const std::vector<std::string>& ARequetes, int ANombre) {
    const int port = PortConsole;
    return ExecuterEnTantQue(
        FCompte,
        [&] {
          int autres = 0;
          for (int i = 0; i < ANombre; ++i)
            if (Statut(Echanger("127.0.0.1", port, ARequetes[static_cast<std::size_t>(i) % ARequetes.size()])) != 403) ++autres;
          return std::min(autres, 250);
        },
        std::chrono::seconds(240));
  }
  // What the issue saw fill both day files in seconds: 1,400 refusals with long values, a foreign
  // Host of 2,000 characters and a plain refusal with a path of 2,000.
  void Inonder() {
    const std::string hote = HoteEtPort("127.0.0.1", PortConsole);
    EXPECT_EQ(EnvoyerEnTantQueLAutre({Requete("/AdminControleurSV.wsdl", std::string(2000, 'h') + ".example"),
                                      Requete("/" + std::string(2000, 'p'), hote)},
                                     1400),
              0);
  }
  // The owner's requests after it: a 404 and a SOAP call that changes a setting, both answered.
  void ServirLeProprietaire() {
    EXPECT_EQ(Statut(Get("127.0.0.1", PortConsole, std::string(kRacineConsole) + "/ApresInondation")), 404);
    EXPECT_TRUE(Reussi(Appeler("ParametresSecurite", "SetModePasDeBlacklistage", ParametreBooleen("AValeur", true))));
    EXPECT_TRUE(ModePasDeBlacklistage());
  }
  void Relancer() {
    Controleur = Lancer({}, FRacine + "/erreurs");
    ASSERT_TRUE(AttendreReponse(Controleur)) << Lire(FRacine + "/erreurs");
    ASSERT_TRUE(AttendreConsole(PortConsole)) << Lire(FRacine + "/erreurs");
  }
  void Arreter() {
    ASSERT_EQ(::kill(Controleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(Controleur), 0);
    Controleur = -1;
  }

  TCompteJetable FCompte;
};

// Every kind of refusal of the other account, three times each: whatever check refused it (a Host
// that cannot be read, a foreign Host, a foreign origin, a cross-site request, or none of those),
// the request is refused as that account's, the events journal names it on each, and the
// administration journal counts all of them under it: one line at once, the rest with their count
// when the console stops.
TEST_F(ConsoleJournauxAutreCompte, ChaqueRefusEstCompteAuCompteQuelQueSoitLeControle) {
  ASSERT_TRUE(FCompte.Cree()) << "useradd " << FCompte.Nom();
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Evenements"));
  const std::string hote = HoteEtPort("127.0.0.1", PortConsole);
  const std::vector<std::string> requetes = {
      Requete("/AdminControleurSV.wsdl", "[::1"),
      Requete("/AdminControleurSV.wsdl", "ailleurs.example"),
      Requete("/AdminControleurSV.wsdl", hote, "Origin: http://ailleurs.example\r\n"),
      Requete("/AdminControleurSV.wsdl", hote, "Sec-Fetch-Site: cross-site\r\n"),
      Requete("/AdminControleurSV.wsdl", hote),
  };
  EXPECT_EQ(EnvoyerEnTantQueLAutre(requetes, 15), 0);
  AttendreJournalAdmin(Refus());
  // Each response is journaled before the next request goes.
  EXPECT_EQ(Occurrences(Lire(FichierDuJour("Evenements", ".log")), "ERR=\"" + Refus() + "\""), 15u);
  ASSERT_NO_FATAL_FAILURE(Arreter());
  const std::string journal = JournalAdmin();
  EXPECT_EQ(RefusJournalises(journal), 15) << journal;
  EXPECT_EQ(journal.find("refusé au compte inconnu"), std::string::npos) << journal;
}

// The other account's refusals take a bounded share of the day's events and traces: a few rows of
// them, each value cut short, no file full; the owner's later requests are in both, and the
// administration journal names the other account.
TEST_F(ConsoleJournauxAutreCompte, LesRefusNeCachentPasLesRequetesSuivantesDuProprietaire) {
  ASSERT_TRUE(FCompte.Cree()) << "useradd " << FCompte.Nom();
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Evenements"));
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Traces"));
  ASSERT_NO_FATAL_FAILURE(Inonder());
  ServirLeProprietaire();
  const std::string evenements = Lire(FichierDuJour("Evenements", ".log"));
  const std::string traces = Lire(FichierDuJour("Traces", ".txt"));
  EXPECT_EQ(evenements.find("Journal plein"), std::string::npos);
  EXPECT_EQ(traces.find("Journal plein"), std::string::npos);
  EXPECT_NE(evenements.find("URI=\"\\\\ApresInondation\" S=\"404\""), std::string::npos) << evenements.substr(evenements.size() - 2000);
  EXPECT_NE(evenements.find("M=\"POST\" URI=\"\\\\ISWParametresSecurite\""), std::string::npos)
      << evenements.substr(evenements.size() - 2000);
  EXPECT_NE(traces.find("GET /ApresInondation HTTP/1.1"), std::string::npos);
  EXPECT_NE(traces.find("POST /ISWParametresSecurite HTTP/1.1"), std::string::npos);
  EXPECT_NE(traces.find("SetModePasDeBlacklistage"), std::string::npos);
  // A minute's rows of the other account (two when the flood ran across a minute), not 1,400.
  const std::size_t lignes = Occurrences(evenements, "ERR=\"" + Refus() + "\"");
  EXPECT_GE(lignes, 1u);
  EXPECT_LE(lignes, 120u);
  // Its values are cut short: a row's path at 200 characters, a trace's request line at 200 and
  // its headers at 1 KiB.
  EXPECT_EQ(evenements.find(std::string(250, 'p')), std::string::npos);
  EXPECT_EQ(traces.find(std::string(250, 'p')), std::string::npos);
  EXPECT_EQ(traces.find(std::string(1100, 'h')), std::string::npos);
  EXPECT_NE(traces.find(std::string(200, 'h')), std::string::npos);
  EXPECT_LT(evenements.size() + traces.size(), 600000u);
  EXPECT_NE(AttendreJournalAdmin(Refus()).find(Refus()), std::string::npos);
}

// The owner's two earlier days (159 KB and 4,000 rows each) are still there once the day the
// other account flooded is over and the next one starts: the flooded day took little, and a new
// day's file keeps its share of the cap without taking the days before it.
TEST_F(ConsoleJournauxAutreCompte, UnJourInondeNEffacePasLesJoursPrecedents) {
  ASSERT_TRUE(FCompte.Cree()) << "useradd " << FCompte.Nom();
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Evenements"));
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Traces"));
  // The owner's history, as the console would have written it.
  std::string ligne = "<E H=\"10:00:00\" IP=\"127.0.0.1\" M=\"GET\" URI=\"\\\\" + std::string(60, 'h') + "\" S=\"404\" />\r\n";
  std::string historique = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Console_Evenements>\r\n";
  for (int i = 0; i < 2000; ++i) historique += ligne;
  historique += "\r\n</Console_Evenements>\r\n";
  std::string traces;
  while (traces.size() < historique.size()) traces += "10/12/2026 10:00:00 (#1), GET /" + std::string(60, 'h') + " HTTP/1.1\r\n";
  struct TFichier {
    const char* Dossier;
    const char* Extension;
    const std::string& Texte;
  };
  const TFichier fichiers[] = {{"Evenements", ".log", historique}, {"Traces", ".txt", traces}};
  for (const TFichier& f : fichiers)
    for (int jour : {-2, -1}) {
      fs::create_directories(FichierDuJour(f.Dossier, f.Extension).parent_path());
      std::ofstream(FichierDuJour(f.Dossier, f.Extension, jour), std::ios::binary) << f.Texte;
    }
  ASSERT_NO_FATAL_FAILURE(Inonder());
  ASSERT_NO_FATAL_FAILURE(Arreter());
  // The next day, as the journals' folders see it: each day one day older.
  for (const TFichier& f : fichiers)
    for (int jour : {-2, -1, 0}) fs::rename(FichierDuJour(f.Dossier, f.Extension, jour), FichierDuJour(f.Dossier, f.Extension, jour - 1));
  ASSERT_NO_FATAL_FAILURE(Relancer());
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Evenements"));
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Traces"));
  ServirLeProprietaire();
  for (const TFichier& f : fichiers) {
    SCOPED_TRACE(f.Dossier);
    EXPECT_TRUE(fs::exists(FichierDuJour(f.Dossier, f.Extension)));
    EXPECT_TRUE(fs::exists(FichierDuJour(f.Dossier, f.Extension, -1)));
    for (int jour : {-3, -2}) {
      const fs::path chemin = FichierDuJour(f.Dossier, f.Extension, jour);
      ASSERT_TRUE(fs::exists(chemin)) << chemin;
      EXPECT_EQ(fs::file_size(chemin), f.Texte.size());
    }
  }
}

// A request whose query names the traces journal is traced like any other (the owner's SOAP call
// that changes a setting, a GET of the WSDL), except the log page's view of that journal, which
// would copy the file into itself.
TEST_F(ConsoleJournauxAutreCompte, SeuleLaVueDesTracesEstLaisseeHorsDesTraces) {
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Traces"));
  const std::string racine = kRacineConsole;
  const std::string soap = PostSoap("127.0.0.1", PortConsole, racine + "/ISWParametresSecurite?n=Traces",
                                    "urn:SVSvcAdminControleur-PortParametresSecurite#SetModePasDeBlacklistage",
                                    OperationSoap("ParametresSecurite", "SetModePasDeBlacklistage", ParametreBooleen("AValeur", true)));
  EXPECT_TRUE(Reussi(soap)) << soap;
  EXPECT_TRUE(ModePasDeBlacklistage());
  struct TCas {
    std::string Chemin;
    bool Trace;
  };
  const TCas cas[] = {
      {"/AdminControleurSV.wsdl?n=Console_Traces", true},
      {"/AdminControleurSV.wsdl?n=Traces&d=" + Jour(), true},
      {"/log.html?n=Console_Traces", false},
      {"/log.html?n=Traces&d=" + Jour(), false},
      {"/log.html?n=Console_Traces&d=" + Jour(), false},
  };
  // Answered, whatever the answer (the log page knows no journal "Traces").
  for (const TCas& c : cas) EXPECT_GT(Statut(Get("127.0.0.1", PortConsole, racine + c.Chemin)), 0) << c.Chemin;
  const std::string trace = Lire(FichierDuJour("Traces", ".txt"));
  EXPECT_NE(trace.find("POST /ISWParametresSecurite?n=Traces HTTP/1.1"), std::string::npos) << trace;
  EXPECT_NE(trace.find("SetModePasDeBlacklistage"), std::string::npos);
  for (const TCas& c : cas)
    EXPECT_EQ(Occurrences(trace, "GET " + c.Chemin + " HTTP/1.1"), c.Trace ? 1u : 0u) << c.Chemin;
}

// The other account's requests framed two ways (two Content-Length, Content-Length and chunked,
// two Host, "Host :") and its views of the traces (GET, HEAD, the name in other letter cases): each
// refused as that account's (403, never 400), in the events and the traces, and counted under it
// in the administration journal.
TEST_F(ConsoleJournauxAutreCompte, LesRefusEquivoquesEtLesVuesDesTracesSontJournalisesAuCompte) {
  ASSERT_TRUE(FCompte.Cree()) << "useradd " << FCompte.Nom();
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Evenements"));
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Traces"));
  const std::string hote = HoteEtPort("127.0.0.1", PortConsole);
  const std::string tete = "POST " + std::string(kRacineConsole) +
                           "/ISWParametresSecurite HTTP/1.1\r\nContent-Type: text/xml\r\nConnection: close\r\n";
  const std::vector<std::string> requetes = {
      tete + "Host: " + hote + "\r\nContent-Length: 4\r\nContent-Length: 9\r\n\r\n<a/>",
      tete + "Host: " + hote + "\r\nContent-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n<a/>\r\n0\r\n\r\n",
      tete + "Host: " + hote + "\r\nHost: " + hote + "\r\nContent-Length: 4\r\n\r\n<a/>",
      tete + "Host : " + hote + "\r\nContent-Length: 4\r\n\r\n<a/>",
      Requete("/log.html?n=Console_Traces", hote),
      "HEAD " + std::string(kRacineConsole) + "/log.html?n=Console_Traces HTTP/1.1\r\nHost: " + hote + "\r\nConnection: close\r\n\r\n",
      Requete("/log.html?n=console_TRACES", hote),
  };
  EXPECT_EQ(EnvoyerEnTantQueLAutre(requetes, 14), 0);
  AttendreJournalAdmin(Refus());
  EXPECT_EQ(Occurrences(Lire(FichierDuJour("Evenements", ".log")), "ERR=\"" + Refus() + "\""), 14u);
  const std::string traces = Lire(FichierDuJour("Traces", ".txt"));
  EXPECT_EQ(Occurrences(traces, "POST /ISWParametresSecurite HTTP/1.1"), 8u) << traces;
  EXPECT_EQ(Occurrences(traces, "GET /log.html?n=Console_Traces HTTP/1.1"), 2u) << traces;
  EXPECT_EQ(Occurrences(traces, "HEAD /log.html?n=Console_Traces HTTP/1.1"), 2u) << traces;
  EXPECT_EQ(Occurrences(traces, "GET /log.html?n=console_TRACES HTTP/1.1"), 2u) << traces;
  ASSERT_NO_FATAL_FAILURE(Arreter());
  const std::string journal = JournalAdmin();
  EXPECT_EQ(RefusJournalises(journal), 14) << journal;
}

// Fifty downloads of the WSDL (57 KB each, against a day's part of 1 MiB) leave the owner's later
// requests in the day's traces: the answer to a request that changes nothing is traced by its
// head and its length, a SOAP call's whole.
TEST_F(ConsoleJournauxAutreCompte, CinquanteWsdlLaissentLesActionsSuivantesDansLesTraces) {
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Traces"));
  for (int i = 0; i < 50; ++i)
    ASSERT_EQ(Statut(Get("127.0.0.1", PortConsole, std::string(kRacineConsole) + "/AdminControleurSV.wsdl")), 200) << i;
  ServirLeProprietaire();
  const std::string traces = Lire(FichierDuJour("Traces", ".txt"));
  EXPECT_EQ(traces.find("Journal plein"), std::string::npos);
  EXPECT_EQ(Occurrences(traces, "GET /AdminControleurSV.wsdl HTTP/1.1"), 50u);
  EXPECT_GE(Occurrences(traces, " octets de plus sur "), 50u);
  EXPECT_NE(traces.find("GET /ApresInondation HTTP/1.1"), std::string::npos);
  const std::size_t appel = traces.rfind("POST /ISWParametresSecurite HTTP/1.1");
  ASSERT_NE(appel, std::string::npos);
  EXPECT_NE(traces.find("SetModePasDeBlacklistage"), std::string::npos);
  // The last call's answer (the one that reads the setting back), whole: its envelope closed,
  // nothing cut.
  const std::string suite = traces.substr(appel);
  EXPECT_NE(suite.find(":Envelope>"), std::string::npos) << suite;
  EXPECT_EQ(suite.find(" octets de plus sur "), std::string::npos) << suite;
  EXPECT_LT(traces.size(), 50u * 6000 + 20000);
}

}  // namespace
