// The TCP server on real sockets of 127.0.0.1 (ephemeral port), driven by the main loop; the
// clients are plain sockets speaking the tests' own codec. Timers are driven by calling the
// checks, the login delay by a clock the test moves.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <algorithm>
#include <map>
#include <memory>
#include <thread>
#include <utility>

#include "comm/ip/CommunicationTcpServeur.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "foundation/support/TraceSimple.h"
#include "platform/net/Socket.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "tests/comm/ClientTcpEssai.h"
#include "tests/comm/CodecEssai.h"
#include "tests/comm/JournalEssai.h"
#include "tests/comm/OrdresEssai.h"
#include "tests/commun/PompeBoucle.h"
#include "tests/commun/Requis.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/platform/net/BouclageIpv6Essai.h"

namespace {

// The descriptor of this process that holds the other end of AClient's connection (its peer's
// port is AClient's own: the server may see it as an IPv4 address mapped into IPv6); -1 when none.
int CoteServeurDe(int AClient) {
  const auto port = [](const sockaddr_storage& A) {
    return A.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in&>(A).sin_port
                                  : reinterpret_cast<const sockaddr_in6&>(A).sin6_port;
  };
  sockaddr_storage local{};
  socklen_t taille = sizeof local;
  if (getsockname(AClient, reinterpret_cast<sockaddr*>(&local), &taille) != 0) return -1;
  for (int fd = 0; fd < 4096; ++fd) {
    sockaddr_storage pair{};
    socklen_t t = sizeof pair;
    if (fd != AClient && getpeername(fd, reinterpret_cast<sockaddr*>(&pair), &t) == 0 && port(pair) == port(local)) return fd;
  }
  return -1;
}

using essai::Octets;

using essai::Client;

Octets Trame(Cardinal AOrdre, Integer AIdent, const Octets& AParametre = {}) {
  return essai::TrameCompressee(essai::Message(AOrdre, AIdent, GE_Unique, AParametre));
}

struct TcpServeur : ::testing::Test {
  TApplication App;
  TDateTime Maintenant = 45000;
  std::vector<std::pair<TypeGenreChangementTableCommunication, std::vector<Integer>>> Changements;
  std::vector<Integer> Recus;  // identifiers named by the test order's messages
  bool Resultat = true;
  TClassBlackListageClientServeur BlackList;
  TCommunicationTcpServeur Serveur;  // last: it notifies the members above until it is freed

  void SetUp() override {
    Serveur.Horloge = [this] { return Maintenant; };
    Serveur.SurCommunicationPrete = [this](Integer l, Integer d, Cardinal s, Integer) { Serveur.EnvoyerIdentConnexion(d, l, d, s, d); };
    Serveur.SurChangementsClientsConnectes = [this](Cardinal, TypeGenreChangementTableCommunication g, const TypeTableauInfosConnexions& i) {
      std::vector<Integer> idents;
      for (const auto& x : i) idents.push_back(x.IdentConnexion);
      Changements.emplace_back(g, idents);
    };
    Serveur.DefinirOrdreReseau(0x50, u"ESSAI", 0, 100, [this](const sockaddr_in&, const TypeInfosEchange& i, Cardinal, const Byte*, Cardinal) {
      Recus.push_back(i.IdentConnexion);
      return Resultat;
    });
    ASSERT_TRUE(Serveur.Activer());
    ASSERT_NE(Serveur.PortNum(), 0);
  }
  // A connected client that received its identifier.
  std::unique_ptr<Client> Connecter(Integer AAttendu) {
    auto c = std::make_unique<Client>(Serveur.PortNum());
    const auto m = c->Recevoir(App);
    EXPECT_TRUE(m);
    if (m) {
      EXPECT_EQ(m->Ordre, OrdreIdentConnexion);
      Octets attendu;
      for (Integer v : {0, AAttendu, 0, AAttendu}) essai::AjouterU32(attendu, v);
      EXPECT_EQ(m->Parametre, attendu);
    }
    return c;
  }
  // The 10 s check run ASecondes later by the server's clock: the connections left.
  std::size_t ControlerApres(double ASecondes) {
    Maintenant += ASecondes / 86400;
    Serveur.ControlerActiviteClients();
    return Serveur.TableClientConnecte().Count();
  }
  // A frame header announcing ALongueur and 1000 bytes of its body, sent by AClient; the receive
  // buffer of its connection once the loop ran.
  TBufferDynamique& EnvoyerDebutDeTrame(Client& AClient, Integer AIdent, Cardinal ALongueur) {
    Octets entete{1, 1};
    essai::AjouterU32(entete, ALongueur);
    AClient.Envoyer(essai::Concat(entete, Octets(1000, 0x55)));
    Pomper();
    return *Serveur.TableClientConnecte().TrouverDIdent(AIdent)->BuffersCommunication[1];
  }
  // Client i begins a frame of ALongueur bytes and sends ATailles[i] bytes of it (its header
  // included), in turn; the loop runs until the server holds each of them but the last's.
  void EnvoyerTramesEntamees(std::vector<std::unique_ptr<Client>>& AClients, const std::vector<std::size_t>& ATailles,
                             Cardinal ALongueur) {
    Int64 tenus = Serveur.OctetsTenus();
    for (std::size_t i = 0; i < ATailles.size(); ++i) {
      Octets entete{1, 1};
      essai::AjouterU32(entete, ALongueur);
      AClients[i]->Envoyer(essai::Concat(entete, Octets(ATailles[i] - 6, 0x55)));
      tenus += static_cast<Int64>(ATailles[i]);
      if (i + 1 < ATailles.size()) {
        ASSERT_TRUE(PomperJusqua([&] { return Serveur.OctetsTenus() == tenus; })) << i;
      }
    }
  }
  void Pomper() {
    for (int i = 0; i < 20; ++i) {
      App.ProcessMessages();
      usleep(2000);
    }
  }
  // Runs the loop until ACondition holds, however slow the machine; false when it still does not
  // after a limit that only bounds a server that never gets there.
  bool PomperJusqua(const std::function<bool()>& ACondition) { return ::PomperJusqua(App, ACondition); }
};

TEST_F(TcpServeur, ConnectionsGetIdentifiersFromOneNeverReused) {
  auto a = Connecter(1);
  a.reset();
  PomperJusqua([&] { return Serveur.TableClientConnecte().Count() == 0; });
  EXPECT_EQ(Serveur.TableClientConnecte().Count(), 0u);
  auto b = Connecter(2);
  EXPECT_EQ(Changements.back().first, GCTC_Creation);
}

// The wildcard of the settings listens on IPv6 too: a client of the IPv6 loopback is served and
// known by the IPv4 loopback, the address the server's accounting and wire formats carry.
TEST_F(TcpServeur, OnTheWildcardAnIpv6LoopbackClientIsServedAsTheLoopback) {
  EXIGER(essai::BouclageIpv6(), essai::kManqueIpv6);
  ASSERT_EQ(Serveur.AdresseLocal, u"0.0.0.0");
  for (const char* adresse : {"::1", "127.0.0.1"}) {
    Client c(adresse, Serveur.PortNum());
    const auto m = c.Recevoir(App);
    ASSERT_TRUE(m) << adresse;
    EXPECT_EQ(m->Ordre, OrdreIdentConnexion) << adresse;
    // The identifier the server gave it, second of the message's four values.
    const TypeClientIP* client = Serveur.TableClientConnecte().TrouverDIdent(static_cast<Integer>(essai::LireU32(m->Parametre, 4)));
    ASSERT_NE(client, nullptr) << adresse;
    EXPECT_EQ(client->Adresse.sin_family, AF_INET) << adresse;
    EXPECT_EQ(ntohl(client->Adresse.sin_addr.s_addr), INADDR_LOOPBACK) << adresse;
  }
}

TEST_F(TcpServeur, SilentClientClosedAtThe19thCheckOnlyWhenAsked) {
  auto a = Connecter(1);
  for (int i = 0; i < 30; ++i) Serveur.ControlerActiviteClients();
  EXPECT_EQ(Serveur.TableClientConnecte().Count(), 1u);
  Serveur.SetDeconnecterClientsMorts(true);
  Serveur.TableClientConnecte().TrouverDIdent(1)->CompteurActivite = 18;
  for (int i = 0; i < 18; ++i) Serveur.ControlerActiviteClients();
  EXPECT_EQ(Serveur.TableClientConnecte().Count(), 1u);
  Serveur.ControlerActiviteClients();
  EXPECT_EQ(Serveur.TableClientConnecte().Count(), 0u);
  EXPECT_TRUE(a->Ferme(App));
}

TEST_F(TcpServeur, LoginDelayClosesAConnectionNotLoggedIn) {
  auto a = Connecter(1);
  auto b = Connecter(2);
  Serveur.TableClientConnecte().TrouverDIdent(1)->GenreClientIdentifie = GP_Client;  // identified in time
  Serveur.TableClientConnecte().TrouverDIdent(2)->Statut = AutoriseConsult;
  EXPECT_EQ(ControlerApres(299), 2u);
  EXPECT_EQ(ControlerApres(2), 1u);
  EXPECT_TRUE(a->Ferme(App));
}

// A connection let go with a reason is told only when it logged in, at most once per address within
// DelaiNoticesParAdresseSecondes; the notice is queued, never waited for, and the socket closes
// once it has left.
TEST_F(TcpServeur, ANoticeGoesOnlyToALoggedInConnectionOncePerAddressAndNeverWaits) {
  auto jamais = Connecter(1);
  auto a = Connecter(2);
  auto b = Connecter(3);
  TypeClientIP logue = *Serveur.TableClientConnecte().TrouverDIdent(2);
  logue.Statut = AutoriseModif;
  ASSERT_TRUE(Serveur.ModifierClientConnecteAvecNotifications(2, logue, false));
  Serveur.TableClientConnecte().TrouverDIdent(3)->Statut = AutoriseConsult;
  struct TCas {
    essai::Client* Pair;
    Integer Ident;
    bool Notice;
  };
  for (const TCas& cas : {TCas{jamais.get(), 1, false}, TCas{a.get(), 2, true}, TCas{b.get(), 3, false}}) {
    SCOPED_TRACE(cas.Ident);
    Serveur.DeconnecterClient(cas.Ident, MDA_DeconnexionParAdministrateur);
    EXPECT_EQ(Serveur.TableClientConnecte().TrouverDIdent(cas.Ident), nullptr);
    Octets recu;
    ASSERT_TRUE(cas.Pair->Ferme(App, std::chrono::seconds(30), &recu));
    if (!cas.Notice) {
      EXPECT_TRUE(recu.empty());
      continue;
    }
    const auto m = essai::DecoderTrame(recu);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Ordre, OrdreDeconnexion);
    EXPECT_EQ(m->Parametre[0], MDA_DeconnexionParAdministrateur);
  }
  // The peers read the end of the stream but keep their sockets: the closings go 5 s later.
  EXPECT_EQ(Serveur.FermeturesEnCours(), 1u);
  Maintenant += 6.0 / 86400;
  EXPECT_TRUE(PomperJusqua([&] { return Serveur.FermeturesEnCours() == 0; }));
  // Past the delay the address is told again.
  Maintenant += 5.0 / 86400;
  auto c = Connecter(4);
  Serveur.TableClientConnecte().TrouverDIdent(4)->Statut = AutoriseModif;
  Serveur.DeconnecterClient(4, MDA_DeconnexionParAdministrateur);
  const auto m = c->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, OrdreDeconnexion);
  EXPECT_TRUE(c->Ferme(App));
}

// Connections that never logged in: a few per address (the next ones closed at once, no identifier
// spent), closed when not identified within DelaiIdentificationSecondes; a login frees a place.
TEST_F(TcpServeur, ConnectionsNeverLoggedInAreFewPerAddressAndMustIdentifySoon) {
  Serveur.MaxConnexionsAvantLoginParAdresse = 2;
  auto a = Connecter(1);
  auto b = Connecter(2);
  essai::Client refuse(Serveur.PortNum());
  EXPECT_TRUE(refuse.Ferme(App));
  EXPECT_EQ(Serveur.TableClientConnecte().Count(), 2u);
  TypeClientIP logue = *Serveur.TableClientConnecte().TrouverDIdent(1);
  logue.Statut = AutoriseModif;
  ASSERT_TRUE(Serveur.ModifierClientConnecteAvecNotifications(1, logue, false));
  auto c = Connecter(3);
  Serveur.TableClientConnecte().TrouverDIdent(3)->GenreClientIdentifie = GP_Client;
  EXPECT_EQ(ControlerApres(29), 3u);
  EXPECT_EQ(ControlerApres(2), 2u);
  // The one not identified is gone; the logged-in one and the identified one stay.
  EXPECT_EQ(Serveur.TableClientConnecte().TrouverDIdent(2), nullptr);
  EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(1), nullptr);
  EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(3), nullptr);
  EXPECT_TRUE(b->Ferme(App));
  EXPECT_GE(Serveur.MaxConnexionsAvantLogin(), 16u);
}

// A login gives the budget before login back: a connection logging in again on the same
// connection within the second is not cut.
TEST_F(TcpServeur, ALoginGivesTheBudgetBeforeLoginBack) {
  auto a = Connecter(1);
  const auto envoyer = [&](int ANombre) {
    Octets tout;
    for (int i = 0; i < ANombre; ++i) tout = essai::Concat(tout, Trame(0x50, 1));
    a->Envoyer(tout);
  };
  TypeClientIP client = *Serveur.TableClientConnecte().TrouverDIdent(1);
  for (int login = 0; login < 3; ++login) {
    envoyer(15);
    ASSERT_TRUE(PomperJusqua([&] { return Recus.size() == std::size_t(15 * (login + 1)); })) << Recus.size();
    client.Statut = AutoriseModif;
    ASSERT_TRUE(Serveur.ModifierClientConnecteAvecNotifications(1, client, false));
    client.Statut = NonAutorise;
    ASSERT_TRUE(Serveur.ModifierClientConnecteAvecNotifications(1, client, false));
  }
  EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(1), nullptr);
}

// A suspended connection is not read, yet its peer's leaving is seen: it is removed at the next
// look (ConnexionPartie, or the periodic one), while a suspended connection whose peer stays keeps
// its frames, handled once it resumes.
TEST_F(TcpServeur, ASuspendedConnectionWhosePeerLeftIsRemovedAndOneThatStaysKeepsItsFrames) {
  auto a = Connecter(1);
  auto b = Connecter(2);
  auto c = Connecter(3);
  for (Integer ident : {1, 2, 3}) Serveur.Suspendre(ident);
  a->Envoyer(Trame(0x50, 1));
  b->Envoyer(Trame(0x50, 2));
  a.reset();
  c.reset();
  ASSERT_TRUE(PomperJusqua([&] { return Serveur.ConnexionPartie(1); }));
  EXPECT_EQ(Serveur.TableClientConnecte().TrouverDIdent(1), nullptr);
  EXPECT_FALSE(Serveur.ConnexionPartie(2));
  // The periodic look finds the other one.
  EXPECT_TRUE(PomperJusqua([&] { return Serveur.TableClientConnecte().TrouverDIdent(3) == nullptr; }));
  EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(2), nullptr);
  EXPECT_TRUE(Recus.empty());
  Serveur.Reprendre(2);
  ASSERT_TRUE(PomperJusqua([&] { return Recus.size() == 1; }));
  EXPECT_EQ(Recus, std::vector<Integer>{2});
}

// The frames of a suspended connection wait, unread, and are handled in order once it resumes.
TEST_F(TcpServeur, ASuspendedConnectionsFramesWaitAndComeInOrder) {
  auto a = Connecter(1);
  auto b = Connecter(2);
  Serveur.Suspendre(1);
  a->Envoyer(essai::Concat(Trame(0x50, 1), Trame(0x50, 1)));
  b->Envoyer(Trame(0x50, 2));
  ASSERT_TRUE(PomperJusqua([&] { return Recus.size() == 1; }));
  Pomper();
  EXPECT_EQ(Recus, std::vector<Integer>{2});
  Serveur.Reprendre(1);
  ASSERT_TRUE(PomperJusqua([&] { return Recus.size() == 3; }));
  EXPECT_EQ(Recus, (std::vector<Integer>{2, 1, 1}));
}

TEST_F(TcpServeur, StopNoticeLeavesFirstWithReasonFour) {
  auto a = Connecter(1);
  EXPECT_TRUE(Serveur.Desactiver(MDA_ArretFonctionServeur));
  const auto m = a->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, OrdreDeconnexion);
  ASSERT_EQ(m->Parametre.size(), 16u);
  EXPECT_EQ(m->Parametre[0], 4);
  EXPECT_TRUE(a->Ferme(App));
  EXPECT_EQ(Changements.back().first, GCTC_Finalisation);
}

TEST_F(TcpServeur, AllLoggedInButOneAndQueuedBytesInOrder) {
  std::vector<std::unique_ptr<Client>> clients;
  for (Integer i = 1; i <= 6; ++i) clients.push_back(Connecter(i));
  for (Integer i = 1; i <= 6; ++i)
    if (i != 3) Serveur.TableClientConnecte().TrouverDIdent(i)->Statut = AutoriseModif;
  Serveur.EnvoyerOrdre({5, GE_TousLoguesSauf}, 0x77);
  for (Integer i = 1; i <= 6; ++i) {
    if (i == 3 || i == 5) continue;
    const auto m = clients[i - 1]->Recevoir(App);
    ASSERT_TRUE(m) << i;
    EXPECT_EQ(m->Ordre, 0x77u);
  }
  // A payload the socket cannot take at once, then a small message: they arrive in order.
  Octets gros(6 * 1024 * 1024);
  uint32_t x = 12345;
  for (auto& o : gros) o = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 24);
  Serveur.EnvoyerOrdreRecord({1, GE_Unique}, 0x78, gros.data(), static_cast<Integer>(gros.size()));
  Serveur.EnvoyerOrdre({1, GE_Unique}, 0x79);
  // The big payload takes a while to go through under the sanitizers on a loaded machine.
  const auto premier = clients[0]->Recevoir(App, 60000);
  ASSERT_TRUE(premier);
  EXPECT_EQ(premier->Ordre, 0x78u);
  EXPECT_EQ(premier->Parametre, gros);
  const auto second = clients[0]->Recevoir(App);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Ordre, 0x79u);
  for (std::size_t i : {2u, 4u}) {
    clients[i]->Recu.clear();
    pollfd p{clients[i]->Socket, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 0), 0) << i;
  }
}

TEST_F(TcpServeur, ClosingARelayRemovesItsChildrenFirstInOneNotice) {
  auto relais = Connecter(1);
  auto autre = Connecter(2);
  for (Integer enfant : {10, 11}) {
    TypeClientIP c;
    c.IdentConnexion = enfant;
    c.IdentConnexionParent = 1;
    Serveur.TableClientConnecte().Ajouter(c);
  }
  std::vector<Integer> supprimes;
  Serveur.SurSuppressionInfosDistant = [&](Integer i, Integer) { supprimes.push_back(i); };
  relais.reset();
  PomperJusqua([&] { return supprimes.size() >= 3; });
  EXPECT_EQ(supprimes, (std::vector<Integer>{10, 11, 1}));
  ASSERT_FALSE(Changements.empty());
  EXPECT_EQ(Changements.back().first, GCTC_Suppression);
  EXPECT_EQ(Changements.back().second, (std::vector<Integer>{10, 11, 1}));
  EXPECT_EQ(Serveur.TableClientConnecte().Count(), 1u);
  Serveur.SurSuppressionInfosDistant = nullptr;
}

// The identifiers the server gives the clients a relay asks for (local numbers 100 and on, in the
// form that gives AAdresse as theirs when given); none for a refused one.
std::vector<Integer> DemanderClients(TcpServeur& AEssai, Client& ARelais, Integer AIdent, int AClients,
                                     const char* AAdresse = nullptr) {
  std::vector<Integer> clients;
  for (int i = 0; i < AClients; ++i) {
    Octets local;
    essai::AjouterU32(local, 100 + i);
    if (AAdresse != nullptr) {
      const sockaddr_in adresse = AdresseIPv4(AAdresse, 4000);
      local.insert(local.end(), reinterpret_cast<const Byte*>(&adresse), reinterpret_cast<const Byte*>(&adresse) + 16);
    }
    // A test order behind it tells when the request was handled.
    const std::size_t avant = AEssai.Serveur.TableClientConnecte().Count(), recus = AEssai.Recus.size();
    ARelais.Envoyer(essai::Concat(Trame(OrdreDemanderIdentConnexion, AIdent, local), Trame(0x50, AIdent)));
    EXPECT_TRUE(AEssai.PomperJusqua([&] { return AEssai.Recus.size() > recus; }));
    if (AEssai.Serveur.TableClientConnecte().Count() == avant) continue;
    const auto m = ARelais.Recevoir(AEssai.App);
    EXPECT_TRUE(m && m->Ordre == OrdreIdentConnexion);
    if (m) clients.push_back(m->Ident);
  }
  return clients;
}

// A connection announced as a relay (no blacklist: every address may be one), then the
// identifiers of the clients it asks for, as DemanderClients.
std::vector<Integer> AnnoncerRelais(TcpServeur& AEssai, Client& ARelais, Integer AIdent, int AClients) {
  TEnvoiHostClient host;
  host.FHost = u"relais";
  host.FGenreProcess = GP_Relais;
  const TBytes annonce = host.EnXml();
  ARelais.Envoyer(Trame(OrdreEnvoyerHost, AIdent, Octets(annonce.begin(), annonce.end())));
  const auto r = ARelais.Recevoir(AEssai.App);
  EXPECT_TRUE(r && r->Ordre == OrdreEnvoyerHost);
  return DemanderClients(AEssai, ARelais, AIdent, AClients);
}

void Loguer(TCommunicationTcpServeur& AServeur, Integer AIdent) {
  TypeClientIP c = *AServeur.TableClientConnecte().TrouverDIdent(AIdent);
  c.Statut = AutoriseModif;
  c.GenreClient = c.GenreClientIdentifie = GP_Client;
  AServeur.ModifierClientConnecteAvecNotifications(AIdent, c, false);
}

// A relay never logs in: its clients not logged in yet hold no place of its address (one client
// of it, the address the relay gives, holds a few) and have the delays of direct connections
// (identified, until the login delay), and it is kept while it has logged-in clients, then for
// the login delay from its last logged-in client's going.
TEST_F(TcpServeur, ARelayIsKeptForItsClientsWhichShareItsPlacesBeforeLogin) {
  Serveur.MaxConnexionsAvantLoginParAdresse = 2;
  Serveur.PlacesAvantLoginParClientRelaye = 2;
  auto relais = Connecter(1);
  auto direct = Connecter(2);  // the address's two places are taken
  Client refuse(Serveur.PortNum());
  EXPECT_TRUE(refuse.Ferme(App));
  // Clients the relay gives no address for are each their own; one address holds two places.
  EXPECT_EQ(AnnoncerRelais(*this, *relais, 1, 3), (std::vector<Integer>{3, 4, 5}));
  EXPECT_EQ(Serveur.TableClientConnecte().TrouverDIdent(1)->GenreBaseDemandee, GBD_BasePubliee);
  EXPECT_EQ(DemanderClients(*this, *relais, 1, 3, "10.1.1.1"), (std::vector<Integer>{6, 7}));
  EXPECT_EQ(DemanderClients(*this, *relais, 1, 1, "10.1.1.2"), std::vector<Integer>{8});
  Loguer(Serveur, 6);  // a client logged in leaves its place
  EXPECT_EQ(DemanderClients(*this, *relais, 1, 2, "10.1.1.1"), std::vector<Integer>{9});  // none spent on the refused one
  direct.reset();
  ASSERT_TRUE(PomperJusqua([&] { return Serveur.TableClientConnecte().TrouverDIdent(2) == nullptr; }));
  // With clients behind it, the relay stays one whatever it announces (it is still answered).
  TEnvoiHostClient host;
  host.FGenreProcess = GP_Client;
  const TBytes client = host.EnXml();
  relais->Envoyer(Trame(OrdreEnvoyerHost, 1, Octets(client.begin(), client.end())));
  const auto r = relais->Recevoir(App);
  ASSERT_TRUE(r && r->Ordre == OrdreEnvoyerHost);
  EXPECT_EQ(Serveur.TableClientConnecte().TrouverDIdent(1)->GenreClient, GP_Relais);
  // The delays: the clients not identified go alone at the identification delay, one identified
  // (its challenge unanswered) at the login delay, as a direct connection; the relay stays while
  // it has clients.
  Serveur.TableClientConnecte().TrouverDIdent(4)->GenreClientIdentifie = GP_Client;
  EXPECT_EQ(ControlerApres(Serveur.DelaiIdentificationSecondes), 3u);
  EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(4), nullptr);
  EXPECT_EQ(ControlerApres(Serveur.DelaiLoginSecondes - Serveur.DelaiIdentificationSecondes), 2u);
  EXPECT_EQ(Serveur.TableClientConnecte().TrouverDIdent(4), nullptr);
  Serveur.ClientNumeroDeconnecte(6);
  EXPECT_EQ(ControlerApres(Serveur.DelaiLoginSecondes - 10), 1u);
  EXPECT_EQ(ControlerApres(20), 0u);
  EXPECT_TRUE(relais->Ferme(App));
}

// The failures of a relay's clients close neither the relay nor its logged-in clients: from half
// their limit its new clients get one identifier a second, from the limit none.
TEST_F(TcpServeur, TheFailuresOfARelaysClientsSlowThenStopItsNewClientsAndCloseNothing) {
  Serveur.SetBlackListageClientServeur(&BlackList);
  BlackList.DeclarerEvenement(u"Authentification", false, true, 100, 0);
  BlackList.LimiteBlackListage = {300, 300};  // a relay's clients: ten times 300
  auto relais = Connecter(1);
  const std::vector<Integer> premier = AnnoncerRelais(*this, *relais, 1, 1);
  ASSERT_EQ(premier.size(), 1u);
  Loguer(Serveur, premier[0]);
  int cle = 0;
  const auto echouer = [&](int AFois) {
    for (int i = 0; i < AFois; ++i)
      BlackList.EnregistrerResultatEvenementRelaye(u"Authentification", u"127.0.0.1", Utf8Decode("c" + std::to_string(cle++)),
                                                   true, u"essai");
  };
  echouer(14);
  EXPECT_EQ(DemanderClients(*this, *relais, 1, 3).size(), 3u);
  echouer(1);  // half the limit
  EXPECT_EQ(DemanderClients(*this, *relais, 1, 3).size(), 1u);
  Maintenant += 1.0 / 86400;
  EXPECT_EQ(DemanderClients(*this, *relais, 1, 3).size(), 1u);
  echouer(15);  // the limit
  Maintenant += 1.0 / 86400;
  EXPECT_TRUE(DemanderClients(*this, *relais, 1, 3).empty());
  // The relay and its logged-in client are still served.
  const std::size_t recus = Recus.size();
  relais->Envoyer(Trame(0x50, premier[0]));
  ASSERT_TRUE(PomperJusqua([&] { return Recus.size() > recus; }));
  EXPECT_EQ(Recus.back(), premier[0]);
  EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(1), nullptr);
  TDateTime delai;
  EXPECT_TRUE(BlackList.AutoriserEvenement(u"127.0.0.1", u"relais", delai));
  Serveur.SetBlackListageClientServeur(nullptr);
}

// A relay never logs in: the penalty charged at its connection comes back once, when a client of
// its first logs in through it.
TEST_F(TcpServeur, ARelaysConnectionPenaltyComesBackWithItsFirstLoggedInClient) {
  Serveur.SetBlackListageClientServeur(&BlackList);
  BlackList.DeclarerEvenement(u"Connexion", false, true, 20, 0);
  BlackList.DeclarerEvenement(u"Authentification", false, true, 100, 20);
  BlackList.LimiteBlackListage[EntiteIP] = 1000;
  auto relais = Connecter(1);
  ASSERT_EQ(AnnoncerRelais(*this, *relais, 1, 2), (std::vector<Integer>{2, 3}));
  const auto points = [&] { return BlackList.Entree(u"127.0.0.1")->PointBlackList; };
  EXPECT_EQ(points(), 20u);
  Loguer(Serveur, 2);
  EXPECT_EQ(points(), 0u);
  Loguer(Serveur, 3);
  auto autre = Connecter(4);
  EXPECT_EQ(points(), 20u);  // not twice: the next connection's penalty stays
  Serveur.SetBlackListageClientServeur(nullptr);
}

// A relay gets, once, what one of its logged-in clients may receive; its clients not logged in
// work within their own budget, and one over it goes alone.
TEST_F(TcpServeur, ARelayReceivesForItsLoggedInClientsAndItsClientsHaveTheirOwnBudget) {
  auto relais = Connecter(1);
  auto direct = Connecter(2);
  ASSERT_EQ(AnnoncerRelais(*this, *relais, 1, 2), (std::vector<Integer>{3, 4}));
  Serveur.EnvoyerOrdre({0, GE_TousLogues}, 0x77);
  Serveur.EnvoyerOrdre({0, GE_TousConnectes}, 0x78);
  auto m = relais->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, 0x78u);  // for the connected only: no client of it is logged in
  m = direct->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, 0x78u);
  Loguer(Serveur, 3);
  for (const TypeInfosEchange destination : {TypeInfosEchange{3, GE_TousLoguesSauf}, TypeInfosEchange{0, GE_TousLogues}})
    Serveur.EnvoyerOrdre(destination, 0x79 + destination.IdentConnexion);
  m = relais->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, 0x79u);  // not the one sent to all but its only logged-in client
  pollfd p{direct->Socket, POLLIN, 0};
  Pomper();
  EXPECT_EQ(poll(&p, 1, 0), 0);
  Serveur.MessagesParSecondeAvantLogin = 2;
  Recus.clear();
  relais->Envoyer(essai::Concat(essai::Concat(Trame(0x50, 4), Trame(0x50, 4)), Trame(0x50, 4)));
  PomperJusqua([&] { return Serveur.TableClientConnecte().TrouverDIdent(4) == nullptr; });
  EXPECT_EQ(Recus, (std::vector<Integer>{4, 4}));
  EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(1), nullptr);
  // The logged-in client is not counted.
  for (int i = 0; i < 3; ++i) relais->Envoyer(Trame(0x50, 3));
  PomperJusqua([&] { return Recus.size() >= 5; });
  EXPECT_EQ(Recus, (std::vector<Integer>{4, 4, 3, 3, 3}));
}

// A client behind a relay suspended alone (a transfer of its runs elsewhere): the relay's messages
// for it wait, in their order and counted in the bytes held, while those for its other client are
// handled; resumed, they are handed on in order.
TEST_F(TcpServeur, AClientBehindARelaySuspendedAloneHasItsMessagesHeldInOrder) {
  std::vector<std::pair<Integer, Byte>> vus;
  Serveur.DefinirOrdreReseau(0x51, u"NUMEROTE", 1, 100, [&](const sockaddr_in&, const TypeInfosEchange& i, Cardinal, const Byte* p, Cardinal) {
    vus.emplace_back(i.IdentConnexion, p[0]);
    return true;
  });
  const auto numero = [](Integer AIdent, Byte ANumero) { return Trame(0x51, AIdent, Octets(1, ANumero)); };
  auto relais = Connecter(1);
  ASSERT_EQ(AnnoncerRelais(*this, *relais, 1, 2), (std::vector<Integer>{2, 3}));
  ASSERT_TRUE(PomperJusqua([&] { return Serveur.OctetsTenus() == 0; })) << Serveur.OctetsTenus();
  EXPECT_EQ(Serveur.SuspendreClient(2), 2);
  EXPECT_TRUE(Serveur.Suspendue(2));
  EXPECT_FALSE(Serveur.Suspendue(1));
  relais->Envoyer(essai::Concat(essai::Concat(numero(2, 1), numero(3, 2)), numero(2, 3)));
  ASSERT_TRUE(PomperJusqua([&] { return !vus.empty(); }));
  relais->Envoyer(essai::Concat(numero(3, 4), numero(2, 5)));
  ASSERT_TRUE(PomperJusqua([&] { return vus.size() == 2; }));
  Pomper();
  EXPECT_EQ(vus, (std::vector<std::pair<Integer, Byte>>{{3, 2}, {3, 4}}));
  EXPECT_EQ(Serveur.OctetsRetenus(2), 3 * (1 + sizeof(TMessageRecu)));
  EXPECT_EQ(Serveur.OctetsTenus(), static_cast<Int64>(Serveur.OctetsRetenus(2)));
  Serveur.Reprendre(2);
  ASSERT_TRUE(PomperJusqua([&] { return vus.size() == 5; }));
  EXPECT_EQ(vus, (std::vector<std::pair<Integer, Byte>>{{3, 2}, {3, 4}, {2, 1}, {2, 3}, {2, 5}}));
  EXPECT_FALSE(Serveur.Suspendue(2));
  EXPECT_EQ(Serveur.OctetsRetenus(2), 0u);
  EXPECT_EQ(Serveur.OctetsTenus(), 0);
  // Once resumed, its next messages are handled at once.
  relais->Envoyer(numero(2, 6));
  ASSERT_TRUE(PomperJusqua([&] { return vus.size() == 6; }));
  EXPECT_EQ(vus.back(), (std::pair<Integer, Byte>{2, 6}));
}

// A suspended client's relay saying it left is not held behind the client's other messages: the
// client goes at once (the long reply being made for it is dropped with it, what waits for its
// relay behind that reply leaves).
TEST_F(TcpServeur, ARelaySayingASuspendedClientLeftIsHandledAtOnce) {
  std::vector<Integer> partis;
  Serveur.OnDeconnexionApplicatif = [&](TCommunicationTcpServeur& S, Integer AIdent, TypeModeDeconnexionApplicatif, TDateTime) {
    partis.push_back(AIdent);
    S.ClientNumeroDeconnecte(AIdent);
  };
  auto relais = Connecter(1);
  ASSERT_EQ(AnnoncerRelais(*this, *relais, 1, 2), (std::vector<Integer>{2, 3}));
  ASSERT_EQ(Serveur.SuspendreClient(2), 2);
  Recus.clear();
  Octets notice(16, 0);
  notice[0] = MDA_Aucun;
  relais->Envoyer(essai::Concat(essai::Concat(Trame(0x50, 2), Trame(OrdreDeconnexion, 2, notice)), Trame(0x50, 3)));
  ASSERT_TRUE(PomperJusqua([&] { return !Recus.empty(); }));
  EXPECT_EQ(partis, std::vector<Integer>{2});
  EXPECT_EQ(Serveur.TableClientConnecte().TrouverDIdent(2), nullptr);
  EXPECT_EQ(Recus, std::vector<Integer>{3});
  EXPECT_TRUE(PomperJusqua([&] { return Serveur.OctetsTenus() == 0; })) << Serveur.OctetsTenus();
  Serveur.Reprendre(2);  // gone: nothing
  Serveur.OnDeconnexionApplicatif = nullptr;
}

// What a suspended client may have held is what its relay may hold unread, two messages of its
// largest: beyond, the client is reported and removed with what it had held; its relay and the
// relay's other client stay.
TEST_F(TcpServeur, AClientBehindARelayHoldingTooMuchIsRemovedAlone) {
  std::vector<String> rapports;
  Serveur.SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  auto relais = Connecter(1);
  ASSERT_EQ(AnnoncerRelais(*this, *relais, 1, 2), (std::vector<Integer>{2, 3}));
  Serveur.TailleMaxAvantLogin = 200;  // the relay has no logged-in client: it may hold 400 bytes
  ASSERT_EQ(Serveur.SuspendreClient(2), 2);
  Recus.clear();
  const Octets quatreVingtDix(90, 0x11);
  Octets envoi;
  for (int i = 0; i < 4; ++i) envoi = essai::Concat(envoi, Trame(0x50, 2, quatreVingtDix));
  relais->Envoyer(essai::Concat(envoi, Trame(0x50, 3)));
  ASSERT_TRUE(PomperJusqua([&] { return Serveur.TableClientConnecte().TrouverDIdent(2) == nullptr && !Recus.empty(); }));
  EXPECT_EQ(Recus, std::vector<Integer>{3});
  EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(1), nullptr);
  EXPECT_EQ(Serveur.OctetsRetenus(2), 0u);
  EXPECT_TRUE(PomperJusqua([&] { return Serveur.OctetsTenus() == 0; })) << Serveur.OctetsTenus();
  // Reported at the message that passed the bound, with what it would have held then.
  std::size_t tenus = 0;
  while (tenus <= 400) tenus += quatreVingtDix.size() + sizeof(TMessageRecu);
  EXPECT_EQ(rapports, std::vector<String>{Format(u"Trop d'octets en attente (%d, au plus %d)", {static_cast<UInt64>(tenus), 400})});
  Serveur.Reprendre(2);  // gone: nothing
  Serveur.SurMauvaisFormatEchangeDonnees = nullptr;
}

// A message held for a suspended client and handed on once it is resumed still speaks for that
// client: a fault in it is the client's (scored on its own entry), not its relay's address's.
TEST_F(TcpServeur, AFaultInAMessageHeldForASuspendedClientIsTheClients) {
  Serveur.SetBlackListageClientServeur(&BlackList);
  BlackList.DeclarerEvenement(u"Connexion", false, true, 0, 0);
  BlackList.DeclarerEvenement(u"EchangeDonnées", false, true, 50, 0);
  BlackList.LimiteBlackListage[EntiteIP] = 1000;
  std::vector<String> rapports;
  Serveur.SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  auto relais = Connecter(1);
  ASSERT_EQ(AnnoncerRelais(*this, *relais, 1, 2), (std::vector<Integer>{2, 3}));
  const auto points = [&] {
    const auto* entree = BlackList.Entree(u"127.0.0.1");
    return entree ? entree->PointBlackList : 0u;
  };
  const auto avant = points();
  ASSERT_EQ(Serveur.SuspendreClient(2), 2);
  Recus.clear();
  relais->Envoyer(essai::Concat(Trame(0x5F, 2), Trame(0x50, 3)));  // an order nobody handles, held
  ASSERT_TRUE(PomperJusqua([&] { return !Recus.empty(); }));
  EXPECT_TRUE(rapports.empty());
  Serveur.Reprendre(2);
  ASSERT_TRUE(PomperJusqua([&] { return !rapports.empty(); }));
  EXPECT_EQ(rapports, std::vector<String>{u"Ordre réseau (0x5F) non trouvé"});
  EXPECT_EQ(points(), avant);
  EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(1), nullptr);
  Serveur.SurMauvaisFormatEchangeDonnees = nullptr;
  Serveur.SetBlackListageClientServeur(nullptr);
}

// What a relay holds for its suspended client counts on the relay in the budget of bytes held, so
// the budget can let it go: past the whole budget (a client of the relay logged in) or the share
// of the connections not logged in (none logged in), the client holding the most goes alone,
// reported; its relay and the relay's other client stay, and what it held is given back.
TEST_F(TcpServeur, PastTheBudgetTheSuspendedClientARelayHoldsForGoesAlone) {
  std::vector<String> rapports;
  Serveur.SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  Serveur.DefinirOrdreReseau(0x53, u"MILLE", 0, 1000, [this](const sockaddr_in&, const TypeInfosEchange& i, Cardinal, const Byte*, Cardinal) {
    Recus.push_back(i.IdentConnexion);
    return true;
  });
  const Octets mille(1000, 0x11);  // some 20 bytes compressed, 1000 held
  const struct {
    bool AutreLogue;
    UInt64 Budget;  // held past it by the third message (its share a quarter of it)
  } cas[] = {{true, 2500}, {false, 10000}};
  Integer ident = 0;
  for (const auto& c : cas) {
    Serveur.BudgetOctets = c.Budget;
    auto relais = Connecter(++ident);
    const Integer identRelais = ident;
    const std::vector<Integer> clients = AnnoncerRelais(*this, *relais, identRelais, 2);
    ASSERT_EQ(clients.size(), 2u);
    ident = clients[1];
    if (c.AutreLogue) Loguer(Serveur, clients[1]);
    ASSERT_TRUE(PomperJusqua([&] { return Serveur.OctetsTenus() == 0; })) << Serveur.OctetsTenus();
    ASSERT_EQ(Serveur.SuspendreClient(clients[0]), clients[0]);
    rapports.clear();
    Recus.clear();
    Octets envoi;
    for (int i = 0; i < 4; ++i) envoi = essai::Concat(envoi, Trame(0x53, clients[0], mille));
    relais->Envoyer(essai::Concat(envoi, Trame(0x50, clients[1])));
    ASSERT_TRUE(PomperJusqua([&] { return Serveur.TableClientConnecte().TrouverDIdent(clients[0]) == nullptr && !Recus.empty(); }))
        << c.AutreLogue;
    EXPECT_EQ(Recus, std::vector<Integer>{clients[1]});
    EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(identRelais), nullptr);
    EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(clients[1]), nullptr);
    ASSERT_EQ(rapports.size(), 1u) << c.AutreLogue;
    const String debut = u"Trop d'octets en attente (", fin = Format(u", au plus %d)", {c.Budget * (c.AutreLogue ? 100 : 25) / 100});
    EXPECT_EQ(rapports[0].substr(0, debut.size()), debut) << Utf8Encode(rapports[0]);
    EXPECT_EQ(rapports[0].substr(rapports[0].size() - fin.size()), fin) << Utf8Encode(rapports[0]);
    EXPECT_TRUE(PomperJusqua([&] { return Serveur.OctetsTenus() == 0; })) << Serveur.OctetsTenus();
    relais.reset();
    ASSERT_TRUE(PomperJusqua([&] { return Serveur.TableClientConnecte().Count() == 0; }));
  }
  Serveur.BudgetOctets = 160ull * 1024 * 1024;
  Serveur.SurMauvaisFormatEchangeDonnees = nullptr;
}

// Every accepted connection sends without delay (TCP_NODELAY) and a frame leaves in one write: the
// peer reads a frame of several kilobytes whole in the first segment that comes, never its first
// part alone while the rest waits for an acknowledgement.
TEST_F(TcpServeur, AFrameLeavesWholeInOneWriteWithoutDelay) {
  auto a = Connecter(1);
  const TypeClientIP* c = Serveur.TableClientConnecte().TrouverDIdent(1);
  ASSERT_TRUE(c && c->SocketClient);
  int sansDelai = 0;
  socklen_t taille = sizeof sansDelai;
  ASSERT_EQ(getsockopt(c->SocketClient->Descripteur(), IPPROTO_TCP, TCP_NODELAY, &sansDelai, &taille), 0);
  EXPECT_NE(sansDelai, 0);
  // Bytes that do not compress: the frame is about as long as they are.
  Octets alea(6000);
  uint32_t x = 777;
  for (auto& o : alea) o = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 24);
  for (int envoi = 0; envoi < 5; ++envoi) {
    Serveur.EnvoyerOrdreRecord({1, GE_Unique}, 0x78, alea.data(), static_cast<Integer>(alea.size()));
    pollfd p{a->Socket, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 30000), 1);
    Octets lu(65536);
    const ssize_t n = recv(a->Socket, lu.data(), lu.size(), MSG_DONTWAIT);
    ASSERT_GE(n, 6);
    EXPECT_GT(n, 6000);
    EXPECT_EQ(static_cast<std::size_t>(n), 6 + essai::LireU32(lu, 2)) << envoi;
  }
}

TEST_F(TcpServeur, ForeignIdentifiersAreDroppedAndFramesAfterAFalseResultAreHandled) {
  auto a = Connecter(1);
  auto b = Connecter(2);
  a->Envoyer(essai::Concat(essai::Concat(Trame(0x50, 0), Trame(0x50, 2)), Trame(0x50, 1)));
  PomperJusqua([&] { return Recus.size() >= 2; });
  EXPECT_EQ(Recus, (std::vector<Integer>{0, 1}));
  // A relay may speak for its own children only; being logged in does not make a connection one.
  TypeClientIP enfant;
  enfant.IdentConnexion = 20;
  enfant.IdentConnexionParent = 1;
  Serveur.TableClientConnecte().Ajouter(enfant);
  Recus.clear();
  a->Envoyer(Trame(0x50, 20));
  Pomper();
  EXPECT_TRUE(Recus.empty());
  Serveur.TableClientConnecte().TrouverDIdent(1)->Statut = AutoriseModif;
  a->Envoyer(Trame(0x50, 20));
  Pomper();
  EXPECT_TRUE(Recus.empty());
  Serveur.TableClientConnecte().TrouverDIdent(1)->Statut = NonAutorise;
  Serveur.TableClientConnecte().TrouverDIdent(1)->GenreClient = GP_Relais;  // announced, let through
  b->Envoyer(Trame(0x50, 20));
  Pomper();
  EXPECT_TRUE(Recus.empty());  // not through another connection
  a->Envoyer(Trame(0x50, 20));
  PomperJusqua([&] { return !Recus.empty(); });
  EXPECT_EQ(Recus, std::vector<Integer>{20});
  // False stops this pass only: the next frame needs no new read.
  Recus.clear();
  Resultat = false;
  b->Envoyer(essai::Concat(Trame(0x50, 2), Trame(0x50, 0)));
  PomperJusqua([&] { return Recus.size() >= 2; });
  EXPECT_EQ(Recus, (std::vector<Integer>{2, 0}));
}

TEST_F(TcpServeur, FailedSendClosesTheConnection) {
  std::vector<std::pair<TErrorEvent, Integer>> erreurs;
  Serveur.SurErreurSocket = [&](TCommunicationTcpServeur&, TSocketConnexion* s, TErrorEvent e, Integer& c) {
    EXPECT_NE(s, nullptr);
    erreurs.emplace_back(e, c);
  };
  auto a = Connecter(1);
  const int cote = CoteServeurDe(a->Socket);
  ASSERT_GE(cote, 0);
  linger l{1, 0};
  setsockopt(a->Socket, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(a->Socket);
  a->Socket = -1;
  // No loop pass: the send itself meets the reset connection, once the reset has reached it.
  pollfd p{cote, POLLRDHUP, 0};
  ASSERT_EQ(poll(&p, 1, 10'000), 1);
  Octets charge(4000, 1);
  for (int i = 0; i < 3 && Serveur.TableClientConnecte().Count() > 0; ++i)
    Serveur.EnvoyerOrdreRecord({1, GE_Unique}, 0x78, charge.data(), static_cast<Integer>(charge.size()));
  EXPECT_EQ(Serveur.TableClientConnecte().Count(), 0u);
  ASSERT_EQ(erreurs.size(), 1u);
  EXPECT_EQ(erreurs[0].first, eeSend);
  EXPECT_NE(erreurs[0].second, 0);
  EXPECT_EQ(Serveur.ErreurEvenement(), eeSend);
  Serveur.SurErreurSocket = nullptr;
}

TEST_F(TcpServeur, AResetConnectionIsReportedAsAReceiveError) {
  std::vector<Integer> codes;
  Serveur.SurErreurSocket = [&](TCommunicationTcpServeur&, TSocketConnexion*, TErrorEvent e, Integer& c) {
    EXPECT_EQ(e, eeReceive);
    codes.push_back(c);
    c = 0;
  };
  auto a = Connecter(1);
  linger l{1, 0};
  setsockopt(a->Socket, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(a->Socket);
  a->Socket = -1;
  PomperJusqua([&] { return Serveur.TableClientConnecte().Count() == 0; });
  EXPECT_EQ(Serveur.TableClientConnecte().Count(), 0u);
  EXPECT_EQ(codes, std::vector<Integer>{ECONNRESET});
  EXPECT_EQ(Serveur.CodeErreur(), 0);  // the handler cleared it
  Serveur.SurErreurSocket = nullptr;
}

TEST_F(TcpServeur, TheBlacklistRefusesAtAcceptAndDisconnectsAtTheNextRead) {
  Serveur.SetBlackListageClientServeur(&BlackList);
  BlackList.DelaiSortieBlackList = {0.5, 0.25};
  auto a = Connecter(1);
  ASSERT_EQ(Serveur.TableClientConnecte().Count(), 1u);
  Serveur.TableClientConnecte().TrouverDIdent(1)->Statut = AutoriseModif;  // told: it logged in
  // Forbidden while connected: the next read is refused with the exit delay, nothing is handled.
  BlackList.AutorisationPlageIP(u"127.0.0.0", u"127.0.0.255", ParametreSecuriteClientServeur_AdresseInderdite);
  a->Envoyer(Trame(0x50, 1));
  const auto m = a->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, OrdreDeconnexion);
  ASSERT_EQ(m->Parametre.size(), 16u);
  EXPECT_EQ(m->Parametre[0], MDA_AdresseIpBlacklistee);
  TDateTime delai;
  std::memcpy(&delai, m->Parametre.data() + 8, 8);
  EXPECT_EQ(delai, 0.5);
  EXPECT_TRUE(a->Ferme(App));
  EXPECT_TRUE(Recus.empty());
  EXPECT_EQ(Serveur.TableClientConnecte().Count(), 0u);
  // Refused at accept: closed before a record exists, and no identifier is spent.
  const std::size_t notifications = Changements.size();
  Client b(Serveur.PortNum());
  EXPECT_TRUE(b.Ferme(App));
  EXPECT_EQ(Serveur.TableClientConnecte().Count(), 0u);
  EXPECT_EQ(Changements.size(), notifications);
  BlackList.EffacerIP();
  Connecter(2);
  Serveur.SetBlackListageClientServeur(nullptr);
}

// Frames in a row are each let through by the blacklist: once the address is refused, the rest of
// the buffer is dropped and the connection disconnected, logged in or not.
TEST_F(TcpServeur, TheBlacklistIsAskedBetweenFramesAndARefusedBufferIsDropped) {
  Serveur.SetBlackListageClientServeur(&BlackList);
  BlackList.DeclarerEvenement(u"Essai", false, true, 100, 0);
  BlackList.LimiteBlackListage[EntiteIP] = 300;
  Serveur.DefinirOrdreReseau(0x52, u"FAUTE", 0, 0, [this](const sockaddr_in&, const TypeInfosEchange& i, Cardinal, const Byte*, Cardinal) {
    Recus.push_back(i.IdentConnexion);
    BlackList.EnregistrerResultatEvenement(u"Essai", u"127.0.0.1", u"", true, u"essai");
    return true;
  });
  auto a = Connecter(1);
  Serveur.TableClientConnecte().TrouverDIdent(1)->Statut = AutoriseModif;
  Octets dix;
  for (int i = 0; i < 10; ++i) dix = essai::Concat(dix, Trame(0x52, 1));
  a->Envoyer(dix);
  const auto m = a->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, OrdreDeconnexion);
  EXPECT_EQ(m->Parametre[0], MDA_AdresseIpBlacklistee);
  EXPECT_TRUE(a->Ferme(App));
  EXPECT_EQ(Recus, (std::vector<Integer>{1, 1, 1}));
  Serveur.SetBlackListageClientServeur(nullptr);
}

// A frame whose handler removes its own connection ends the reading of its buffer, in the pass of
// a read and in the pass that follows a stopped one alike (the records the pass came from are gone).
TEST_F(TcpServeur, AFrameThatRemovesItsConnectionEndsTheReadingOfItsBuffer) {
  Serveur.DefinirOrdreReseau(0x51, u"RETRAIT", 0, 0, [this](const sockaddr_in&, const TypeInfosEchange& i, Cardinal, const Byte*, Cardinal) {
    Serveur.DeconnecterClient(i.IdentConnexion, MDA_Aucun);
    return true;
  });
  Integer ident = 0;
  for (const bool passeSuivante : {false, true}) {
    auto c = Connecter(++ident);
    Recus.clear();
    // Before the removal, a message whose handler stops the pass: the removal comes in the next one.
    Resultat = !passeSuivante;
    const Octets avant = passeSuivante ? Trame(0x50, ident) : Octets();
    c->Envoyer(essai::Concat(essai::Concat(avant, Trame(0x51, ident)), Trame(0x50, ident)));
    EXPECT_TRUE(c->Ferme(App)) << passeSuivante;
    Pomper();
    EXPECT_EQ(Recus, passeSuivante ? std::vector<Integer>{ident} : std::vector<Integer>{}) << passeSuivante;
    EXPECT_EQ(Serveur.TableClientConnecte().TrouverDIdent(ident), nullptr);
  }
}

// The cap applies to a frame as its header announces it: a longer one is refused at once and
// nothing of it is kept; a logged-in connection waits for frames of the largest order only.
TEST_F(TcpServeur, AFrameIsCappedAsItsHeaderAnnouncesItBeforeAndAfterLogin) {
  std::vector<String> rapports;
  Serveur.SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  auto a = Connecter(1);
  auto b = Connecter(2);
  Serveur.TableClientConnecte().TrouverDIdent(2)->Statut = AutoriseModif;
  const Cardinal plafond = TCommunicationIp::TailleMaxCorps(Serveur.TailleMaxAvantLogin);
  EXPECT_LT(plafond, Serveur.TailleMaxAvantLogin + 2048);
  struct Cas {
    Client* C;
    Integer Ident;
    Cardinal Longueur;
    bool Refusee;
  };
  // Logged in, the cap is the largest order's (the import of a whole user base), below what the
  // wire allows: a frame of the wire's largest length is still refused from its header.
  const Cardinal plafondLogue = TCommunicationIp::TailleMaxCorps(Serveur.TailleMaxApresLogin);
  EXPECT_LT(plafondLogue, TailleMaxTrame);
  for (const Cas& c : {Cas{a.get(), 1, plafond, false}, Cas{a.get(), 1, plafond + 1, true}, Cas{a.get(), 1, TailleMaxTrame, true},
                       Cas{b.get(), 2, plafondLogue, false}, Cas{b.get(), 2, plafondLogue + 1, true},
                       Cas{b.get(), 2, TailleMaxTrame, true}}) {
    rapports.clear();
    TBufferDynamique& buffer = EnvoyerDebutDeTrame(*c.C, c.Ident, c.Longueur);
    if (c.Refusee) {
      EXPECT_EQ(rapports, std::vector<String>{u"Exception (Taille erronée !) pendant le décodége de l'ordre"}) << c.Longueur;
      EXPECT_EQ(buffer.GetSize(), 0) << c.Longueur;
    } else {
      EXPECT_TRUE(rapports.empty()) << c.Longueur;
      EXPECT_EQ(buffer.GetSize(), 1006) << c.Longueur;
      buffer.Clear();
    }
  }
  Serveur.SurMauvaisFormatEchangeDonnees = nullptr;
}

// A connection holding more than two frames of its cap unread is reported and closed.
TEST_F(TcpServeur, MoreThanTwoFramesWaitingUnreadCloseTheConnection) {
  std::vector<String> rapports;
  Serveur.SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  Serveur.TailleMaxAvantLogin = 100;
  const UInt64 plafond = 2 * static_cast<UInt64>(TCommunicationIp::TailleMaxCorps(Serveur.TailleMaxAvantLogin));
  auto a = Connecter(1);
  Octets entete{1, 1};
  essai::AjouterU32(entete, static_cast<std::uint32_t>(plafond / 2));
  a->Envoyer(essai::Concat(entete, Octets(plafond, 0x55)));
  EXPECT_TRUE(PomperJusqua([&] { return Serveur.TableClientConnecte().TrouverDIdent(1) == nullptr; }));
  EXPECT_EQ(rapports, std::vector<String>{Format(u"Trop d'octets en attente (%d, au plus %d)", {plafond + 6, plafond})});
  EXPECT_TRUE(a->Ferme(App));
  Serveur.SurMauvaisFormatEchangeDonnees = nullptr;
  Serveur.TailleMaxAvantLogin = TailleMaxMessageAvantLogin;
}

// Before login a pass over a connection's buffer handles a few messages, and a network order (an
// identification tries the users' keys) ends it: what is left waits for the next loop pass, after
// what the loop already had to do (here a call posted by the first message). The pass after a
// network order is asked before the order runs: a call its handler posts (as an identification's
// answer is) comes after the next order, not before.
TEST_F(TcpServeur, BeforeLoginAPassHandlesAFewMessagesAndOneNetworkOrder) {
  bool marque = false;
  const auto noter = [&](Integer AIdent) {
    Recus.push_back(AIdent);
    if (!std::exchange(marque, true)) TApplication::PosterAppel([this] { Recus.push_back(-1); });
  };
  Serveur.DefinirOrdreReseau(0x53, u"NOTE", 0, 0, [&](const sockaddr_in&, const TypeInfosEchange& i, Cardinal, const Byte*, Cardinal) {
    noter(i.IdentConnexion);
    return true;
  });
  Serveur.SurTraitementOrdreReseauAutorise = [](Integer, const String&, Integer, Integer) { return true; };
  Serveur.ExecuterOrdreReseau = [&](TCommunicationTcpServeur&, const sockaddr_in&, const TypeInfosEchange& i,
                                    const TypeChaineCourte128&, Integer, Integer, std::span<const Byte>) { noter(i.IdentConnexion); };
  const auto note = [](Integer AIdent) { return Trame(0x53, AIdent); };
  const auto ordre = [](Integer AIdent) {
    return Trame(OrdreEnvoyerOrdreReseau, AIdent, essai::ChargeOrdre(AIdent, GE_Unique, u"TEssai", 0, 0, essai::CorpsNommant("TEssai")));
  };
  struct Cas {
    std::function<Octets(Integer)> Message;
    int Nombre;
    std::vector<bool> Marques;  // where the posted call comes among the messages
  };
  Integer ident = 0;
  for (const Cas& c : {Cas{note, 6, {false, false, false, false, true, false, false}}, Cas{ordre, 3, {false, false, true, false}}}) {
    auto client = Connecter(++ident);
    Octets tout;
    for (int i = 0; i < c.Nombre; ++i) tout = essai::Concat(tout, c.Message(ident));
    std::vector<Integer> attendus;
    for (bool m : c.Marques) attendus.push_back(m ? -1 : ident);
    Recus.clear();
    marque = false;
    client->Envoyer(tout);
    PomperJusqua([&] { return Recus.size() >= attendus.size(); });
    EXPECT_EQ(Recus, attendus) << ident;
    // Once logged in, the whole buffer goes in one pass.
    Serveur.TableClientConnecte().TrouverDIdent(ident)->Statut = AutoriseModif;
    attendus.assign(c.Nombre, ident);
    attendus.push_back(-1);
    Recus.clear();
    marque = false;
    client->Envoyer(tout);
    PomperJusqua([&] { return Recus.size() >= attendus.size(); });
    EXPECT_EQ(Recus, attendus) << ident;
  }
  Serveur.SurTraitementOrdreReseauAutorise = nullptr;
  Serveur.ExecuterOrdreReseau = nullptr;
}

// Before login a connection sends at most MessagesParSecondeAvantLogin frames (handled, dropped or
// bad) in a second: the one beyond is not handled, it is scored as a bad data exchange and closed.
TEST_F(TcpServeur, BeyondItsBudgetOfTheSecondAConnectionNotLoggedInIsScoredAndClosed) {
  std::vector<String> rapports;
  Serveur.SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  const auto envoyer = [&](Client& AClient, Integer AIdent, int ANombre) {
    Octets tout;
    for (int i = 0; i < ANombre; ++i) tout = essai::Concat(tout, Trame(0x50, AIdent));
    AClient.Envoyer(tout);
  };
  // Each second's frames are all handled before the clock moves on.
  auto a = Connecter(1);
  envoyer(*a, 1, 15);
  ASSERT_TRUE(PomperJusqua([&] { return Recus.size() == 15; })) << Recus.size();
  Maintenant += 1.5 / 86400;
  envoyer(*a, 1, 15);
  ASSERT_TRUE(PomperJusqua([&] { return Recus.size() == 30; })) << Recus.size();
  EXPECT_TRUE(rapports.empty());
  Maintenant += 1.5 / 86400;
  envoyer(*a, 1, 25);
  EXPECT_TRUE(a->Ferme(App));
  EXPECT_EQ(Recus.size(), 50u);
  EXPECT_EQ(rapports, std::vector<String>{u"Trop de messages avant login (plus de 20 par seconde)"});
  // Bad frames count too; a logged-in connection has no such budget.
  auto b = Connecter(2);
  auto c = Connecter(3);
  Serveur.TableClientConnecte().TrouverDIdent(3)->Statut = AutoriseModif;
  Octets mauvaises;
  for (int i = 0; i < 25; ++i) mauvaises = essai::Concat(mauvaises, Trame(0x123456, 2));
  b->Envoyer(mauvaises);
  EXPECT_TRUE(b->Ferme(App));
  EXPECT_TRUE(PomperJusqua([&] { return Serveur.TableClientConnecte().TrouverDIdent(2) == nullptr; }));
  // So do frames dropped unread (empty ones here).
  auto d = Connecter(4);
  Octets vides;
  for (int i = 0; i < 25; ++i) vides = essai::Concat(vides, Octets{1, 1, 0, 0, 0, 0});
  d->Envoyer(vides);
  EXPECT_TRUE(d->Ferme(App));
  Recus.clear();
  envoyer(*c, 3, 25);
  EXPECT_TRUE(PomperJusqua([&] { return Recus.size() == 25; })) << Recus.size();
  EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(3), nullptr);
  Serveur.SurMauvaisFormatEchangeDonnees = nullptr;
}

// A network order that may not run is still answered, and it is scored as a bad data exchange.
TEST_F(TcpServeur, ARefusedNetworkOrderIsAnsweredAndScored) {
  std::vector<String> rapports;
  Serveur.SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  Serveur.SetBlackListageClientServeur(&BlackList);
  BlackList.DeclarerEvenement(u"EchangeDonnées", false, true, 500, 0);
  auto a = Connecter(1);
  a->Envoyer(Trame(OrdreEnvoyerOrdreReseau, 1, essai::ChargeOrdre(1, GE_Unique, u"TEssai", 0, 0, essai::CorpsNommant("TEssai"))));
  const auto m = a->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, OrdreRepondreOrdreReseau);
  EXPECT_EQ(rapports, std::vector<String>{u"Ordre réseau non autorisé (TEssai)"});
  EXPECT_NE(BlackList.ProduireChainePourAffichageBlackListIP().find(u";500;"), String::npos)
      << Utf8Encode(BlackList.ProduireChainePourAffichageBlackListIP());
  Serveur.SetBlackListageClientServeur(nullptr);
  Serveur.SurMauvaisFormatEchangeDonnees = nullptr;
}

// With no descriptor left the waiting connection cannot be accepted: accepting pauses (instead of
// being told of the same readiness over and over), the shortage is journaled once, and the
// connection is accepted at the first try after descriptors are back.
TEST_F(TcpServeur, OutOfDescriptorsAcceptingPausesAndTheShortageIsJournaledOnce) {
  Ref<essai::TJournalEnregistreur> journal{Creer<essai::TJournalEnregistreur>()};
  Serveur.SetJournal(Ref<IEcritureJournalEvenements>(journal.get()));
  THorlogeTest horloge;
  // The sanitizers' type checks need descriptors of their own and remember what they checked: the
  // calls made while none is left are made once before.
  Ref<IEcritureJournalEvenements>(journal.get())->Ecrire(u"", u"", u"", u"", 0);
  journal->Evenements.clear();
  App.ProcessMessages();
  Client a(Serveur.PortNum());  // connected, waiting in the backlog
  struct Descripteurs {
    rlimit Ancienne{};
    std::vector<int> Pris;
    Descripteurs() {
      getrlimit(RLIMIT_NOFILE, &Ancienne);
      rlimit basse = Ancienne;
      basse.rlim_cur = std::min<rlim_t>(Ancienne.rlim_cur, 4096);
      setrlimit(RLIMIT_NOFILE, &basse);
      const int modele = open("/dev/null", O_RDONLY);
      if (modele < 0) return;
      Pris.push_back(modele);
      for (int d; (d = dup(modele)) >= 0;) Pris.push_back(d);
    }
    void Rendre() {
      for (int d : Pris) close(d);
      Pris.clear();
      setrlimit(RLIMIT_NOFILE, &Ancienne);
    }
    ~Descripteurs() { Rendre(); }
  } descripteurs;
  Pomper();
  EXPECT_EQ(Serveur.TableClientConnecte().Count(), 0u);
  ASSERT_EQ(journal->Evenements.size(), 1u);
  EXPECT_EQ(journal->Evenements[0].Infos, u"AcceptationSuspendue");
  EXPECT_EQ(journal->Evenements[0].Categorie, u"Base");
  for (int i = 0; i < 3; ++i) {
    horloge.Avancer(250);
    Pomper();
  }
  EXPECT_EQ(journal->Evenements.size(), 1u);
  EXPECT_EQ(Serveur.TableClientConnecte().Count(), 0u);
  descripteurs.Rendre();
  horloge.Avancer(250);
  const auto m = a.Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, OrdreIdentConnexion);
  EXPECT_EQ(journal->Evenements.size(), 1u) << Utf8Encode(journal->Evenements.back().Infos) << " "
                                            << Utf8Encode(journal->Evenements.back().Detail);
  Serveur.SetJournal(nullptr);
}

TEST_F(TcpServeur, AMachineOfAForbiddenKindIsDisconnectedBeforeAnyAnswer) {
  Serveur.SetBlackListageClientServeur(&BlackList);
  BlackList.FiltrageDesApplications = true;  // relays only from their own ranges: none
  auto a = Connecter(1);
  auto b = Connecter(2);
  TEnvoiHostClient host;
  host.FHost = u"poste";
  host.FGenreProcess = GP_Relais;
  const TBytes relais = host.EnXml();
  a->Envoyer(Trame(OrdreEnvoyerHost, 1, Octets(relais.begin(), relais.end())));
  // Never logged in: closed without notice, and with no announcement before.
  Octets recu;
  EXPECT_TRUE(a->Ferme(App, std::chrono::seconds(30), &recu));
  EXPECT_TRUE(recu.empty());
  EXPECT_EQ(Serveur.TableClientConnecte().TrouverDIdent(1), nullptr);
  host.FGenreProcess = GP_Client;
  const TBytes client = host.EnXml();
  b->Envoyer(Trame(OrdreEnvoyerHost, 2, Octets(client.begin(), client.end())));
  const auto r = b->Recevoir(App);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Ordre, OrdreEnvoyerHost);
  EXPECT_EQ(Serveur.TableClientConnecte().TrouverDIdent(2)->GenreClient, GP_Client);
  Serveur.SetBlackListageClientServeur(nullptr);
}

TEST_F(TcpServeur, ChangesOfARecordNotifyAndKeepTheTransportsOwnFields) {
  auto a = Connecter(1);
  auto b = Connecter(2);
  TypeClientIP copie = *Serveur.TableClientConnecte().TrouverDIdent(1);
  copie.Statut = AutoriseModif;
  copie.SocketClient = nullptr;
  copie.BuffersCommunication[0] = copie.BuffersCommunication[1] = nullptr;
  copie.IdentConnexionParent = 2;
  EXPECT_TRUE(Serveur.ModifierClientConnecteAvecNotifications(1, copie, false));
  EXPECT_EQ(Changements.back().first, GCTC_Creation);
  EXPECT_FALSE(Serveur.ModifierClientConnecteAvecNotifications(9, copie, true));
  Serveur.TableClientConnecte().TrouverDIdent(2)->Statut = AutoriseModif;
  Serveur.GestionGenreBaseDemandee(1, GBD_BasePubliee, u"Publiée");
  EXPECT_EQ(Changements.back().first, GCTC_Modification);
  EXPECT_EQ(Changements.back().second, std::vector<Integer>{1});
  EXPECT_EQ(Serveur.TableClientConnecte().TrouverDIdent(1)->StrBaseDemandee, u"Publiée");
  // Only the connection asking for the published base gets the message, through its own socket.
  Serveur.EnvoyerOrdre({0, GE_TousLoguesAvecBasePublieeDemandee}, 0x77);
  const auto m = a->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, 0x77u);
  pollfd p{b->Socket, POLLIN, 0};
  Pomper();
  EXPECT_EQ(poll(&p, 1, 0), 0);
  EXPECT_FALSE(Serveur.KeepAliveArme());  // sends never arm the keep-alive
}

TEST_F(TcpServeur, AnExceptionEscapingAReadClosesAndIsJournaled) {
  Ref<essai::TJournalEnregistreur> journal{Creer<essai::TJournalEnregistreur>()};
  Serveur.SetJournal(Ref<IEcritureJournalEvenements>(journal.get()));
  Serveur.SurMauvaisFormatEchangeDonnees = [](const sockaddr_in&, const String&, const String&) { throw Exception(u"rapport"); };
  auto a = Connecter(1);
  auto b = Connecter(2);
  a->Envoyer(Trame(0x123456, 0));
  EXPECT_TRUE(a->Ferme(App));
  EXPECT_EQ(Serveur.TableClientConnecte().Count(), 1u);
  ASSERT_EQ(journal->Evenements.size(), 1u);
  const auto& e = journal->Evenements[0];
  EXPECT_EQ(e.Categorie, u"Base");
  EXPECT_EQ(e.Priorite, u"Anomalie");
  EXPECT_EQ(e.Infos, u"GestionExceptionErreurCommunication");
  EXPECT_EQ(e.Detail, u"Exception Exception : rapport");
  EXPECT_EQ(e.Niveau, 1u);
  Serveur.SetJournal(nullptr);
}

class TraceReseauTcp : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    TTraceSimple::LibererTout();
  }
  void TearDown() override {
    TTraceSimple::LibererTout();
    DossierTemporaire::TearDown();
  }
};

TEST_F(TraceReseauTcp, AcceptAndRemovalAreTraced) {
  TTraceSimple::Create(u"Reseau", false, 1, false, Chemin("Debug/.Reseau.traces"))->Activer(1);
  TApplication app;
  {
    TCommunicationTcpServeur serveur;
    ASSERT_TRUE(serveur.Activer());
    {
      Client c(serveur.PortNum());
      // Until accepted (then removed), however loaded the machine: the limits only bound a server
      // that never does it.
      const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (serveur.TableClientConnecte().Count() == 0 && std::chrono::steady_clock::now() < fin) app.ProcessMessages();
    }
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (serveur.TableClientConnecte().Count() != 0 && std::chrono::steady_clock::now() < fin) app.ProcessMessages();
  }
  const std::string texte = Octets("Debug/.Reseau.traces");
  EXPECT_NE(texte.find("Connexion tcp acceptée (cnx #1, adresse:127.0.0.1)"), std::string::npos) << texte;
  EXPECT_NE(texte.find("Suppression du client #1 --->"), std::string::npos);
}

// What a logged-in connection may send goes by what its login grants: the largest messages (an
// import of a whole user base) only where GrandsMessagesPermis lets them, the ordinary bound
// elsewhere; a frame beyond is refused from its header.
TEST_F(TcpServeur, ALoggedInConnectionNotGrantedLargeMessagesIsHeldToTheOrdinaryBound) {
  std::vector<String> rapports;
  Serveur.SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  Serveur.GrandsMessagesPermis = [](const TypeClientIP& AClient) { return AClient.IdentConnexion == 2; };
  auto a = Connecter(1);
  auto b = Connecter(2);
  Serveur.TableClientConnecte().TrouverDIdent(1)->Statut = AutoriseModif;
  Serveur.TableClientConnecte().TrouverDIdent(2)->Statut = AutoriseModif;
  const Cardinal ordinaire = TCommunicationIp::TailleMaxCorps(Serveur.TailleMaxApresLoginOrdinaire);
  struct Cas {
    Client* C;
    Integer Ident;
    Cardinal Longueur;
    bool Refusee;
  };
  for (const Cas& c : {Cas{a.get(), 1, ordinaire, false}, Cas{a.get(), 1, ordinaire + 1, true},
                       Cas{b.get(), 2, ordinaire + 1, false}}) {
    rapports.clear();
    TBufferDynamique& buffer = EnvoyerDebutDeTrame(*c.C, c.Ident, c.Longueur);
    EXPECT_EQ(rapports.size(), c.Refusee ? 1u : 0u) << c.Ident << " " << c.Longueur;
    EXPECT_EQ(buffer.GetSize(), c.Refusee ? 0 : 1006) << c.Ident << " " << c.Longueur;
    buffer.Clear();
  }
  Serveur.GrandsMessagesPermis = nullptr;
  Serveur.SurMauvaisFormatEchangeDonnees = nullptr;
}

// A reply is as long as what was asked of its connection: one asked for is handed on within that
// bound; beyond it, or when nothing was asked, it is refused before it is inflated, and an empty
// one nothing asked for is reported.
TEST_F(TcpServeur, AReplyIsBoundedByWhatWasAskedOfItsConnection) {
  std::vector<String> rapports;
  Serveur.SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  std::map<Integer, Cardinal> demandees{{2, 2000}};
  Serveur.BorneReponse = [&](Integer AConnexion) { return demandees.count(AConnexion) ? demandees[AConnexion] : 0; };
  std::vector<Cardinal> remises;
  Serveur.OnReceptionReponseOrdre = [&](const TypeInfosEchange&, const TypeChaineCourte128&, const Byte*, Cardinal ATaille) {
    remises.push_back(ATaille);
  };
  auto a = Connecter(1);
  auto b = Connecter(2);
  const auto reponse = [](Integer AIdent, Cardinal ATaille) {
    Octets charge(TailleTeteReponseOrdreReseau, 0);
    const TypeChaineCourte128 nom(u"TOrdreDeclencherException");
    std::memcpy(charge.data(), &nom, sizeof nom);
    for (int i = 0; i < 4; ++i) charge[258 + i] = Byte(ATaille >> (8 * i));
    charge.resize(charge.size() + ATaille, 0);
    return Trame(OrdreRepondreOrdreReseau, AIdent, charge);
  };
  struct Cas {
    Client* C;
    Integer Ident;
    Cardinal Taille;
    bool Remise;
    const char16_t* Rapport;
  };
  for (const Cas& c : {Cas{a.get(), 1, 0, false, u"Réponse non demandée (TOrdreDeclencherException)"},
                       Cas{a.get(), 1, 1000, false, u"Exception (Taille erronée (1262 octets annoncés, au plus 262 pour l'ordre 0x70004)) pendant le décodége de l'ordre"},
                       Cas{b.get(), 2, 2000, true, nullptr},
                       Cas{b.get(), 2, 2001, false, u"Exception (Taille erronée (2263 octets annoncés, au plus 2262 pour l'ordre 0x70004)) pendant le décodége de l'ordre"}}) {
    rapports.clear();
    remises.clear();
    c.C->Envoyer(reponse(c.Ident, c.Taille));
    ASSERT_TRUE(PomperJusqua([&] { return !rapports.empty() || !remises.empty(); })) << c.Ident << " " << c.Taille;
    EXPECT_EQ(remises, c.Remise ? std::vector<Cardinal>{c.Taille} : std::vector<Cardinal>{}) << c.Taille;
    EXPECT_EQ(rapports, c.Rapport ? std::vector<String>{c.Rapport} : std::vector<String>{}) << c.Taille;
  }
  Serveur.BorneReponse = nullptr;
  Serveur.OnReceptionReponseOrdre = nullptr;
  Serveur.SurMauvaisFormatEchangeDonnees = nullptr;
}

// All connections share one budget of the bytes they hold: the one that passes it is not
// necessarily the one closed; the one holding the most is, and it is reported.
TEST_F(TcpServeur, PastTheBudgetOfBytesHeldTheConnectionHoldingTheMostIsClosed) {
  std::vector<String> rapports;
  Serveur.SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  Serveur.BudgetOctets = 64 * 1024;
  std::vector<std::unique_ptr<Client>> clients;
  for (Integer ident = 1; ident <= 3; ++ident) {
    clients.push_back(Connecter(ident));
    Loguer(Serveur, ident);
  }
  const Int64 repos = Serveur.OctetsTenus();
  // Partial frames of 20, 30 and 25 KiB, in that order: the third passes the budget.
  const std::vector<std::size_t> tailles = {20 * 1024, 30 * 1024, 25 * 1024};
  ASSERT_NO_FATAL_FAILURE(EnvoyerTramesEntamees(clients, tailles, 1024 * 1024));
  ASSERT_TRUE(PomperJusqua([&] { return Serveur.TableClientConnecte().TrouverDIdent(2) == nullptr; }));
  EXPECT_TRUE(clients[1]->Ferme(App));
  EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(1), nullptr);
  EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(3), nullptr);
  EXPECT_EQ(Serveur.OctetsTenus(), repos + static_cast<Int64>(tailles[0] + tailles[2]));
  EXPECT_EQ(rapports, std::vector<String>{Format(u"Trop d'octets en attente (%d, au plus %d)", {30 * 1024, 64 * 1024})});
  clients.clear();
  EXPECT_TRUE(PomperJusqua([&] { return Serveur.OctetsTenus() == 0; })) << Serveur.OctetsTenus();
  Serveur.SurMauvaisFormatEchangeDonnees = nullptr;
}

// Connections not logged in hold their own share of the budget (a quarter): past it, the one of
// them holding the most is closed, even when a logged-in one holds more; past the whole budget,
// they go first, the logged-in ones keeping what they hold.
TEST_F(TcpServeur, ConnectionsNotLoggedInHoldTheirOwnShareAndGoFirst) {
  std::vector<String> rapports;
  Serveur.SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  Serveur.BudgetOctets = 64 * 1024;
  ASSERT_EQ(Serveur.BudgetAvantLoginOctets(), 16u * 1024);
  // Frames of a megabyte read whatever the share's room: what passes it is let go.
  Serveur.TrameCourteAvantLogin = 2 * 1024 * 1024;
  std::vector<std::unique_ptr<Client>> clients;
  for (Integer ident = 1; ident <= 5; ++ident) clients.push_back(Connecter(ident));
  Loguer(Serveur, 1);
  Loguer(Serveur, 5);
  const Int64 repos = Serveur.OctetsTenus();
  // Partial frames, in this order: a logged-in 40 KiB, then 10 and 8 KiB not logged in (past
  // their share), 6 KiB not logged in, and 15 KiB logged in (past the budget).
  struct Envoi {
    Integer Ident;
    std::size_t Taille;
    Integer Ferme;  // the connection closed by it, 0 when none
  };
  Int64 tenus = repos, avantLogin = 0;
  std::map<Integer, std::size_t> tient;
  for (const Envoi& e : {Envoi{1, 40 * 1024, 0}, Envoi{2, 10 * 1024, 0}, Envoi{3, 8 * 1024, 2}, Envoi{4, 6 * 1024, 0},
                         Envoi{5, 15 * 1024, 3}}) {
    Octets entete{1, 1};
    essai::AjouterU32(entete, 1024 * 1024);
    clients[static_cast<std::size_t>(e.Ident - 1)]->Envoyer(essai::Concat(entete, Octets(e.Taille - 6, 0x55)));
    tenus += static_cast<Int64>(e.Taille);
    tient[e.Ident] = e.Taille;
    if (e.Ident != 1 && e.Ident != 5) avantLogin += static_cast<Int64>(e.Taille);
    if (e.Ferme != 0) {
      ASSERT_TRUE(PomperJusqua([&] { return Serveur.TableClientConnecte().TrouverDIdent(e.Ferme) == nullptr; })) << e.Ferme;
      EXPECT_TRUE(clients[static_cast<std::size_t>(e.Ferme - 1)]->Ferme(App));
      tenus -= static_cast<Int64>(tient[e.Ferme]);
      avantLogin -= static_cast<Int64>(tient[e.Ferme]);
    }
    ASSERT_TRUE(PomperJusqua([&] { return Serveur.OctetsTenus() == tenus; })) << e.Ident << ": " << Serveur.OctetsTenus();
    EXPECT_EQ(Serveur.OctetsAvantLogin(), avantLogin) << e.Ident;
  }
  for (Integer ident : {1, 4, 5}) EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(ident), nullptr) << ident;
  EXPECT_EQ(rapports, (std::vector<String>{Format(u"Trop d'octets en attente (%d, au plus %d)", {10 * 1024, 16 * 1024}),
                                          Format(u"Trop d'octets en attente (%d, au plus %d)", {8 * 1024, 64 * 1024})}));
  // A logout moves what a connection holds into the share, a login out of it.
  TypeClientIP sorti = *Serveur.TableClientConnecte().TrouverDIdent(5);
  sorti.Statut = NonAutorise;
  ASSERT_TRUE(Serveur.ModifierClientConnecteAvecNotifications(5, sorti, false));
  EXPECT_EQ(Serveur.OctetsAvantLogin(), static_cast<Int64>(6 + 15) * 1024);
  Loguer(Serveur, 4);
  EXPECT_EQ(Serveur.OctetsAvantLogin(), 15 * 1024);
  clients.clear();
  EXPECT_TRUE(PomperJusqua([&] { return Serveur.OctetsTenus() == 0 && Serveur.OctetsAvantLogin() == 0; }))
      << Serveur.OctetsTenus() << ", " << Serveur.OctetsAvantLogin();
  Serveur.SurMauvaisFormatEchangeDonnees = nullptr;
}

// Once the share of those not logged in is full, a connection not logged in that would add to a
// long frame is not read (nor closed): it waits, its frame's delay running from then, and is read
// once the share has room; a short frame is read and handled meanwhile.
TEST_F(TcpServeur, PastAFullShareALongFrameWaitsUnreadForRoomAndAShortOneIsRead) {
  Serveur.BudgetOctets = 64 * 1024;
  Serveur.OctetsParLecture = 8 * 1024;
  ASSERT_EQ(Serveur.BudgetAvantLoginOctets(), 16u * 1024);
  std::vector<std::unique_ptr<Client>> clients;
  for (Integer ident = 1; ident <= 3; ++ident) {
    clients.push_back(Connecter(ident));
    // Identified: only the frame's delay runs.
    Serveur.TableClientConnecte().TrouverDIdent(ident)->GenreClientIdentifie = GP_Client;
  }
  const auto debutDeTrame = [](std::size_t ATaille) {
    Octets entete{1, 1};
    essai::AjouterU32(entete, 1024 * 1024);
    return essai::Concat(entete, Octets(ATaille - 6, 0x55));
  };
  const auto tenus = [&](Integer AIdent) {
    const TypeClientIP* c = Serveur.TableClientConnecte().TrouverDIdent(AIdent);
    return c ? c->BuffersCommunication[1]->GetSize() : -1;
  };
  // Less room left than a read: full for a long frame.
  clients[0]->Envoyer(debutDeTrame(15 * 1024));
  ASSERT_TRUE(PomperJusqua([&] { return Serveur.OctetsAvantLogin() == 15 * 1024; })) << Serveur.OctetsAvantLogin();
  clients[1]->Envoyer(debutDeTrame(4 * 1024));
  clients[2]->Envoyer(Trame(0x50, 3));
  ASSERT_TRUE(PomperJusqua([&] { return std::count(Recus.begin(), Recus.end(), 3) == 1; }));
  Pomper();
  EXPECT_EQ(Serveur.OctetsAvantLogin(), 15 * 1024);
  EXPECT_EQ(tenus(1), 15 * 1024);
  EXPECT_EQ(tenus(2), 0) << "read past the full share";
  ControlerApres(Serveur.DelaiIdentificationSecondes - 1);
  ASSERT_EQ(tenus(2), 0);
  // Room again: it is read.
  Serveur.DeconnecterClient(1, MDA_Aucun);
  ASSERT_TRUE(PomperJusqua([&] { return tenus(2) == 4 * 1024; })) << tenus(2);
  EXPECT_EQ(Serveur.OctetsAvantLogin(), 4 * 1024);
  // Its frame's delay ran from when it waited.
  ControlerApres(2);
  EXPECT_EQ(tenus(2), -1);
  EXPECT_EQ(tenus(3), 0);
}

// A frame begun on a connection not logged in (a relay none of whose clients is logged in
// included) and not whole within DelaiIdentificationSecondes closes it, however its bytes trickle
// in; a frame taken starts the delay again for the next. A logged-in connection, or a relay with a
// logged-in client, has a delay of the frame's length besides (a second per OctetsParSecondeTrame):
// a short frame left unfinished closes it too. The connections are identified: no other delay runs out.
TEST_F(TcpServeur, AFrameBegunBeforeLoginMustBeWholeWithinTheIdentificationDelay) {
  enum Genre { Identifie, Logue, RelaisIdentifie, RelaisLogue };
  struct Cas {
    Genre G;
    bool Goutte;  // one frame's bytes a few at a time; else each send ends a frame and begins the next
    bool Fermee;
  };
  Integer ident = 1;
  for (const Cas& c : {Cas{Identifie, true, true}, Cas{Identifie, false, false}, Cas{Logue, true, true},
                       Cas{Logue, false, false}, Cas{RelaisIdentifie, true, true}, Cas{RelaisLogue, true, true}}) {
    const Integer soi = ident++;
    auto a = Connecter(soi);
    Integer identifie = soi;
    if (c.G == RelaisIdentifie || c.G == RelaisLogue) {
      const std::vector<Integer> clients = AnnoncerRelais(*this, *a, soi, 1);
      ASSERT_EQ(clients.size(), 1u);
      identifie = clients[0];
      ident = identifie + 1;
    }
    Serveur.TableClientConnecte().TrouverDIdent(identifie)->GenreClientIdentifie = GP_Client;
    if (c.G == Logue || c.G == RelaisLogue) Loguer(Serveur, identifie);
    // Sent at 0, 10 and 20 s: the frame's first 8 bytes, then a byte more each time, or the rest
    // of it and the first 8 bytes of the next.
    const Octets trame = Trame(0x50, soi);
    const Octets debut(trame.begin(), trame.begin() + 8), fin(trame.begin() + 8, trame.end());
    ASSERT_GT(fin.size(), 2u);
    const std::size_t recus = Recus.size();
    for (int i = 0; i < 3; ++i) {
      if (i == 0)
        a->Envoyer(debut);
      else
        a->Envoyer(c.Goutte ? Octets{fin[static_cast<std::size_t>(i - 1)]} : essai::Concat(fin, debut));
      const Integer attendus = c.Goutte ? 8 + i : 8;
      ASSERT_TRUE(PomperJusqua([&] {
        const TypeClientIP* client = Serveur.TableClientConnecte().TrouverDIdent(soi);
        return client && client->BuffersCommunication[1]->GetSize() == attendus && Recus.size() == recus + static_cast<std::size_t>(c.Goutte ? 0 : i);
      })) << c.G << " " << i;
      if (i < 2) {
        ControlerApres(10);
        ASSERT_NE(Serveur.TableClientConnecte().TrouverDIdent(soi), nullptr) << c.G << " at " << 10 * (i + 1) << " s";
      }
    }
    ControlerApres(Serveur.DelaiIdentificationSecondes - 20 + 1);
    EXPECT_EQ(Serveur.TableClientConnecte().TrouverDIdent(soi) == nullptr, c.Fermee) << c.G << (c.Goutte ? " trickling" : "");
    if (c.Fermee) {
      EXPECT_TRUE(a->Ferme(App)) << c.G;
    }
    Serveur.DeconnecterClient(soi, MDA_Aucun);
  }
}

// A relay never logs in: while none of its clients is logged in it has the delays of a direct
// connection, whatever identifiers it keeps asking: the identification delay until one of its
// clients identified, the login delay after.
TEST_F(TcpServeur, ARelayWithoutALoggedInClientHasTheDelaysOfADirectConnection) {
  struct Cas {
    bool Identifie;     // a client of it identified
    double Demande;     // when it asks for one more identifier (s)
    double Fermeture;   // when it is closed (s)
  };
  Integer ident = 1;
  for (const Cas& c : {Cas{false, 20, static_cast<double>(Serveur.DelaiIdentificationSecondes)},
                       Cas{true, 290, static_cast<double>(Serveur.DelaiLoginSecondes)}}) {
    const Integer relais = ident++;
    auto a = Connecter(relais);
    const std::vector<Integer> premiers = AnnoncerRelais(*this, *a, relais, 1);
    ASSERT_EQ(premiers.size(), 1u);
    if (c.Identifie) Serveur.TableClientConnecte().TrouverDIdent(premiers[0])->GenreClientIdentifie = GP_Client;
    ControlerApres(c.Demande);
    ASSERT_NE(Serveur.TableClientConnecte().TrouverDIdent(relais), nullptr) << c.Identifie;
    const std::vector<Integer> suivants = AnnoncerRelais(*this, *a, relais, 1);
    ASSERT_EQ(suivants.size(), 1u);
    ident = suivants[0] + 1;
    ControlerApres(c.Fermeture - c.Demande - 1);
    EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(relais), nullptr) << c.Identifie;
    ControlerApres(2);
    EXPECT_EQ(Serveur.TableClientConnecte().TrouverDIdent(relais), nullptr) << c.Identifie;
    EXPECT_EQ(Serveur.TableClientConnecte().Count(), 0u) << c.Identifie;
    EXPECT_TRUE(a->Ferme(App)) << c.Identifie;
  }
}

// A relay that does not read may have waiting what its clients would, connected directly: its
// queue bound is QueueMaxOctets and as much again per client it carries (within the budget), where
// a direct peer goes past QueueMaxOctets; beyond its own bound, the relay goes too.
TEST_F(TcpServeur, ARelaysQueueBoundGrowsWithItsClients) {
  Serveur.QueueMaxOctets = 256 * 1024;
  auto relais = Connecter(1);
  const std::vector<Integer> clients = AnnoncerRelais(*this, *relais, 1, 3);
  ASSERT_EQ(clients.size(), 3u);
  for (Integer c : clients) Loguer(Serveur, c);
  EXPECT_EQ(Serveur.QueueMaxDe(1), 4u * 256 * 1024);
  Serveur.BudgetOctets = 3 * 256 * 1024;
  EXPECT_EQ(Serveur.QueueMaxDe(1), 3u * 256 * 1024);  // within the budget
  Serveur.BudgetOctets = 160ull * 1024 * 1024;
  // Messages that do not compress, of 16 KiB each, to the relay's clients in turn, until its queue
  // holds twice what a direct peer may (bounded).
  Octets alea(16 * 1024);
  std::uint32_t x = 12345;
  int envoyes = 0;
  const auto envoyer = [&] {
    for (Byte& o : alea) o = static_cast<Byte>((x = x * 1103515245u + 12345u) >> 24);
    Serveur.EnvoyerOrdreRecord(Serveur.AuClient(clients[static_cast<std::size_t>(envoyes) % clients.size()]), 0x50, alea.data(),
                               static_cast<Integer>(alea.size()));
    ++envoyes;
  };
  while (Serveur.TableClientConnecte().TrouverDIdent(1) != nullptr && Serveur.OctetsEnQueue(1) < 2u * 256 * 1024 && envoyes < 4096)
    envoyer();
  ASSERT_NE(Serveur.TableClientConnecte().TrouverDIdent(1), nullptr) << envoyes << " messages sent";
  EXPECT_GE(Serveur.OctetsEnQueue(1), 2u * 256 * 1024);
  // Its own bound passed, it goes.
  while (Serveur.TableClientConnecte().TrouverDIdent(1) != nullptr && envoyes < 8192) envoyer();
  EXPECT_EQ(Serveur.TableClientConnecte().TrouverDIdent(1), nullptr) << envoyes << " messages sent";
}

// A logged-in peer that does not read: its queue may hold one long frame and QueueMaxOctets
// behind it; beyond, what waits is dropped (a frame begun leaves whole), it is told to come back
// and its connection closes. What it finally reads is whole frames, the notice last.
TEST_F(TcpServeur, APeerThatDoesNotReadIsDroppedAndToldToComeBack) {
  Serveur.QueueMaxOctets = 256 * 1024;
  auto muet = Connecter(1);
  TypeClientIP logue = *Serveur.TableClientConnecte().TrouverDIdent(1);
  logue.Statut = AutoriseModif;
  ASSERT_TRUE(Serveur.ModifierClientConnecteAvecNotifications(1, logue, false));
  // Messages that do not compress, of 16 KiB each, until the connection goes (bounded).
  Octets alea(16 * 1024);
  std::uint32_t x = 12345;
  int envoyes = 0;
  while (Serveur.TableClientConnecte().TrouverDIdent(1) != nullptr && envoyes < 4096) {
    for (Byte& o : alea) o = static_cast<Byte>((x = x * 1103515245u + 12345u) >> 24);
    Serveur.EnvoyerOrdreRecord(Serveur.AuClient(1), 0x50, alea.data(), static_cast<Integer>(alea.size()));
    ++envoyes;
  }
  ASSERT_EQ(Serveur.TableClientConnecte().TrouverDIdent(1), nullptr) << envoyes << " messages sent";
  EXPECT_GT(envoyes, 16);
  std::optional<essai::MessageLu> dernier;
  int lus = 0;
  while (auto m = muet->Recevoir(App)) {
    dernier = m;
    if (m->Ordre == OrdreDeconnexion) break;
    EXPECT_EQ(m->Ordre, 0x50u);
    EXPECT_EQ(m->Parametre.size(), alea.size());
    ++lus;
  }
  ASSERT_TRUE(dernier);
  EXPECT_EQ(dernier->Ordre, OrdreDeconnexion);
  ASSERT_EQ(dernier->Parametre.size(), 16u);
  EXPECT_EQ(dernier->Parametre[0], MDA_DeconnexionParAdministrateurAvantRedemarrage);
  EXPECT_LT(lus, envoyes);
  EXPECT_TRUE(muet->Ferme(App));
  EXPECT_TRUE(PomperJusqua([&] { return Serveur.OctetsTenus() == 0; })) << Serveur.OctetsTenus();
}

// A long message is inflated on a thread of its own: the connection's later frames wait behind it
// and are handled after it, in their order, on the main thread.
TEST_F(TcpServeur, ALongMessageIsInflatedElsewhereAndHandledBeforeTheFramesAfterIt) {
  std::vector<std::pair<Cardinal, std::size_t>> traites;
  bool horsFil = false;
  const auto filPrincipal = std::this_thread::get_id();
  Serveur.DefinirOrdreReseau(0x52, u"LONG", 0, TailleMaxOrdre,
                             [&](const sockaddr_in&, const TypeInfosEchange&, Cardinal, const Byte* p, Cardinal t) {
                               horsFil = horsFil || std::this_thread::get_id() != filPrincipal;
                               traites.emplace_back(0x52, std::count(p, p + t, Byte(7)));
                               return true;
                             });
  Serveur.DefinirOrdreReseau(0x54, u"COURT", 0, 0, [&](const sockaddr_in&, const TypeInfosEchange&, Cardinal, const Byte*, Cardinal) {
    traites.emplace_back(0x54, 0);
    return true;
  });
  auto a = Connecter(1);
  Loguer(Serveur, 1);
  constexpr std::size_t kLong = 48u << 20;
  a->Envoyer(essai::Concat(Trame(0x52, 1, Octets(kLong, 7)), Trame(0x54, 1)));
  bool vue = false;
  ASSERT_TRUE(PomperJusqua([&] {
    vue = vue || Serveur.EnInflation(1);
    return traites.size() == 2;
  }));
  EXPECT_TRUE(vue);
  EXPECT_FALSE(horsFil);
  EXPECT_EQ(traites, (std::vector<std::pair<Cardinal, std::size_t>>{{0x52, kLong}, {0x54, 0}}));
  EXPECT_FALSE(Serveur.EnInflation(1));
}

// A long message is held for its connection in the budget of held bytes from its header until it
// has been handled; one the budget cannot take is admitted on top of it from a login that may
// import a whole base, and closes its connection, reported, before it is inflated from another;
// one whose bytes inflate short of what its header announced is reported like any malformed
// frame, and the frames behind it are handled.
TEST_F(TcpServeur, ALongMessageCountsInTheBudgetUntilHandledAndAMalformedOneIsReported) {
  std::vector<String> rapports;
  Serveur.SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  std::vector<Int64> tenus;  // the bytes held while each long message was handled
  int courts = 0;
  Serveur.DefinirOrdreReseau(0x52, u"LONG", 0, TailleMaxOrdre, [&](const sockaddr_in&, const TypeInfosEchange&, Cardinal, const Byte*, Cardinal) {
    tenus.push_back(Serveur.OctetsTenus());
    return true;
  });
  Serveur.DefinirOrdreReseau(0x54, u"COURT", 0, 0, [&](const sockaddr_in&, const TypeInfosEchange&, Cardinal, const Byte*, Cardinal) {
    ++courts;
    return true;
  });
  constexpr std::size_t kLong = 24u << 20;
  const auto entier = [](const Octets& AMessage) { return essai::TrameCompressee(AMessage); };
  const auto coupe = [](Octets AMessage) {
    AMessage.pop_back();
    return essai::TrameCompressee(AMessage);
  };
  // A login that may not import a whole base is given an ordinary bound above the message here.
  Serveur.TailleMaxApresLoginOrdinaire = 32u << 20;
  bool import = true;
  Serveur.GrandsMessagesPermis = [&](const TypeClientIP&) { return import; };
  const struct {
    UInt64 Budget;
    bool Import;  // the login may import a whole base: one long message is admitted on top of the budget
    std::function<Octets(const Octets&)> Trame;
    bool Traite, Reste;
    String Rapport;  // its start
  } cas[] = {
      {160u << 20, true, entier, true, true, u""},
      {16u << 20, true, entier, true, true, u""},
      {16u << 20, false, entier, false, false, u"Trop d'octets en attente ("},
      {160u << 20, true, coupe, false, true,
       Format(u"Exception (Message de %d octets mal compressé) pendant le décodége de l'ordre", {15 + kLong})},
  };
  Integer ident = 0;
  for (const auto& c : cas) {
    Serveur.BudgetOctets = c.Budget;
    import = c.Import;
    auto client = Connecter(++ident);
    Loguer(Serveur, ident);
    rapports.clear();
    tenus.clear();
    courts = 0;
    client->Envoyer(essai::Concat(c.Trame(essai::Message(0x52, ident, GE_Unique, Octets(kLong, 7))), Trame(0x54, ident)));
    ASSERT_TRUE(PomperJusqua([&] { return courts == 1 || !Serveur.TableClientConnecte().TrouverDIdent(ident); })) << ident;
    EXPECT_EQ(tenus.size(), c.Traite ? 1u : 0u) << ident;
    if (!tenus.empty()) {
      EXPECT_GE(tenus[0], static_cast<Int64>(15 + kLong));
    }
    EXPECT_EQ(Serveur.TableClientConnecte().TrouverDIdent(ident) != nullptr, c.Reste) << ident;
    if (c.Rapport.empty()) {
      EXPECT_TRUE(rapports.empty()) << ident;
    } else {
      ASSERT_EQ(rapports.size(), 1u) << ident;
      EXPECT_EQ(rapports[0].substr(0, c.Rapport.size()), c.Rapport);
    }
    // Given back once handled, or with the connection.
    client.reset();
    EXPECT_TRUE(PomperJusqua([&] { return Serveur.OctetsTenus() == 0; })) << Serveur.OctetsTenus();
  }
  Serveur.BudgetOctets = 160ull * 1024 * 1024;
  Serveur.TailleMaxApresLoginOrdinaire = TailleMaxMessageLogueOrdinaire;
  Serveur.GrandsMessagesPermis = nullptr;
  Serveur.SurMauvaisFormatEchangeDonnees = nullptr;
}

// Accepts past a source's burst are closed as they come: no record, identifier or notification is
// made for them; the source's rate lets one in again later, and another source is not held.
TEST_F(TcpServeur, AcceptsPastASourcesBurstAreClosedBeforeAnythingIsMade) {
  double secondes = 0;
  TLimiteAcceptations& limite = Serveur.LimiteAcceptations();
  limite.Secondes = [&] { return secondes; };
  limite.RafaleParSource = 3;
  limite.ParSecondeParSource = 1;
  std::vector<std::unique_ptr<Client>> acceptes;
  for (Integer ident = 1; ident <= 3; ++ident) acceptes.push_back(Connecter(ident));
  const std::size_t changements = Changements.size();
  for (int i = 0; i < 2; ++i) {
    Client refuse(Serveur.PortNum());
    EXPECT_TRUE(refuse.Ferme(App)) << i;
  }
  EXPECT_EQ(Changements.size(), changements);
  EXPECT_EQ(Serveur.TableClientConnecte().Count(), 3u);
  EXPECT_EQ(limite.Refusees(), 2u);
  auto autre = std::make_unique<Client>("127.0.0.1", Serveur.PortNum(), "127.0.0.2");
  ASSERT_TRUE(autre->Recevoir(App)) << "another source has its own burst";
  secondes += 1;
  acceptes.push_back(Connecter(5));
  // The refusals are journaled at the next check, then at most once a minute.
  Ref<essai::TJournalEnregistreur> journal{Creer<essai::TJournalEnregistreur>()};
  Serveur.SetJournal(Ref<IEcritureJournalEvenements>(journal.get()));
  ControlerApres(10);
  ASSERT_EQ(journal->Evenements.size(), 1u);
  EXPECT_EQ(journal->Evenements[0].Infos, u"AcceptationsRefusees");
  EXPECT_EQ(journal->Evenements[0].Detail.rfind(u"2 connexions refusées dès l'acceptation", 0), 0u) << Utf8Encode(journal->Evenements[0].Detail);
  for (int i = 0; i < 3; ++i) {
    Client refuse(Serveur.PortNum());
    EXPECT_TRUE(refuse.Ferme(App)) << i;
  }
  ControlerApres(10);
  EXPECT_EQ(journal->Evenements.size(), 1u);
  ControlerApres(51);
  ASSERT_EQ(journal->Evenements.size(), 2u);
  EXPECT_EQ(journal->Evenements[1].Detail.rfind(u"3 connexions refusées", 0), 0u) << Utf8Encode(journal->Evenements[1].Detail);
  Serveur.SetJournal(nullptr);
}

void LoguerUtilisateur(TCommunicationTcpServeur& AServeur, Integer AIdent, Cardinal AUtilisateur) {
  TypeClientIP c = *AServeur.TableClientConnecte().TrouverDIdent(AIdent);
  c.Statut = AutoriseModif;
  c.GenreClient = c.GenreClientIdentifie = GP_Client;
  c.IdentUtilisateur = AUtilisateur;
  AServeur.ModifierClientConnecteAvecNotifications(AIdent, c, false);
}

// The logged-in connections of one account hold a bounded share of the budget: past it, the one of
// them holding the most goes, reported; another account's connections keep what they hold, and a
// login that may import a whole base is not held to it.
TEST_F(TcpServeur, AnAccountsConnectionsHoldABoundedShareOfTheBudget) {
  std::vector<String> rapports;
  Serveur.SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  Serveur.BudgetOctets = 1024 * 1024;
  Serveur.TailleMaxApresLoginOrdinaire = 512 * 1024;
  Cardinal importe = 0;
  Serveur.GrandsMessagesPermis = [&](const TypeClientIP& AClient) { return AClient.IdentUtilisateur == importe; };
  importe = 44;
  const UInt64 part = Serveur.BudgetCompteOctets();
  ASSERT_EQ(part, 104857u);
  std::vector<std::unique_ptr<Client>> clients;
  const Cardinal comptes[5] = {42, 42, 43, 44, 42};
  for (Integer ident = 1; ident <= 5; ++ident) {
    clients.push_back(Connecter(ident));
    LoguerUtilisateur(Serveur, ident, comptes[ident - 1]);
  }
  // Begun frames: 30, 45, 60 and 90 KiB (the first two of account 42, then 43 and the importer),
  // then 40 KiB more of account 42, which passes its share.
  ASSERT_NO_FATAL_FAILURE(
      EnvoyerTramesEntamees(clients, {30 * 1024, 45 * 1024, 60 * 1024, 90 * 1024, 40 * 1024}, 400 * 1024));
  ASSERT_TRUE(PomperJusqua([&] { return Serveur.TableClientConnecte().TrouverDIdent(2) == nullptr; }));
  EXPECT_TRUE(clients[1]->Ferme(App));
  for (Integer ident : {1, 3, 4, 5}) EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(ident), nullptr) << ident;
  EXPECT_EQ(rapports, std::vector<String>{Format(u"Trop d'octets en attente (%d, au plus %d)", {45 * 1024, part})});
  clients.clear();
  EXPECT_TRUE(PomperJusqua([&] { return Serveur.OctetsTenus() == 0; })) << Serveur.OctetsTenus();
  Serveur.BudgetOctets = 160ull * 1024 * 1024;
  Serveur.TailleMaxApresLoginOrdinaire = TailleMaxMessageLogueOrdinaire;
  Serveur.GrandsMessagesPermis = nullptr;
  Serveur.SurMauvaisFormatEchangeDonnees = nullptr;
}

// Past the whole budget, what peers sent and that waits goes before the long reply a peer asked
// for, which leaves whole.
TEST_F(TcpServeur, PastTheBudgetWhatPeersSentGoesBeforeTheReplyAPeerAsked) {
  std::vector<String> rapports;
  Serveur.SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& r) { rapports.push_back(r); };
  Serveur.BudgetOctets = 80ull * 1024 * 1024;
  std::vector<std::unique_ptr<Client>> clients;
  for (Integer ident = 1; ident <= 4; ++ident) {
    clients.push_back(Connecter(ident));
    Loguer(Serveur, ident);
  }
  // Three senders each holding 12 MiB of a frame of 100 MiB.
  const Octets morceau(12u << 20, 0x55);
  Int64 tenus = Serveur.OctetsTenus();
  for (std::size_t i = 1; i < 4; ++i) {
    Octets entete{1, 1};
    essai::AjouterU32(entete, 100u << 20);
    std::thread envoi([&, i] { clients[i]->Envoyer(essai::Concat(entete, morceau)); });
    tenus += static_cast<Int64>(morceau.size() + 6);
    const bool lus = PomperJusqua([&] { return Serveur.OctetsTenus() == tenus; });
    envoi.join();
    ASSERT_TRUE(lus) << i;
  }
  // The first asks for 64 MiB that do not compress and reads nothing yet: most of it waits in its
  // queue, which passes the budget with what the others sent.
  TBytes reponse(64u << 20);
  std::uint32_t x = 12345;
  for (Byte& o : reponse) o = static_cast<Byte>((x = x * 1103515245u + 12345u) >> 24);
  bool fini = false;
  Serveur.RepondreOrdreReseauAilleurs(1, TypeChaineCourte128(u"ESSAI"), std::move(reponse), [&] { fini = true; });
  ASSERT_TRUE(PomperJusqua([&] { return fini; }));
  ASSERT_NE(Serveur.TableClientConnecte().TrouverDIdent(1), nullptr);
  EXPECT_LE(Serveur.OctetsTenus(), static_cast<Int64>(Serveur.BudgetOctets));
  std::size_t partis = 0;
  for (Integer ident = 2; ident <= 4; ++ident) partis += Serveur.TableClientConnecte().TrouverDIdent(ident) == nullptr ? 1 : 0;
  EXPECT_GE(partis, 1u);
  EXPECT_EQ(rapports.size(), partis);
  // The reply leaves whole.
  const auto m = clients[0]->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, OrdreRepondreOrdreReseau);
  clients.clear();
  EXPECT_TRUE(PomperJusqua([&] { return Serveur.OctetsTenus() == 0; })) << Serveur.OctetsTenus();
  Serveur.BudgetOctets = 160ull * 1024 * 1024;
  Serveur.SurMauvaisFormatEchangeDonnees = nullptr;
}

// A long reply about to be made is expected to take what the last of its kind took: when the bytes
// held would pass the budget with it, a peer whose queue does not leave (it did not read its own
// reply) is let go before the export, not after it, while a queue that left bytes lately stays.
TEST_F(TcpServeur, ALongReplyAboutToBeMadeLetsGoTheQueuesThatDoNotLeave) {
  Serveur.BudgetOctets = 80ull * 1024 * 1024;
  constexpr Integer kGenre = 7;
  auto muet = Connecter(1);
  Loguer(Serveur, 1);
  auto lecteur = Connecter(2);
  Loguer(Serveur, 2);
  const auto incompressible = [] {
    TBytes octets(48u << 20);
    std::uint32_t x = 12345;
    for (Byte& o : octets) o = static_cast<Byte>((x = x * 1103515245u + 12345u) >> 24);
    return octets;
  };
  // The first of its kind: nothing is known to set aside. It waits in the queue of a peer that
  // reads nothing.
  Serveur.ReserverReponseLongue(1, kGenre);
  bool fini = false;
  Serveur.RepondreOrdreReseauAilleurs(1, TypeChaineCourte128(u"ESSAI"), incompressible(), [&] { fini = true; });
  ASSERT_TRUE(PomperJusqua([&] { return fini; }));
  ASSERT_NE(Serveur.TableClientConnecte().TrouverDIdent(1), nullptr);
  const Int64 enQueue = Serveur.OctetsTenus();
  ASSERT_GT(enQueue, Int64{32} << 20);
  // The next of its kind for another peer: with it the budget is passed. A queue that left bytes
  // within QueueFigeeMs, its peer having read none of it, is waited for: the reply is not made
  // beside it. One that did not leave bytes goes now, and the reply may be made.
  Serveur.QueueFigeeMs = 3'600'000;
  EXPECT_FALSE(Serveur.ReserverReponseLongue(2, kGenre));
  EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(1), nullptr);
  EXPECT_EQ(Serveur.OctetsTenus(), enQueue);
  Serveur.QueueFigeeMs = 0;
  EXPECT_TRUE(Serveur.ReserverReponseLongue(2, kGenre));
  EXPECT_TRUE(PomperJusqua([&] { return Serveur.TableClientConnecte().TrouverDIdent(1) == nullptr; }));
  EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(2), nullptr);
  EXPECT_TRUE(PomperJusqua([&] { return Serveur.OctetsTenus() == 0; })) << Serveur.OctetsTenus();
  // Its reply is made and leaves.
  fini = false;
  Serveur.RepondreOrdreReseauAilleurs(2, TypeChaineCourte128(u"ESSAI"), incompressible(), [&] { fini = true; });
  ASSERT_TRUE(PomperJusqua([&] { return fini; }));
  const auto m = lecteur->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, OrdreRepondreOrdreReseau);
  EXPECT_TRUE(PomperJusqua([&] { return Serveur.OctetsTenus() == 0; })) << Serveur.OctetsTenus();
  muet.reset();
  Serveur.BudgetOctets = 160ull * 1024 * 1024;
  Serveur.QueueFigeeMs = 2000;
}

// A peer reading its long reply slowly, with pauses far longer than QueueFigeeMs, while another's
// long reply passes the budget: at the other's turn the queue that does not leave goes (journaled,
// which and why), the one being read stays, and once the other's reply is counted beyond the
// budget nothing being read goes either. Both replies arrive whole.
TEST_F(TcpServeur, AQueueReadSlowlyIsNeverLetGoForAnotherReply) {
  Ref<essai::TJournalEnregistreur> journal{Creer<essai::TJournalEnregistreur>()};
  Serveur.SetJournal(Ref<IEcritureJournalEvenements>(journal.get()));
  Serveur.BudgetOctets = 64ull * 1024 * 1024;
  Serveur.QueueFigeeMs = 100;
  constexpr Integer kGenre = 7;
  auto lent = Connecter(1);
  Loguer(Serveur, 1);
  auto autre = Connecter(2);
  Loguer(Serveur, 2);
  auto muet = Connecter(3);
  Loguer(Serveur, 3);
  const auto incompressible = [](std::size_t ATaille) {
    TBytes octets(ATaille);
    std::uint32_t x = 12345;
    for (Byte& o : octets) o = static_cast<Byte>((x = x * 1103515245u + 12345u) >> 24);
    return octets;
  };
  const auto repondre = [&](Integer AIdent, std::size_t ATaille) {
    // Made once the reply queued before stood still (QueueFigeeMs), its peer reading none of it.
    EXPECT_TRUE(PomperJusqua([&] { return Serveur.ReserverReponseLongue(AIdent, kGenre); })) << AIdent;
    bool fini = false;
    Serveur.RepondreOrdreReseauAilleurs(AIdent, TypeChaineCourte128(u"ESSAI"), incompressible(ATaille), [&] { fini = true; });
    EXPECT_TRUE(PomperJusqua([&] { return fini; })) << AIdent;
  };
  repondre(3, 16u << 20);
  repondre(1, 40u << 20);
  // The slow reader: 1 MiB at a time, then a pause of 400 ms, until its frame is whole.
  std::atomic<std::size_t> lus{0};
  std::atomic<bool> entiere{false};
  std::thread lecteur([&] {
    std::vector<Byte> d(1u << 20);
    std::size_t attendus = 0;
    Octets entete;
    while (!entiere) {
      std::size_t morceau = 0;
      while (morceau < d.size()) {
        pollfd p{lent->Socket, POLLIN, 0};
        if (::poll(&p, 1, 60'000) != 1) return;
        const ssize_t n = ::recv(lent->Socket, d.data() + morceau, d.size() - morceau, 0);
        if (n <= 0) return;
        for (ssize_t i = 0; i < n && entete.size() < 6; ++i) entete.push_back(d[morceau + static_cast<std::size_t>(i)]);
        morceau += static_cast<std::size_t>(n);
        lus += static_cast<std::size_t>(n);
        if (attendus == 0 && entete.size() == 6)
          attendus = 6 + (entete[2] | entete[3] << 8 | entete[4] << 16 | static_cast<std::size_t>(entete[5]) << 24);
        if (attendus != 0 && lus >= attendus) break;
      }
      if (attendus != 0 && lus >= attendus) entiere = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
  });
  ASSERT_TRUE(PomperJusqua([&] { return lus >= (4u << 20); }));
  // The other's turn: with the 40 MiB it is expected to take, the budget would be passed. The
  // silent queue goes, the one being read stays; the reply may be made at once.
  EXPECT_TRUE(Serveur.ReserverReponseLongue(2, kGenre));
  EXPECT_TRUE(PomperJusqua([&] { return Serveur.TableClientConnecte().TrouverDIdent(3) == nullptr; }));
  ASSERT_FALSE(journal->Evenements.empty());
  EXPECT_EQ(journal->Evenements[0].Infos, u"QueueAbandonnee");
  EXPECT_NE(journal->Evenements[0].Detail.find(u"Connexion #3 (127.0.0.1)"), String::npos) << Utf8Encode(journal->Evenements[0].Detail);
  // Counted, it passes the budget beside the slow queue, which stays.
  bool fini = false;
  Serveur.RepondreOrdreReseauAilleurs(2, TypeChaineCourte128(u"ESSAI"), incompressible(40u << 20), [&] { fini = true; });
  ASSERT_TRUE(PomperJusqua([&] { return fini; }));
  const auto m = autre->Recevoir(App);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Ordre, OrdreRepondreOrdreReseau);
  const bool recue = PomperJusqua([&] { return entiere || Serveur.TableClientConnecte().TrouverDIdent(1) == nullptr; });
  EXPECT_TRUE(recue && entiere) << lus << " bytes read";
  EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(1), nullptr);
  entiere = true;
  ::shutdown(lent->Socket, SHUT_RDWR);
  lecteur.join();
  EXPECT_EQ(journal->Evenements.size(), 1u) << Utf8Encode(journal->Evenements.back().Infos) << " "
                                            << Utf8Encode(journal->Evenements.back().Detail);
  Serveur.SetJournal(nullptr);
  Serveur.BudgetOctets = 160ull * 1024 * 1024;
  Serveur.QueueFigeeMs = 2000;
}

// A frame begun on a logged-in connection must be whole within the identification delay and a
// second more per OctetsParSecondeTrame of its announced length.
TEST_F(TcpServeur, AFrameBegunAfterLoginMustBeWholeWithinADelayOfItsLength) {
  Serveur.OctetsParSecondeTrame = 1024 * 1024;
  Integer ident = 1;
  for (const Cardinal mio : {1u, 40u}) {
    const Integer soi = ident++;
    auto a = Connecter(soi);
    Loguer(Serveur, soi);
    EnvoyerDebutDeTrame(*a, soi, mio << 20);
    const double delai = Serveur.DelaiIdentificationSecondes + mio;
    ControlerApres(delai - 2);
    EXPECT_NE(Serveur.TableClientConnecte().TrouverDIdent(soi), nullptr) << mio;
    ControlerApres(3);
    EXPECT_EQ(Serveur.TableClientConnecte().TrouverDIdent(soi), nullptr) << mio;
    EXPECT_TRUE(a->Ferme(App)) << mio;
  }
  Serveur.OctetsParSecondeTrame = 512 * 1024;
}

TEST(TcpServeurActivation, PortInUseAndBadPortText) {
  TApplication app;
  const int occupe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = AdresseIPv4("0.0.0.0", 0);
  bind(occupe, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(occupe, 1);
  socklen_t l = sizeof a;
  getsockname(occupe, reinterpret_cast<sockaddr*>(&a), &l);
  TCommunicationTcpServeur s;
  s.PortLocal = IntToStr(ntohs(a.sin_port));
  EXPECT_THROW(s.Activer(), EActivationImpossible);
  EXPECT_FALSE(s.Actif());
  s.PortLocal = u"abc";
  EXPECT_THROW(s.Activer(), EConversionPortImpossible);
  close(occupe);
}

}  // namespace
