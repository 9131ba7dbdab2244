#pragma once
// A name server that never answers: a datagram socket on port 53 of an address of the loopback of
// its own (binding it needs root), the resolver configuration that names it and a hosts file that
// does not name the machine (so that its own name is asked of the name server too), for a
// controller that reads them in place of the machine's (ControleurLance::FFichiersSysteme). It
// keeps the names it was asked.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

class TServeurNomsMuet {
 public:
  // Its files in ADossier.
  explicit TServeurNomsMuet(const std::string& ADossier) {
    FSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // An address of 127.53.0.0/16 no other test of the run holds.
    for (int essai = 0; essai < 64 && FSocket >= 0 && Adresse.empty(); ++essai) {
      const int n = (::getpid() + essai * 7919) % 65000 + 1;
      const std::string adresse = "127.53." + std::to_string(n / 256) + "." + std::to_string(n % 256);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(53);
      ::inet_pton(AF_INET, adresse.c_str(), &a.sin_addr);
      if (::bind(FSocket, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) Adresse = adresse;
    }
    ResolvConf = ADossier + "/resolv.conf";
    Hotes = ADossier + "/hosts";
    std::ofstream(ResolvConf) << "nameserver " << Adresse << "\n";
    std::ofstream(Hotes) << "127.0.0.1 localhost\n::1 localhost ip6-localhost ip6-loopback\n";
  }
  ~TServeurNomsMuet() {
    if (FSocket >= 0) ::close(FSocket);
  }
  TServeurNomsMuet(const TServeurNomsMuet&) = delete;
  TServeurNomsMuet& operator=(const TServeurNomsMuet&) = delete;

  bool Pret() const { return !Adresse.empty(); }
  // What a controller reads in their place.
  std::vector<std::pair<std::string, std::string>> Fichiers() const {
    return {{"/etc/resolv.conf", ResolvConf}, {"/etc/hosts", Hotes}};
  }
  // The names asked since the last call (each query's question, "4.3.2.1.in-addr.arpa" for the
  // name of 1.2.3.4), one per query.
  std::vector<std::string> Questions() {
    std::vector<std::string> noms;
    unsigned char d[1500];
    for (ssize_t n; (n = ::recv(FSocket, d, sizeof d, 0)) > 0;) {
      std::string nom;
      // The header, then the labels of the question's name.
      for (ssize_t i = 12; i < n && d[i] != 0 && i + d[i] < n; i += d[i] + 1)
        nom += (nom.empty() ? "" : ".") + std::string(reinterpret_cast<const char*>(d + i + 1), d[i]);
      noms.push_back(nom);
    }
    return noms;
  }

  std::string Adresse, ResolvConf, Hotes;

 private:
  int FSocket = -1;
};

}  // namespace e2e
