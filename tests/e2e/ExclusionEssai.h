#pragma once
// The end of a logged-in peer whose address the controller shut out: the notice of the
// blacklisting, then the end of the stream. The controller tells it at the peer's next read, so
// the peer sends one byte at a time until it comes.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>

#include "tests/comm/SequenceLoginEssai.h"

namespace e2e {

inline void AttendreExclusion(essai::ClientBloquant& AClient) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  AClient.DelaiMs = 200;
  std::optional<essai::MessageLu> notice;
  while (!notice && std::chrono::steady_clock::now() < fin) {
    AClient.Envoyer(essai::Octets{1});
    notice = AClient.Recevoir();
  }
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->Ordre, OrdreDeconnexion);
  ASSERT_EQ(notice->Parametre.size(), 16u);
  EXPECT_EQ(notice->Parametre[0], MDA_AdresseIpBlacklistee);
  pollfd p{AClient.Socket, POLLIN, 0};
  for (;;) {
    ASSERT_EQ(::poll(&p, 1, 60000), 1);
    Byte d[4096];
    if (::recv(AClient.Socket, d, sizeof d, 0) <= 0) break;
  }
}

}  // namespace e2e
