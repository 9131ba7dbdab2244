// A page of a journal file as the log page reads it: the pages cut at their number of lines
// whatever the file holds around them, and the addresses given back their "/" in one pass.
#include <gtest/gtest.h>

#include <string>

#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "tests/commun/Occurrences.h"
#include "tests/foundation/DossierTemporaire.h"
#include "web/console/PageJournalHtml.h"

namespace {

constexpr const char* kEntete =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet href=\"Journaux/J.xsl\" type=\"text/xsl\"?><J>\r\n";

std::string Lignes(int ADebut, int AFin) {
  std::string lignes;
  for (int i = ADebut; i <= AFin; ++i) lignes += "<E H=\"" + std::to_string(i) + "\" />\r\n";
  return lignes;
}

class PageJournal : public DossierTemporaire {
 protected:
  TPageJournal Page(const std::string& AContenu, Int64 APage) {
    Poser("j.log", AContenu);
    return LirePageJournal(Utf8Decode((FDossier / "j.log").string()), APage);
  }
};

}  // namespace

TEST_F(PageJournal, PagesAreCutAtTheirNumberOfLines) {
  constexpr Int64 N = TPageJournal::kLignesParPage;
  struct Cas {
    int Lignes;
    Int64 Demandee, Page, Pages, Premiere;
    const char* Fin;
  } cas[] = {
      {0, 1, 1, 1, 0, "\r\n</J>\r\n"},
      {1, 1, 1, 1, 1, "\r\n</J>\r\n"},
      {static_cast<int>(N), 1, 1, 1, 1, "</J>"},
      {static_cast<int>(N) + 1, 2, 2, 2, N + 1, "</J>"},
      {static_cast<int>(N) + 1, 3, 2, 2, N + 1, "</J>"},
      {static_cast<int>(3 * N), 0, 1, 3, 1, "</J>\r\n"},
      // A file cut short after a whole line: no closing tag.
      {static_cast<int>(N) + 5, 2, 2, 2, N + 1, ""},
  };
  for (const Cas& c : cas) {
    const TPageJournal page = Page(kEntete + Lignes(1, c.Lignes) + c.Fin, c.Demandee);
    const std::string quoi = std::to_string(c.Lignes) + " lines, page " + std::to_string(c.Demandee);
    EXPECT_EQ(page.Lignes, c.Lignes) << quoi;
    EXPECT_EQ(page.Page, c.Page) << quoi;
    EXPECT_EQ(page.Pages, c.Pages) << quoi;
    EXPECT_EQ(page.Premiere, c.Premiere) << quoi;
    // The first line, the page's lines exactly (the last page with the blank lines after them; no
    // line, none), the closing tag.
    const int fin = static_cast<int>(std::min<Int64>(c.Premiere + N - 1, c.Lignes));
    const std::string blancs = std::string(c.Fin).substr(0, std::string(c.Fin).find("</J>"));
    EXPECT_EQ(page.Document, kEntete + (c.Premiere == 0 ? std::string() : Lignes(static_cast<int>(c.Premiere), fin) + blancs) + "</J>")
        << quoi;
  }
}

// A line cut in its middle stays in the page as it is (the style sheet's reader refuses it); a
// first line beyond reason is refused here.
TEST_F(PageJournal, ALineCutShortIsKeptAndAnEndlessFirstLineRefused) {
  const TPageJournal coupee = Page(kEntete + Lignes(1, 2) + "<E H=\"3", 1);
  EXPECT_EQ(coupee.Lignes, 3);
  EXPECT_EQ(coupee.Document, kEntete + Lignes(1, 2) + "<E H=\"3</J>");
  EXPECT_THROW(Page("<J>" + std::string(1 << 17, ' '), 1), Exception);
}

// Whichever page is asked, a day whose last element says the file is full gives its time; an
// earlier such line, or one that is not an element's ERR, does not.
TEST_F(PageJournal, EveryPageKnowsSinceWhenTheDayIsFull) {
  const std::string plein = "<E H=\"17:04:09\" ERR=\"Journal plein : ce fichier a atteint la limite\" />\r\n";
  struct TCas {
    std::string Contenu;
    const char* Attendu;
  };
  const TCas cas[] = {
      {kEntete + Lignes(1, 450) + plein + "\r\n</J>\r\n", "17:04:09"},
      {kEntete + Lignes(1, 450) + plein, "17:04:09"},
      {kEntete + plein + Lignes(1, 3) + "\r\n</J>\r\n", ""},
      {kEntete + Lignes(1, 450) + "<E H=\"1\" A=\"Journal plein\" />\r\n</J>", ""},
      {kEntete + std::string("\r\n</J>\r\n"), ""},
  };
  for (const TCas& c : cas)
    for (Int64 page : {1, 3}) EXPECT_EQ(Page(c.Contenu, page).PleinDepuis, c.Attendu) << c.Contenu.substr(c.Contenu.size() - 120);
}

TEST(RetablirChemins, EachPairOfBackslashesOfAnAddressIsASlash) {
  struct Cas {
    std::string Avant, Apres;
  } cas[] = {
      {R"(<E URI="\\a\\b.html" />)", R"(<E URI="/a/b.html" />)"},
      {R"(<E URI="\\\a" />)", R"(<E URI="/\a" />)"},
      {R"(<E URI="\" /><E URI="" />)", R"(<E URI="\" /><E URI="" />)"},
      // Only the addresses: another attribute keeps its backslashes.
      {R"(<E A="\\x" URI="\\y" E="\\z" />)", R"(<E A="\\x" URI="/y" E="\\z" />)"},
      {R"(<E URI="\\\\)", R"(<E URI="//)"},
  };
  for (const Cas& c : cas) {
    std::string texte = c.Avant;
    RetablirChemins(texte);
    EXPECT_EQ(texte, c.Apres) << c.Avant;
  }
  // A long address in one pass.
  std::string longue = "<E URI=\"" + std::string(200000, '\\') + "\" />";
  RetablirChemins(longue);
  EXPECT_EQ(longue, "<E URI=\"" + std::string(100000, '/') + "\" />");
}
