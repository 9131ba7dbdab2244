/*
 * Checks how an address is cut into scheme, credentials, host, port, path and extra part, then
 * that malformed addresses are refused with a reason. The last test goes through the request call
 * itself and expects an exception when no connection can be made.
 */
#include <gtest/gtest.h>

#include "platform/winhttp/WinHttp.h"

namespace {

TEST(WinHttpCrackUrl, SplitsUrlsIntoTheirParts) {
  // A missing port follows the scheme (80 or 443), a missing path becomes "/", and query and
  // fragment stay together: "?x=1#fin" is one Extra. IPv6 brackets are dropped from the host.
  const struct {
    const char* Url;
    const char* Protocole;
    bool Securise;
    const char* Serveur;
    int Port;
    const char* Identifiant;
    const char* MotDePasse;
    const char* Chemin;
    const char* Extra;
  } cas[] = {
      {"http://exemple.fr", "http", false, "exemple.fr", 80, "", "", "/", ""},
      {"HTTPS://exemple.fr/a/b?x=1#fin", "https", true, "exemple.fr", 443, "", "", "/a/b", "?x=1#fin"},
      {"http://u:p@h:8080/chemin", "http", false, "h", 8080, "u", "p", "/chemin", ""},
      {"http://u@h?q", "http", false, "h", 80, "u", "", "/", "?q"},
      {"https://[::1]:8443/x", "https", true, "::1", 8443, "", "", "/x", ""},
  };
  for (const auto& c : cas) {
    TComposantsUrl url;
    std::string erreur;
    ASSERT_TRUE(WinHttpCrackUrl(c.Url, url, erreur)) << c.Url << ": " << erreur;
    EXPECT_EQ(url.Protocole, c.Protocole) << c.Url;
    EXPECT_EQ(url.Securise, c.Securise) << c.Url;
    EXPECT_EQ(url.NomServeur, c.Serveur) << c.Url;
    EXPECT_EQ(url.PortTcp, c.Port) << c.Url;
    EXPECT_EQ(url.Identifiant, c.Identifiant) << c.Url;
    EXPECT_EQ(url.MotDePasse, c.MotDePasse) << c.Url;
    EXPECT_EQ(url.Chemin, c.Chemin) << c.Url;
    EXPECT_EQ(url.ExtraInfo, c.Extra) << c.Url;
  }
}

TEST(WinHttpCrackUrl, RefusesWhatIsNotAnAbsoluteHttpUrl) {
  // The ports 0 and 65536 lie just outside 1 to 65535; the twenty-digit one exceeds even a 64-bit
  // integer, so accumulating digits must not wrap round into a valid port.
  for (const char* url : {"", "exemple.fr/a", "ftp://h/x", "file:///etc/passwd", "http://", "http://:80/",
                          "http://h:0/", "http://h:65536/", "http://h:8a/", "http://[::1/", "http://h:99999999999999999999/"}) {
    TComposantsUrl composants;
    std::string erreur;
    EXPECT_FALSE(WinHttpCrackUrl(url, composants, erreur)) << url;
    EXPECT_FALSE(erreur.empty()) << url;
  }
}

TEST(WinHttpExecuterRequete, NoServerIsATransportError) {
  TRequeteWinHttp requete;
  requete.NomServeur = "127.0.0.1";
  requete.PortTcp = 1;  // reserved, nobody listens
  requete.DelaiConnexionMs = 2000;
  EXPECT_THROW(WinHttpExecuterRequete(requete), EWinHttpErreur);
}

}  // namespace
