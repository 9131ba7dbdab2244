#pragma once
// Whether this machine has the IPv6 loopback (tests over ::1 are skipped where it has none).
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace essai {

inline bool BouclageIpv6() {
  const int s = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_loopback;
  const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

}  // namespace essai
