#pragma once
// A TCP port of the loopback held by the test while it lives, as a controller's start finds it: by
// a program listening on it, or as the local end of an established connection with nothing
// listening on it (a client's port). Closed without leaving the port in TIME_WAIT.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace e2e {

class TPortTenu {
 public:
  enum TGenre { Ecoute, ConnexionEtablie };

  TPortTenu(int APort, TGenre AGenre) {
    if (AGenre == Ecoute) {
      const int s = Socket();
      if (Lier(s, APort) && ::listen(s, 1) == 0) FTenu = true;
      return;
    }
    // A listener of its own on a port the system picks, a client bound to APort connected to it,
    // then the listener closed: APort is only the local end of that connection.
    const int ecoute = Socket();
    const int client = Socket();
    if (!Lier(ecoute, 0) || ::listen(ecoute, 1) != 0) return;
    sockaddr_in a{};
    socklen_t l = sizeof a;
    ::getsockname(ecoute, reinterpret_cast<sockaddr*>(&a), &l);
    if (!Lier(client, APort) || ::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
    const int accepte = ::accept(ecoute, nullptr, nullptr);
    if (accepte < 0) return;
    FDescripteurs.push_back(accepte);
    ::close(ecoute);
    std::erase(FDescripteurs, ecoute);
    FTenu = true;
  }
  ~TPortTenu() { Liberer(); }
  TPortTenu(const TPortTenu&) = delete;
  TPortTenu& operator=(const TPortTenu&) = delete;

  bool Tenu() const { return FTenu; }
  // The port free again at once: each end reset rather than closed.
  void Liberer() {
    for (int d : FDescripteurs) {
      const linger sansAttente{1, 0};
      ::setsockopt(d, SOL_SOCKET, SO_LINGER, &sansAttente, sizeof sansAttente);
      ::close(d);
    }
    FDescripteurs.clear();
    FTenu = false;
  }

 private:
  int Socket() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s >= 0) FDescripteurs.push_back(s);
    return s;
  }
  static bool Lier(int ASocket, int APort) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(APort));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ASocket >= 0 && ::bind(ASocket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }

  std::vector<int> FDescripteurs;
  bool FTenu = false;
};

// The controller's message for APort taken by a TPortTenu of this process: naming this program when
// it listens there (AEcoute), without a name for a connection's end.
inline std::string MessagePortPris(int APort, bool AEcoute) {
  const std::string debut = "Impossible d'activer l'application sur le port TCP " + std::to_string(APort);
  if (!AEcoute) return debut + ". Vérifier qu'il n'est pas déjà utilisé par une autre application.";
  std::ifstream comm("/proc/self/comm");
  std::string nous;
  std::getline(comm, nous);
  return debut + " car l'application " + nous + " utilise ce port.";
}

}  // namespace e2e
