#include "comm/ip/AccueilTcp.h"

#include <arpa/inet.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

#include "comm/fil/RestitutionMemoire.h"
#include "comm/trame/InfosEchange.h"
#include "platform/net/Socket.h"
#include "platform/vcl/Application.h"

namespace {
double Maintenant() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Accepts per turn of the thread: the connections already held are read between batches.
constexpr int kAcceptationsParTour = 256;
constexpr int kEvenementsParTour = 256;
constexpr std::size_t kTailleEntete = 6;
// The most one read of a first frame takes.
constexpr std::size_t kLectureMax = 64 * 1024;
// What one connection may cost a turn of the thread: reads (a header, an empty frame or a piece of
// a body each) and bytes read; the rest waits in its socket for its next turn, after the accepts
// and the other connections ready.
constexpr int kLecturesParTour = 16;
constexpr std::size_t kOctetsParTour = kLectureMax;
// Empty frames a connection may send a second before its first frame; past them its reads wait
// for the rest of that second.
constexpr Cardinal kVidesParSeconde = 64;
// Freed bytes of first frames after which the allocator's free pages are given back.
constexpr std::size_t kSeuilRestitution = 4u << 20;

// The bytes waiting in a socket's receive queue; -1 when not known.
long OctetsEnAttente(int ADescripteur) {
  int n = 0;
  return ioctl(ADescripteur, FIONREAD, &n) == 0 ? n : -1;
}
// A socket reported readable only once it holds AOctets (1: as soon as a byte came); false when
// the system will not wait for that many.
bool AttendreOctets(int ADescripteur, std::size_t AOctets) {
  const int voulu = static_cast<int>(std::max<std::size_t>(AOctets, 1));
  if (setsockopt(ADescripteur, SOL_SOCKET, SO_RCVLOWAT, &voulu, sizeof voulu) != 0) return false;
  int pris = 0;
  socklen_t l = sizeof pris;
  if (getsockopt(ADescripteur, SOL_SOCKET, SO_RCVLOWAT, &pris, &l) == 0 && pris >= voulu) return true;
  // Less than that: readable at its first byte again, as it was.
  const int un = 1;
  setsockopt(ADescripteur, SOL_SOCKET, SO_RCVLOWAT, &un, sizeof un);
  return false;
}
}  // namespace

// What only the intake's thread touches, and the thread itself.
struct TAccueilTcp::TFil {
  struct TTenue {
    sockaddr_in Adresse{};
    Integer Ident = 0;
    double Debut = 0;
    std::list<int>::iterator Rang;
    UInt64 Numero = 0;  // in the order of accepts
    TBytes Lus;         // its first frame, as far as it came
    std::size_t Compte = 0;  // the bytes of Lus counted in Octets (its capacity)
    bool Parle = false;  // it sent a byte
    bool Prete = false;  // its first frame is whole: it waits its turn in the rate in all
    bool EnPause = false;  // its frame waits unread in its socket for room in the bytes held
    // Its header read, its body waits in its socket until the socket holds it whole (the socket
    // is reported readable only then): nothing of it is held here meanwhile.
    bool EnSocket = false;
    Cardinal Vides = 0;      // empty frames it sent
    bool Ralentie = false;   // past its empty frames of a second: its reads wait for the next one
  };
  struct TRalentie {
    double Reprise = 0;
    int Descripteur = -1;
    UInt64 Numero = 0;
  };
  // Per address, the connections held whose connection was not charged to the blacklist yet
  // (accepted after ChargeesJusqua, the last charged).
  struct TAdresse {
    Cardinal NonChargees = 0;
    UInt64 ChargeesJusqua = 0;
  };

  TAccueilTcp& Accueil;
  int Epoll = -1;
  int Reveil = -1;
  bool EcouteSuivie = false;
  double Reprise = 0;  // the end of a pause for want of descriptors
  bool Manque = false;
  TLimiteAcceptations Limite;
  TPlacesAccueil Places;
  std::unordered_map<int, TTenue> Tenues;
  std::list<int> Ordre;  // oldest first
  std::unordered_map<in_addr_t, TAdresse> ParAdresse;
  std::deque<int> EnAttente;     // whole first frames waiting their token, first come first
  std::deque<int> EnPause;       // long frames waiting for room, first come first
  std::deque<TRalentie> Ralenties;  // in the order of their end
  double ProchainJeton = 0;      // when the next token comes, while some wait
  std::size_t Octets = 0;
  std::size_t Liberes = 0;  // bytes of first frames freed since the allocator last gave pages back
  std::vector<Byte> Tampon = std::vector<Byte>(kLectureMax);
  UInt64 Accepts = 0;
  std::thread Fil;

  explicit TFil(TAccueilTcp& AAccueil) : Accueil(AAccueil) {
    const TReglages& r = Accueil.FReglages;
    Limite.RafaleParSource = r.RafaleParSource;
    Limite.ParSecondeParSource = r.ParSecondeParSource;
    Limite.Rafale = r.Rafale;
    Limite.ParSeconde = r.ParSeconde;
    Limite.SourcesRetenues = r.SourcesRetenues;
    if (r.Secondes) Limite.Secondes = r.Secondes;
    Limite.Connue = [this](UInt64 ASource) { return Accueil.Connue(ASource).has_value(); };
    Places.Max = r.MaxAvantLogin;
    Places.Gardees = std::max<std::size_t>(1, r.GardeesPourConnues);
    Places.ParSource = r.ParAdresse;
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
    Accueil.FArret = true;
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
        if (d == Reveil) {
          uint64_t compte = 0;
          [[maybe_unused]] const ssize_t lu = read(Reveil, &compte, sizeof compte);
          if (Accueil.FArret) return;
          FermerExclues();
        } else if (d == Accueil.FReglages.Ecoute) {
          Accepter();
        } else {
          Evenement(d, evenements[i].events);
        }
      }
      const double maintenant = Maintenant();
      if (!EcouteSuivie && maintenant >= Reprise) SuivreEcoute(true);
      Remettre();
      Relancer();
      Reprendre(maintenant);
      while (!Ordre.empty() && maintenant - Tenues[Ordre.front()].Debut >= Accueil.FReglages.DelaiSilenceSecondes)
        Expirer(Ordre.front());
    }
  }

  // Until the oldest connection's delay, the next token while some wait, or the end of a pause;
  // a second at most.
  int Attente() const {
    double fin = Maintenant() + 1;
    if (!Ordre.empty()) fin = std::min(fin, Tenues.at(Ordre.front()).Debut + Accueil.FReglages.DelaiSilenceSecondes);
    if (!EnAttente.empty()) fin = std::min(fin, ProchainJeton);
    if (!EcouteSuivie) fin = std::min(fin, Reprise);
    if (!Ralenties.empty()) fin = std::min(fin, Ralenties.front().Reprise);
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
      sockaddr_in a{};
      const bool ipv4 = AdresseIpv4DuPair(pair, a);
      // Shut out: closed before anything is sent or counted for it.
      if (ipv4 && Accueil.Exclue(a.sin_addr.s_addr)) {
        close(c);
        ++Accueil.FExcluesFermees;
        continue;
      }
      if (!Limite.AccepterDeLaSource(pair)) {
        close(c);
        ++Accueil.FRefus;
        continue;
      }
      if (!ipv4) {
        close(c);
        if (r.OnRefus) Accueil.Poster([appel = r.OnRefus, t = TexteIpv6DuPair(pair)] { appel(t); });
        continue;
      }
      const std::optional<UInt64> compte = Accueil.Connue(CleSourceIpv4(a.sin_addr.s_addr));
      const TPlacesAccueil::TResultat place = Places.Decider(a.sin_addr.s_addr, compte.has_value(), compte.value_or(0),
                                                             Accueil.FPlacesPrises.load(std::memory_order_relaxed));
      if (place.Decision == TPlacesAccueil::TDecision::Refus) {
        close(c);
        continue;
      }
      if (place.Decision == TPlacesAccueil::TDecision::Eviction) {
        Fermer(place.Evincee);
        ++Accueil.FEvincees;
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
      ++ParAdresse[a.sin_addr.s_addr].NonChargees;
      Places.Prendre(c, a.sin_addr.s_addr, compte.has_value(), compte.value_or(0));
      Ordre.push_back(c);
      TTenue& tenue = Tenues[c];
      tenue.Adresse = a;
      tenue.Ident = ident;
      tenue.Debut = Maintenant();
      tenue.Rang = std::prev(Ordre.end());
      tenue.Numero = ++Accepts;
      Accueil.FSilencieuses.store(Tenues.size(), std::memory_order_relaxed);
    }
  }

  // Accepting waits PauseManqueMs, the shortage told once.
  void Suspendre(int AErreur) {
    SuivreEcoute(false);
    Reprise = Maintenant() + std::max(Accueil.FReglages.PauseManqueMs, 1) / 1000.0;
    if (Manque) return;
    Manque = true;
    if (const auto appel = Accueil.FReglages.OnManque) Accueil.Poster([appel, AErreur] { appel(AErreur); });
  }

  void Evenement(int ADescripteur, uint32_t AEvenements) {
    const auto it = Tenues.find(ADescripteur);
    if (it == Tenues.end()) return;
    // Whole, it waits its turn: only its end is watched, and it ends it.
    if (it->second.Prete) {
      Fermer(ADescripteur);
      return;
    }
    // Paused or slowed, only a reset or a hang-up is reported: its end, its frame incomplete.
    if (it->second.EnPause || it->second.Ralentie) {
      Charger(ADescripteur, TFaute::Aucune, 0);
      Fermer(ADescripteur);
      return;
    }
    Lire(ADescripteur, AEvenements);
  }

  // What ATenue holds now is counted in Octets: the memory of its frame, not only what came.
  void Compter(TTenue& ATenue) {
    Octets = Octets - ATenue.Compte + ATenue.Lus.capacity();
    ATenue.Compte = ATenue.Lus.capacity();
  }
  // The room ATenue.Lus takes to hold AOctets more (a read's at most): twice what it held, a read
  // more at most, never beyond its frame (what a connection holds grows with what came, never with
  // what its header announced), so that room for a read is room for any connection's next one.
  static std::size_t Capacite(const TTenue& ATenue, std::size_t AOctets) {
    const std::size_t voulu = ATenue.Lus.size() + AOctets, capacite = ATenue.Lus.capacity();
    if (voulu <= capacite) return capacite;
    const std::size_t trame =
        ATenue.Lus.size() >= kTailleEntete ? kTailleEntete + LongueurAnnoncee(ATenue.Lus) : kTailleEntete;
    return std::max(voulu, std::min({2 * capacite, capacite + kLectureMax, trame}));
  }

  // Reads what its first frame still lacks, never more (what follows stays in its socket), and
  // within a turn's reads and bytes: a peer that keeps sending (empty frames, a long body) is read
  // again at its next turn, after the accepts and the other connections.
  void Lire(int ADescripteur, uint32_t AEvenements) {
    const TReglages& r = Accueil.FReglages;
    std::size_t octets = 0;
    for (int lecture = 0; lecture < kLecturesParTour && octets < kOctetsParTour; ++lecture) {
      const auto it = Tenues.find(ADescripteur);
      if (it == Tenues.end()) return;
      TTenue& t = it->second;
      if (t.EnSocket) {
        if (!CorpsEnSocket(ADescripteur, t, AEvenements)) return;
        continue;
      }
      const std::size_t avant = t.Lus.size();
      const std::size_t manque =
          avant < kTailleEntete ? kTailleEntete - avant : kTailleEntete + LongueurAnnoncee(t.Lus) - avant;
      const std::size_t voulu = std::min({manque, Tampon.size(), kOctetsParTour - octets});
      // A body read here waits in its socket while the bytes held leave no room for the next read.
      if (avant >= kTailleEntete && Octets - t.Compte + Capacite(t, voulu) > r.OctetsEnTout)
        return Pauser(ADescripteur, t);
      // Read apart, then kept.
      const ssize_t n = recv(ADescripteur, Tampon.data(), voulu, MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
      if (n <= 0) {
        // Its end (or a reset): silent, nothing to charge; else its frame stays incomplete.
        if (t.Parle) Charger(ADescripteur, TFaute::Aucune, 0);
        Fermer(ADescripteur);
        return;
      }
      octets += static_cast<std::size_t>(n);
      t.Lus.reserve(Capacite(t, static_cast<std::size_t>(n)));
      t.Lus.insert(t.Lus.end(), Tampon.begin(), Tampon.begin() + n);
      t.Parle = true;
      Compter(t);
      const std::size_t lus = t.Lus.size();
      if (t.Lus[0] != 1) return Refuser(ADescripteur, TFaute::Version, t.Lus[0]);
      if (lus >= 2 && t.Lus[1] > GFD_Cryptees) return Refuser(ADescripteur, TFaute::Format, t.Lus[1]);
      // Enveloped before any key: not a frame a connection sends first (the loop drops it unread).
      if (lus >= 2 && t.Lus[1] == GFD_Cryptees) {
        Charger(ADescripteur, TFaute::Aucune, 0);
        Fermer(ADescripteur);
        return;
      }
      if (lus < kTailleEntete) continue;
      const std::size_t longueur = LongueurAnnoncee(t.Lus);
      if (longueur > r.TailleMaxTrame) return Refuser(ADescripteur, TFaute::Longueur, static_cast<Cardinal>(longueur));
      if (longueur == 0) {
        // An empty frame says nothing and is no first frame: skipped, as the loop skips it; its
        // connection's delay still runs from its accept.
        t.Lus.clear();
        Compter(t);
        if (++t.Vides % kVidesParSeconde == 0) return Ralentir(ADescripteur, t);
        continue;
      }
      if (lus == kTailleEntete + longueur) return Prete(ADescripteur, t);
      // Its header came alone: its body waits in its socket until the socket holds it whole.
      if (lus == kTailleEntete && AttendreOctets(ADescripteur, longueur)) {
        t.EnSocket = true;
        if (!CorpsEnSocket(ADescripteur, t, 0)) return;
      }
    }
  }

  // A body waiting in its socket: whole there, its frame is ready; its peer gone, it stays
  // incomplete; else, when the socket was reported readable without holding it (the system's
  // buffers could not take it whole), it is read here as any other, within the bytes held. False
  // when nothing more is to be read now.
  bool CorpsEnSocket(int ADescripteur, TTenue& ATenue, uint32_t AEvenements) {
    const std::size_t longueur = LongueurAnnoncee(ATenue.Lus);
    const long dispo = OctetsEnAttente(ADescripteur);
    if (dispo >= 0 && static_cast<std::size_t>(dispo) >= longueur) {
      Prete(ADescripteur, ATenue);
      return false;
    }
    if (AEvenements & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
      Charger(ADescripteur, TFaute::Aucune, 0);
      Fermer(ADescripteur);
      return false;
    }
    if (AEvenements == 0) return false;  // it waits for the rest
    ATenue.EnSocket = false;
    AttendreOctets(ADescripteur, 1);
    return true;
  }

  // What is watched on a connection held from now: AEvenements (a reset or a hang-up always is).
  void Surveiller(int ADescripteur, uint32_t AEvenements) {
    epoll_event e{};
    e.events = AEvenements;
    e.data.fd = ADescripteur;
    epoll_ctl(Epoll, EPOLL_CTL_MOD, ADescripteur, &e);
  }

  // Its reads stop (only a reset or a hang-up is watched) until the bytes held leave room.
  void Pauser(int ADescripteur, TTenue& ATenue) {
    ATenue.EnPause = true;
    Surveiller(ADescripteur, 0);
    EnPause.push_back(ADescripteur);
  }

  // Its reads wait a second (only a reset or a hang-up is watched meanwhile).
  void Ralentir(int ADescripteur, TTenue& ATenue) {
    ATenue.Ralentie = true;
    Surveiller(ADescripteur, 0);
    Ralenties.push_back({Maintenant() + 1, ADescripteur, ATenue.Numero});
  }

  // The slowed connections whose second is over are read again.
  void Reprendre(double AMaintenant) {
    while (!Ralenties.empty() && Ralenties.front().Reprise <= AMaintenant) {
      const TRalentie r = Ralenties.front();
      Ralenties.pop_front();
      const auto it = Tenues.find(r.Descripteur);
      if (it == Tenues.end() || it->second.Numero != r.Numero || !it->second.Ralentie) continue;
      it->second.Ralentie = false;
      Surveiller(r.Descripteur, EPOLLIN | EPOLLRDHUP);
    }
  }

  // The paused connections are read again, first come first, while the bytes held leave room for
  // a read (what waits in their sockets makes them ready at once).
  void Relancer() {
    while (!EnPause.empty() && Octets + Tampon.size() <= Accueil.FReglages.OctetsEnTout) {
      const int d = EnPause.front();
      EnPause.pop_front();
      const auto it = Tenues.find(d);
      if (it == Tenues.end() || !it->second.EnPause) continue;
      it->second.EnPause = false;
      Surveiller(d, EPOLLIN | EPOLLRDHUP);
    }
  }

  static std::size_t LongueurAnnoncee(const TBytes& ALus) {
    if (ALus.size() < kTailleEntete) return 0;
    return static_cast<std::size_t>(ALus[2]) | static_cast<std::size_t>(ALus[3]) << 8 |
           static_cast<std::size_t>(ALus[4]) << 16 | static_cast<std::size_t>(ALus[5]) << 24;
  }

  // Its first frame is whole (in its socket or here): a known source's goes at once; another's
  // waits its token, first come first, only its end watched meanwhile (a body in its socket stays
  // there until then).
  void Prete(int ADescripteur, TTenue& ATenue) {
    ATenue.Prete = true;
    if (Accueil.Connue(CleSourceIpv4(ATenue.Adresse.sin_addr.s_addr))) return Confier(ADescripteur, true);
    Surveiller(ADescripteur, EPOLLRDHUP);
    EnAttente.push_back(ADescripteur);
    Remettre();
  }

  // The connections whose first frame is whole go to the main loop, first come first, as the
  // rate in all lets them (a known source's at once).
  void Remettre() {
    while (!EnAttente.empty()) {
      const int d = EnAttente.front();
      const auto it = Tenues.find(d);
      if (it == Tenues.end() || !it->second.Prete) {
        EnAttente.pop_front();
        continue;
      }
      sockaddr_storage pair{};
      std::memcpy(&pair, &it->second.Adresse, sizeof it->second.Adresse);
      double attente = 0;
      if (!Limite.AttendreEnTout(pair, attente)) {
        ProchainJeton = Maintenant() + attente;
        return;
      }
      EnAttente.pop_front();
      Confier(d);
    }
  }

  // AConnue: a known source's, which the main loop takes before the strangers' handed over.
  void Confier(int ADescripteur, bool AConnue = false) {
    TTenue& tenue = Tenues.at(ADescripteur);
    TBytes trame;
    if (tenue.EnSocket && !LireCorps(ADescripteur, tenue, trame)) {
      Charger(ADescripteur, TFaute::Aucune, 0);
      Fermer(ADescripteur);
      return;
    }
    // Its frame leaves with it: the bytes held here no longer count.
    Octets -= tenue.Compte;
    tenue.Compte = 0;
    if (!tenue.EnSocket) trame = std::move(tenue.Lus);
    tenue.Lus = {};
    // Its connection, and those of its address held, are charged now (as each was at its accept
    // when the loop accepted): a connection that speaks makes its address's count whole.
    TArrivee arrivee{ADescripteur, tenue.Adresse, tenue.Ident, Maintenant() - tenue.Debut, ChargerAdresse(tenue),
                     std::move(trame)};
    Oter(ADescripteur);
    bool poster = false;
    {
      std::lock_guard verrou(Accueil.FVerrou);
      if (AConnue)
        Accueil.FArrivees.insert(Accueil.FArrivees.begin() + static_cast<std::ptrdiff_t>(Accueil.FConnuesEnTete++),
                                 std::move(arrivee));
      else
        Accueil.FArrivees.push_back(std::move(arrivee));
      poster = !std::exchange(Accueil.FAppelPoste, true);
    }
    if (poster && Accueil.FReglages.OnArrivees) Accueil.Poster(Accueil.FReglages.OnArrivees);
  }

  // Its frame, the header read and the body its socket holds whole; what follows stays there, and
  // the socket is readable again at its first byte (as the loop reads it). False when the body did
  // not come whole (a reset).
  bool LireCorps(int ADescripteur, const TTenue& ATenue, TBytes& ATrame) {
    const std::size_t longueur = LongueurAnnoncee(ATenue.Lus);
    ATrame = ATenue.Lus;
    ATrame.resize(kTailleEntete + longueur);
    for (std::size_t lus = 0; lus < longueur;) {
      const ssize_t n = recv(ADescripteur, ATrame.data() + kTailleEntete + lus, longueur - lus, MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      lus += static_cast<std::size_t>(n);
    }
    AttendreOctets(ADescripteur, 1);
    return true;
  }

  // The connections of ATenue's address not charged yet, itself included: charged from now.
  Cardinal ChargerAdresse(const TTenue& ATenue) {
    TAdresse& deLAdresse = ParAdresse[ATenue.Adresse.sin_addr.s_addr];
    const Cardinal aCharger = deLAdresse.NonChargees;
    deLAdresse.NonChargees = 0;
    deLAdresse.ChargeesJusqua = Accepts;
    return aCharger;
  }

  // A bad first frame: its address's connections are charged, with the fault, and it is closed.
  void Refuser(int ADescripteur, TFaute AFaute, Cardinal AValeur) {
    Charger(ADescripteur, AFaute, AValeur);
    Fermer(ADescripteur);
  }

  // What ADescripteur costs its address: itself when not charged yet (every connection of its
  // address not charged yet with a fault), and the fault.
  void Charger(int ADescripteur, TFaute AFaute, Cardinal AValeur) {
    const auto it = Tenues.find(ADescripteur);
    if (it == Tenues.end()) return;
    const TTenue& t = it->second;
    Cardinal connexions = 0;
    if (AFaute != TFaute::Aucune) {
      connexions = ChargerAdresse(t);
    } else if (const auto a = ParAdresse.find(t.Adresse.sin_addr.s_addr);
               a != ParAdresse.end() && t.Numero > a->second.ChargeesJusqua) {
      // Charged now; it is closed next, and Oter counts it out of its address's uncharged ones.
      connexions = 1;
    }
    if (connexions == 0 && AFaute == TFaute::Aucune) return;
    bool poster = false;
    {
      std::lock_guard verrou(Accueil.FVerrou);
      TCharge& charge = Accueil.FCharges[t.Adresse.sin_addr.s_addr];
      charge.Adresse = t.Adresse;
      charge.Connexions += connexions;
      if (AFaute != TFaute::Aucune && charge.Faute == TFaute::Aucune) {
        charge.Faute = AFaute;
        charge.Valeur = AValeur;
      }
      poster = !std::exchange(Accueil.FChargesPostees, true);
    }
    if (poster && Accueil.FReglages.OnCharges) Accueil.Poster(Accueil.FReglages.OnCharges);
  }

  // Its delay is over: a whole frame still waiting its token was refused by the rate in all, an
  // incomplete one is charged, a silent one closed.
  void Expirer(int ADescripteur) {
    const TTenue& t = Tenues.at(ADescripteur);
    if (t.Prete)
      ++Accueil.FRefus;
    else if (t.Parle)
      Charger(ADescripteur, TFaute::Aucune, 0);
    Fermer(ADescripteur);
  }

  // The connections of the addresses the blacklist shut out lately are closed.
  void FermerExclues() {
    std::vector<in_addr_t> exclues;
    {
      std::lock_guard verrou(Accueil.FVerrou);
      exclues.swap(Accueil.FAExclure);
    }
    for (const in_addr_t a : exclues)
      for (const int d : Places.DeLAdresse(a)) {
        Oter(d);
        close(d);
        ++Accueil.FExcluesFermees;
      }
  }

  void Oter(int ADescripteur) {
    const auto it = Tenues.find(ADescripteur);
    if (it == Tenues.end()) return;
    epoll_ctl(Epoll, EPOLL_CTL_DEL, ADescripteur, nullptr);
    Ordre.erase(it->second.Rang);
    const in_addr_t adresse = it->second.Adresse.sin_addr.s_addr;
    if (const auto a = ParAdresse.find(adresse); a != ParAdresse.end()) {
      if (it->second.Numero > a->second.ChargeesJusqua && a->second.NonChargees > 0) --a->second.NonChargees;
      if (Places.TenuesPar(adresse) <= 1) ParAdresse.erase(a);
    }
    Places.Rendre(ADescripteur);
    Octets -= it->second.Compte;
    Rendre(it->second.Compte);
    Tenues.erase(it);
    Accueil.FSilencieuses.store(Tenues.size(), std::memory_order_relaxed);
  }

  // The allocator's free pages are given back once first frames of some megabytes were freed, so
  // that the memory of an attack's frames goes back when they go.
  void Rendre(std::size_t AOctets) {
    Liberes += AOctets;
    if (Liberes < kSeuilRestitution) return;
    Liberes = 0;
    TRestitutionMemoire::Processus().Demander();
  }

  void Fermer(int ADescripteur) {
    if (Tenues.count(ADescripteur) == 0) return;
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

void TAccueilTcp::Reveiller() {
  const uint64_t un = 1;
  [[maybe_unused]] const ssize_t n = write(FFil->Reveil, &un, sizeof un);
}

std::optional<TAccueilTcp::TArrivee> TAccueilTcp::Prendre() {
  std::lock_guard verrou(FVerrou);
  if (FArrivees.empty()) {
    FAppelPoste = false;
    return std::nullopt;
  }
  TArrivee a = std::move(FArrivees.front());
  FArrivees.pop_front();
  if (FConnuesEnTete > 0) --FConnuesEnTete;
  return a;
}

std::vector<TAccueilTcp::TCharge> TAccueilTcp::PrendreCharges() {
  std::vector<TCharge> charges;
  std::lock_guard verrou(FVerrou);
  charges.reserve(FCharges.size());
  for (const auto& [adresse, charge] : FCharges) charges.push_back(charge);
  FCharges = {};
  FChargesPostees = false;
  return charges;
}

void TAccueilTcp::NoterConnue(UInt64 ASource, bool AConnue, UInt64 ACompte) {
  std::lock_guard verrou(FVerrou);
  if (AConnue)
    FConnues[ASource] = ACompte;
  else
    FConnues.erase(ASource);
}

std::optional<UInt64> TAccueilTcp::Connue(UInt64 ASource) {
  std::lock_guard verrou(FVerrou);
  const auto it = FConnues.find(ASource);
  if (it == FConnues.end()) return std::nullopt;
  return it->second;
}

void TAccueilTcp::NoterExclue(in_addr_t AAdresse, double ASecondes) {
  {
    std::lock_guard verrou(FVerrou);
    if (ASecondes <= 0) {
      FExclues.erase(AAdresse);
      return;
    }
    FExclues[AAdresse] = Maintenant() + ASecondes;
    FAExclure.push_back(AAdresse);
  }
  Reveiller();
}

bool TAccueilTcp::Exclue(in_addr_t AAdresse) {
  std::lock_guard verrou(FVerrou);
  const auto it = FExclues.find(AAdresse);
  if (it == FExclues.end()) return false;
  if (Maintenant() < it->second) return true;
  FExclues.erase(it);
  return false;
}
