// The codec over a real TCP connection on the loopback interface: the endpoint writes its frames
// through its connection's queue to the socket and reads the peer's from it; the peer is a small
// client written with the tests' own codec.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "comm/trame/CommunicationIp.h"
#include "tests/comm/CodecEssai.h"

namespace {

using essai::Octets;

// One accepted connection on 127.0.0.1: the endpoint's socket and the client's.
struct Connexion {
  int Serveur = -1, Client = -1;
  Connexion() {
    const int ecoute = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(ecoute, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t l = sizeof a;
    getsockname(ecoute, reinterpret_cast<sockaddr*>(&a), &l);
    listen(ecoute, 1);
    Client = socket(AF_INET, SOCK_STREAM, 0);
    connect(Client, reinterpret_cast<sockaddr*>(&a), sizeof a);
    Serveur = accept(ecoute, nullptr, nullptr);
    close(ecoute);
  }
  ~Connexion() {
    close(Serveur);
    close(Client);
  }
};

// Whether something came to read within 30 s (only a failing test waits it out).
bool Attendre(int ASocket) {
  pollfd p{ASocket, POLLIN, 0};
  return poll(&p, 1, 30000) == 1;
}

// The endpoint: one connection, its emission queue and formats.
class TCommBoucle : public TCommunicationIp {
 public:
  explicit TCommBoucle(int ASocket) : FSocket(ASocket) { FActif = true; }
  TypeInfosFluxDonnees Formats;
  TBufferDynamique::Ptr Emission = TBufferDynamique::Creer();
  TBufferDynamique::Ptr Reception = TBufferDynamique::Creer();
  std::vector<TMessageRecu> Recus;

  // One read event.
  void Lire() {
    ASSERT_TRUE(Attendre(FSocket));
    Reception->LireSocket(FSocket);
    TraiterBufferReception(*Reception, sockaddr_in{}, Formats.Format[1], u"client", TailleMaxMessageAvantLogin);
  }

 protected:
  void EnvoyerAuxDestinataires(const TypeInfosEchange&, const TBytes& ATrame) override {
    TBytes octets;
    if (!ChiffrerTrame(ATrame, Formats.Format[0], octets)) return;
    Emission->Put(octets.data(), static_cast<Integer>(octets.size()));
    Emission->EcrireSocket(FSocket);
  }
  bool TraiterOrdreReseau(const sockaddr_in&, TMessageRecu& AMessage) override {
    Recus.push_back(AMessage);
    // Echo: the payload back under the next order number.
    EnvoyerOrdreRecord(TypeInfosEchange{AMessage.InfosEchange.IdentConnexion, GE_Unique}, AMessage.OrdreID + 1,
                       AMessage.Parametre.data(), static_cast<Integer>(AMessage.Parametre.size()));
    return true;
  }

 private:
  int FSocket;
};

// Reads one whole frame from the socket.
Octets LireTrame(int ASocket) {
  Octets t;
  auto lire = [&](std::size_t n) {
    while (n > 0 && Attendre(ASocket)) {
      std::uint8_t tampon[65536];
      const ssize_t r = recv(ASocket, tampon, std::min(n, sizeof tampon), 0);
      if (r <= 0) return;
      t.insert(t.end(), tampon, tampon + r);
      n -= static_cast<std::size_t>(r);
    }
  };
  lire(6);
  if (t.size() == 6) lire(essai::LireU32(t, 2));
  return t;
}

void Envoyer(int ASocket, const Octets& AOctets) {
  ASSERT_EQ(send(ASocket, AOctets.data(), AOctets.size(), 0), static_cast<ssize_t>(AOctets.size()));
}

TEST(BoucleLocale, CompressedThenEncryptedExchange) {
  Connexion c;
  TCommBoucle serveur(c.Serveur);

  // Before login: compressed both ways.
  Envoyer(c.Client, essai::TrameCompressee(essai::Message(0x100, 5, GE_Unique, {'a', 'b'})));
  serveur.Lire();
  ASSERT_EQ(serveur.Recus.size(), 1u);
  EXPECT_EQ(serveur.Recus[0].InfosEchange.IdentConnexion, 5);
  auto echo = essai::DecoderTrame(LireTrame(c.Client));
  ASSERT_TRUE(echo);
  EXPECT_EQ(echo->Ordre, 0x101u);
  EXPECT_EQ(echo->Parametre, (Octets{'a', 'b'}));

  // After login: both ways under the session key; a large payload crosses in several reads.
  for (auto& f : serveur.Formats.Format) {
    f.Genre = GFD_Cryptees;
    f.Cle.Affecter(u"cle-de-session");
  }
  Octets gros(300000);
  for (std::size_t i = 0; i < gros.size(); ++i) gros[i] = static_cast<std::uint8_t>(i * 131 >> 3);
  Envoyer(c.Client, essai::TrameChiffree(u"cle-de-session", essai::Message(0x200, 5, GE_Unique, gros)));
  while (serveur.Recus.size() < 2) serveur.Lire();
  EXPECT_EQ(serveur.Recus[1].Parametre, gros);
  const Octets trame = LireTrame(c.Client);
  EXPECT_EQ(trame[1], GFD_Cryptees);
  echo = essai::DecoderTrame(trame, u"cle-de-session");
  ASSERT_TRUE(echo);
  EXPECT_EQ(echo->Ordre, 0x201u);
  EXPECT_EQ(echo->Parametre, gros);
}

}  // namespace
