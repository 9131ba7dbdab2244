#include "web/console/CompteAppelantHttp.h"

#include <arpa/inet.h>
#include <grp.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/support/String.h"
#include "platform/pipes/Tubes.h"
#include "web/connexion/ControleOrigineHttp.h"

namespace {

// One end of a connection as the kernel writes it: family, address bytes in network order, port.
struct TExtremite {
  int Famille = AF_INET;
  std::uint32_t Mots[4] = {};
  std::uint16_t Port = 0;
};

bool Lire(const std::string& AIp, std::uint16_t APort, TExtremite& AExtremite) {
  AExtremite = TExtremite{};
  AExtremite.Port = APort;
  if (inet_pton(AF_INET, AIp.c_str(), &AExtremite.Mots[0]) == 1) {
    AExtremite.Famille = AF_INET;
    return true;
  }
  in6_addr a6{};
  if (inet_pton(AF_INET6, AIp.c_str(), &a6) != 1) return false;
  AExtremite.Famille = AF_INET6;
  std::memcpy(AExtremite.Mots, &a6, sizeof a6);
  return true;
}

// The IPv4 address of an IPv4-mapped IPv6 end, or the end itself.
TExtremite SansCorrespondance(const TExtremite& A) {
  static const std::uint32_t kPrefixe[3] = {0, 0, htonl(0xFFFF)};
  if (A.Famille != AF_INET6 || std::memcmp(A.Mots, kPrefixe, sizeof kPrefixe) != 0) return A;
  TExtremite v4;
  v4.Famille = AF_INET;
  v4.Mots[0] = A.Mots[3];
  v4.Port = A.Port;
  return v4;
}

TExtremite AvecCorrespondance(const TExtremite& A) {
  if (A.Famille != AF_INET) return A;
  TExtremite v6;
  v6.Famille = AF_INET6;
  v6.Mots[2] = htonl(0xFFFF);
  v6.Mots[3] = A.Mots[0];
  v6.Port = A.Port;
  return v6;
}

// What the kernel's socket diagnostics answered: the owner of the socket, no such socket (or one
// not connected, or held by no process), or no answer at all (the look-up itself failed).
struct TDiagnostic {
  enum { Trouve, Absent, Echec } Reponse = Echec;
  uid_t Compte = 0;
};

// The exact look-up of one socket by its four values. An IPv4 look-up also finds an IPv6 socket
// connected to an IPv4 address (the kernel keeps it by its IPv4 ends).
TDiagnostic ParDiagnostic(const TExtremite& AClient, const TExtremite& AServeur) {
  TDiagnostic diagnostic;
  const int s = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (s < 0) return diagnostic;
  timeval delai{1, 0};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
  struct {
    nlmsghdr Entete;
    inet_diag_req_v2 Demande;
  } requete{};
  requete.Entete.nlmsg_len = sizeof requete;
  requete.Entete.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  requete.Entete.nlmsg_flags = NLM_F_REQUEST;
  requete.Demande.sdiag_family = static_cast<std::uint8_t>(AClient.Famille);
  requete.Demande.sdiag_protocol = IPPROTO_TCP;
  // A connected socket only: once its owner has closed it, an orphan (FIN-WAIT, TIME-WAIT) is
  // told as root's.
  requete.Demande.idiag_states = 1u << TCP_ESTABLISHED;
  requete.Demande.id.idiag_sport = htons(AClient.Port);
  requete.Demande.id.idiag_dport = htons(AServeur.Port);
  std::memcpy(requete.Demande.id.idiag_src, AClient.Mots, sizeof AClient.Mots);
  std::memcpy(requete.Demande.id.idiag_dst, AServeur.Mots, sizeof AServeur.Mots);
  requete.Demande.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  requete.Demande.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  sockaddr_nl noyau{};
  noyau.nl_family = AF_NETLINK;
  if (sendto(s, &requete, sizeof requete, 0, reinterpret_cast<sockaddr*>(&noyau), sizeof noyau) ==
      static_cast<ssize_t>(sizeof requete)) {
    alignas(nlmsghdr) char tampon[8192];
    const ssize_t n = recv(s, tampon, sizeof tampon, 0);
    int reste = n > 0 ? static_cast<int>(n) : 0;
    // NLMSG_OK, written out: the macro compares the header's unsigned length with a signed rest.
    const auto entier = [](const nlmsghdr* AMessage, int AReste) {
      return AReste >= static_cast<int>(sizeof(nlmsghdr)) && AMessage->nlmsg_len >= sizeof(nlmsghdr) &&
             AMessage->nlmsg_len <= static_cast<unsigned>(AReste);
    };
    for (auto* m = reinterpret_cast<nlmsghdr*>(tampon); entier(m, reste); m = NLMSG_NEXT(m, reste)) {
      if (m->nlmsg_type == NLMSG_ERROR && m->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr))) {
        // ENOENT: the kernel holds no such socket. Another error is no answer.
        if (static_cast<const nlmsgerr*>(NLMSG_DATA(m))->error == -ENOENT) diagnostic.Reponse = TDiagnostic::Absent;
        break;
      }
      if (m->nlmsg_type != SOCK_DIAG_BY_FAMILY || m->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) continue;
      const auto* diag = static_cast<const inet_diag_msg*>(NLMSG_DATA(m));
      diagnostic.Reponse = TDiagnostic::Absent;
      if (ntohs(diag->id.idiag_sport) == AClient.Port && ntohs(diag->id.idiag_dport) == AServeur.Port &&
          diag->idiag_state == TCP_ESTABLISHED && diag->idiag_inode != 0) {
        diagnostic.Reponse = TDiagnostic::Trouve;
        diagnostic.Compte = diag->idiag_uid;
        break;
      }
    }
  }
  close(s);
  return diagnostic;
}

// "ADDRESS:PORT" as /proc/net/tcp writes it: the address words in hexadecimal as they lie in
// memory, the port in hexadecimal.
std::string TexteProc(const TExtremite& A) {
  char tampon[64];
  std::string texte;
  const int mots = A.Famille == AF_INET ? 1 : 4;
  for (int i = 0; i < mots; ++i) {
    std::snprintf(tampon, sizeof tampon, "%08X", A.Mots[i]);
    texte += tampon;
  }
  std::snprintf(tampon, sizeof tampon, ":%04X", A.Port);
  return texte + tampon;
}

// The next field of a line of the table (blanks skipped); empty at its end.
std::string_view Champ(std::string_view& ALigne) {
  const std::size_t debut = ALigne.find_first_not_of(' ');
  if (debut == std::string_view::npos) {
    ALigne = std::string_view();
    return ALigne;
  }
  ALigne.remove_prefix(debut);
  const std::size_t fin = std::min(ALigne.find(' '), ALigne.size());
  const std::string_view champ = ALigne.substr(0, fin);
  ALigne.remove_prefix(fin);
  return champ;
}

std::optional<unsigned long> Nombre(std::string_view AChamp) {
  unsigned long valeur = 0;
  if (AChamp.empty() || AChamp.size() > 10) return std::nullopt;
  for (char c : AChamp) {
    if (c < '0' || c > '9') return std::nullopt;
    valeur = valeur * 10 + static_cast<unsigned long>(c - '0');
  }
  return valeur;
}

// The table of the family under ARacineProc ("/proc"): the line of that socket, established and
// held (an inode); its owner.
std::optional<uid_t> ParProc(const TExtremite& AClient, const TExtremite& AServeur, const std::string& ARacineProc) {
  std::ifstream table(ARacineProc + (AClient.Famille == AF_INET ? "/net/tcp" : "/net/tcp6"));
  const std::string locale = TexteProc(AClient);
  const std::string distante = TexteProc(AServeur);
  std::string texte;
  std::getline(table, texte);  // the titles
  while (std::getline(table, texte)) {
    // sl, local, remote, st, tx:rx queues, tr:when, retransmits, uid, timeout, inode
    std::string_view ligne(texte);
    std::string_view champs[10];
    for (std::string_view& champ : champs) champ = Champ(ligne);
    if (champs[1] != locale || champs[2] != distante) continue;
    // "01": established; an orphan (no inode) or a closing socket of the same ends is not it.
    const std::optional<unsigned long> uid = Nombre(champs[7]);
    const std::optional<unsigned long> inode = Nombre(champs[9]);
    if (champs[3] == "01" && uid && inode && *inode != 0) return static_cast<uid_t>(*uid);
  }
  return std::nullopt;
}

std::uint16_t PortNumerique(const std::string& ATexte) {
  unsigned valeur = 0;
  if (ATexte.empty() || ATexte.size() > 5) return 0;
  for (char c : ATexte) {
    if (c < '0' || c > '9') return 0;
    valeur = valeur * 10 + static_cast<unsigned>(c - '0');
  }
  return valeur <= 65535 ? static_cast<std::uint16_t>(valeur) : 0;
}

}  // namespace

std::optional<uid_t> ProprietaireSocketTcp(const std::string& AIpClient, std::uint16_t APortClient,
                                           const std::string& AIpServeur, std::uint16_t APortServeur,
                                           bool AParDiagnostic, const std::string& ARacineProc) {
  TExtremite client;
  TExtremite serveur;
  if (!Lire(AIpClient, APortClient, client) || !Lire(AIpServeur, APortServeur, serveur)) return std::nullopt;
  // The server's end in its mapped form: a dual-stack listener, which IPv6 clients may reach.
  const bool doublePile = serveur.Famille == AF_INET6 && SansCorrespondance(serveur).Famille == AF_INET;
  // The client's socket is of the family it connected with: plain IPv4, or IPv6 (mapped or not).
  client = SansCorrespondance(client);
  serveur = SansCorrespondance(serveur);
  if (client.Famille != serveur.Famille) return std::nullopt;
  if (AParDiagnostic) {
    // The kernel's answer stands, "no such socket" too: the tables are read only when it gives none.
    const TDiagnostic diagnostic = ParDiagnostic(client, serveur);
    if (diagnostic.Reponse == TDiagnostic::Trouve) return diagnostic.Compte;
    if (diagnostic.Reponse == TDiagnostic::Absent) return std::nullopt;
  }
  if (std::optional<uid_t> uid = ParProc(client, serveur, ARacineProc)) return uid;
  if (doublePile && client.Famille == AF_INET)
    return ParProc(AvecCorrespondance(client), AvecCorrespondance(serveur), ARacineProc);
  return std::nullopt;
}

bool CompteAutorisePourLaConsole(uid_t ACompte) {
  TIdentitePair pair;
  pair.Uid = ACompte;
  pair.Gid = static_cast<gid_t>(-1);
  passwd entree{};
  passwd* trouve = nullptr;
  std::vector<char> tampon(16384);
  if (getpwuid_r(ACompte, &entree, tampon.data(), tampon.size(), &trouve) == 0 && trouve != nullptr) {
    pair.Gid = trouve->pw_gid;
    int nombre = 64;
    std::vector<gid_t> groupes(static_cast<std::size_t>(nombre));
    if (getgrouplist(trouve->pw_name, trouve->pw_gid, groupes.data(), &nombre) < 0) {
      groupes.resize(static_cast<std::size_t>(nombre));
      if (getgrouplist(trouve->pw_name, trouve->pw_gid, groupes.data(), &nombre) < 0) nombre = 0;
    }
    groupes.resize(static_cast<std::size_t>(nombre));
    pair.Groupes = std::move(groupes);
  }
  return IdentiteAutorisee(pair, AccesTubesConfigure(), geteuid());
}

namespace {

// The names found, by account: the local accounts that called, a few.
struct TNomsComptes {
  std::mutex Verrou;
  std::unordered_map<uid_t, std::string> Noms;
};
TNomsComptes& NomsComptes() {
  static TNomsComptes noms;
  return noms;
}

}  // namespace

std::string NomCompte(uid_t ACompte) {
  passwd entree{};
  passwd* trouve = nullptr;
  std::vector<char> tampon(16384);
  const std::string nom = getpwuid_r(ACompte, &entree, tampon.data(), tampon.size(), &trouve) == 0 && trouve != nullptr
                              ? std::string(trouve->pw_name)
                              : std::to_string(ACompte);
  TNomsComptes& noms = NomsComptes();
  const std::lock_guard verrou(noms.Verrou);
  if (noms.Noms.size() >= 4096) noms.Noms.clear();
  noms.Noms[ACompte] = nom;
  return nom;
}

std::string NomCompteConnu(uid_t ACompte) {
  TNomsComptes& noms = NomsComptes();
  const std::lock_guard verrou(noms.Verrou);
  const auto it = noms.Noms.find(ACompte);
  return it != noms.Noms.end() ? it->second : std::to_string(ACompte);
}

TAppelantHttpSys IdentifierAppelantConsole(const TAdresseHttpSys& ADistante, const TAdresseHttpSys& ALocale) {
  TAppelantHttpSys appelant{false, 0, false};
  if (!EstAdresseBouclage(Utf8Decode(ADistante.IP))) return appelant;
  const std::optional<uid_t> compte = ProprietaireSocketTcp(ADistante.IP, PortNumerique(ADistante.Port), ALocale.IP,
                                                            PortNumerique(ALocale.Port));
  if (!compte) return appelant;
  appelant.Identifie = true;
  appelant.Compte = *compte;
  appelant.Admis = CompteAutorisePourLaConsole(*compte);
  // Its name for the owner's journal, found here, off the main thread.
  NomCompte(*compte);
  return appelant;
}
