#include "comm/fil/UtilitairesReseau.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "comm/fil/IPAddress.h"
#include "foundation/support/String.h"
#include "userbase/enregistrements/ParametresPublication.h"

namespace {

TEST(UtilitairesReseau, ConvertirPortTable) {
  struct Cas {
    const char16_t* Texte;
    TypeProtocolePort Protocole;
    TypeResultatConversionPort Resultat;
    Integer Port;
  };
  const Cas cas[] = {
      {u"99999", PP_TCP, RCP_HorsLimites, 99999}, {u"0", PP_TCP, RCP_HorsLimites, 0},
      {u"-5", PP_UDP, RCP_HorsLimites, -5},       {u"50000", PP_TCP, RCP_PortDynamique, 50000},
      {u"49151", PP_UDP, RCP_PortEnregistre, 49151}, {u"65535", PP_TCP, RCP_PortDynamique, 65535},
      {u"1", PP_TCP, RCP_PortEnregistre, 1},      {u"pas-un-service", PP_TCP, RCP_ServiceInconnu, 0},
      {u"", PP_TCP, RCP_ServiceInconnu, 0},
      // Too many digits for any integer: still a number out of range, not a service to look up.
      {u"123456789012345678901234", PP_TCP, RCP_HorsLimites, INT32_MAX},
      {u"-123456789012345678901234", PP_UDP, RCP_HorsLimites, INT32_MIN},
  };
  for (const Cas& c : cas) {
    Integer port = -1;
    EXPECT_EQ(ConvertirPort(c.Texte, c.Protocole, port), c.Resultat) << Utf8Encode(c.Texte);
    EXPECT_EQ(port, c.Port) << Utf8Encode(c.Texte);
  }
  // A service name, when the system knows it.
  if (ChercherServiceParNom(u"http", u"tcp")) {
    Integer port = 0;
    EXPECT_EQ(ConvertirPort(u"http", PP_TCP, port), RCP_PortEnregistre);
    EXPECT_EQ(port, 80);
  }
}

TEST(UtilitairesReseau, LocalAddressesAndMachineName) {
  const auto adresses = ListerAdressesIPLocales();
  ASSERT_FALSE(adresses.empty());
  const auto textes = AdressesIPLocales();
  ASSERT_EQ(textes.size(), adresses.size());
  EXPECT_EQ(TIPAddress::Parse(textes[0])->GetAddressBytes(), adresses[0]);
  EXPECT_EQ(AdressesIPLocalesEnTexte().substr(0, textes[0].size()), textes[0]);
  char hote[256] = {};
  gethostname(hote, sizeof hote - 1);
  std::string court = hote;
  court = court.substr(0, court.find('.'));
  const String complet = NomCompletMachineLocale();
  EXPECT_EQ(Utf8Encode(complet).substr(0, court.size()), court);
}

// The name that answers peers: the host name at once, the full name once its lookup, on a thread of
// its own, has ended.
TEST(UtilitairesReseau, TheMachineNameForPeersIsLookedUpOffTheCaller) {
  const String complet = NomCompletMachineLocale();
  String nom = NomCompletMachineLocaleSansAttente();
  EXPECT_EQ(complet.substr(0, nom.size()), nom);
  for (const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       nom != complet && std::chrono::steady_clock::now() < fin;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    nom = NomCompletMachineLocaleSansAttente();
  }
  EXPECT_EQ(Utf8Encode(nom), Utf8Encode(complet));
}

TEST(UtilitairesReseau, AddressesReachableOnAListenAddress) {
  const std::vector<String> poste{u"192.0.2.2", u"10.1.2.3"};
  const struct {
    const char16_t* ecoute;
    std::vector<String> attendu;
  } cas[] = {
      {u"127.0.0.1", {u"127.0.0.1"}},
      {u"10.1.2.3", {u"10.1.2.3"}},
      {u"::1", {u"::1"}},
      {u"[fe80::1]", {u"fe80::1"}},
      {u"0.0.0.0", poste},
      {u"::", poste},
      {u"[::]", poste},
      {u"", poste},
      {u"machine.exemple", poste},
      {u"[", poste},
  };
  for (const auto& c : cas) EXPECT_EQ(AdressesJoignables(c.ecoute, poste), c.attendu) << Utf8Encode(c.ecoute);
}

// Whether a port is held is read from the machine's sockets: once this process closed its socket,
// another process may take the same port at once (tests run side by side, some of this very
// binary). So this process goes by a name of its own for the test, and once closed the port is only
// required not to be found as this process's.
TEST(UtilitairesReseau, ApplicationHoldingALocalPort) {
  char ancien[16] = {};
  ASSERT_EQ(prctl(PR_GET_NAME, ancien), 0);
  const std::string nous = "port-" + std::to_string(getpid() % 1000000000);
  ASSERT_EQ(prctl(PR_SET_NAME, nous.c_str()), 0);
  struct Retour {
    const char* Nom;
    ~Retour() { prctl(PR_SET_NAME, Nom); }
  } retour{ancien};
  for (int type : {SOCK_STREAM, SOCK_DGRAM}) {
    const int s = socket(AF_INET, type, 0);
    ASSERT_GE(s, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    if (type == SOCK_STREAM) {
      ASSERT_EQ(listen(s, 1), 0);
    }
    socklen_t l = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
    String nom;
    const Word port = ntohs(a.sin_port);
    EXPECT_TRUE(type == SOCK_STREAM ? ApplicationSurPortTcp(port, nom) : ApplicationSurPortUdp(port, nom));
    EXPECT_EQ(Utf8Encode(nom), nous);
    close(s);
    nom.clear();
    const bool tenu = type == SOCK_STREAM ? ApplicationSurPortTcp(port, nom) : ApplicationSurPortUdp(port, nom);
    // Found held, it is another process's, which took the port meanwhile.
    EXPECT_FALSE(tenu && Utf8Encode(nom) == nous) << nous;
  }
  // The local end of a TCP connection, nothing listening on its port, names no program.
  const int ecoute = socket(AF_INET, SOCK_STREAM, 0);
  const int client = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t l = sizeof a;
  ASSERT_EQ(bind(ecoute, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(ecoute, 1), 0);
  getsockname(ecoute, reinterpret_cast<sockaddr*>(&a), &l);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  sockaddr_in local{};
  l = sizeof local;
  getsockname(client, reinterpret_cast<sockaddr*>(&local), &l);
  String nom = u"x";
  EXPECT_FALSE(ApplicationSurPortTcp(ntohs(local.sin_port), nom));
  EXPECT_TRUE(nom.empty());
  close(client);
  close(ecoute);
}

TEST(UtilitairesReseau, ListenPrefixOfAPublication) {
  struct Cas {
    bool Chiffre;
    const char16_t* Adresse;
    const char16_t* Port;
    const char16_t* Racine;
    const char16_t* Prefixe;
  };
  const Cas cas[] = {
      {true, u"0.0.0.0", u"8443", u"sv", u"https://+:8443/sv/"},
      {false, u"", u"80", u"", u"http://+:80/"},
      {false, u"192.168.1.10", u"8080", u"a/b", u"http://192.168.1.10:8080/a/b/"},
  };
  for (const Cas& c : cas) {
    TypeParametresPublication p{};
    p.Chiffre = c.Chiffre;
    p.AdresseIPEcoute = c.Adresse;
    p.PortTcpEcoute = c.Port;
    p.Racine = c.Racine;
    EXPECT_EQ(PrefixeURLEcoute(p), c.Prefixe);
  }
}

TEST(UtilitairesReseau, DefaultPublicUrlOfAPublication) {
  struct Cas {
    bool Chiffre;
    const char16_t* Machine;
    const char16_t* Port;
    const char16_t* Racine;
    const char16_t* Url;
  };
  const Cas cas[] = {
      {false, u"", u"8080", u"sv", u""},  // no machine, no default
      {false, u"Poste.Domaine", u"80", u"", u"http://poste.domaine/"},
      {true, u"POSTE", u"8443", u"sv", u"https://poste:8443/sv/"},
      {true, u"poste", u"443", u"", u"https://poste/"},
      {false, u"poste", u"pas-un-service-connu", u"", u"http://poste/"},  // unknown name: 80
      {false, u"poste", u"99999", u"", u"http://poste/"},                 // out of range: 80
  };
  for (const Cas& c : cas) {
    TypeParametresPublication p{};
    p.Chiffre = c.Chiffre;
    p.NomMachineLocal = c.Machine;
    p.PortTcpEcoute = c.Port;
    p.Racine = c.Racine;
    EXPECT_EQ(URLPubliqueParDefaut(p), c.Url) << Utf8Encode(c.Machine) << " " << Utf8Encode(c.Port);
    EXPECT_EQ(URLPublique(p), c.Url);
    p.AdressePublique = u"http://ailleurs/";
    EXPECT_EQ(URLPublique(p), u"http://ailleurs/");
  }
}

TEST(UtilitairesReseau, PublicAddressIsNormalisedAndKeptOnlyWhenItOverridesTheDefault) {
  struct Cas {
    const char16_t* Url;
    const char16_t* Stockee;
  };
  const Cas cas[] = {
      {u"http://Planning.EXAMPLE.org", u"http://planning.example.org/"},
      {u"https://Planning.example.org:8443/Sv", u"https://planning.example.org:8443/Sv/"},
      {u"https://planning.example.org:443/a/", u"https://planning.example.org/a/"},
      {u"HTTP://POSTE:8080/sv", u""},  // the default URL, written in capitals
      {u"http://poste:8080/sv/", u""},
      {u"", u""},
  };
  for (const Cas& c : cas) {
    TypeParametresPublication p{};
    p.NomMachineLocal = u"Poste";
    p.PortTcpEcoute = u"8080";
    p.Racine = u"sv";
    p.AdressePublique = u"http://avant/";
    DefinirAdressePublique(p, c.Url);
    EXPECT_EQ(p.AdressePublique, c.Stockee) << Utf8Encode(c.Url);
  }
  // Texts that are no http or https URL raise and leave the field as it was.
  for (const char16_t* url : {u"planning.example.org", u"ftp://planning.example.org/", u"http://:99999/"}) {
    TypeParametresPublication p{};
    p.AdressePublique = u"http://avant/";
    EXPECT_ANY_THROW(DefinirAdressePublique(p, url)) << Utf8Encode(url);
    EXPECT_EQ(p.AdressePublique, u"http://avant/");
  }
}

}  // namespace
