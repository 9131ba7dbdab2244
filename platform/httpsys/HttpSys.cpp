#include "platform/httpsys/HttpSys.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/httpsys/ConfigurationHttpSys.h"

namespace {

enum class TEtat { Nouvelle, AttenteEntetes, Corps, AttenteTraitement, Envoyee };

std::string TexteErreur(int ACode) {
  char tampon[256];
  return strerror_r(ACode, tampon, sizeof tampon);
}

// AGarderCorrespondance: an IPv4 end of a dual-stack socket keeps its IPv6 form ("::ffff:a.b.c.d").
TAdresseHttpSys VersAdresse(const sockaddr* AAdresse, socklen_t ATaille, bool AGarderCorrespondance = false) {
  TAdresseHttpSys resultat;
  if (AAdresse == nullptr) return resultat;
  char hote[NI_MAXHOST], service[NI_MAXSERV];
  if (getnameinfo(AAdresse, ATaille, hote, sizeof hote, service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return resultat;
  resultat.IP = hote;
  resultat.Port = service;
  resultat.IPV4 = AAdresse->sa_family == AF_INET;
  // An IPv4 peer of a dual-stack socket is told as the IPv4 address it is.
  if (!AGarderCorrespondance && !resultat.IPV4 && resultat.IP.rfind("::ffff:", 0) == 0 && resultat.IP.find('.') != std::string::npos) {
    resultat.IP = resultat.IP.substr(7);
    resultat.IPV4 = true;
  }
  return resultat;
}

// A socket bound to AAdresse and listening; -errno on failure. AV6Seulement for IPv6 addresses:
// false lets IPv4 peers in too (dual stack).
int Ecouter(const sockaddr_storage& AAdresse, socklen_t ATaille, bool AV6Seulement) {
  const int s = ::socket(AAdresse.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -errno;
  const int un = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &un, sizeof un);
  if (AAdresse.ss_family == AF_INET6) {
    const int v6Seulement = AV6Seulement ? 1 : 0;
    setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, &v6Seulement, sizeof v6Seulement);
  }
  if (::bind(s, reinterpret_cast<const sockaddr*>(&AAdresse), ATaille) != 0 || ::listen(s, SOMAXCONN) != 0) {
    const int code = errno;
    ::close(s);
    return -code;
  }
  return s;
}

// The listening socket of a prefix's host: the wildcard ("+", "*") listens on every IPv6 and
// IPv4 address (one dual-stack socket; IPv4 alone where the system has no IPv6), "localhost" on
// the IPv4 loopback, an IPv6 address (between brackets or not) on that address alone, an IPv4
// address on that one; a name, on its first address.
int SocketEcoute(const TPrefixeHttpSys& APrefixe) {
  sockaddr_storage v4{}, v6{};
  auto& a4 = reinterpret_cast<sockaddr_in&>(v4);
  auto& a6 = reinterpret_cast<sockaddr_in6&>(v6);
  a4.sin_family = AF_INET;
  a4.sin_port = htons(APrefixe.Port);
  a6.sin6_family = AF_INET6;
  a6.sin6_port = htons(APrefixe.Port);
  std::string hote = APrefixe.Hote;
  if (hote.size() >= 2 && hote.front() == '[' && hote.back() == ']') hote = hote.substr(1, hote.size() - 2);
  int s;
  if (hote == "+" || hote == "*") {
    a6.sin6_addr = in6addr_any;
    a4.sin_addr.s_addr = htonl(INADDR_ANY);
    s = Ecouter(v6, sizeof a6, false);
    if (s == -EAFNOSUPPORT || s == -EADDRNOTAVAIL) s = Ecouter(v4, sizeof a4, false);
  } else if (hote == "localhost") {
    a4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    s = Ecouter(v4, sizeof a4, false);
  } else if (inet_pton(AF_INET, hote.c_str(), &a4.sin_addr) == 1) {
    s = Ecouter(v4, sizeof a4, false);
  } else if (inet_pton(AF_INET6, hote.c_str(), &a6.sin6_addr) == 1) {
    s = Ecouter(v6, sizeof a6, true);
  } else {
    addrinfo indications{};
    indications.ai_family = AF_UNSPEC;
    indications.ai_socktype = SOCK_STREAM;
    addrinfo* trouvees = nullptr;
    if (getaddrinfo(hote.c_str(), nullptr, &indications, &trouvees) != 0 || trouvees == nullptr)
      throw EHttpSysErreur(EADDRNOTAVAIL, "Adresse inconnue : " + APrefixe.Hote);
    const bool enV6 = trouvees->ai_family == AF_INET6;
    if (enV6)
      a6.sin6_addr = reinterpret_cast<const sockaddr_in6*>(trouvees->ai_addr)->sin6_addr;
    else
      a4.sin_addr = reinterpret_cast<const sockaddr_in*>(trouvees->ai_addr)->sin_addr;
    freeaddrinfo(trouvees);
    s = enV6 ? Ecouter(v6, sizeof a6, true) : Ecouter(v4, sizeof a4, false);
  }
  if (s < 0) throw EHttpSysErreur(-s, "bind : " + TexteErreur(-s));
  return s;
}

using THorloge = std::chrono::steady_clock;

// The address a connection counts against: the loopback as a whole, an IPv6 /64, or the IPv4
// address (an IPv4-mapped IPv6 address counts as the IPv4 one).
std::string CleAdresse(const sockaddr* AAdresse) {
  if (AAdresse == nullptr) return std::string();
  const auto ipv4 = [](const unsigned char* AOctets) {
    if (AOctets[0] == 127) return std::string("lo");
    return std::string("4") + std::string(reinterpret_cast<const char*>(AOctets), 4);
  };
  if (AAdresse->sa_family == AF_INET)
    return ipv4(reinterpret_cast<const unsigned char*>(&reinterpret_cast<const sockaddr_in*>(AAdresse)->sin_addr));
  if (AAdresse->sa_family == AF_INET6) {
    const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(AAdresse)->sin6_addr;
    if (IN6_IS_ADDR_LOOPBACK(&a)) return std::string("lo");
    if (IN6_IS_ADDR_V4MAPPED(&a)) return ipv4(a.s6_addr + 12);
    return std::string("6") + std::string(reinterpret_cast<const char*>(a.s6_addr), 8);
  }
  return std::string("?");
}

// One open connection, as counted against the bounds.
struct TConnexionSuivie {
  int Socket = -1;
  std::string Cle;
  // The account within the address ("" without identification; "?" not identified).
  std::string Compte;
  TAppelantHttpSys Appelant;
  // Waiting for a request head since Depuis.
  bool AttenteEntetes = true;
  THorloge::time_point Depuis;
  // Shut down to free its slot, or refused at its opening: no longer counted, closing.
  bool Liberee = false;
};

}  // namespace

struct TRequeteHttpSys::TInterne {
  TEtat Etat = TEtat::Nouvelle;
  MHD_Connection* Connexion = nullptr;
  std::atomic<TSuiteHttpSys> Suite{TSuiteHttpSys::Fermer};
  // The body went past the owner's bound (413) or the queue's memory (503): what follows is
  // dropped, then that status.
  bool CorpsTropGrand = false;
  unsigned StatutRefus = 413;
  std::uint64_t OctetsIgnores = 0;
  // Body bytes counted in the queue's memory until the request ends.
  std::size_t OctetsComptes = 0;
};

TRequeteHttpSys::TRequeteHttpSys() : FInterne(std::make_unique<TInterne>()) {}
TRequeteHttpSys::~TRequeteHttpSys() = default;

struct THttpSys::TImpl {
  IRecepteurHttpSys& Recepteur;
  TLimitesHttpSys Limites;
  MHD_Daemon* Demon = nullptr;
  int Socket = -1;
  std::uint16_t Port = 0;
  std::atomic<std::uint64_t> DernierId{0};

  mutable std::mutex Verrou;
  bool Arret = false;
  std::set<TRequeteHttpSys*> Vivantes;
  std::set<TRequeteHttpSys*> Suspendues;
  // Bodies held by the live requests (listener thread only).
  std::size_t MemoireCorpsUtilisee = 0;

  // The open connections and their count per address, under their own lock: the guard thread
  // closes those whose request head is late.
  mutable std::mutex VerrouConnexions;
  std::map<MHD_Connection*, TConnexionSuivie> Connexions;
  std::map<std::string, unsigned> ParAdresse;
  // Per address and account ("<address>\n<account>"), and the callers not admitted per address.
  std::map<std::string, unsigned> ParCompte;
  std::map<std::string, unsigned> NonAdmisParAdresse;
  unsigned NombreComptees = 0;
  TIdentificationHttpSys Identification;
  std::thread Garde;
  std::condition_variable ReveilGarde;
  bool ArretGarde = false;

  TImpl(IRecepteurHttpSys& ARecepteur, TLimitesHttpSys ALimites) : Recepteur(ARecepteur), Limites(ALimites) {}

  // Suspends the connection before handing the request over, so that an answer given at once
  // finds it suspended.
  MHD_Result Suspendre(TRequeteHttpSys* ARequete, MHD_Connection* AConnexion, TEtat AEtat) {
    {
      std::lock_guard verrou(Verrou);
      if (Arret) return MHD_NO;
      ARequete->FInterne->Connexion = AConnexion;
      ARequete->FInterne->Etat = AEtat;
      Suspendues.insert(ARequete);
      MHD_suspend_connection(AConnexion);
    }
    if (AEtat == TEtat::AttenteEntetes) {
      Recepteur.SurEntetesRecus(*ARequete);
    } else {
      Recepteur.SurCorpsRecu(*ARequete);
    }
    return MHD_YES;
  }

  MHD_Result Envoyer(TRequeteHttpSys* ARequete, MHD_Connection* AConnexion) {
    ARequete->FInterne->Etat = TEtat::Envoyee;
    // The body stays with the request, which outlives the sending.
    MHD_Response* reponse = MHD_create_response_from_buffer(
        ARequete->CorpsReponse.size(), ARequete->CorpsReponse.data(), MHD_RESPMEM_PERSISTENT);
    if (reponse == nullptr) return MHD_NO;
    // After a head framed two ways, nothing more is read from the connection.
    bool fermer = ARequete->Deconnecter || ARequete->CadrageEquivoque;
    for (const auto& [nom, valeur] : ARequete->EntetesReponse) {
      if (strcasecmp(nom.c_str(), "Content-Length") == 0) continue;
      if (strcasecmp(nom.c_str(), "Connection") == 0 && strcasecmp(valeur.c_str(), "close") == 0) fermer = true;
      if (strcasecmp(nom.c_str(), "Connection") == 0) continue;
      MHD_add_response_header(reponse, nom.c_str(), valeur.c_str());
    }
    if (fermer) MHD_add_response_header(reponse, "Connection", "close");
    const unsigned statut = ARequete->Statut >= 100 && ARequete->Statut <= 999 ? ARequete->Statut : 500;
    const MHD_Result r = MHD_queue_response(AConnexion, statut, reponse);
    MHD_destroy_response(reponse);
    return r;
  }

  // 413 (or 503 when the queue's memory is short, 400 for a request framed two ways), before the
  // body is read or once it is over (the library answers only then), and the connection is closed.
  MHD_Result RefuserCorps(TRequeteHttpSys* ARequete, MHD_Connection* AConnexion) {
    static const char CTropGrand[] = "Request Entity Too Large";
    static const char CIndisponible[] = "Service Unavailable";
    static const char CIncorrecte[] = "Bad Request";
    const unsigned statut = ARequete->FInterne->StatutRefus;
    const std::string_view texte = statut == 503   ? std::string_view(CIndisponible)
                                   : statut == 400 ? std::string_view(CIncorrecte)
                                                   : std::string_view(CTropGrand);
    ARequete->FInterne->Etat = TEtat::Envoyee;
    MHD_Response* reponse =
        MHD_create_response_from_buffer(texte.size(), const_cast<char*>(texte.data()), MHD_RESPMEM_PERSISTENT);
    if (reponse == nullptr) return MHD_NO;
    MHD_add_response_header(reponse, "Content-Type", "text/plain");
    MHD_add_response_header(reponse, "Connection", "close");
    const MHD_Result r = MHD_queue_response(AConnexion, statut, reponse);
    MHD_destroy_response(reponse);
    return r;
  }

  // The body's announced length is over the owner's bound.
  static bool CorpsAnnonceTropGrand(const TRequeteHttpSys* ARequete, MHD_Connection* AConnexion) {
    const char* longueur = MHD_lookup_connection_value(AConnexion, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (longueur == nullptr) return false;
    std::uint64_t valeur = 0;
    for (const char* c = longueur; *c != '\0'; ++c) {
      if (*c < '0' || *c > '9') return false;
      if (valeur > (~std::uint64_t{0} - 9) / 10) return true;
      valeur = valeur * 10 + static_cast<std::uint64_t>(*c - '0');
    }
    return valeur > ARequete->CorpsMaxRequete;
  }

  // A NUL inside a header value. The library (up to 0.9.75) gives a value only up to its first NUL,
  // in place in the connection's read buffer, where it has also overwritten each line end (CR LF
  // or LF) and the blank line that closes the head with NULs. So the byte after a value's
  // terminating NUL is the next header's name (a bare LF), a NUL (a CR LF, or the blank line after
  // the last header), or, for a value cut at a NUL of its own, the rest of that value. A NUL that
  // ends a value is seen only before a CR LF followed by another header (by the distance to that
  // header's name); elsewhere it leaves nothing behind it to see. The name of a folded header is
  // copied out of line (the folded lines go into it): the header before it is not looked at.
  static bool NulDansUneValeur(MHD_Connection* AConnexion) {
#if MHD_VERSION <= 0x00097500
    struct TEntete {
      std::uintptr_t Nom;
      std::uintptr_t Valeur;
      const char* Fin;
    };
    std::vector<TEntete> entetes;
    MHD_get_connection_values_n(
        AConnexion, MHD_HEADER_KIND,
        [](void* cls, MHD_ValueKind, const char* cle, size_t, const char* valeur, size_t tailleValeur) -> MHD_Result {
          if (cle != nullptr && valeur != nullptr)
            static_cast<std::vector<TEntete>*>(cls)->push_back(
                {reinterpret_cast<std::uintptr_t>(cle), reinterpret_cast<std::uintptr_t>(valeur), valeur + tailleValeur});
          return MHD_YES;
        },
        &entetes);
    for (std::size_t i = 0; i < entetes.size(); ++i) {
      const char* fin = entetes[i].Fin;
      const std::uintptr_t apres = reinterpret_cast<std::uintptr_t>(fin) + 1;
      if (i + 1 == entetes.size()) {
        if (fin[1] != '\0') return true;
        continue;
      }
      const TEntete& suivant = entetes[i + 1];
      if (suivant.Nom < apres || suivant.Nom >= suivant.Valeur) continue;
      if (suivant.Nom != apres && (fin[1] != '\0' || suivant.Nom > apres + 1)) return true;
    }
#else
    (void)AConnexion;
#endif
    return false;
  }

  // A head whose framing or target two readers could take two ways (RFC 9112 sections 6.3 and
  // 3.2, RFC 9110 section 5): two Content-Length that differ, Content-Length with
  // Transfer-Encoding, two Host, white space in a field name ("Host :"), a NUL in a value (from
  // the value's length where the library gives it whole, else from where the library left it).
  static bool CadrageEquivoque(MHD_Connection* AConnexion) {
    struct TReleve {
      int Hotes = 0;
      bool Longueur = false;
      std::string ValeurLongueur;
      bool Transfert = false;
      bool Equivoque = false;
    } releve;
    MHD_get_connection_values_n(
        AConnexion, MHD_HEADER_KIND,
        [](void* cls, MHD_ValueKind, const char* cle, size_t tailleCle, const char* valeur, size_t tailleValeur) -> MHD_Result {
          auto& r = *static_cast<TReleve*>(cls);
          const std::string_view nom(cle != nullptr ? cle : "", cle != nullptr ? tailleCle : 0);
          const std::string_view texte(valeur != nullptr ? valeur : "", valeur != nullptr ? tailleValeur : 0);
          const auto est = [&](std::string_view ANom) {
            return nom.size() == ANom.size() && strncasecmp(nom.data(), ANom.data(), ANom.size()) == 0;
          };
          if (nom.empty() || nom.find_first_of(" \t") != std::string_view::npos ||
              texte.find('\0') != std::string_view::npos)
            r.Equivoque = true;
          if (est("Host") && ++r.Hotes > 1) r.Equivoque = true;
          if (est("Content-Length")) {
            if (r.Longueur && r.ValeurLongueur != texte) r.Equivoque = true;
            r.Longueur = true;
            r.ValeurLongueur = texte;
          }
          if (est("Transfer-Encoding")) r.Transfert = true;
          return MHD_YES;
        },
        &releve);
    return releve.Equivoque || (releve.Longueur && releve.Transfert) || NulDansUneValeur(AConnexion);
  }

  void DebutEntetes(MHD_Connection* AConnexion, bool AAttente) {
    std::lock_guard verrou(VerrouConnexions);
    const auto it = Connexions.find(AConnexion);
    if (it == Connexions.end()) return;
    it->second.AttenteEntetes = AAttente;
    it->second.Depuis = THorloge::now();
  }

  static std::string CleCompte(const TConnexionSuivie& AConnexion) { return AConnexion.Cle + '\n' + AConnexion.Compte; }

  static void Decrementer(std::map<std::string, unsigned>& ACompteurs, const std::string& ACle) {
    const auto it = ACompteurs.find(ACle);
    if (it != ACompteurs.end() && --it->second == 0) ACompteurs.erase(it);
  }

  static unsigned Nombre(const std::map<std::string, unsigned>& ACompteurs, const std::string& ACle) {
    const auto it = ACompteurs.find(ACle);
    return it == ACompteurs.end() ? 0 : it->second;
  }

  // Counts a connection against the bounds, or stops counting it. Under VerrouConnexions.
  void Compter(const TConnexionSuivie& AConnexion) {
    ++NombreComptees;
    ++ParAdresse[AConnexion.Cle];
    ++ParCompte[CleCompte(AConnexion)];
    if (!AConnexion.Appelant.Admis) ++NonAdmisParAdresse[AConnexion.Cle];
  }
  void Decompter(const TConnexionSuivie& AConnexion) {
    --NombreComptees;
    Decrementer(ParAdresse, AConnexion.Cle);
    Decrementer(ParCompte, CleCompte(AConnexion));
    if (!AConnexion.Appelant.Admis) Decrementer(NonAdmisParAdresse, AConnexion.Cle);
  }

  // Shuts the connection down (the library then closes it) and stops counting it.
  void Liberer(TConnexionSuivie& AConnexion) {
    ::shutdown(AConnexion.Socket, SHUT_RDWR);
    AConnexion.Liberee = true;
    Decompter(AConnexion);
  }

  // Frees the slot of the connection APeutCeder accepts that has waited longest for its request
  // head; false when none waits. Under VerrouConnexions.
  template <class F>
  bool LibererPlusAncienne(F APeutCeder) {
    TConnexionSuivie* ancienne = nullptr;
    for (auto& [connexion, suivie] : Connexions) {
      if (suivie.Liberee || !suivie.AttenteEntetes || !APeutCeder(suivie)) continue;
      if (ancienne == nullptr || suivie.Depuis < ancienne->Depuis) ancienne = &suivie;
    }
    if (ancienne == nullptr) return false;
    Liberer(*ancienne);
    return true;
  }

  // Whether a connection just accepted gets a slot, freeing one when a bound is reached and a
  // connection it may take from waits. Under VerrouConnexions.
  bool Placer(const TConnexionSuivie& ANouvelle) {
    const bool admis = ANouvelle.Appelant.Admis;
    const auto memeCompte = [&](const TConnexionSuivie& A) { return A.Cle == ANouvelle.Cle && A.Compte == ANouvelle.Compte; };
    // Its own account's, or, for an admitted caller, one not admitted.
    const auto cedable = [&](const TConnexionSuivie& A) { return memeCompte(A) || (admis && !A.Appelant.Admis); };
    if (Identification && Limites.ConnexionsParCompte != 0 &&
        Nombre(ParCompte, CleCompte(ANouvelle)) >= Limites.ConnexionsParCompte && !LibererPlusAncienne(memeCompte))
      return false;
    if (Identification && !admis && Limites.ConnexionsParAdresse != 0) {
      const unsigned ouverts = Limites.ConnexionsParAdresse - std::min(Limites.ConnexionsGardeesAdmis, Limites.ConnexionsParAdresse);
      if (Nombre(NonAdmisParAdresse, ANouvelle.Cle) >= ouverts &&
          !LibererPlusAncienne([&](const TConnexionSuivie& A) { return A.Cle == ANouvelle.Cle && !A.Appelant.Admis; }))
        return false;
    }
    if (Limites.ConnexionsParAdresse != 0 && Nombre(ParAdresse, ANouvelle.Cle) >= Limites.ConnexionsParAdresse &&
        !LibererPlusAncienne([&](const TConnexionSuivie& A) { return A.Cle == ANouvelle.Cle && cedable(A); }))
      return false;
    if (Limites.ConnexionsMax != 0 && NombreComptees >= Limites.ConnexionsMax &&
        !LibererPlusAncienne([&](const TConnexionSuivie& A) { return !Identification || cedable(A); }))
      return false;
    return true;
  }

  // Just accepted: the caller identified once, from its ends as they are now; then counted, or
  // shut down when no slot is left for it.
  void SurConnexionOuverte(MHD_Connection* AConnexion) {
    TConnexionSuivie suivie;
    if (const MHD_ConnectionInfo* info = MHD_get_connection_info(AConnexion, MHD_CONNECTION_INFO_CONNECTION_FD))
      suivie.Socket = info->connect_fd;
    const sockaddr* distante = nullptr;
    if (const MHD_ConnectionInfo* info = MHD_get_connection_info(AConnexion, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
      distante = info->client_addr;
    suivie.Cle = CleAdresse(distante);
    if (Identification) {
      sockaddr_storage locale{};
      socklen_t taille = sizeof locale;
      TAdresseHttpSys adresseLocale;
      if (suivie.Socket >= 0 && getsockname(suivie.Socket, reinterpret_cast<sockaddr*>(&locale), &taille) == 0)
        adresseLocale = VersAdresse(reinterpret_cast<sockaddr*>(&locale), taille, true);
      const TAdresseHttpSys adresseDistante =
          VersAdresse(distante, distante && distante->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in));
      try {
        suivie.Appelant = Identification(adresseDistante, adresseLocale);
      } catch (...) {
        suivie.Appelant = TAppelantHttpSys{false, 0, false};
      }
      suivie.Compte = suivie.Appelant.Identifie ? std::to_string(suivie.Appelant.Compte) : std::string("?");
    }
    suivie.Depuis = THorloge::now();
    std::lock_guard verrou(VerrouConnexions);
    if (Placer(suivie)) {
      Compter(suivie);
    } else {
      ::shutdown(suivie.Socket, SHUT_RDWR);
      suivie.Liberee = true;
    }
    Connexions[AConnexion] = std::move(suivie);
  }

  void SurConnexion(MHD_Connection* AConnexion, MHD_ConnectionNotificationCode ACode) {
    if (ACode == MHD_CONNECTION_NOTIFY_STARTED) {
      SurConnexionOuverte(AConnexion);
      return;
    }
    // Closed: the library closes the socket after this call.
    std::lock_guard verrou(VerrouConnexions);
    const auto it = Connexions.find(AConnexion);
    if (it == Connexions.end()) return;
    if (!it->second.Liberee) Decompter(it->second);
    Connexions.erase(it);
  }

  // The guard thread: closes the connections whose request head is late.
  void Garder() {
    const auto delai = std::chrono::milliseconds(Limites.DelaiEntetesMs);
    const auto pas = std::min<std::chrono::milliseconds>(std::chrono::milliseconds(250), delai / 4 + std::chrono::milliseconds(1));
    std::unique_lock verrou(VerrouConnexions);
    while (!ArretGarde) {
      ReveilGarde.wait_for(verrou, pas);
      const auto maintenant = THorloge::now();
      for (auto& [connexion, suivie] : Connexions)
        if (!suivie.Liberee && suivie.AttenteEntetes && maintenant - suivie.Depuis > delai) Liberer(suivie);
    }
  }

  void Remplir(TRequeteHttpSys* ARequete, MHD_Connection* AConnexion, const char* AMethode, const char* AVersion) {
    ARequete->Methode = AMethode ? AMethode : "";
    ARequete->Version = AVersion ? AVersion : "";
    MHD_get_connection_values(
        AConnexion, MHD_HEADER_KIND,
        [](void* cls, MHD_ValueKind, const char* cle, const char* valeur) -> MHD_Result {
          // A field's value is without the white space around it (RFC 9110, 5.5): the library
          // drops what leads it, not what ends it.
          std::string_view texte(valeur ? valeur : "");
          while (!texte.empty() && (texte.back() == ' ' || texte.back() == '\t')) texte.remove_suffix(1);
          while (!texte.empty() && (texte.front() == ' ' || texte.front() == '\t')) texte.remove_prefix(1);
          static_cast<TRequeteHttpSys*>(cls)->Entetes.emplace_back(cle ? cle : "", std::string(texte));
          return MHD_YES;
        },
        ARequete);
    {
      std::lock_guard verrou(VerrouConnexions);
      const auto it = Connexions.find(AConnexion);
      if (it != Connexions.end()) ARequete->Appelant = it->second.Appelant;
      else if (Identification) ARequete->Appelant = TAppelantHttpSys{false, 0, false};
    }
    if (const MHD_ConnectionInfo* info = MHD_get_connection_info(AConnexion, MHD_CONNECTION_INFO_CLIENT_ADDRESS)) {
      const sockaddr* a = info->client_addr;
      ARequete->AdresseDistante =
          VersAdresse(a, a && a->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in));
    }
    if (const MHD_ConnectionInfo* info = MHD_get_connection_info(AConnexion, MHD_CONNECTION_INFO_CONNECTION_FD)) {
      sockaddr_storage locale{};
      socklen_t taille = sizeof locale;
      if (getsockname(info->connect_fd, reinterpret_cast<sockaddr*>(&locale), &taille) == 0)
        ARequete->AdresseLocale = VersAdresse(reinterpret_cast<sockaddr*>(&locale), taille);
    }
  }

  MHD_Result Acces(MHD_Connection* AConnexion, const char* AMethode, const char* AVersion, const char* ADonnees,
                   size_t* ATailleDonnees, void** AContexte) {
    auto* requete = static_cast<TRequeteHttpSys*>(*AContexte);
    if (requete == nullptr) return MHD_NO;
    TRequeteHttpSys::TInterne& interne = *requete->FInterne;
    switch (interne.Etat) {
      case TEtat::Nouvelle:
        DebutEntetes(AConnexion, false);
        {
          // What a proxy in front would read differently is handed over marked, so that the
          // owner answers and journals it under its caller; its body is never read.
          const bool equivoque = CadrageEquivoque(AConnexion);
          Remplir(requete, AConnexion, AMethode, AVersion);
          requete->CadrageEquivoque = equivoque;
        }
        return Suspendre(requete, AConnexion, TEtat::AttenteEntetes);
      case TEtat::AttenteEntetes:
        switch (interne.Suite.load()) {
          case TSuiteHttpSys::Envoyer:
            return Envoyer(requete, AConnexion);
          case TSuiteHttpSys::LireCorps:
            if (requete->CadrageEquivoque) {
              // The owner did not answer it: 400, never its body.
              interne.StatutRefus = 400;
              return RefuserCorps(requete, AConnexion);
            }
            if (CorpsAnnonceTropGrand(requete, AConnexion)) return RefuserCorps(requete, AConnexion);
            interne.Etat = TEtat::Corps;
            return MHD_YES;
          case TSuiteHttpSys::Fermer:
            return MHD_NO;
        }
        return MHD_NO;
      case TEtat::Corps:
        if (*ATailleDonnees != 0 && interne.CorpsTropGrand) {
          // Dropped; a peer that goes on past the queue's own bound loses the connection.
          interne.OctetsIgnores += *ATailleDonnees;
          if (interne.OctetsIgnores > Limites.CorpsMax) return MHD_NO;
          *ATailleDonnees = 0;
          return MHD_YES;
        }
        if (*ATailleDonnees != 0) {
          const std::size_t n = *ATailleDonnees;
          const bool tropGrand = requete->CorpsMaxRequete < requete->Corps.size() ||
                                 n > requete->CorpsMaxRequete - requete->Corps.size();
          if (tropGrand || n > Limites.MemoireCorps - std::min(MemoireCorpsUtilisee, Limites.MemoireCorps)) {
            interne.CorpsTropGrand = true;
            interne.StatutRefus = tropGrand ? 413 : 503;
            interne.OctetsIgnores = requete->Corps.size() + n;
            requete->Corps.clear();
            requete->Corps.shrink_to_fit();
            *ATailleDonnees = 0;
            return MHD_YES;
          }
          if (n > Limites.CorpsMax - requete->Corps.size()) return MHD_NO;
          requete->Corps.insert(requete->Corps.end(), ADonnees, ADonnees + n);
          MemoireCorpsUtilisee += n;
          interne.OctetsComptes += n;
          *ATailleDonnees = 0;
          return MHD_YES;
        }
        if (interne.CorpsTropGrand) return RefuserCorps(requete, AConnexion);
        return Suspendre(requete, AConnexion, TEtat::AttenteTraitement);
      case TEtat::AttenteTraitement:
        return interne.Suite.load() == TSuiteHttpSys::Envoyer ? Envoyer(requete, AConnexion) : MHD_NO;
      case TEtat::Envoyee:
        // What still comes of a refused body is dropped.
        *ATailleDonnees = 0;
        return MHD_YES;
    }
    return MHD_NO;
  }

  void* NouvelleRequete(const char* AUri) {
    auto* requete = new TRequeteHttpSys();
    requete->IdRequete = ++DernierId;
    requete->Url = AUri ? AUri : "";
    std::lock_guard verrou(Verrou);
    Vivantes.insert(requete);
    return requete;
  }

  void Terminee(MHD_Connection* AConnexion, void* AContexte, MHD_RequestTerminationCode ACode) {
    // The connection waits for its next request head from now.
    DebutEntetes(AConnexion, true);
    auto* requete = static_cast<TRequeteHttpSys*>(AContexte);
    if (requete == nullptr) return;
    MemoireCorpsUtilisee -= std::min(MemoireCorpsUtilisee, requete->FInterne->OctetsComptes);
    requete->FInterne->OctetsComptes = 0;
    {
      std::lock_guard verrou(Verrou);
      Suspendues.erase(requete);
      if (Vivantes.erase(requete) == 0) return;
    }
    const bool envoyee = ACode == MHD_REQUEST_TERMINATED_COMPLETED_OK && requete->FInterne->Etat == TEtat::Envoyee;
    Recepteur.SurRequeteTerminee(*requete, envoyee);
    delete requete;
  }
};

TPrefixeHttpSys TPrefixeHttpSys::Analyser(std::string_view APrefixe) {
  constexpr std::string_view CSchema = "http://";
  constexpr std::string_view CSchemaTls = "https://";
  const auto refuser = [&]() -> TPrefixeHttpSys {
    throw EHttpSysErreur(EINVAL, "Préfixe d'URL incorrect : " + std::string(APrefixe));
  };
  TPrefixeHttpSys resultat;
  resultat.Https = APrefixe.substr(0, CSchemaTls.size()) == CSchemaTls;
  if (!resultat.Https && APrefixe.substr(0, CSchema.size()) != CSchema) return refuser();
  std::string_view reste = APrefixe.substr(resultat.Https ? CSchemaTls.size() : CSchema.size());
  const std::size_t barre = reste.find('/');
  const std::string_view autorite = reste.substr(0, barre);
  if (barre != std::string_view::npos) resultat.Racine = reste.substr(barre);
  while (!resultat.Racine.empty() && resultat.Racine.back() == '/') resultat.Racine.pop_back();
  const std::size_t deuxPoints = autorite.rfind(':');
  if (deuxPoints == std::string_view::npos || deuxPoints == 0) return refuser();
  resultat.Hote = autorite.substr(0, deuxPoints);
  const std::string_view port = autorite.substr(deuxPoints + 1);
  if (port.empty() || port.size() > 5) return refuser();
  unsigned valeur = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return refuser();
    valeur = valeur * 10 + static_cast<unsigned>(c - '0');
  }
  if (valeur > 65535) return refuser();
  resultat.Port = static_cast<std::uint16_t>(valeur);
  return resultat;
}

THttpSys::THttpSys(IRecepteurHttpSys& ARecepteur, TLimitesHttpSys ALimites)
    : FImpl(std::make_unique<TImpl>(ARecepteur, ALimites)) {}

THttpSys::~THttpSys() { Arreter(); }

void THttpSys::Demarrer(const TPrefixeHttpSys& APrefixe) {
  if (FImpl->Demon != nullptr) return;
  // The machine's reservations and bindings first: nothing is bound when they refuse.
  std::string motif;
  if (const int code = HttpSysVerifierReservation(APrefixe.Https, APrefixe.Hote, APrefixe.Port, APrefixe.Racine, motif))
    throw EHttpSysErreur(code, motif);
  std::string certificat, cle;
  if (APrefixe.Https) {
    if (const int code = HttpSysCertificatLie(APrefixe.Hote, APrefixe.Port, certificat, cle, motif))
      throw EHttpSysErreur(code, motif);
  }
  const int s = SocketEcoute(APrefixe);
  sockaddr_storage adresse{};
  socklen_t taille = sizeof adresse;
  getsockname(s, reinterpret_cast<sockaddr*>(&adresse), &taille);
  const std::uint16_t portEcoute =
      adresse.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6*>(&adresse)->sin6_port)
                                    : ntohs(reinterpret_cast<const sockaddr_in*>(&adresse)->sin_port);

  {
    std::lock_guard verrou(FImpl->Verrou);
    FImpl->Arret = false;
  }
  FImpl->MemoireCorpsUtilisee = 0;
  const TLimitesHttpSys& l = FImpl->Limites;
  // The certificate and key of an HTTPS prefix, kept until the daemon has read them.
  MHD_OptionItem tls[] = {{MHD_OPTION_HTTPS_MEM_CERT, 0, certificat.data()},
                          {MHD_OPTION_HTTPS_MEM_KEY, 0, cle.data()},
                          {MHD_OPTION_END, 0, nullptr}};
  MHD_OptionItem sansTls[] = {{MHD_OPTION_END, 0, nullptr}};
  MHD_Daemon* demon = MHD_start_daemon(
      static_cast<unsigned>(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL | MHD_ALLOW_SUSPEND_RESUME) |
          static_cast<unsigned>(APrefixe.Https ? MHD_USE_TLS : 0),
      0, nullptr, nullptr,
      [](void* cls, MHD_Connection* c, const char*, const char* methode, const char* version, const char* donnees,
         size_t* taille, void** contexte) -> MHD_Result {
        return static_cast<TImpl*>(cls)->Acces(c, methode, version, donnees, taille, contexte);
      },
      FImpl.get(), MHD_OPTION_LISTEN_SOCKET, s,
      MHD_OPTION_URI_LOG_CALLBACK,
      static_cast<void* (*)(void*, const char*, MHD_Connection*)>(
          [](void* cls, const char* uri, MHD_Connection*) -> void* { return static_cast<TImpl*>(cls)->NouvelleRequete(uri); }),
      FImpl.get(),
      MHD_OPTION_NOTIFY_COMPLETED,
      static_cast<MHD_RequestCompletedCallback>(
          [](void* cls, MHD_Connection* c, void** contexte, MHD_RequestTerminationCode code) {
            static_cast<TImpl*>(cls)->Terminee(c, *contexte, code);
            *contexte = nullptr;
          }),
      FImpl.get(),
      MHD_OPTION_NOTIFY_CONNECTION,
      static_cast<MHD_NotifyConnectionCallback>(
          [](void* cls, MHD_Connection* c, void**, MHD_ConnectionNotificationCode code) {
            static_cast<TImpl*>(cls)->SurConnexion(c, code);
          }),
      FImpl.get(),
      // The path stays as received: decoding belongs to the owner.
      MHD_OPTION_UNESCAPE_CALLBACK,
      static_cast<size_t (*)(void*, MHD_Connection*, char*)>([](void*, MHD_Connection*, char* s) { return strlen(s); }),
      nullptr,
      // The bounds are counted as each connection opens; the library's own limit only
      // holds the slots given up and not yet closed.
      MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(l.ConnexionsMax != 0 ? l.ConnexionsMax + l.ConnexionsReserve : 1000),
      MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(l.DelaiInactiviteS),
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(l.MemoireConnexion), MHD_OPTION_ARRAY,
      APrefixe.Https ? tls : sansTls, MHD_OPTION_END);
  // The key does not outlive the start.
  std::fill(cle.begin(), cle.end(), '\0');
  if (demon == nullptr) {
    const int code = errno != 0 ? errno : EIO;
    ::close(s);
    throw EHttpSysErreur(code, "MHD_start_daemon : " + TexteErreur(code));
  }
  FImpl->Demon = demon;
  FImpl->Socket = s;
  FImpl->Port = portEcoute;
  if (l.DelaiEntetesMs != 0) {
    {
      std::lock_guard verrou(FImpl->VerrouConnexions);
      FImpl->ArretGarde = false;
    }
    FImpl->Garde = std::thread([impl = FImpl.get()] { impl->Garder(); });
  }
}

void THttpSys::Arreter() {
  if (FImpl->Demon == nullptr) return;
  if (FImpl->Garde.joinable()) {
    {
      std::lock_guard verrou(FImpl->VerrouConnexions);
      FImpl->ArretGarde = true;
    }
    FImpl->ReveilGarde.notify_all();
    FImpl->Garde.join();
  }
  // Waiting requests are resumed to be closed: the library refuses to stop with any suspended.
  std::set<TRequeteHttpSys*> suspendues;
  {
    std::lock_guard verrou(FImpl->Verrou);
    FImpl->Arret = true;
    suspendues.swap(FImpl->Suspendues);
    for (TRequeteHttpSys* r : suspendues) {
      r->FInterne->Suite = TSuiteHttpSys::Fermer;
      MHD_resume_connection(r->FInterne->Connexion);
    }
  }
  MHD_stop_daemon(FImpl->Demon);
  FImpl->Demon = nullptr;
  ::close(FImpl->Socket);
  FImpl->Socket = -1;
  // Requests the library did not report as ended.
  std::set<TRequeteHttpSys*> restantes;
  {
    std::lock_guard verrou(FImpl->Verrou);
    restantes.swap(FImpl->Vivantes);
  }
  for (TRequeteHttpSys* r : restantes) {
    FImpl->Recepteur.SurRequeteTerminee(*r, false);
    delete r;
  }
}

void THttpSys::DefinirIdentification(TIdentificationHttpSys AIdentification) {
  FImpl->Identification = std::move(AIdentification);
}

bool THttpSys::Actif() const { return FImpl->Demon != nullptr; }

std::uint16_t THttpSys::Port() const { return FImpl->Port; }

int THttpSys::NombreRequetes() const {
  std::lock_guard verrou(FImpl->Verrou);
  return static_cast<int>(FImpl->Vivantes.size());
}

int THttpSys::NombreConnexions() const {
  std::lock_guard verrou(FImpl->VerrouConnexions);
  return static_cast<int>(FImpl->NombreComptees);
}

void THttpSys::Reprendre(TRequeteHttpSys& ARequete, TSuiteHttpSys ASuite) {
  std::lock_guard verrou(FImpl->Verrou);
  if (FImpl->Suspendues.erase(&ARequete) == 0) return;
  ARequete.FInterne->Suite = ASuite;
  MHD_resume_connection(ARequete.FInterne->Connexion);
}
