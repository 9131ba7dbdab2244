// The console's events journal as headless Chromium shows it: the file of a day, put in HTML by the
// log page with the style sheet it names, renders as a table of its responses. The picture is compared
// with its reference (tests/e2e/references); with SOLVARA_GOLDEN set the reference is written. A day
// of many responses is shown a page at a time.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/vcl/graphique/Bitmap.h"
#include "tests/commun/Chromium.h"
#include "tests/commun/ComparaisonImages.h"
#include "tests/commun/Occurrences.h"
#include "tests/commun/Requis.h"
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

namespace {

// A day of the journal as the console writes it.
constexpr const char* kJournalDuJour =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet href=\"Journaux/Console_Evenements.xsl\" "
    "type=\"text/xsl\"?><Console_Evenements>\r\n"
    "<E H=\"09:14:02\" IP=\"127.0.0.1\" M=\"GET\" URI=\"\\\\AdminControleurSV.wsdl\" />\r\n"
    "<E H=\"09:14:03\" IP=\"127.0.0.1\" M=\"POST\" A=\"ISWParametresSecurite.GetParametres\" />\r\n"
    "<E H=\"09:15:40\" IP=\"127.0.0.1\" M=\"POST\" URI=\"\\\\ISWGestionUtilisateurs\" S=\"403\" "
    "ERR=\"Acc&#232;s &#224; la console d'administration refus&#233; au compte invite depuis 127.0.0.1\" />\r\n"
    "<E H=\"09:16:05\" IP=\"127.0.0.1\" M=\"GET\" URI=\"\\\\log.html\" />\r\n"
    "</Console_Evenements>";

constexpr const char* kReference = "JournalEvenementsConsole.png";

}  // namespace

TEST_F(ConsoleControleur, LaPageDuJournalDesEvenementsMontreSonJournalDansChromium) {
  EXIGER(essai::ChromiumPresent(), essai::kManqueChromium);
  const fs::path dossier = DossierDonnees() / "Journaux/Controleur/Console/Evenements";
  fs::create_directories(dossier);
  std::ofstream(dossier / "2026-01-01.log", std::ios::binary) << kJournalDuJour;
  const std::string page = UrlConsole() + "log.html?n=Console_Evenements&d=2026-01-01";

  // What the page holds once its style sheet applied.
  const std::string dom = essai::DomChromium(page);
  for (const char* attendu : {"<h1>Journal Console_Evenements</h1>", "<td>09:15:40</td>", "<td>403</td>",
                              "<td>ISWParametresSecurite.GetParametres</td>", "4 réponse(s)",
                              "<td>/sv/administration/controleur/AdminControleurSV.wsdl</td>"})
    EXPECT_NE(dom.find(attendu), std::string::npos) << attendu << "\n" << dom;

  const std::string capture = FRacine + "/journal.png";
  ASSERT_TRUE(essai::CaptureChromium(page, capture, 1100, 320));
  TBitmap obtenue;
  obtenue.LoadFromFile(capture);
  const std::string reference = std::string(SOLVARA_RACINE_SOURCES) + "/tests/e2e/references/" + kReference;
  const char* golden = std::getenv("SOLVARA_GOLDEN");
  if (golden != nullptr && *golden != 0) {
    fs::copy_file(capture, reference, fs::copy_options::overwrite_existing);
    return;
  }
  TBitmap attendue;
  ASSERT_NO_THROW(attendue.LoadFromFile(reference)) << "reference missing (SOLVARA_GOLDEN=1 writes it)";
  const std::string ecart = ComparerImages(obtenue, attendue);
  if (!ecart.empty()) fs::copy_file(capture, fs::temp_directory_path() / ("obtenue-" + std::string(kReference)),
                                    fs::copy_options::overwrite_existing);
  EXPECT_EQ(ecart, "") << "picture kept in " << (fs::temp_directory_path() / ("obtenue-" + std::string(kReference)));
}

namespace {

// A browser's GET of AChemin on the console at APort: the whole answer.
std::string GetNavigateur(int APort, const std::string& AChemin) {
  return Echanger("127.0.0.1", APort,
                  "GET " + AChemin + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(APort) +
                      "\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\nConnection: close\r\n\r\n");
}

// The time column of the journal's AIndice-th response (from 1): one second each.
std::string Heure(int AIndice) {
  char texte[16];
  std::snprintf(texte, sizeof texte, "%02d:%02d:%02d", AIndice / 3600, AIndice / 60 % 60, AIndice % 60);
  return texte;
}

}  // namespace

// A day filled with refused requests whose address is 1,024 slashes (stored as 2,048 backslashes,
// as another account can send them): its page shows 200 responses at a time, with the addresses
// back as sent (cut at 200 characters, the whole in the title) and links to the other pages; the
// file stays as written.
TEST_F(ConsoleControleur, UnJourPleinDAdressesDeBarresSeMontreParPagesDeDeuxCents) {
  constexpr int kReponses = 2000;
  std::string jour =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet href=\"Journaux/Console_Evenements.xsl\" "
      "type=\"text/xsl\"?><Console_Evenements>\r\n";
  const std::string barres(2048, '\\');
  for (int i = 1; i <= kReponses; ++i)
    jour += "<E H=\"" + Heure(i) + "\" IP=\"127.0.0.1\" M=\"GET\" URI=\"" + barres +
            "\" S=\"403\" ERR=\"Acc&#232;s &#224; la console d'administration refus&#233; au compte nobody depuis 127.0.0.1\" />\r\n";
  jour += "</Console_Evenements>\r\n";
  const fs::path dossier = DossierDonnees() / "Journaux/Controleur/Console/Evenements";
  fs::create_directories(dossier);
  std::ofstream(dossier / "2026-01-02.log", std::ios::binary) << jour;
  const std::string lien = std::string(kRacineConsole) + "/log.html?n=Console_Evenements&d=2026-01-02";
  const std::string lienHtml = std::string(kRacineConsole) + "/log.html?n=Console_Evenements&amp;d=2026-01-02&amp;p=";
  // The address as sent is the cell's title; the cell shows its first 200 characters.
  const std::string adresse = "<td><span class=\"coupee\" title=\"" + std::string(kRacineConsole) + std::string(1024, '/') +
                              "\">" + std::string(kRacineConsole) + std::string(200 - std::string(kRacineConsole).size(), '/') +
                              "…</span></td>";

  struct Cas {
    std::string Parametre;
    int Premiere, Derniere, Page;
    std::vector<int> Liens, SansLiens;
  } cas[] = {
      {"", 1, 200, 1, {2, 10}, {0, 11}},
      {"&p=2", 201, 400, 2, {1, 3, 10}, {0, 11}},
      {"&p=10", 1801, 2000, 10, {1, 9}, {0, 11}},
      // Beyond the pages, or not a number: the nearest page.
      {"&p=99", 1801, 2000, 10, {1, 9}, {0, 11}},
      {"&p=-3", 1, 200, 1, {2, 10}, {0, 11}},
      {"&p=deux", 1, 200, 1, {2, 10}, {0, 11}},
  };
  for (const Cas& c : cas) {
    const std::string page = GetNavigateur(PortConsole, lien + c.Parametre);
    ASSERT_EQ(page.rfind("HTTP/1.1 200", 0), 0u) << c.Parametre << "\n" << page.substr(0, 600);
    const std::string entete = "2000 réponse(s), page " + std::to_string(c.Page) + " sur 10 (réponses " +
                               std::to_string(c.Premiere) + " à " + std::to_string(c.Derniere) + ")";
    EXPECT_NE(page.find(entete), std::string::npos) << c.Parametre << "\n" << page.substr(0, 3000);
    // The page's rows and no other: its first and last responses, and those around it left out.
    EXPECT_EQ(Occurrences(page, "<tr class=\"erreur\">"), 200u) << c.Parametre;
    EXPECT_EQ(Occurrences(page, adresse), 200u) << c.Parametre;
    EXPECT_EQ(page.find('\\'), std::string::npos) << c.Parametre;
    for (int i : {c.Premiere, c.Derniere}) EXPECT_NE(page.find("<td>" + Heure(i) + "</td>"), std::string::npos) << c.Parametre << " " << i;
    for (int i : {c.Premiere - 1, c.Derniere + 1}) EXPECT_EQ(page.find("<td>" + Heure(i) + "</td>"), std::string::npos) << c.Parametre << " " << i;
    for (int p : c.Liens) EXPECT_NE(page.find("href=\"" + lienHtml + std::to_string(p) + "\""), std::string::npos) << c.Parametre << " " << p;
    for (int p : c.SansLiens) EXPECT_EQ(page.find("href=\"" + lienHtml + std::to_string(p) + "\""), std::string::npos) << c.Parametre << " " << p;
  }
  // The owner's other calls are answered after it, and the file is as it was written.
  EXPECT_TRUE(Reussi(Appeler("ParametresSecurite", "GetModePasDeBlacklistage")));
  EXPECT_EQ(Lire(dossier / "2026-01-02.log"), jour);
}
