// The proxy text of a browser's prefs.js lines.
#include "internet/acces/PrefsFirefox.h"

#include <gtest/gtest.h>

#include "foundation/support/String.h"

namespace {

// Lays out the lines as the browser writes them: hosts go in quotes, ports go bare, and a null
// argument leaves its line out. ("proxy", "3128", nullptr, nullptr) gives the two fixed lines,
// then user_pref("network.proxy.http", "proxy"); and user_pref("network.proxy.http_port", 3128);
std::vector<String> Prefs(const char* AHttp, const char* APortHttp, const char* ASsl, const char* APortSsl) {
  std::vector<String> lignes{u"// Mozilla User Preferences", u"user_pref(\"network.proxy.type\", 1);"};
  auto ajouter = [&](const char* ACle, const char* AValeur, bool APort) {
    if (AValeur == nullptr) return;
    const std::string valeur = APort ? std::string(AValeur) : "\"" + std::string(AValeur) + "\"";
    lignes.push_back(Utf8Decode("user_pref(\"network.proxy." + std::string(ACle) + "\", " + valeur + ");"));
  };
  ajouter("http", AHttp, false);
  ajouter("http_port", APortHttp, true);
  ajouter("ssl", ASsl, false);
  ajouter("ssl_port", APortSsl, true);
  return lignes;
}

TEST(PrefsFirefox, TheProxyTextFollowsTheHostsAndPorts) {
  struct Cas {
    const char *Http, *PortHttp, *Ssl, *PortSsl;
    std::u16string_view Attendu;
  };
  // The second case joins both schemes into one entry: "proxy" and "PROXY" differ by case alone,
  // the ports are equal, and the http spelling is kept. A port of 0 leaves the host without a
  // port, and spaces around a host are dropped.
  const Cas cas[] = {
      {"proxy", "3128", nullptr, nullptr, u"http=proxy:3128"},
      {"proxy", "3128", "PROXY", "3128", u"proxy:3128"},
      {"proxy", "0", nullptr, nullptr, u"http=proxy"},
      {"proxy", "3128", "sur", "0", u"http=proxy:3128;https=sur"},
      {"proxy", "3128", "sur", "8443", u"http=proxy:3128;https=sur:8443"},
      {"  proxy ", "3128", nullptr, nullptr, u"http=proxy:3128"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(Utf8Encode(String(c.Attendu)));
    EXPECT_EQ(ServeurProxyFirefox(LirePrefsFirefox(Prefs(c.Http, c.PortHttp, c.Ssl, c.PortSsl))), c.Attendu);
  }
}

TEST(PrefsFirefox, OtherValuesAndShortLines) {
  const TypeProxyFirefox proxy = LirePrefsFirefox({
      u"user_pref(\"network.proxy.no_proxies_on\", \"localhost, 127.0.0.1\");",
      u"user_pref(\"network.proxy.autoconfig_url\", \"http://pac/x.pac\");",
      u"user_pref(\"network.proxy.http\"",  // too few pieces: ignored
      u"user_pref(\"network.proxy.http_port\", 8080);",
  });
  EXPECT_EQ(proxy.PasDeProxyPour, u"localhost, 127.0.0.1");
  EXPECT_EQ(proxy.UrlScript, u"http://pac/x.pac");
  // The cut line leaves the host empty without stopping the reading: the port on the line after it
  // is still taken.
  EXPECT_TRUE(proxy.HoteHttp.empty());
  EXPECT_EQ(proxy.PortHttp, u"8080");
}

}  // namespace
