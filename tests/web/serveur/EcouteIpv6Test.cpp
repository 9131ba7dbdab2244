// The families the HTTP listener listens on: the wildcard takes IPv6 and IPv4 peers alike (an IPv4
// peer told by its IPv4 address), an IPv6 address its own family only, an IPv4 address IPv4 only.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/support/String.h"
#include "tests/commun/Requis.h"
#include "tests/platform/net/BouclageIpv6Essai.h"
#include "tests/web/serveur/ServeurHttpEssai.h"

namespace {

// The answer to a GET over the loopback of one family; empty when the connection is refused.
std::string Demander(int APort, bool AIpv6) {
  TClientBrut client(APort, nullptr, AIpv6);
  if (!client.Connecte) return std::string();
  client.Envoyer("GET /racine/ HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
  return client.LireTout();
}

}  // namespace

TEST(EcouteServeurHttp, TheAddressOfThePrefixChoosesTheFamiliesListenedOn) {
  EXIGER(essai::BouclageIpv6(), essai::kManqueIpv6);
  const struct {
    const char16_t* Prefixe;
    const char* CorpsIpv4;  // the peer's address as the server saw it; nullptr: refused
    const char* CorpsIpv6;
  } cas[] = {
      {u"http://+:0/racine/", "127.0.0.1", "::1"},
      {u"http://*:0/racine/", "127.0.0.1", "::1"},
      {u"http://[::1]:0/racine/", nullptr, "::1"},
      {u"http://127.0.0.1:0/racine/", "127.0.0.1", nullptr},
  };
  for (const auto& c : cas) {
    std::unique_ptr<TServeurEssai> serveur;
    std::string ipv4, ipv6;
    AvecBoucle(
        [&] {
          serveur.reset(Creer<TServeurEssai>(c.Prefixe, true));
          serveur->Traiter = [](TEchangeConnexionHttp& e) { e.SetReponse(e.GetIpDistante()); };
        },
        [&] {
          ipv4 = Demander(serveur->PortEcoute(), false);
          ipv6 = Demander(serveur->PortEcoute(), true);
        });
    const std::string prefixe = Utf8Encode(c.Prefixe);
    if (c.CorpsIpv4 != nullptr) {
      EXPECT_EQ(StatutDe(ipv4), 200) << prefixe << "\n" << ipv4;
      EXPECT_EQ(CorpsDe(ipv4), c.CorpsIpv4) << prefixe;
    } else {
      EXPECT_EQ(ipv4, "") << prefixe;
    }
    if (c.CorpsIpv6 != nullptr) {
      EXPECT_EQ(StatutDe(ipv6), 200) << prefixe << "\n" << ipv6;
      EXPECT_EQ(CorpsDe(ipv6), c.CorpsIpv6) << prefixe;
    } else {
      EXPECT_EQ(ipv6, "") << prefixe;
    }
  }
}
