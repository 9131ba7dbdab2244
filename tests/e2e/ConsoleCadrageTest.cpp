// A request whose framing or host two readers could take two ways (a proxy in front of the console
// and the console itself) is answered 400 and never reaches a service: two Content-Length that
// differ, Content-Length with chunked, two Host, "Host :" with a space before the colon, a NUL in a
// value (one reader stops the value there, another goes on). The same call framed once is served,
// its lines ended by CR LF or by LF alone. Each refusal is in the events journal with its status
// and why.
#include <iterator>
#include <string>

#include "tests/commun/Occurrences.h"
#include "tests/e2e/ConsoleControleurEssai.h"

using namespace e2e;

TEST_F(ConsoleControleur, UneRequeteCadreeDeDeuxFaconsEstRefusee400) {
  ASSERT_NO_FATAL_FAILURE(Activer("Console_Evenements"));
  const std::string corps = EnveloppeSoap(OperationSoap(
      "ParametresSecurite", "SetModePasDeBlacklistage", "<AValeur xsi:type=\"xsd:boolean\">true</AValeur>"));
  const std::string longueur = std::to_string(corps.size());
  const std::string hote = "127.0.0.1:" + std::to_string(PortConsole);
  const std::string tete = "POST " + std::string(kRacineConsole) +
                           "/ISWParametresSecurite HTTP/1.1\r\nContent-Type: text/xml; charset=utf-8\r\n"
                           "SOAPAction: \"urn:SVSvcAdminControleur-PortParametresSecurite#SetModePasDeBlacklistage\"\r\n"
                           "Connection: close\r\n";
  const std::string nul(1, '\0');
  std::string chunke;
  {
    char taille[16];
    std::snprintf(taille, sizeof taille, "%zx", corps.size());
    chunke = std::string(taille) + "\r\n" + corps + "\r\n0\r\n\r\n";
  }
  struct Cas {
    const char* Nom;
    std::string Requete;
  };
  const Cas cas[] = {
      {"two Content-Length", tete + "Host: " + hote + "\r\nContent-Length: " + longueur + "\r\nContent-Length: " +
                                 std::to_string(corps.size() + 5) + "\r\n\r\n" + corps + "XXXXX"},
      {"Content-Length and chunked", tete + "Host: " + hote + "\r\nContent-Length: " + longueur +
                                         "\r\nTransfer-Encoding: chunked\r\n\r\n" + chunke},
      {"two Host", tete + "Host: " + hote + "\r\nHost: " + hote + "\r\nContent-Length: " + longueur + "\r\n\r\n" + corps},
      {"space before the colon", tete + "Host : " + hote + "\r\nContent-Length: " + longueur + "\r\n\r\n" + corps},
      {"NUL inside Content-Length", tete + "Host: " + hote + "\r\nContent-Length: " + longueur + nul + "5\r\n\r\n" + corps},
      {"NUL inside the last value", tete + "Host: " + hote + "\r\nContent-Length: " + longueur + "\r\nX-Note: a" + nul +
                                        "b\r\n\r\n" + corps},
      {"NUL ending a value", tete + "Host: " + hote + nul + "\r\nContent-Length: " + longueur + "\r\n\r\n" + corps},
  };
  for (const Cas& c : cas) {
    const std::string reponse = Echanger("127.0.0.1", PortConsole, c.Requete);
    EXPECT_EQ(reponse.rfind("HTTP/1.1 400", 0), 0u) << c.Nom << "\n" << reponse.substr(0, 300);
  }
  EXPECT_FALSE(ModePasDeBlacklistage());
  EXPECT_EQ(Occurrences(Lire(FichierDuJour("Evenements", ".log")),
                        "S=\"400\" ERR=\"Requ\xC3\xAAte cadr\xC3\xA9" "e de deux fa\xC3\xA7ons"),
            std::size(cas));
  // Framed once, the same call is served, its lines ended by CR LF or by LF alone (the value it
  // sets tells each call from the one before).
  const auto entete = [&](const std::string& ACorps) {
    return tete + "Host: " + hote + "\r\nContent-Length: " + std::to_string(ACorps.size()) + "\r\n\r\n";
  };
  const std::string bonne = Echanger("127.0.0.1", PortConsole, entete(corps) + corps);
  EXPECT_TRUE(Reussi(bonne)) << bonne.substr(0, 300);
  EXPECT_TRUE(ModePasDeBlacklistage());
  const std::string corpsFaux = EnveloppeSoap(OperationSoap(
      "ParametresSecurite", "SetModePasDeBlacklistage", "<AValeur xsi:type=\"xsd:boolean\">false</AValeur>"));
  std::string enteteLf;
  for (char c : entete(corpsFaux))
    if (c != '\r') enteteLf += c;
  const std::string bonneLf = Echanger("127.0.0.1", PortConsole, enteteLf + corpsFaux);
  EXPECT_TRUE(Reussi(bonneLf)) << bonneLf.substr(0, 300);
  EXPECT_FALSE(ModePasDeBlacklistage());
}
