// The delays of peers that have not logged in, against the built controller over the loopback. A
// relay written here speaks the wire as a relay process does (its link announced as a relay asks
// identifiers for its clients and carries their messages, each naming its client), but none of its
// clients ever logs in: however often it asks identifiers, it goes after the identification delay,
// as a plain connection does. A frame begun by a peer not logged in, on a direct connection or a
// relay's, closes it when it is not whole within that delay, though the peer identified; the same
// peers without a frame begun stay.
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <thread>

#include "comm/login/OrdresLogin.h"
#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/ControleurSVEssai.h"

using namespace e2e;
using namespace essai;

namespace {

constexpr const char* kMotDePasseSPR = "Mot de passe SPR";
using Horloge = std::chrono::steady_clock;

// A relay's link: the identifiers it asks for its clients, the messages it carries for them.
struct RelaisNu {
  ClientBloquant Lien;
  Integer Ident = 0;

  RelaisNu(int APort, const char* ASource) : Lien(static_cast<Word>(APort), std::function<void()>{}, "127.0.0.1", ASource) {
    Lien.DelaiMs = 60'000;
    Ident = AnnoncerClient(Lien, GP_Relais).value_or(0);
  }
  // The identifier the controller gives its client ALocal; 0 when none came.
  Integer NouveauClient(Cardinal ALocal) {
    Octets local;
    AjouterU32(local, ALocal);
    if (!Lien.Envoyer(TrameCompressee(Message(OrdreDemanderIdentConnexion, Ident, GE_Unique, local)))) return 0;
    for (;;) {
      const auto m = Lien.Recevoir();
      if (!m) return 0;
      if (m->Ordre == OrdreIdentConnexion && m->Parametre.size() == 16 && LireU32(m->Parametre, 0) == ALocal) return m->Ident;
    }
  }
  // The client AClient announced, then identified as the supervisor (never authenticated).
  bool Identifier(Integer AClient) {
    if (!Lien.Envoyer(TrameCompressee(MessageAnnonce(AClient, GP_Client)))) return false;
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"SPR", Utf8Decode(kMotDePasseSPR), u"", u"");
    TDemanderIdentification id;
    const Octets bloc = etat.BlocIdentification(u"SPR");
    id.Bloc = TBytes(bloc.begin(), bloc.end());
    const Octets m = Message(OrdreEnvoyerOrdreReseau, AClient, GE_Unique,
                             ChargeOrdre(AClient, GE_Unique, id.NomOrdre(), 0, 8, SerialiserRequeteOrdre(id, nullptr, true), 1));
    if (!Lien.Envoyer(TrameCompressee(m))) return false;
    for (;;) {
      const auto r = Lien.Recevoir();
      if (!r) return false;
      if (r->Ordre != OrdreRepondreOrdreReseau || r->Ident != AClient) continue;
      const auto reponse = LireChargeReponse(r->Parametre);
      return reponse && LireReponseIdentification(reponse->Corps).Resultat == LoginOk;
    }
  }
};

// True once the controller closed the connection of ASocket (what it sends meanwhile is read and
// dropped); false after AAttenteMs.
bool Fermee(int ASocket, int AAttenteMs) {
  const auto fin = Horloge::now() + std::chrono::milliseconds(AAttenteMs);
  for (;;) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - Horloge::now()).count();
    if (reste < 0) return false;
    pollfd p{ASocket, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(reste)) != 1) return false;
    Byte d[65536];
    const ssize_t n = ::recv(ASocket, d, sizeof d, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
  }
}

class DelaisAvantLogin : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    DeclarerOrdresLogin();
  }
  // A connection of ASource announced as a client and identified as the supervisor (never
  // authenticated); its identifier, 0 when a step failed.
  Integer Identifier(ClientBloquant& AClient) {
    const auto ident = AnnoncerClient(AClient);
    if (!ident) return 0;
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"SPR", Utf8Decode(kMotDePasseSPR), u"", u"");
    TDemanderIdentification id;
    const Octets bloc = etat.BlocIdentification(u"SPR");
    id.Bloc = TBytes(bloc.begin(), bloc.end());
    const auto r = AClient.Demander(*ident, id);
    return r && LireReponseIdentification(r->Corps).Resultat == LoginOk ? *ident : 0;
  }
  void Arreter(pid_t AControleur) {
    ASSERT_EQ(::kill(AControleur, SIGTERM), 0);
    EXPECT_EQ(Attendre(AControleur), 0) << Lire(FRacine + "/erreurs");
  }
};

// A relay none of whose clients ever identifies asks an identifier every 5 s: it is closed after
// the identification delay (30 s, checked every 10 s), not kept for as long as it asks; a
// connection of another address that identified meanwhile and sends nothing stays.
TEST_F(DelaisAvantLogin, UnRelaisSansClientLogueQuiDemandeDesIdentifiantsPartApresLeDelaiDIdentification) {
  const pid_t controleur = DemarrerAvecMotDePasseSPR(kMotDePasseSPR);
  RelaisNu relais(FPort, "127.0.0.2");
  ASSERT_NE(relais.Ident, 0) << Lire(FRacine + "/erreurs");
  ClientBloquant temoin(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", "127.0.0.3");
  temoin.DelaiMs = 60'000;
  const Integer identTemoin = Identifier(temoin);
  ASSERT_NE(identTemoin, 0);
  const auto debut = Horloge::now();
  Cardinal demandes = 0;
  bool ferme = false;
  // The login delay (300 s) would keep it far beyond this wait.
  while (!ferme && Horloge::now() - debut < std::chrono::seconds(120)) {
    ++demandes;
    if (relais.NouveauClient(100 + demandes) == 0) break;
    ferme = Fermee(relais.Lien.Socket, 5000);
  }
  const auto duree = std::chrono::duration_cast<std::chrono::seconds>(Horloge::now() - debut).count();
  EXPECT_TRUE(ferme || Fermee(relais.Lien.Socket, 0)) << "still open after " << duree << " s";
  // Not before the delay: it was served until then.
  EXPECT_GE(duree, 25) << demandes << " identifiers asked";
  // The identified connection stays: it is answered.
  ASSERT_TRUE(temoin.Envoyer(TrameCompressee(MessageAnnonce(identTemoin, GP_Client))));
  const auto annonce = temoin.Recevoir();
  EXPECT_TRUE(annonce && annonce->Ordre == OrdreEnvoyerHost);
  Arreter(controleur);
}

// Peers that identified but never logged in, a direct connection and a relay whose client
// identified, each send the beginning of a frame of 1 MiB, then a byte of it every 5 s: each is
// closed after the identification delay. The same peers sending nothing stay.
TEST_F(DelaisAvantLogin, UneTrameEntameeAvantLoginFermeSaConnexionApresLeDelaiDIdentification) {
  const pid_t controleur = DemarrerAvecMotDePasseSPR(kMotDePasseSPR);
  struct Pair {
    std::unique_ptr<ClientBloquant> Direct;
    std::unique_ptr<RelaisNu> Relais;
    bool Entame;
    int Socket() const { return Direct ? Direct->Socket : Relais->Lien.Socket; }
  };
  std::vector<Pair> pairs;
  int octet = 2;
  for (const bool relais : {false, true}) {
    for (const bool entame : {true, false}) {
      const std::string source = "127.0.0." + std::to_string(octet++);
      Pair p{nullptr, nullptr, entame};
      if (relais) {
        p.Relais = std::make_unique<RelaisNu>(FPort, source.c_str());
        ASSERT_NE(p.Relais->Ident, 0) << source;
        const Integer client = p.Relais->NouveauClient(100);
        ASSERT_NE(client, 0) << source;
        ASSERT_TRUE(p.Relais->Identifier(client)) << source;
      } else {
        p.Direct = std::make_unique<ClientBloquant>(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", source.c_str());
        p.Direct->DelaiMs = 60'000;
        ASSERT_NE(Identifier(*p.Direct), 0) << source;
      }
      pairs.push_back(std::move(p));
    }
  }
  const auto envoyer = [](const Pair& APair, const Octets& AOctets) {
    return ::send(APair.Socket(), AOctets.data(), AOctets.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(AOctets.size());
  };
  Octets debut{1, 1};
  AjouterU32(debut, 1u << 20);
  debut.resize(debut.size() + 512 * 1024, 0x55);
  for (const Pair& p : pairs) {
    if (p.Entame) {
      ASSERT_TRUE(envoyer(p, debut));
    }
  }
  const auto depart = Horloge::now();
  // When each was found closed (s after the frames began); -1 while open.
  std::vector<long> fermes(pairs.size(), -1);
  const auto tousFermes = [&] {
    for (std::size_t i = 0; i < pairs.size(); ++i)
      if (pairs[i].Entame && fermes[i] < 0) return false;
    return true;
  };
  // The login delay (300 s) would keep them far beyond this wait.
  while (!tousFermes() && Horloge::now() - depart < std::chrono::seconds(120)) {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      if (!pairs[i].Entame || fermes[i] >= 0) continue;
      if (!envoyer(pairs[i], Octets{0x55}) || Fermee(pairs[i].Socket(), 0))
        fermes[i] = std::chrono::duration_cast<std::chrono::seconds>(Horloge::now() - depart).count();
    }
    std::this_thread::sleep_for(std::chrono::seconds(5));
  }
  const auto duree = std::chrono::duration_cast<std::chrono::seconds>(Horloge::now() - depart).count();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const char* genre = pairs[i].Relais ? "relay" : "direct";
    if (pairs[i].Entame) {
      EXPECT_GE(fermes[i], 0) << genre << " still open after " << duree << " s";
      // Not before the delay: the bytes it sent until then were taken.
      EXPECT_TRUE(fermes[i] < 0 || fermes[i] >= 25) << genre << " closed after " << fermes[i] << " s";
    } else {
      EXPECT_FALSE(Fermee(pairs[i].Socket(), 0)) << genre << " closed without a frame begun";
    }
  }
  // The relay sending nothing is still served.
  for (Pair& p : pairs) {
    if (p.Relais && !p.Entame) {
      EXPECT_NE(p.Relais->NouveauClient(101), 0);
    }
  }
  Arreter(controleur);
}

}  // namespace
