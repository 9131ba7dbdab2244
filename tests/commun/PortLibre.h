#pragma once
// A free port of the loopback, for a test's own listener or for a program it starts.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <random>
#include <string>

namespace port_libre_detail {

// A socket of that type bound to APort of the loopback (0: a port of the kernel's choice), or -1
// when that port cannot be bound.
inline int LierLoopback(int APort, int AType) {
  const int s = ::socket(AF_INET, AType | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(APort));
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return s;
  ::close(s);
  return -1;
}

// The kernel's pick of a port that no socket of that type holds now (0 when none could be had).
inline int PortDuNoyau(int AType) {
  const int s = LierLoopback(0, AType);
  if (s < 0) return 0;
  sockaddr_in a{};
  socklen_t l = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
  ::close(s);
  return ntohs(a.sin_port);
}

// The first port of the range the kernel hands out itself (a bind to port 0, the own port of an
// outgoing connection); 0 when unreadable.
inline int DebutPlageNoyau() {
  int debut = 0, fin = 0;
  if (FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
    if (std::fscanf(f, "%d %d", &debut, &fin) != 2) debut = 0;
    std::fclose(f);
  }
  return debut;
}

// Whether APort of the loopback is free for a socket of that type now.
inline bool Libre(int APort, int AType) {
  const int s = LierLoopback(APort, AType);
  if (s >= 0) ::close(s);
  return s >= 0;
}

// The ports below the kernel's range that a test gives out: no listener that binds port 0 (an
// in-process server of another test, a helper program) and no outgoing connection can get one
// of them between the pick and the bind of the program it is for. 0 when the range starts too
// low for it.
constexpr int kPremierPortHorsPlage = 20000;
inline int PortHorsPlage(int AType) {
  const int fin = DebutPlageNoyau();
  if (fin < kPremierPortHorsPlage + 1000) return 0;
  static std::minstd_rand tirage(static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(::time(nullptr)));
  for (int essai = 0; essai < 200; ++essai) {
    const int port = kPremierPortHorsPlage + static_cast<int>(tirage() % static_cast<unsigned>(fin - kPremierPortHorsPlage));
    if (Libre(port, AType)) return port;
  }
  return 0;
}

// A port no socket of that type holds now: below the kernel's range when it can, else its pick.
inline int PortCandidat(int AType) {
  const int port = PortHorsPlage(AType);
  return port != 0 ? port : PortDuNoyau(AType);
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
// program that uses it, the same port could otherwise go to two tests run in parallel. It lies
// below the kernel's own range, so that neither a listener on a port of the kernel's choice
// (another test's server) nor the own end of an outgoing connection can take it while the program
// starts: the program would then fail to bind it (and the test might take the other listener's
// answers for its own).
inline int PortLibre(int AType = SOCK_STREAM) {
  int port = port_libre_detail::PortCandidat(AType);
  for (int essai = 0; essai < 50 && !port_libre_detail::Reserver(port); ++essai)
    port = port_libre_detail::PortCandidat(AType);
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
