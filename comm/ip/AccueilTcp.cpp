#include "comm/ip/AccueilTcp.h"

#include <arpa/inet.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/Socket.h"
#include "platform/vcl/Application.h"

namespace {
double Maintenant() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Accepts per turn of the thread: the connections already held are read between batches.
constexpr int kAcceptationsParTour = 256;
constexpr int kEvenementsParTour = 256;
}  // namespace

// What only the intake's thread touches, and the thread itself.
struct TAccueilTcp::TFil {
  struct TTenue {
    sockaddr_in Adresse{};
    Integer Ident = 0;
    double Debut = 0;
    std::list<int>::iterator Rang;
    UInt64 Numero = 0;  // in the order of accepts
  };
  // Per address, the silent connections held: in all, and those whose connection was not charged
  // to the blacklist yet (accepted after ChargeesJusqua, the last charged).
  struct TAdresse {
    Cardinal Tenues = 0, NonChargees = 0;
    UInt64 ChargeesJusqua = 0;
  };

  TAccueilTcp& Accueil;
  int Epoll = -1;
  int Reveil = -1;
  bool EcouteSuivie = false;
  double Reprise = 0;  // the end of a pause for want of descriptors
  bool Manque = false;
  TLimiteAcceptations Limite;
  std::unordered_map<int, TTenue> Tenues;
  std::list<int> Ordre;  // oldest first
  std::unordered_map<in_addr_t, TAdresse> ParAdresse;
  UInt64 Accepts = 0;
  std::thread Fil;

  explicit TFil(TAccueilTcp& AAccueil) : Accueil(AAccueil) {
    const TReglages& r = Accueil.FReglages;
    Limite.RafaleParSource = r.RafaleParSource;
    Limite.ParSecondeParSource = r.ParSecondeParSource;
    Limite.SourcesRetenues = r.SourcesRetenues;
    Limite.Connue = [this](UInt64 ASource) { return Accueil.Connue(ASource); };
    Epoll = epoll_create1(EPOLL_CLOEXEC);
    Reveil = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = Reveil;
    epoll_ctl(Epoll, EPOLL_CTL_ADD, Reveil, &e);
    SuivreEcoute(true);
    Fil = std::thread([this] { Tourner(); });
  }

  ~TFil() {
    const uint64_t un = 1;
    [[maybe_unused]] const ssize_t n = write(Reveil, &un, sizeof un);
    if (Fil.joinable()) Fil.join();
    for (const auto& [descripteur, tenue] : Tenues) close(descripteur);
    close(Reveil);
    close(Epoll);
  }

  void SuivreEcoute(bool ASuivre) {
    if (ASuivre == EcouteSuivie) return;
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = Accueil.FReglages.Ecoute;
    epoll_ctl(Epoll, ASuivre ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, Accueil.FReglages.Ecoute, &e);
    EcouteSuivie = ASuivre;
  }

  void Tourner() {
    std::vector<epoll_event> evenements(kEvenementsParTour);
    for (;;) {
      const int attente = Attente();
      const int n = epoll_wait(Epoll, evenements.data(), kEvenementsParTour, attente);
      if (n < 0 && errno != EINTR) return;
      for (int i = 0; i < n; ++i) {
        const int d = evenements[i].data.fd;
        if (d == Reveil) return;
        if (d == Accueil.FReglages.Ecoute)
          Accepter();
        else
          Lire(d);
      }
      const double maintenant = Maintenant();
      if (!EcouteSuivie && maintenant >= Reprise) SuivreEcoute(true);
      while (!Ordre.empty() && maintenant - Tenues[Ordre.front()].Debut >= Accueil.FReglages.DelaiSilenceSecondes)
        Fermer(Ordre.front());
    }
  }

  // Until the oldest silent connection's delay, or the end of a pause; a second at most.
  int Attente() const {
    double fin = Maintenant() + 1;
    if (!Ordre.empty()) fin = std::min(fin, Tenues.at(Ordre.front()).Debut + Accueil.FReglages.DelaiSilenceSecondes);
    if (!EcouteSuivie) fin = std::min(fin, Reprise);
    return std::max(0, static_cast<int>((fin - Maintenant()) * 1000) + 1);
  }

  void Accepter() {
    const TReglages& r = Accueil.FReglages;
    for (int i = 0; i < kAcceptationsParTour; ++i) {
      sockaddr_storage pair{};
      socklen_t l = sizeof pair;
      const int c = accept4(r.Ecoute, reinterpret_cast<sockaddr*>(&pair), &l, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (c < 0) {
        const int erreur = errno;
        if (erreur == EMFILE || erreur == ENFILE || erreur == ENOBUFS || erreur == ENOMEM) Suspendre(erreur);
        if (erreur == EAGAIN || erreur == EWOULDBLOCK || erreur == EMFILE || erreur == ENFILE || erreur == ENOBUFS ||
            erreur == ENOMEM || erreur == EBADF || erreur == EINVAL)
          return;
        continue;  // a connection gone before it was accepted, or a signal
      }
      Manque = false;
      if (!Limite.AccepterDeLaSource(pair)) {
        close(c);
        ++Accueil.FRefus;
        continue;
      }
      sockaddr_in a{};
      if (!AdresseIpv4DuPair(pair, a)) {
        close(c);
        if (r.OnRefus) Accueil.Poster([appel = r.OnRefus, t = TexteIpv6DuPair(pair)] { appel(t); });
        continue;
      }
      if (!Place(a.sin_addr.s_addr)) {
        close(c);
        continue;
      }
      const Integer ident = r.Identifier();
      TBytes trame;
      const bool envoyee = r.Trame(ident, trame) &&
                           send(c, trame.data(), trame.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(trame.size());
      epoll_event e{};
      e.events = EPOLLIN | EPOLLRDHUP;
      e.data.fd = c;
      if (!envoyee || epoll_ctl(Epoll, EPOLL_CTL_ADD, c, &e) != 0) {
        close(c);
        ++Accueil.FFermees;
        continue;
      }
      TAdresse& deLAdresse = ParAdresse[a.sin_addr.s_addr];
      ++deLAdresse.Tenues;
      ++deLAdresse.NonChargees;
      Ordre.push_back(c);
      Tenues[c] = TTenue{a, ident, Maintenant(), std::prev(Ordre.end()), ++Accepts};
      Accueil.FSilencieuses.store(Tenues.size(), std::memory_order_relaxed);
    }
  }

  // A place before login for a connection of AAdresse, as the server weighs its records.
  bool Place(in_addr_t AAdresse) {
    const TReglages& r = Accueil.FReglages;
    if (const auto it = ParAdresse.find(AAdresse); it != ParAdresse.end() && it->second.Tenues >= r.ParAdresse) return false;
    const std::size_t gardees = Accueil.Connue(CleSourceIpv4(AAdresse)) ? 0 : std::max<std::size_t>(1, r.GardeesPourConnues);
    return Tenues.size() + Accueil.FPlacesPrises.load(std::memory_order_relaxed) + gardees < r.MaxAvantLogin;
  }

  // Accepting waits PauseManqueMs, the shortage told once.
  void Suspendre(int AErreur) {
    SuivreEcoute(false);
    Reprise = Maintenant() + std::max(Accueil.FReglages.PauseManqueMs, 1) / 1000.0;
    if (Manque) return;
    Manque = true;
    if (const auto appel = Accueil.FReglages.OnManque) Accueil.Poster([appel, AErreur] { appel(AErreur); });
  }

  // A silent connection became readable: it spoke (handed over), or it ended (closed).
  void Lire(int ADescripteur) {
    const auto it = Tenues.find(ADescripteur);
    if (it == Tenues.end()) return;
    char octet;
    const ssize_t n = recv(ADescripteur, &octet, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) {
      Fermer(ADescripteur);
      return;
    }
    const TTenue tenue = it->second;
    // Its connection, and those of its address held silent, are charged now (as each was at its
    // accept when the loop accepted): a connection that speaks makes its address's count whole.
    TAdresse& deLAdresse = ParAdresse[tenue.Adresse.sin_addr.s_addr];
    const Cardinal aCharger = deLAdresse.NonChargees;
    deLAdresse.NonChargees = 0;
    deLAdresse.ChargeesJusqua = Accepts;
    Oter(ADescripteur);
    TArrivee arrivee{ADescripteur, tenue.Adresse, tenue.Ident, Maintenant() - tenue.Debut, aCharger};
    bool poster = false;
    {
      std::lock_guard verrou(Accueil.FVerrou);
      Accueil.FArrivees.push_back(arrivee);
      poster = !std::exchange(Accueil.FAppelPoste, true);
    }
    if (poster && Accueil.FReglages.OnArrivees) Accueil.Poster(Accueil.FReglages.OnArrivees);
  }

  void Oter(int ADescripteur) {
    const auto it = Tenues.find(ADescripteur);
    if (it == Tenues.end()) return;
    epoll_ctl(Epoll, EPOLL_CTL_DEL, ADescripteur, nullptr);
    Ordre.erase(it->second.Rang);
    if (const auto a = ParAdresse.find(it->second.Adresse.sin_addr.s_addr); a != ParAdresse.end()) {
      if (it->second.Numero > a->second.ChargeesJusqua && a->second.NonChargees > 0) --a->second.NonChargees;
      if (--a->second.Tenues == 0) ParAdresse.erase(a);
    }
    Tenues.erase(it);
    Accueil.FSilencieuses.store(Tenues.size(), std::memory_order_relaxed);
  }

  void Fermer(int ADescripteur) {
    Oter(ADescripteur);
    close(ADescripteur);
    ++Accueil.FFermees;
  }
};

TAccueilTcp::TAccueilTcp(TReglages AReglages) : FReglages(std::move(AReglages)) {
  FFil = std::make_unique<TFil>(*this);
}

TAccueilTcp::~TAccueilTcp() {
  FVivant.reset();
  FFil.reset();
  for (const TArrivee& a : FArrivees) close(a.Descripteur);
}

void TAccueilTcp::Poster(std::function<void()> AAppel) {
  TApplication::PosterAppel([vivant = std::weak_ptr<bool>(FVivant), appel = std::move(AAppel)] {
    if (!vivant.expired()) appel();
  });
}

std::optional<TAccueilTcp::TArrivee> TAccueilTcp::Prendre() {
  std::lock_guard verrou(FVerrou);
  if (FArrivees.empty()) {
    FAppelPoste = false;
    return std::nullopt;
  }
  TArrivee a = FArrivees.front();
  FArrivees.pop_front();
  return a;
}

void TAccueilTcp::NoterConnue(UInt64 ASource, bool AConnue) {
  std::lock_guard verrou(FVerrou);
  if (AConnue)
    FConnues.insert(ASource);
  else
    FConnues.erase(ASource);
}

bool TAccueilTcp::Connue(UInt64 ASource) {
  std::lock_guard verrou(FVerrou);
  return FConnues.count(ASource) != 0;
}
