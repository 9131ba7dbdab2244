#pragma once
// A free port of the loopback, for a test's own listener or for a program it starts.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>

namespace port_libre_detail {

// The kernel's pick of a port that no socket of that type holds now.
inline int PortDuNoyau(int AType) {
  const int s = ::socket(AF_INET, AType | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t l = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
  ::close(s);
  return ntohs(a.sin_port);
}

// The first port the kernel hands to outgoing connections (net.ipv4.ip_local_port_range).
inline int DebutPortsEphemeres() {
  std::ifstream f("/proc/sys/net/ipv4/ip_local_port_range");
  int debut = 0;
  return f >> debut ? debut : 32768;
}

// Whether a socket of that type can bind APort of the loopback now.
inline bool Liable(int APort, int AType) {
  const int s = ::socket(AF_INET, AType | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(APort));
  const bool lie = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (s >= 0) ::close(s);
  return lie;
}

// Reserves APort for this process among the test processes of this account: a lock on a file
// named after the port, held until the process ends (the descriptor is never closed). False when
// another running test holds it.
inline bool Reserver(int APort) {
  const std::string dossier = "/tmp/solvara-ports-essais." + std::to_string(::getuid());
  ::mkdir(dossier.c_str(), 0700);
  const std::string chemin = dossier + "/" + std::to_string(APort);
  const int f = ::open(chemin.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (f < 0) return true;  // no reservation possible: the kernel's pick alone, as before
  if (::flock(f, LOCK_EX | LOCK_NB) == 0) return true;
  ::close(f);
  return false;
}

}  // namespace port_libre_detail

// A port of the loopback that no socket of that type (SOCK_STREAM, SOCK_DGRAM) holds, and that no
// other test process running at the same time was given: between the pick and the bind of the
// program that uses it, the same port could otherwise go to two tests run in parallel. It is taken
// below the range of the outgoing connections' ports: the program that binds it may take seconds
// to start, and meanwhile any connection of the machine could otherwise be given that port as its
// own end. The kernel's pick only when there is no room below that range.
inline int PortLibre(int AType = SOCK_STREAM) {
  const int fin = port_libre_detail::DebutPortsEphemeres();
  const int debut = std::max(10000, fin - 12000);
  if (fin - debut >= 1000) {
    std::mt19937 tirage(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<int> ports(debut, fin - 1);
    for (int essai = 0; essai < 200; ++essai) {
      const int port = ports(tirage);
      if (port_libre_detail::Liable(port, AType) && port_libre_detail::Reserver(port)) return port;
    }
  }
  int port = port_libre_detail::PortDuNoyau(AType);
  for (int essai = 0; essai < 50 && !port_libre_detail::Reserver(port); ++essai)
    port = port_libre_detail::PortDuNoyau(AType);
  return port;
}

// Whether something accepts connections on that port of the loopback (a program a test started).
inline bool PortAccepte(int APort) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in adresse{};
  adresse.sin_family = AF_INET;
  adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  adresse.sin_port = htons(static_cast<uint16_t>(APort));
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0;
  ::close(s);
  return ok;
}
