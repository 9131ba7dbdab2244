#pragma once
// The client side of a complete login over the loopback, without the test framework (the
// benchmarks use it): a blocking client reading whole frames of the tests' codec, the host
// announcement a connecting client sends first, then identification, authentication, login and
// logout written from the wire tables (tests/comm/ClientLoginEssai.h). The server may run in this
// process (Pomper runs its loop between reads) or in another one.
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "comm/annonce/EnvoiHost.h"
#include "comm/ip/CommunicationTcpServeur.h"
#include "comm/login/OrdresLogin.h"
#include "comm/login/ResultatsLogin.h"
#include "tests/comm/ClientLoginEssai.h"
#include "tests/comm/OrdresEssai.h"

namespace essai {

struct ClientBloquant {
  int Socket = -1;
  Octets Recu;
  String Cle;                    // the key of format-2 frames (the session key once logged in)
  std::function<void()> Pomper;  // runs the loop of a server in this process; empty otherwise
  bool PomperLit = false;        // Pomper reads the socket itself: Recevoir leaves every read to it
  int DelaiMs = 10000;           // the longest wait for one frame

  // To the IPv4 loopback, or to AAdresse ("::1" for the IPv6 one); from ASource when given (an
  // IPv4 address of the loopback, 127.0.0.2 say: another peer's address on the same machine).
  explicit ClientBloquant(Word APort, std::function<void()> APomper = {}, const char* AAdresse = "127.0.0.1",
                          const char* ASource = nullptr)
      : Pomper(std::move(APomper)) {
    sockaddr_storage a{};
    socklen_t taille = sizeof(sockaddr_in);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(a);
    if (inet_pton(AF_INET6, AAdresse, &v6.sin6_addr) == 1) {
      v6.sin6_family = AF_INET6;
      v6.sin6_port = htons(APort);
      taille = sizeof v6;
    } else {
      reinterpret_cast<sockaddr_in&>(a) = AdresseIPv4(AAdresse, APort);
    }
    Socket = socket(a.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (ASource != nullptr) {
      const sockaddr_in source = AdresseIPv4(ASource, 0);
      if (bind(Socket, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0) {
        close(Socket);
        Socket = -1;
        return;
      }
    }
    if (connect(Socket, reinterpret_cast<const sockaddr*>(&a), taille) != 0) {
      close(Socket);
      Socket = -1;
    }
  }
  ClientBloquant(const ClientBloquant&) = delete;
  ClientBloquant& operator=(const ClientBloquant&) = delete;
  ~ClientBloquant() {
    if (Socket >= 0) close(Socket);
  }

  bool Envoyer(const Octets& A) const {
    return Socket >= 0 && send(Socket, A.data(), A.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(A.size());
  }
  // The next whole frame decoded; none when the connection closed or DelaiMs passed.
  std::optional<MessageLu> Recevoir() {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(DelaiMs);
    while (Socket >= 0) {
      if (Recu.size() >= 6 && Recu.size() >= 6 + LireU32(Recu, 2)) {
        const std::size_t t = 6 + LireU32(Recu, 2);
        const Octets trame(Recu.begin(), Recu.begin() + static_cast<std::ptrdiff_t>(t));
        Recu.erase(Recu.begin(), Recu.begin() + static_cast<std::ptrdiff_t>(t));
        return DecoderTrame(trame, Cle);
      }
      if (std::chrono::steady_clock::now() > fin) return std::nullopt;
      if (Pomper) Pomper();
      if (PomperLit) continue;
      pollfd p{Socket, POLLIN, 0};
      if (poll(&p, 1, Pomper ? 1 : 100) == 1) {
        Octets d(65536);
        const ssize_t n = recv(Socket, d.data(), d.size(), 0);
        if (n <= 0) return std::nullopt;
        Recu.insert(Recu.end(), d.begin(), d.begin() + n);
      }
    }
    return std::nullopt;
  }
  // Sends AOrdre (under the session key once there is one), saying whether a reply is awaited.
  bool Commander(Integer AIdent, TOrdreReseau& AOrdre, bool AReponseAttendue = false) const {
    const Octets m = Message(OrdreEnvoyerOrdreReseau, AIdent, GE_Unique,
                             ChargeOrdre(AIdent, GE_Unique, AOrdre.NomOrdre(), 0, 8,
                                         SerialiserRequeteOrdre(AOrdre, nullptr, AReponseAttendue), 1));
    return Envoyer(Cle.empty() ? TrameCompressee(m) : TrameChiffree(Cle, m));
  }
  // Sends AOrdre and reads its reply.
  std::optional<ReponseLue> Demander(Integer AIdent, TOrdreReseau& AOrdre) {
    if (!Commander(AIdent, AOrdre, true)) return std::nullopt;
    const auto r = Recevoir();
    if (!r || r->Ordre != OrdreRepondreOrdreReseau) return std::nullopt;
    return LireChargeReponse(r->Parametre);
  }
};

// The host announcement (order 6, not framed) of a client process of kind AGenre on connection
// AIdent.
inline Octets MessageAnnonce(Integer AIdent, TypeGenreProcess AGenre) {
  TEnvoiHostClient host;
  host.FHost = u"poste";
  host.FGenreProcess = AGenre;
  const TBytes annonce = host.EnXml();
  return Message(OrdreEnvoyerHost, AIdent, GE_Unique, Octets(annonce.begin(), annonce.end()));
}

// What a connecting client does first: reads the connection identifier the server gives, announces
// itself as AGenre and reads the server's announcement (into AAnnonce when given). The identifier;
// none when a step failed.
inline std::optional<Integer> AnnoncerClient(ClientBloquant& AClient, TypeGenreProcess AGenre = GP_Client,
                                             std::string* AAnnonce = nullptr) {
  const auto m = AClient.Recevoir();
  if (!m || m->Ordre != OrdreIdentConnexion) return std::nullopt;
  if (!AClient.Envoyer(TrameCompressee(MessageAnnonce(m->Ident, AGenre)))) return std::nullopt;
  const auto r = AClient.Recevoir();
  if (!r || r->Ordre != OrdreEnvoyerHost) return std::nullopt;
  if (AAnnonce != nullptr) AAnnonce->assign(r->Parametre.begin(), r->Parametre.end());
  return m->Ident;
}

// Identification of ALogin (with ALoginEtendu for the extended mode of servers), then
// authentication with the credentials of AEtat: the authentication reply; none when the
// identification failed or a reply did not come. When the challenge does not open under those
// credentials (a wrong password), a block enciphered under them goes all the same, as a peer
// guessing passwords sends it.
inline std::optional<ReponseAuthentificationLue> Authentifier(ClientBloquant& AClient, Integer AIdent, const ClientLogin& AEtat,
                                                              const String& ALogin, const String& ALoginEtendu = {}) {
  TDemanderIdentification id;
  const Octets blocId = AEtat.BlocIdentification(ALogin, ALoginEtendu);
  id.Bloc = TBytes(blocId.begin(), blocId.end());
  const auto rid = AClient.Demander(AIdent, id);
  if (!rid) return std::nullopt;
  const auto lue = LireReponseIdentification(rid->Corps);
  if (lue.Resultat != LoginOk) return std::nullopt;
  const Octets bloc = AEtat.BlocAuthentification(lue.Challenge).value_or(Enveloppe(AEtat.CleIdentifiants, Octets(48, 0)));
  TDemanderAuthentification au;
  au.Bloc = TBytes(bloc.begin(), bloc.end());
  const auto rau = AClient.Demander(AIdent, au);
  if (!rau) return std::nullopt;
  return LireReponseAuthentification(rau->Corps);
}

// Identification, authentication and login of ALogin with the credentials of AEtat; false when a
// step failed or was refused. Logged in, the client keeps the session key.
inline bool SeLoguer(ClientBloquant& AClient, Integer AIdent, const ClientLogin& AEtat, const String& ALogin,
                     const String& ALoginEtendu = {}) {
  AClient.Cle.clear();
  const auto a = Authentifier(AClient, AIdent, AEtat, ALogin, ALoginEtendu);
  if (!a || a->Resultat != LoginOk || !AEtat.PreuveValide(a->Preuve)) return false;
  AClient.Cle = a->Cle;
  TSeLoguer lo;
  lo.StatutDemande = DemandeAutomatique;
  const auto rlo = AClient.Demander(AIdent, lo);
  if (!rlo || rlo->Corps.empty() || rlo->Corps.back() != LoginOk) {
    AClient.Cle.clear();
    return false;
  }
  return true;
}

// One complete login (SeLoguer), then its logout; false when a step failed or was refused. The
// client's key is the session key between the two, empty after.
inline bool LoginComplet(ClientBloquant& AClient, Integer AIdent, const ClientLogin& AEtat, const String& ALogin) {
  if (!SeLoguer(AClient, AIdent, AEtat, ALogin)) return false;
  // The logout travels under the session key; the reply comes back in clear. A change of the base
  // broadcast while the connection was logged in comes before it, under the key: passed over.
  TSeDeloguer de;
  const Octets m = Message(OrdreEnvoyerOrdreReseau, AIdent, GE_Unique,
                           ChargeOrdre(AIdent, GE_Unique, de.NomOrdre(), 0, 8, SerialiserRequeteOrdre(de, nullptr, true), 1));
  const bool envoye = AClient.Envoyer(TrameChiffree(AClient.Cle, m));
  bool repondu = false;
  while (envoye && !repondu) {
    const auto r = AClient.Recevoir();
    if (!r) break;
    repondu = r->Ordre == OrdreRepondreOrdreReseau;
  }
  // Logged out, the connection speaks in clear again.
  AClient.Cle.clear();
  return repondu;
}

}  // namespace essai
