#pragma once
// A plain UDP socket of 127.0.0.1 (ephemeral port) that sends datagrams and reads the frames that
// come back, running the main loop while it waits.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include "comm/ip/CommunicationIpOrdres.h"
#include "platform/vcl/Application.h"
#include "tests/comm/CodecEssai.h"

namespace essai {

struct Demandeur {
  int Socket = socket(AF_INET, SOCK_DGRAM, 0);
  Demandeur() {
    sockaddr_in a = AdresseIPv4("127.0.0.1", 0);
    bind(Socket, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  ~Demandeur() { close(Socket); }
  void Envoyer(Word APort, const Octets& AOctets) {
    const sockaddr_in a = AdresseIPv4("127.0.0.1", APort);
    sendto(Socket, AOctets.data(), AOctets.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  }
  // Runs the loop until a datagram comes back (or the time given passes).
  std::optional<MessageLu> Recevoir(TApplication& AApp, int AMillisecondes = 2000) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(AMillisecondes);
    while (std::chrono::steady_clock::now() < fin) {
      AApp.ProcessMessages();
      pollfd p{Socket, POLLIN, 0};
      if (poll(&p, 1, 10) == 1) {
        Octets d(70000);
        const ssize_t n = recv(Socket, d.data(), d.size(), 0);
        d.resize(n > 0 ? n : 0);
        return DecoderTrame(d);
      }
    }
    return std::nullopt;
  }
};

}  // namespace essai
