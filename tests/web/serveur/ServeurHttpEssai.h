#pragma once
// What the server tests share: a server whose checks and treatments are the test's, the main loop
// run while a client thread talks to it, and a raw-socket client.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include <functional>
#include <string>
#include <thread>

#include "application/boucle/BouclePrincipale.h"
#include "foundation/support/String.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "web/serveur/EchangeConnexionHttp.h"
#include "web/serveur/ServeurHttp.h"

class TServeurEssai : public TServeurHttp {
 public:
  explicit TServeurEssai(const String& APrefixe = u"http://localhost:0/racine/", bool AActiver = true)
      : TServeurHttp(APrefixe, nullptr, AActiver, psiIndifferent, dsiIdle, u"Essai/1.2.3.4") {}

  std::function<void(TEchangeConnexionHttp&)> Verifier;
  std::function<void(TEchangeConnexionHttp&)> Traiter;
  std::vector<String> Exceptions;

 protected:
  void VerifierEntetes(TEchangeServeurHttp* AEchange) override {
    if (Verifier) Verifier(static_cast<TEchangeConnexionHttp&>(*AEchange));
  }
  void TraiterRequete(TEchangeServeurHttp* AEchange) override {
    if (Traiter) Traiter(static_cast<TEchangeConnexionHttp&>(*AEchange));
  }
  void SurException(const Exception& AException) override { Exceptions.push_back(AException.Message()); }
};

// Runs the main loop until AClient, on its own thread, has finished. AAvant runs on the main
// thread once the loop is set up, and creates the server. The server answers only while the loop
// runs, so the loop waits for the client: the guard (longer than the time limits of the clients
// the tests run, Chromium's included) only ends a loop whose client hangs, so that what the client
// waits on fails and the test reports it. A client slowed by a loaded machine is still served.
inline constexpr int kGardeBoucleMs = 240'000;
inline void AvecBoucle(const std::function<void()>& AAvant, const std::function<void()>& AClient) {
  TApplication application;
  TBouclePrincipale boucle(application);
  TTimer garde;
  garde.SetInterval(kGardeBoucleMs);
  garde.SetOnTimer([&] { application.Terminate(); });
  garde.SetEnabled(true);
  AAvant();
  std::thread client([&] {
    AClient();
    application.Terminate();
  });
  boucle.Executer();
  client.join();
}

// A raw client on the IPv4 loopback, from ASource (an address of 127.0.0.0/8) when given, or on
// the IPv6 loopback (AIpv6).
class TClientBrut {
 public:
  explicit TClientBrut(int APort, const char* ASource = nullptr, bool AIpv6 = false) {
    FSocket = ::socket(AIpv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    if (ASource != nullptr) {
      sockaddr_in source{};
      source.sin_family = AF_INET;
      ::inet_pton(AF_INET, ASource, &source.sin_addr);
      ::bind(FSocket, reinterpret_cast<sockaddr*>(&source), sizeof source);
    }
    timeval delai{10, 0};
    setsockopt(FSocket, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
    if (AIpv6) {
      sockaddr_in6 adresse{};
      adresse.sin6_family = AF_INET6;
      adresse.sin6_addr = in6addr_loopback;
      adresse.sin6_port = htons(static_cast<uint16_t>(APort));
      Connecte = ::connect(FSocket, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
      return;
    }
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    adresse.sin_port = htons(static_cast<uint16_t>(APort));
    Connecte = ::connect(FSocket, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
  }
  ~TClientBrut() { ::close(FSocket); }

  void Envoyer(const std::string& ATexte) {
    std::size_t envoye = 0;
    while (envoye < ATexte.size()) {
      const ssize_t n = ::send(FSocket, ATexte.data() + envoye, ATexte.size() - envoye, MSG_NOSIGNAL);
      if (n <= 0) return;
      envoye += static_cast<std::size_t>(n);
    }
  }
  void FermerEcriture() { ::shutdown(FSocket, SHUT_WR); }
  // Whether the server has closed the connection (without waiting).
  bool FermeeParLeServeur() {
    char octet;
    const ssize_t n = ::recv(FSocket, &octet, 1, MSG_DONTWAIT | MSG_PEEK);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }
  // Everything until the server closes (or 10 s without a byte).
  std::string LireTout() {
    std::string resultat;
    char tampon[65536];
    for (ssize_t n; (n = ::recv(FSocket, tampon, sizeof tampon, 0)) > 0;) resultat.append(tampon, static_cast<std::size_t>(n));
    return resultat;
  }

  bool Connecte = false;

 private:
  int FSocket = -1;
};

// One request with "Connection: close", the whole answer.
inline std::string Requete(int APort, const std::string& ATexte) {
  TClientBrut client(APort);
  client.Envoyer(ATexte);
  return client.LireTout();
}

inline int StatutDe(const std::string& AReponse) {
  return AReponse.size() >= 12 && AReponse.starts_with("HTTP/1.") ? std::stoi(AReponse.substr(9, 3)) : 0;
}

inline std::string CorpsDe(const std::string& AReponse) {
  const std::size_t p = AReponse.find("\r\n\r\n");
  return p == std::string::npos ? std::string() : AReponse.substr(p + 4);
}
