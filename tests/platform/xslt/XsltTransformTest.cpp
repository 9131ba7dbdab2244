/*
 * Applies style sheets given as text to documents given as text and examines the page that
 * results. The tests cover the passing of parameters, the absence of any file read or written on
 * behalf of a style sheet, and the message of each refusal. Feuille wraps a few templates into a
 * complete style sheet, and kJournal is the input shared by the tests.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/xslt/XsltTransform.h"

namespace {

namespace fs = std::filesystem;

// Declares the parameter racine so that a test can give it a value, and names exsl as an extension
// prefix so that exsl:document counts as an instruction and not as an element to copy.
std::string Feuille(const std::string& ACorps, const std::string& AEntete = std::string()) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + AEntete +
         "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
         "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
         "<xsl:output method=\"html\" encoding=\"UTF-8\"/><xsl:param name=\"racine\"/>" +
         ACorps + "</xsl:stylesheet>";
}

// The document names a style sheet of its own, j.xsl, which must play no part since the sheet is
// passed separately. The first E has no attribute A, and the second holds é as a numeric
// reference.
constexpr const char* kJournal =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet href=\"j.xsl\" type=\"text/xsl\"?><J>\r\n"
    "<E H=\"09:14:02\" M=\"GET\" URI=\"\\\\log.html\" />\r\n<E H=\"09:14:03\" M=\"POST\" A=\"activ&#233;\" />\r\n</J>";

// Gives each test that uses it a folder named after the process, created before the test and
// removed with its content after it.
class Temporaire : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = fs::temp_directory_path() / ("xslt_essai_" + std::to_string(::getpid()));
    fs::create_directories(FDossier);
  }
  void TearDown() override { fs::remove_all(FDossier); }
  fs::path FDossier;
};

TEST(XsltTransform, ThePageOfAJournalTakesItsParametersAsPlainText) {
  const std::string feuille = Feuille(
      "<xsl:template match=\"/*\"><html><body><p><xsl:value-of select=\"$racine\"/></p><xsl:for-each select=\"E\">"
      "<td><xsl:value-of select=\"@M\"/>:<xsl:value-of select=\"@A\"/></td></xsl:for-each></body></html></xsl:template>");
  // Quotes of both kinds and an XPath-looking text stay what they are.
  const std::string html = XsltTransform(kJournal, feuille, {{"racine", "/sv/a'b\"c/count(//E)"}});
  // The value holds both kinds of quotes, so no XPath string literal could carry it, and
  // count(//E) would come out as a number if it were evaluated.
  EXPECT_NE(html.find("<p>/sv/a'b\"c/count(//E)</p>"), std::string::npos) << html;
  // An absent attribute yields an empty string, leaving nothing after the colon.
  EXPECT_NE(html.find("<td>GET:</td>"), std::string::npos) << html;
  EXPECT_NE(html.find("<td>POST:activ\xC3\xA9</td>"), std::string::npos) << html;
  EXPECT_EQ(html.find("xml-stylesheet"), std::string::npos) << html;
}

TEST_F(Temporaire, NothingButTheTwoTextsIsReadOrWritten) {
  const fs::path secret = FDossier / "secret.xml";
  std::ofstream(secret) << "<s>MARQUE-SECRETE</s>";
  const fs::path ecrit = FDossier / "ecrit.html";
  const std::string lecture = Feuille("<xsl:template match=\"/\"><r><xsl:copy-of select=\"document('" + secret.string() +
                                      "')\"/></r></xsl:template>");
  const std::string ecriture = Feuille("<xsl:template match=\"/\"><exsl:document href=\"" + ecrit.string() +
                                       "\"><x>ECRIT</x></exsl:document><r/></xsl:template>");
  const std::string inclusion = Feuille("<xsl:include href=\"" + secret.string() + "\"/>");
  // One sheet reads a file with document(), one writes with exsl:document and one includes a file.
  // Either outcome is accepted, an error or a result without the marker; after an error the result
  // is still empty.
  for (const std::string& feuille : {lecture, ecriture, inclusion}) {
    std::string resultat;
    try {
      resultat = XsltTransform(kJournal, feuille);
    } catch (const XsltError&) {
    }
    EXPECT_EQ(resultat.find("MARQUE-SECRETE"), std::string::npos) << resultat;
  }
  // Checked after all three runs, since a sheet could write the file and still return a harmless
  // result.
  EXPECT_FALSE(fs::exists(ecrit));
}

TEST(XsltTransform, BadTextsAreRefusedWithTheirReason) {
  const std::string bonne = Feuille("<xsl:template match=\"/\"><r/></xsl:template>");
  // Raison is a fragment looked for in the message, not the whole of it. The cut document stops
  // after 60 characters, just past "href=", inside the processing instruction and before any root
  // element.
  struct Cas {
    const char* Nom;
    std::string Document, Feuille, Raison;
  } cas[] = {
      {"document cut", std::string(kJournal).substr(0, 60), bonne, "document is not well-formed"},
      {"document type", "<!DOCTYPE J [<!ENTITY e \"x\">]><J>&e;</J>", bonne, "document type declaration is refused"},
      {"not a style sheet", kJournal, "<html/>", "not a usable style sheet"},
      {"unknown variable", kJournal, Feuille("<xsl:template match=\"/\"><xsl:value-of select=\"$inconnue\"/></xsl:template>"),
       "inconnue"},
      {"failure at run", kJournal, Feuille("<xsl:template match=\"/\"><xsl:message terminate=\"yes\">ARRET</xsl:message></xsl:template>"),
       "ARRET"},
  };
  for (const Cas& c : cas) {
    try {
      XsltTransform(c.Document, c.Feuille);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.Nom << ": no error";
    } catch (const XsltError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Raison), std::string::npos) << c.Nom << ": " << e.what();
    }
  }
}

}  // namespace
