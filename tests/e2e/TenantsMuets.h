#pragma once
// Silent connections held open against a controller: from each of a list of IPv4 addresses of the
// loopback, a number each, on a thread of its own (free of the test framework: the benchmarks use
// it too); one the controller closes (or refuses at its accept) is opened again a delay later.
// Given what to send, each sends it once it got its identifier (made of the identifier's frame: a
// first frame, whole or cut), and, asked to, closes at the controller's answer to open again.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

// Silent connections from each of ASources, APar each, kept open: one the controller closes (or
// refuses at its accept) is opened again ADelai later. Tenues: those that got their identifier and
// are still open.
class TenantsMuets {
 public:
  TenantsMuets(int APort, std::vector<std::string> ASources, int APar, std::chrono::milliseconds ADelai,
               std::function<std::vector<unsigned char>(const unsigned char*, std::size_t)> AEnvoi = {},
               bool AFermerALaReponse = false)
      : FPort(APort), FSources(std::move(ASources)), FDelai(ADelai), FEnvoi(std::move(AEnvoi)),
        FFermerALaReponse(AFermerALaReponse) {
    FEpoll = ::epoll_create1(EPOLL_CLOEXEC);
    for (std::size_t s = 0; s < FSources.size(); ++s)
      for (int i = 0; i < APar; ++i) FAOuvrir.push_back({std::chrono::steady_clock::now(), s});
    FFil = std::thread([this] { Tourner(); });
  }
  ~TenantsMuets() {
    FFin = true;
    FFil.join();
    for (const auto& [d, infos] : FOuvertes) ::close(d);
    ::close(FEpoll);
  }
  int Tenues() const { return FTenues.load(); }
  unsigned Ouvertures() const { return FOuvertures.load(); }
  // The controller's answers to the bytes sent.
  unsigned Reponses() const { return FReponses.load(); }

 private:
  struct TOuverte {
    std::size_t Source = 0;
    bool Identifiee = false;
  };
  void Ouvrir(std::size_t ASource) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, FSources[ASource].c_str(), &a.sin_addr);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    a.sin_port = htons(static_cast<uint16_t>(FPort));
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    ++FOuvertures;
    // A send the controller does not take within a second is left there.
    const timeval delai{1, 0};
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(s);
      FAOuvrir.push_back({std::chrono::steady_clock::now() + FDelai, ASource});
      return;
    }
    epoll_event e{};
    e.events = EPOLLIN | EPOLLRDHUP;
    e.data.fd = s;
    ::epoll_ctl(FEpoll, EPOLL_CTL_ADD, s, &e);
    FOuvertes[s] = TOuverte{ASource, false};
  }
  void Tourner() {
    epoll_event evenements[256];
    while (!FFin) {
      while (!FAOuvrir.empty() && FAOuvrir.front().first <= std::chrono::steady_clock::now()) {
        const std::size_t source = FAOuvrir.front().second;
        FAOuvrir.pop_front();
        Ouvrir(source);
      }
      const int n = ::epoll_wait(FEpoll, evenements, 256, 10);
      for (int i = 0; i < n; ++i) {
        const int d = evenements[i].data.fd;
        TOuverte& o = FOuvertes.at(d);
        unsigned char tampon[4096];
        const ssize_t lus = ::recv(d, tampon, sizeof tampon, MSG_DONTWAIT);
        if (lus > 0 && !o.Identifiee) {
          ++FTenues;
          o.Identifiee = true;
          if (FEnvoi) {
            const std::vector<unsigned char> envoi = FEnvoi(tampon, static_cast<std::size_t>(lus));
            ::send(d, envoi.data(), envoi.size(), MSG_NOSIGNAL);
          }
          continue;
        }
        if (lus > 0 && FEnvoi) ++FReponses;
        if (lus > 0 && !FFermerALaReponse) continue;
        if (lus < 0 && errno == EAGAIN) continue;
        if (o.Identifiee) --FTenues;
        FAOuvrir.push_back({std::chrono::steady_clock::now() + FDelai, o.Source});
        ::epoll_ctl(FEpoll, EPOLL_CTL_DEL, d, nullptr);
        ::close(d);
        FOuvertes.erase(d);
      }
    }
  }
  int FPort;
  std::vector<std::string> FSources;
  std::chrono::milliseconds FDelai;
  std::function<std::vector<unsigned char>(const unsigned char*, std::size_t)> FEnvoi;
  bool FFermerALaReponse = false;
  int FEpoll = -1;
  std::map<int, TOuverte> FOuvertes;
  std::deque<std::pair<std::chrono::steady_clock::time_point, std::size_t>> FAOuvrir;
  std::atomic<bool> FFin{false};
  std::atomic<int> FTenues{0};
  std::atomic<unsigned> FOuvertures{0}, FReponses{0};
  std::thread FFil;
};

}  // namespace e2e
