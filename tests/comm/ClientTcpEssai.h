#pragma once
// A plain TCP client of the tests on 127.0.0.1 that reads whole frames of the tests' own codec
// while running the application's loop.
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include "comm/ip/CommunicationIpOrdres.h"
#include "platform/vcl/Application.h"
#include "tests/comm/CodecEssai.h"

namespace essai {

struct Client {
  int Socket = socket(AF_INET, SOCK_STREAM, 0);
  Octets Recu;
  String Cle;                     // the key of format-2 frames (the session key once logged in)
  std::uint8_t DernierFormat = 0;  // the format byte of the last frame read
  explicit Client(Word APort) : Client("127.0.0.1", APort) {}
  // To another address of this machine (the server sees the peer at that address), or to the
  // IPv6 loopback ("::1").
  Client(const char* AAdresse, Word APort) {
    sockaddr_in6 v6{};
    if (inet_pton(AF_INET6, AAdresse, &v6.sin6_addr) == 1) {
      close(Socket);
      Socket = socket(AF_INET6, SOCK_STREAM, 0);
      v6.sin6_family = AF_INET6;
      v6.sin6_port = htons(APort);
      connect(Socket, reinterpret_cast<const sockaddr*>(&v6), sizeof v6);
      return;
    }
    const sockaddr_in a = AdresseIPv4(AAdresse, APort);
    connect(Socket, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  }
  // From ASource, another IPv4 address of this machine (the server sees the peer there).
  Client(const char* AAdresse, Word APort, const char* ASource) {
    const sockaddr_in source = AdresseIPv4(ASource, 0);
    bind(Socket, reinterpret_cast<const sockaddr*>(&source), sizeof source);
    const sockaddr_in a = AdresseIPv4(AAdresse, APort);
    connect(Socket, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  }
  ~Client() {
    if (Socket >= 0) close(Socket);
  }
  void Envoyer(const Octets& A) { ASSERT_EQ(send(Socket, A.data(), A.size(), 0), static_cast<ssize_t>(A.size())); }
  // Runs the loop until a whole frame came, as soon as it does; nothing after the delay (30 s by
  // default, which only a server that never sends waits out: a loaded machine running the
  // sanitizer build may take seconds to accept and answer). A check that nothing comes gives its
  // own short delay.
  std::optional<MessageLu> Recevoir(TApplication& AApp, int AMillisecondes = 30000) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(AMillisecondes);
    for (;;) {
      if (Recu.size() >= 6 && Recu.size() >= 6 + LireU32(Recu, 2)) {
        const std::size_t t = 6 + LireU32(Recu, 2);
        Octets trame(Recu.begin(), Recu.begin() + t);
        Recu.erase(Recu.begin(), Recu.begin() + t);
        DernierFormat = trame[1];
        return DecoderTrame(trame, Cle);
      }
      if (std::chrono::steady_clock::now() > fin) return std::nullopt;
      AApp.ProcessMessages();
      pollfd p{Socket, POLLIN, 0};
      if (poll(&p, 1, 5) == 1) {
        Octets d(65536);
        const ssize_t n = recv(Socket, d.data(), d.size(), 0);
        if (n <= 0) return std::nullopt;
        Recu.insert(Recu.end(), d.begin(), d.begin() + n);
      }
    }
  }
  // True when the server closed the connection, as soon as it does; false when it is still open
  // after ALimite (which only bounds a server that never closes it).
  // AReste, when given, gets what came before the end (after what Recevoir kept).
  bool Ferme(TApplication& AApp, std::chrono::milliseconds ALimite = std::chrono::seconds(30), Octets* AReste = nullptr) {
    const auto fin = std::chrono::steady_clock::now() + ALimite;
    if (AReste != nullptr) *AReste = Recu;
    while (std::chrono::steady_clock::now() < fin) {
      AApp.ProcessMessages();
      pollfd p{Socket, POLLIN, 0};
      if (poll(&p, 1, 5) == 1) {
        char d[4096];
        const ssize_t n = recv(Socket, d, sizeof d, 0);
        if (n <= 0) return true;
        if (AReste != nullptr) AReste->insert(AReste->end(), d, d + n);
      }
    }
    return false;
  }
};


}  // namespace essai
