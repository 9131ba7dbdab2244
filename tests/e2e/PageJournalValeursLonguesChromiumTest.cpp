// A day of the console's events journal of long values without a break, each a little shorter
// than the cut at 200 characters, as headless Chromium lays out its first page in a window 1,200
// pixels wide: every value is broken inside its cell (the whole of it in the cell's title), so the
// page is no wider than the window. And the count of what a cut address leaves out is what the
// reader would see (each "/" one character, though the journal keeps it as two).
#include <fstream>
#include <regex>

#include "tests/commun/Chromium.h"
#include "tests/commun/Requis.h"
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

TEST_F(ConsoleControleur, DeLonguesValeursSansCoupureTiennentDansLaFenetre) {
  EXIGER(essai::ChromiumPresent(), essai::kManqueChromium);
  // 200 rows of values of 190 to 199 characters without a blank, as another account's refusals
  // would leave them.
  std::string jour =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet href=\"Journaux/Console_Evenements.xsl\" "
      "type=\"text/xsl\"?><Console_Evenements>\r\n";
  for (int i = 0; i < 200; ++i) {
    const std::size_t n = 190 + static_cast<std::size_t>(i % 10);
    jour += "<E H=\"17:03:00\" IP=\"127.0.0.1\" M=\"GET\" URI=\"\\\\" + std::string(n - 1, 'p') + "\" S=\"403\" X=\"" +
            std::string(n, '1') + "\" A=\"" + std::string(n, 'a') + "\" ERR=\"" + std::string(n, 'e') + "\" />\r\n";
  }
  jour += "</Console_Evenements>\r\n";
  const PageDisposee disposee = DisposerJourEvenements(jour, 1200);
  ASSERT_FALSE(disposee.Dom.empty());
  const std::string& dom = disposee.Dom;
  const long largeur = disposee.Largeur, hauteur = disposee.Hauteur;
  EXPECT_LE(largeur, 1200) << hauteur;
  // Each value whole in its cell and in its title.
  for (const char c : {'1', 'a', 'e'}) {
    EXPECT_NE(dom.find("title=\"" + std::string(199, c) + "\">" + std::string(199, c) + "</span>"), std::string::npos) << c;
    EXPECT_NE(dom.find("title=\"" + std::string(190, c) + "\">" + std::string(190, c) + "</span>"), std::string::npos) << c;
  }
}

TEST_F(ConsoleControleur, UneAdresseCoupeeCompteCeQueLeLecteurVoit) {
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Evenements"));
  // 3,001 characters after the root as the browser sends them, 1,501 of them "/".
  std::string chemin = "/";
  for (int i = 0; i < 1500; ++i) chemin += "a/";
  EXPECT_EQ(Statut(Get("127.0.0.1", PortConsole, std::string(kRacineConsole) + chemin)), 404);
  const std::string evenements = Lire(FichierDuJour("Evenements", ".log"));
  // Cut at 2,048 of them: 953 left out.
  EXPECT_NE(evenements.find("a\\\\a [... 953 de plus]\""), std::string::npos) << evenements.substr(0, 600);
}
