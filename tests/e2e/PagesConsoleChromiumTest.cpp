// Every page of the console's log page as headless Chromium opens it, the console's events and
// traces journals switched on: no page needs the browser's XSLT (no style-sheet header reaches
// it, no deprecation banner), no page writes to the browser's console, every resource the browser
// asks for (its icon included) is served, and the events page lists the day's requests as sent.
#include <cstdlib>
#include <map>
#include <regex>

#include "tests/commun/Chromium.h"
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

namespace {

// The body of an HTTP answer.
std::string Corps(const std::string& AReponse) {
  const std::size_t fin = AReponse.find("\r\n\r\n");
  return fin == std::string::npos ? std::string() : AReponse.substr(fin + 4);
}

}  // namespace

TEST_F(ConsoleControleur, ChaquePageDuJournalSAfficheDansChromiumSansXsltNiErreur) {
  if (!essai::ChromiumPresent()) {
    if (std::getenv("CI") != nullptr) FAIL() << "chromium is not installed";
    GTEST_SKIP() << "chromium is not installed";
  }
  // The two journals switched on as the list's forms do it, each with the token of the page.
  const std::string log = std::string(kRacineConsole) + "/log.html";
  std::string liste = ListeJournaux();
  for (const char* nom : {"Console_Evenements", "Console_Traces"}) {
    std::smatch jeton;
    ASSERT_TRUE(std::regex_search(liste, jeton, std::regex("name=\"jeton\" value=\"([0-9a-f]+)\""))) << liste;
    const std::string corps = std::string("n=") + nom + "&a=activer&jeton=" + jeton[1].str();
    liste = Echanger("127.0.0.1", PortConsole,
                     "POST " + log + " HTTP/1.1\r\nHost: " + HoteEtPort("127.0.0.1", PortConsole) +
                         "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(corps.size()) +
                         "\r\nConnection: close\r\n\r\n" + corps);
    ASSERT_NE(liste.find(std::string(nom) + "</B></a> - Le journal est activé."), std::string::npos) << liste;
  }
  // The day of each journal, as its page links it.
  const auto periode = [&](const char* ANom) {
    std::smatch m;
    const std::string page = Corps(Get("127.0.0.1", PortConsole, log + "?n=" + ANom));
    return std::regex_search(page, m, std::regex("&d=([0-9-]+)>log du")) ? m[1].str() : std::string();
  };
  const std::string jourEvenements = periode("Console_Evenements"), jourTraces = periode("Console_Traces");
  ASSERT_FALSE(jourEvenements.empty());
  ASSERT_FALSE(jourTraces.empty());

  const std::string base = "http://127.0.0.1:" + std::to_string(PortConsole) + log;
  std::map<std::string, std::string> pages;
  for (const std::string& parametres :
       {std::string(), std::string("?n=Console_Evenements"), std::string("?n=Console_Traces"), std::string("?n=Console_TracesICS"),
        "?n=Console_Traces&d=" + jourTraces, "?n=Console_Evenements&d=" + jourEvenements}) {
    const essai::TPageChromium page = essai::PageChromium(base + parametres);
    ASSERT_FALSE(page.Dom.empty()) << parametres;
    for (const std::string& ligne : page.Console) ADD_FAILURE() << parametres << ": " << ligne;
    EXPECT_EQ(page.Dom.find("xml-stylesheet"), std::string::npos) << parametres << "\n" << page.Dom;
    EXPECT_EQ(page.Dom.find("xslt-warning-banner"), std::string::npos) << parametres << "\n" << page.Dom;
    pages[parametres] = page.Dom;
  }

  // The traces hold the list page as it was sent, its accents included.
  const std::string& traces = pages["?n=Console_Traces&d=" + jourTraces];
  EXPECT_NE(traces.find("Console_Evenements&lt;/B&gt;&lt;/a&gt; - Le journal est activé."), std::string::npos) << traces;

  // The events of the day, the browser's requests among them: the pages by their paths as sent, the
  // icon asked beside each page and served; no answer other than 200, no style sheet fetched.
  const std::string evenements = essai::PageChromium(base + "?n=Console_Evenements&d=" + jourEvenements).Dom;
  for (const std::string& attendu : {std::string("<h1>Journal Console_Evenements</h1>"), "<td>" + std::string(kRacineConsole) + "/log.html</td>",
                                     std::string("<td>/favicon.ico</td>")})
    EXPECT_NE(evenements.find(attendu), std::string::npos) << attendu << "\n" << evenements;
  EXPECT_EQ(evenements.find("class=\"erreur\""), std::string::npos) << evenements;
  EXPECT_EQ(evenements.find(".xsl"), std::string::npos) << evenements;
  EXPECT_EQ(evenements.find("\\"), std::string::npos) << evenements;
}
