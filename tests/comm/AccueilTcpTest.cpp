// The TCP server with its intake on a thread of its own (AccueilSepare), on real sockets of
// 127.0.0.1: a connection gets its identifier from the intake, as the main loop would send it,
// and reaches the main loop (record, events, notifications, the rate in all) only once it spoke;
// connections that close or stay silent never do.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "comm/ip/CommunicationTcpServeur.h"
#include "platform/vcl/Application.h"
#include "tests/comm/ClientTcpEssai.h"
#include "tests/comm/CodecEssai.h"
#include "tests/commun/PompeBoucle.h"

namespace {

using essai::Client;
using essai::Octets;

struct Serveur {
  TCommunicationTcpServeur Tcp;
  std::vector<Integer> Prets, Crees;
  explicit Serveur(bool AAccueil, const std::function<void(TCommunicationTcpServeur&)>& ARegler = {}) {
    Tcp.AccueilSepare = AAccueil;
    Tcp.SurCommunicationPrete = [this](Integer l, Integer d, Cardinal s, Integer) {
      Prets.push_back(d);
      Tcp.EnvoyerIdentConnexion(d, l, d, s, d);
    };
    Tcp.SurChangementsClientsConnectes = [this](Cardinal, TypeGenreChangementTableCommunication g,
                                                const TypeTableauInfosConnexions& i) {
      if (g == GCTC_Creation)
        for (const auto& x : i) Crees.push_back(x.IdentConnexion);
    };
    Tcp.DefinirOrdreReseau(0x50, u"ESSAI", 0, 100, [](const sockaddr_in&, const TypeInfosEchange&, Cardinal, const Byte*,
                                                      Cardinal) { return true; });
    if (ARegler) ARegler(Tcp);
    Tcp.Activer();
  }
};

struct AccueilTcp : ::testing::Test {
  TApplication App;

  bool PomperJusqua(const std::function<bool()>& ACondition) { return ::PomperJusqua(App, ACondition); }
  // The first whole frame the client reads, as its bytes came.
  Octets TrameBrute(Client& AClient) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (AClient.Recu.size() < 6 || AClient.Recu.size() < 6 + essai::LireU32(AClient.Recu, 2)) {
      if (std::chrono::steady_clock::now() > fin) return {};
      App.ProcessMessages();
      pollfd p{AClient.Socket, POLLIN, 0};
      if (poll(&p, 1, 5) == 1) {
        char d[4096];
        const ssize_t n = recv(AClient.Socket, d, sizeof d, 0);
        if (n <= 0) return {};
        AClient.Recu.insert(AClient.Recu.end(), d, d + n);
      }
    }
    const std::size_t t = 6 + essai::LireU32(AClient.Recu, 2);
    Octets trame(AClient.Recu.begin(), AClient.Recu.begin() + static_cast<long>(t));
    AClient.Recu.erase(AClient.Recu.begin(), AClient.Recu.begin() + static_cast<long>(t));
    return trame;
  }
  Octets Essai(Integer AIdent) { return essai::TrameCompressee(essai::Message(0x50, AIdent, GE_Unique, {1, 2, 3})); }
};

// The identifier frame leaves the intake as the main loop makes it, byte for byte; the connection
// has no record until it speaks, then one with that identifier, told once and never sent its
// identifier again.
TEST_F(AccueilTcp, AConnectionGetsItsIdentifierAtOnceAndReachesTheLoopWhenItSpeaks) {
  Serveur classique(false), accueil(true);
  for (Integer ident = 1; ident <= 40; ++ident) {
    Client a(classique.Tcp.PortNum()), b(accueil.Tcp.PortNum());
    const Octets attendue = TrameBrute(a);
    ASSERT_FALSE(attendue.empty());
    EXPECT_EQ(TrameBrute(b), attendue) << ident;
    if (ident < 40) continue;
    // The last one: no record before it spoke, and one after.
    for (int i = 0; i < 20; ++i) App.ProcessMessages();
    const std::size_t avant = accueil.Crees.size();
    EXPECT_EQ(accueil.Tcp.TableClientConnecte().TrouverDIdent(ident), nullptr);
    b.Envoyer(Essai(ident));
    ASSERT_TRUE(PomperJusqua([&] { return accueil.Tcp.TableClientConnecte().TrouverDIdent(ident) != nullptr; }));
    EXPECT_EQ(accueil.Crees.size(), avant + 1);
    EXPECT_EQ(accueil.Crees.back(), ident);
    EXPECT_EQ(accueil.Prets.back(), ident);
    // Nothing more reaches the peer: its identifier is not sent twice.
    EXPECT_FALSE(b.Recevoir(App, 300));
  }
}

// Connections that close before they send a whole first frame (an orderly end or a reset, after
// nothing or a byte) cost the main loop nothing and take nothing of the rate in all; those that sent
// one take it, and one past it waits its turn instead of being cut.
TEST_F(AccueilTcp, ConnectionsClosedBeforeAWholeFrameNeverReachTheLoopNorItsRateInAll) {
  std::atomic<double> secondes{0};
  Serveur s(true, [&](TCommunicationTcpServeur& ATcp) {
    ATcp.LimiteAcceptations().Secondes = [&] { return secondes.load(); };
    ATcp.LimiteAcceptations().Rafale = 2;
    ATcp.LimiteAcceptations().ParSeconde = 1;
  });
  for (int i = 0; i < 20; ++i) {
    Client c(s.Tcp.PortNum());
    ASSERT_FALSE(TrameBrute(c).empty()) << i;
    if (i % 2 == 1) {
      const linger sec{1, 0};
      setsockopt(c.Socket, SOL_SOCKET, SO_LINGER, &sec, sizeof sec);
    }
    // A frame begun is not one.
    if (i % 4 >= 2) {
      const Octets trame = Essai(1);
      c.Envoyer(Octets(trame.begin(), trame.begin() + 1 + i % 3));
    }
  }
  for (int i = 0; i < 50; ++i) {
    App.ProcessMessages();
    usleep(2000);
  }
  EXPECT_TRUE(s.Crees.empty());
  EXPECT_TRUE(s.Prets.empty());
  EXPECT_EQ(s.Tcp.LimiteAcceptations().Refusees(), 0u);
  // Two that speak take the burst in all; the third waits its token, then comes in.
  std::vector<std::unique_ptr<Client>> parlants;
  for (int i = 0; i < 3; ++i) {
    parlants.push_back(std::make_unique<Client>(s.Tcp.PortNum()));
    const auto m = parlants.back()->Recevoir(App);
    ASSERT_TRUE(m);
    const Integer ident = static_cast<Integer>(essai::LireU32(m->Parametre, 4));
    EXPECT_EQ(ident, 21 + i) << "identifiers are never reused";
    parlants.back()->Envoyer(Essai(ident));
    if (i < 2) {
      ASSERT_TRUE(PomperJusqua([&] { return s.Crees.size() == static_cast<std::size_t>(i + 1); }));
    }
  }
  for (int i = 0; i < 50; ++i) {
    App.ProcessMessages();
    usleep(2000);
  }
  EXPECT_EQ(s.Crees.size(), 2u);
  secondes = 1;
  ASSERT_TRUE(PomperJusqua([&] { return s.Crees.size() == 3u; }));
  EXPECT_EQ(s.Crees.back(), 23);
  EXPECT_EQ(s.Tcp.LimiteAcceptations().Refusees(), 0u);
}

// A first frame of a version, a format or a length a connection may not send first is closed by the
// intake and reported as a malformed exchange of its address; the loop never sees it.
TEST_F(AccueilTcp, ABadFirstFrameIsClosedThereAndReported) {
  std::vector<String> raisons;
  Serveur s(true, [&](TCommunicationTcpServeur& ATcp) {
    ATcp.SurMauvaisFormatEchangeDonnees = [&](const sockaddr_in&, const String&, const String& ARaison) {
      raisons.push_back(ARaison);
    };
  });
  const std::vector<Octets> mauvaises{{2, 1, 4, 0, 0, 0}, {1, 3, 4, 0, 0, 0}, {1, 1, 0, 0, 0x40, 0}};
  for (const Octets& trame : mauvaises) {
    Client c(s.Tcp.PortNum());
    ASSERT_TRUE(c.Recevoir(App));
    c.Envoyer(trame);
    EXPECT_TRUE(c.Ferme(App));
  }
  ASSERT_TRUE(PomperJusqua([&] { return raisons.size() == 3u; }));
  EXPECT_EQ(raisons[0], u"Version 2 non supportée");
  EXPECT_EQ(raisons[1], u"Format 3 inconnu");
  EXPECT_TRUE(s.Crees.empty());
  // Empty frames say nothing; the frame after them is handed over with the bytes that follow it.
  Client c(s.Tcp.PortNum());
  const auto m = c.Recevoir(App);
  ASSERT_TRUE(m);
  const Integer ident = static_cast<Integer>(essai::LireU32(m->Parametre, 4));
  Octets envoi{1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
  for (int i = 0; i < 2; ++i) {
    const Octets t = Essai(ident);
    envoi.insert(envoi.end(), t.begin(), t.end());
  }
  c.Envoyer(envoi);
  ASSERT_TRUE(PomperJusqua([&] { return s.Crees.size() == 1u; }));
  EXPECT_EQ(s.Crees.back(), ident);
  EXPECT_EQ(raisons.size(), 3u);
}

// A silent connection is closed by the intake at the identification delay; silent connections
// hold places before login as records do (past them a newcomer is closed before it gets an
// identifier, and one that leaves frees its place); a stop closes what the intake holds at once.
TEST_F(AccueilTcp, SilentConnectionsHoldTheirPlacesUntilTheirDelayAndAStopEndsThemAtOnce) {
  {
    Serveur s(true, [](TCommunicationTcpServeur& ATcp) { ATcp.DelaiIdentificationSecondes = 1; });
    Client c(s.Tcp.PortNum());
    ASSERT_TRUE(c.Recevoir(App));
    const auto debut = std::chrono::steady_clock::now();
    EXPECT_TRUE(c.Ferme(App));
    EXPECT_GE(std::chrono::steady_clock::now() - debut, std::chrono::milliseconds(500));
    EXPECT_TRUE(s.Crees.empty());
  }
  rlimit limite{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limite), 0);
  ASSERT_GT(limite.rlim_cur, 128u);
  // 32 places before login, the last 8 kept for addresses seen logged in.
  Serveur s(true, [&](TCommunicationTcpServeur& ATcp) {
    ATcp.ReserveDescripteurs = static_cast<Cardinal>(std::min<rlim_t>(limite.rlim_cur, 1u << 20) - 64);
  });
  ASSERT_EQ(s.Tcp.MaxConnexionsAvantLogin(), 32u);
  std::vector<std::unique_ptr<Client>> muets;
  for (int i = 0; i < 24; ++i) {
    muets.push_back(std::make_unique<Client>(s.Tcp.PortNum()));
    ASSERT_TRUE(muets.back()->Recevoir(App)) << i;
  }
  Octets recu;
  {
    Client refuse(s.Tcp.PortNum());
    EXPECT_TRUE(refuse.Ferme(App, std::chrono::seconds(30), &recu));
    EXPECT_TRUE(recu.empty()) << "no identifier for a connection without a place";
  }
  muets[0].reset();
  // Once the intake saw it go.
  std::optional<essai::MessageLu> m;
  for (const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       !m && std::chrono::steady_clock::now() < fin;) {
    Client c(s.Tcp.PortNum());
    m = c.Recevoir(App, 2000);
  }
  ASSERT_TRUE(m) << "a place freed by a silent connection that left";
  const auto debut = std::chrono::steady_clock::now();
  s.Tcp.Desactiver(MDA_Aucun);
  EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(1));
  for (std::size_t i = 1; i < muets.size(); ++i) EXPECT_TRUE(muets[i]->Ferme(App, std::chrono::seconds(5))) << i;
}

}  // namespace
