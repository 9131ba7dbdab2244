#pragma once
// A listening TCP socket on 127.0.0.1 and a port the system picks, for the tests' own servers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

// The socket (listening, backlog 8); APort receives its port.
inline int EcouterLoopback(int& APort) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t taille = sizeof adresse;
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&adresse), &taille) != 0 || ::listen(s, 8) != 0) {
    if (s >= 0) ::close(s);
    throw std::runtime_error("loopback socket");
  }
  APort = ntohs(adresse.sin_port);
  return s;
}
