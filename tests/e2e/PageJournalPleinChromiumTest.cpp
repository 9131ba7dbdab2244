// A day of the console's events journal full of another account's long values, as headless
// Chromium lays out its first page: each value is shown cut short (its whole in the title), long
// words are broken, so the page stays a readable size; and its count line says since when the day
// is full.
#include <cstdio>
#include <fstream>
#include <regex>

#include "tests/commun/Chromium.h"
#include "tests/commun/Requis.h"
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

TEST_F(ConsoleControleur, UnJourPleinDeLonguesValeursSeLitDansChromium) {
  EXIGER(essai::ChromiumPresent(), essai::kManqueChromium);
  // 450 rows of 2,000-character values without a blank, then the row saying the file is full.
  const std::string longue(2000, 'p');
  std::string jour =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet href=\"Journaux/Console_Evenements.xsl\" "
      "type=\"text/xsl\"?><Console_Evenements>\r\n";
  for (int i = 0; i < 450; ++i)
    jour += "<E H=\"17:03:00\" IP=\"127.0.0.1\" M=\"GET\" URI=\"\\\\" + longue + "\" S=\"403\" X=\"" + std::string(2000, '1') +
            "\" ERR=\"" + std::string(2000, 'e') + "\" />\r\n";
  jour += "<E H=\"17:04:09\" ERR=\"Journal plein : ce fichier a atteint la limite de 1024 Kio, les lignes suivantes n'y sont "
          "pas &#233;crites.\" />\r\n</Console_Evenements>\r\n";
  const PageDisposee disposee = DisposerJourEvenements(jour, 1280);
  ASSERT_FALSE(disposee.Dom.empty());
  const std::string& dom = disposee.Dom;
  const long largeur = disposee.Largeur, hauteur = disposee.Hauteur;
  // 200 rows of a few lines each, no wider than the window allows a table of eight columns.
  EXPECT_LE(largeur, 4000) << hauteur;
  EXPECT_LE(hauteur, 200 * 400) << largeur;
  // The first page says the day is full, and since when.
  EXPECT_NE(dom.find("451 réponse(s), page 1 sur 3 (réponses 1 à 200) ; journal plein depuis 17:04:09"), std::string::npos)
      << dom.substr(0, 2000);
  // Each value cut at 200 characters with "…", the whole of it in the title.
  EXPECT_NE(dom.find("title=\"" + std::string(2000, 'e') + "\""), std::string::npos);
  EXPECT_NE(dom.find(">" + std::string(200, 'e') + "…</span>"), std::string::npos);
  EXPECT_EQ(dom.find(">" + std::string(201, 'e')), std::string::npos);
}
