#pragma once
// A listener of service notifications, as the service manager would hold it: a datagram socket
// bound to a fresh path (or an abstract address) and named by NOTIFY_SOCKET while it lives.
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <poll.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

class TEcouteNotification {
 public:
  explicit TEcouteNotification(bool AAbstraite = false) {
    FSocket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    socklen_t taille;
    if (AAbstraite) {
      FNom = "@solvara-notification-" + std::to_string(::getpid());
      std::memcpy(adresse.sun_path + 1, FNom.data() + 1, FNom.size() - 1);
      taille = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + FNom.size());
    } else {
      std::string modele = (std::filesystem::temp_directory_path() / "notifXXXXXX").string();
      FDossier = ::mkdtemp(modele.data());
      FNom = FDossier + "/notify";
      std::memcpy(adresse.sun_path, FNom.c_str(), FNom.size() + 1);
      taille = sizeof adresse;
    }
    FLie = ::bind(FSocket, reinterpret_cast<sockaddr*>(&adresse), taille) == 0;
    ::setenv("NOTIFY_SOCKET", FNom.c_str(), 1);
  }
  ~TEcouteNotification() {
    ::unsetenv("NOTIFY_SOCKET");
    ::close(FSocket);
    if (!FDossier.empty()) std::filesystem::remove_all(FDossier);
  }
  TEcouteNotification(const TEcouteNotification&) = delete;
  TEcouteNotification& operator=(const TEcouteNotification&) = delete;

  bool Lie() const { return FLie; }
  // The next datagram, or none after ADelaiMs without one.
  std::optional<std::string> Suivant(int ADelaiMs = 5000) {
    pollfd p{FSocket, POLLIN, 0};
    if (::poll(&p, 1, ADelaiMs) != 1) return std::nullopt;
    char tampon[4096];
    const ssize_t n = ::recv(FSocket, tampon, sizeof tampon, 0);
    if (n < 0) return std::nullopt;
    return std::string(tampon, static_cast<std::size_t>(n));
  }

 private:
  int FSocket = -1;
  bool FLie = false;
  std::string FNom;
  std::string FDossier;
};
