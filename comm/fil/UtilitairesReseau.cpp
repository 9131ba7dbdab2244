/*
 * Answers questions about the local machine's network (full name, addresses, service ports,
 * program holding a port) and builds the listening and public URLs of a publication. The program
 * on a port is found in two steps: from the port to socket inodes in /proc/net, then from an inode
 * to a process through the links in its fd directory. Public URLs are written in one form by
 * ComposerUrl, which lets DefinirAdressePublique compare a given URL with the default one. The
 * full name found in the background is kept between calls, under its mutex.
 */
#include "comm/fil/UtilitairesReseau.h"

#include <dirent.h>
#include <ifaddrs.h>
#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "comm/fil/IPAddress.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/winhttp/WinHttp.h"
#include "userbase/enregistrements/ParametresPublication.h"

RESOURCESTRING(UtilitairesReseau_RS_EchecGetNetworkParams_DS,
               u"Impossible d'accéder aux paramètres réseau (0x%.8x) : %s");
RESOURCESTRING(UtilitairesReseau_RS_UrlInvalide, u"Échec de la requête http (0x%0:.8x) : %1:s");

namespace {
// The code of an URL that cannot be read.
constexpr Cardinal kErreurUrlInvalide = 12005;
}  // namespace

namespace {

// Characters beyond ASCII are not refused: they come out as UTF-8 bytes.
std::string Ascii(std::u16string_view ATexte) { return Utf8Encode(ATexte); }

// The domain part of the machine's canonical name, empty when the resolver gives none.
std::string DomaineDns(const std::string& AHote) {
  addrinfo indications{};
  indications.ai_flags = AI_CANONNAME;
  indications.ai_family = AF_UNSPEC;
  addrinfo* resultat = nullptr;
  if (getaddrinfo(AHote.c_str(), nullptr, &indications, &resultat) != 0 || resultat == nullptr) return {};
  std::string domaine;
  if (resultat->ai_canonname != nullptr) {
    const std::string canonique = resultat->ai_canonname;
    const auto point = canonique.find('.');
    // The domain is kept only when the first label is the host name itself, case included: for
    // "srv", "srv.example.org" gives "example.org", while an alias resolving to "web.example.org"
    // gives nothing.
    if (point != std::string::npos && canonique.compare(0, point, AHote) == 0) domaine = canonique.substr(point + 1);
  }
  freeaddrinfo(resultat);
  return domaine;
}

// The state of a listening TCP socket in /proc/net/tcp and tcp6.
constexpr unsigned long KEtatEcoute = 0x0A;

// Socket inodes of /proc/net/<table> bound to the local port (listening only, when AEcouteSeule),
// in address order.
std::vector<unsigned long> InodesSurPort(const char* ATable, Word APort, bool AEcouteSeule) {
  struct Ligne {
    std::string Adresse;
    unsigned long Inode;
  };
  std::vector<Ligne> lignes;
  // A table that cannot be opened, as tcp6 may be without IPv6, yields no line and so an empty
  // list.
  std::ifstream f(std::string("/proc/net/") + ATable);
  std::string ligne;
  std::getline(f, ligne);  // titles
  while (std::getline(f, ligne)) {
    std::istringstream champs(ligne);
    std::string sl, local, distant, etat, files, minuteur, relances, uid, delai;
    unsigned long inode = 0;
    if (!(champs >> sl >> local >> distant >> etat >> files >> minuteur >> relances >> uid >> delai >> inode)) continue;
    const auto deuxPoints = local.find(':');
    if (deuxPoints == std::string::npos) continue;
    // The port follows the colon in hexadecimal: "0100007F:1F90" is port 8080.
    unsigned long port = std::strtoul(local.c_str() + deuxPoints + 1, nullptr, 16);
    if (AEcouteSeule && std::strtoul(etat.c_str(), nullptr, 16) != KEtatEcoute) continue;
    if (port == APort) lignes.push_back({local, inode});
  }
  // The order is that of the hexadecimal text, so a socket bound to every address (all zeros)
  // comes before those bound to one.
  std::sort(lignes.begin(), lignes.end(), [](const Ligne& A, const Ligne& B) { return A.Adresse < B.Adresse; });
  std::vector<unsigned long> inodes;
  for (const Ligne& l : lignes) inodes.push_back(l.Inode);
  return inodes;
}

// The name of the process holding the socket of that inode, empty when none is visible.
std::string ProcessusDuSocket(unsigned long AInode) {
  // The kernel shows inode 0 for sockets no process holds any more, such as those in TIME_WAIT.
  if (AInode == 0) return {};
  const std::string cible = "socket:[" + std::to_string(AInode) + "]";
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return {};
  std::string nom;
  while (dirent* e = readdir(proc)) {
    // Only the all-digit entries of /proc are processes.
    if (!std::all_of(e->d_name, e->d_name + std::strlen(e->d_name), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    const std::string dossierFd = std::string("/proc/") + e->d_name + "/fd";
    DIR* fds = opendir(dossierFd.c_str());
    // Another user's fd directory usually cannot be read without privileges; that process is
    // passed over, and its socket may end up with no name.
    if (fds == nullptr) continue;
    bool trouve = false;
    while (dirent* d = readdir(fds)) {
      char lien[64];
      // readlink adds no final zero, hence the explicit length below. A link cut at 63 characters
      // cannot equal cible, which is far shorter.
      const ssize_t n = readlink((dossierFd + "/" + d->d_name).c_str(), lien, sizeof lien - 1);
      if (n > 0 && std::string(lien, static_cast<std::size_t>(n)) == cible) {
        trouve = true;
        break;
      }
    }
    closedir(fds);
    if (trouve) {
      std::ifstream comm(std::string("/proc/") + e->d_name + "/comm");
      std::getline(comm, nom);
      break;
    }
  }
  closedir(proc);
  return nom;
}

// The IPv4 table is searched first, and the first socket whose process can be named wins. False
// means that no program could be named, not that the port is free.
bool ApplicationSurPort(const char* ATable, const char* ATable6, Word APort, bool AEcouteSeule, String& ANomApplication) {
  ANomApplication.clear();
  for (const char* table : {ATable, ATable6}) {
    for (unsigned long inode : InodesSurPort(table, APort, AEcouteSeule)) {
      const std::string nom = ProcessusDuSocket(inode);
      if (!nom.empty()) {
        ANomApplication = Utf8Decode(nom);
        return true;
      }
    }
  }
  return false;
}

// The machine's host name as the system gives it; raises when it cannot be read.
std::string NomHote() {
  // One byte is held back so that the name stays zero-terminated even if gethostname cuts it.
  char hote[256] = {};
  if (gethostname(hote, sizeof hote - 1) != 0) {
    const int code = errno;
    throw Exception(UtilitairesReseau_RS_EchecGetNetworkParams_DS, {code, SysErrorMessage(code)});
  }
  return hote;
}

// The full name once its lookup has ended. Never freed: the lookup's thread may outlive the exit.
struct TNomCompletConnu {
  std::mutex Verrou;
  // Set under Verrou before the thread starts, so that one lookup runs however many callers come.
  // It stays set when the lookup fails, which is then not tried again; only a thread that could
  // not be created clears it.
  bool Lance = false;
  std::optional<String> Nom;
};
TNomCompletConnu& NomCompletConnu() {
  static auto* connu = new TNomCompletConnu;
  return *connu;
}

}  // namespace

// A host name that already has a dot is cut at the first one and joined again without asking the
// resolver. Otherwise DomaineDns is asked, which can block for as long as the resolver takes.
String NomCompletMachineLocale() {
  std::string nom = NomHote();
  std::string domaine;
  const auto point = nom.find('.');
  if (point != std::string::npos) {
    domaine = nom.substr(point + 1);
    nom.resize(point);
  } else {
    domaine = DomaineDns(nom);
  }
  return Utf8Decode(domaine.empty() ? nom : nom + "." + domaine);
}

// The first call starts the lookup and returns the host name alone; later calls do the same until
// the full name is known, then return that.
String NomCompletMachineLocaleSansAttente() {
  TNomCompletConnu& connu = NomCompletConnu();
  {
    const std::lock_guard verrou(connu.Verrou);
    if (connu.Nom) return *connu.Nom;
    if (!connu.Lance) {
      connu.Lance = true;
      try {
        std::thread([&connu] {
          try {
            String nom = NomCompletMachineLocale();
            // Taken only once the lookup is over, so callers never wait on the resolver behind
            // this lock.
            const std::lock_guard fin(connu.Verrou);
            connu.Nom = std::move(nom);
          } catch (const std::exception&) {
            // The host name alone, as each call reads it.
          }
        }).detach();
      } catch (const std::system_error&) {
        connu.Lance = false;
      }
    }
  }
  return Utf8Decode(NomHote());
}

std::optional<Word> ChercherServiceParNom(std::u16string_view ANom, std::u16string_view AProtocole) {
  const std::string nom = Ascii(ANom);
  const std::string protocole = Ascii(AProtocole);
  servent entree{};
  servent* resultat = nullptr;
  char tampon[4096];
  if (getservbyname_r(nom.c_str(), protocole.c_str(), &entree, tampon, sizeof tampon, &resultat) != 0 ||
      resultat == nullptr) {
    return std::nullopt;
  }
  // The port is left in network byte order, and the caller applies ntohs: on a little-endian
  // machine, port 80 comes back as 20480.
  return static_cast<Word>(resultat->s_port);
}

// Loopback addresses are set apart and returned only when no other interface that is up has an
// IPv4 address. An address found twice is listed once; a failed getifaddrs gives an empty list.
std::vector<Integer> ListerAdressesIPLocales() {
  std::vector<Integer> adresses;
  std::vector<Integer> bouclage;
  ifaddrs* liste = nullptr;
  if (getifaddrs(&liste) != 0) return adresses;
  for (ifaddrs* i = liste; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || (i->ifa_flags & IFF_UP) == 0) continue;
    Integer valeur;
    std::memcpy(&valeur, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr, 4);
    auto& cible = (i->ifa_flags & IFF_LOOPBACK) != 0 ? bouclage : adresses;
    if (std::find(cible.begin(), cible.end(), valeur) == cible.end()) cible.push_back(valeur);
  }
  freeifaddrs(liste);
  return adresses.empty() ? bouclage : adresses;
}

std::vector<String> AdressesIPLocales() {
  std::vector<String> textes;
  for (Integer a : ListerAdressesIPLocales()) textes.push_back(TIPAddress::EnChaine(a));
  return textes;
}

String AdressesIPLocalesEnTexte() {
  String texte;
  for (const String& a : AdressesIPLocales()) {
    if (!texte.empty()) texte += u", ";
    texte += a;
  }
  return texte;
}

std::vector<String> AdressesJoignables(const String& AAdresseEcoute, const std::vector<String>& AAdressesLocales) {
  std::string texte = Utf8Encode(AAdresseEcoute);
  // inet_pton refuses brackets, so "[::1]" is read as "::1" and is also returned without them.
  if (texte.size() >= 2 && texte.front() == '[' && texte.back() == ']') texte = texte.substr(1, texte.size() - 2);
  in_addr v4{};
  in6_addr v6{};
  if (inet_pton(AF_INET, texte.c_str(), &v4) == 1 && v4.s_addr != htonl(INADDR_ANY)) return {Utf8Decode(texte)};
  if (inet_pton(AF_INET6, texte.c_str(), &v6) == 1 && !IN6_IS_ADDR_UNSPECIFIED(&v6)) return {Utf8Decode(texte)};
  return AAdressesLocales;
}

bool ApplicationSurPortTcp(Word APort, String& ANomApplication) {
  // A connection's local end is no program using the port: its process only talks to another.
  return ApplicationSurPort("tcp", "tcp6", APort, true, ANomApplication);
}

bool ApplicationSurPortUdp(Word APort, String& ANomApplication) {
  // No filter on state here: listening is a TCP state, and asking for it would leave out the UDP
  // sockets.
  return ApplicationSurPort("udp", "udp6", APort, false, ANomApplication);
}

// "8080" gives RCP_PortEnregistre and "50000" RCP_PortDynamique. "70000" and "-5" give
// RCP_HorsLimites with APort still set to that value, clamped to 32 bits, while an unknown service
// leaves it at 0. A sign alone is not a number and is looked up as a service.
TypeResultatConversionPort ConvertirPort(std::u16string_view ATexte, TypeProtocolePort AProtocole, Integer& APort) {
  APort = 0;
  Int64 valeur = 0;
  bool decimal = !ATexte.empty();
  std::size_t debut = (decimal && (ATexte[0] == u'-' || ATexte[0] == u'+')) ? 1 : 0;
  if (debut == ATexte.size()) decimal = false;
  // However long, digits are a number (held at a bound far past any port), never a service name.
  constexpr Int64 KBorne = Int64(1) << 40;
  for (std::size_t i = debut; decimal && i < ATexte.size(); ++i) {
    if (ATexte[i] < u'0' || ATexte[i] > u'9') decimal = false;
    else valeur = std::min<Int64>(valeur * 10 + (ATexte[i] - u'0'), KBorne);
  }
  if (decimal) {
    if (ATexte[0] == u'-') valeur = -valeur;
  } else {
    const bool tcp = AProtocole == PP_TCP;
    auto port = ChercherServiceParNom(ATexte, tcp ? u"tcp" : u"udp");
    // 6 and 17 are the protocol numbers of TCP and UDP, tried when the protocol's name finds
    // nothing.
    if (!port) port = ChercherServiceParNom(ATexte, tcp ? u"6" : u"17");
    if (!port) return RCP_ServiceInconnu;
    valeur = ntohs(*port);
  }
  if (valeur < 1 || valeur > 65535) {
    APort = static_cast<Integer>(std::clamp<Int64>(valeur, INT32_MIN, INT32_MAX));
    return RCP_HorsLimites;
  }
  APort = static_cast<Integer>(valeur);
  // The dynamic range starts at 49152, so 49151 is still RCP_PortEnregistre.
  return valeur >= 49152 ? RCP_PortDynamique : RCP_PortEnregistre;
}

String PrefixeURLEcoute(const TypeParametresPublication& APublication) {
  String prefixe = APublication.Chiffre ? u"https://" : u"http://";
  const bool toutes = APublication.AdresseIPEcoute.empty() || APublication.AdresseIPEcoute == u"0.0.0.0";
  prefixe += toutes ? String(u"+") : APublication.AdresseIPEcoute;
  prefixe += u":" + APublication.PortTcpEcoute + u"/";
  if (!APublication.Racine.empty()) prefixe += APublication.Racine + u"/";
  return prefixe;
}

// ---- public URLs of a publication

namespace {

struct TUrlPublication {
  bool Https = false;
  std::string Identifiant, MotDePasse;
  String Hote;
  Integer Port = 0;
  String Chemin;  // with its query and fragment
};

// A host containing a colon is an IPv6 address and gets brackets. The port is left out when it is
// 0 or the scheme's own: 443 is dropped for https but written for http. Chemin is appended as it
// is, so it must bring its leading slash.
String ComposerUrl(const TUrlPublication& AUrl) {
  String resultat = AUrl.Https ? u"https://" : u"http://";
  if (!AUrl.Identifiant.empty()) {
    resultat += Utf8Decode(AUrl.Identifiant);
    if (!AUrl.MotDePasse.empty()) resultat += u":" + Utf8Decode(AUrl.MotDePasse);
    resultat += u"@";
  }
  resultat += AUrl.Hote.find(u':') != String::npos ? u"[" + AUrl.Hote + u"]" : AUrl.Hote;
  if (AUrl.Port != 0 && AUrl.Port != (AUrl.Https ? 443 : 80)) resultat += u":" + IntToStr(AUrl.Port);
  return resultat + AUrl.Chemin;
}

}  // namespace

String URLPubliqueParDefaut(const TypeParametresPublication& APublication) {
  if (APublication.NomMachineLocal.empty()) return String();
  TUrlPublication url;
  url.Https = APublication.Chiffre;
  // Lower case here as in DefinirAdressePublique, or the comparison there would miss hosts that
  // differ only by case.
  url.Hote = LowerCase(APublication.NomMachineLocal);
  const TypeResultatConversionPort classe = ConvertirPort(APublication.PortTcpEcoute, PP_TCP, url.Port);
  // A port that cannot be used does not fail the URL: 80 takes its place, over whatever
  // ConvertirPort left in url.Port.
  if (classe == RCP_ServiceInconnu || classe == RCP_HorsLimites) url.Port = 80;
  url.Chemin = u"/";
  if (!APublication.Racine.empty()) url.Chemin += APublication.Racine + u"/";
  return ComposerUrl(url);
}

String URLPublique(const TypeParametresPublication& APublication) {
  return APublication.AdressePublique.empty() ? URLPubliqueParDefaut(APublication) : APublication.AdressePublique;
}

void DefinirAdressePublique(TypeParametresPublication& APublication, const String& AUrl) {
  if (AUrl.empty()) {
    APublication.AdressePublique.clear();
    return;
  }
  TComposantsUrl composants;
  std::string erreur;
  if (!WinHttpCrackUrl(Utf8Encode(AUrl), composants, erreur))
    throw Exception(Format(UtilitairesReseau_RS_UrlInvalide.Texte(), {Cardinal(kErreurUrlInvalide), Utf8Decode(erreur)}));
  TUrlPublication url;
  url.Https = composants.Securise;
  url.Identifiant = composants.Identifiant;
  url.MotDePasse = composants.MotDePasse;
  url.Hote = LowerCase(Utf8Decode(composants.NomServeur));
  url.Port = composants.PortTcp;
  url.Chemin = Utf8Decode(composants.Chemin);
  // The slash goes on the path before the query is added: "/app?x=1" becomes "/app/?x=1".
  if (url.Chemin.empty() || url.Chemin.back() != u'/') url.Chemin += u"/";
  url.Chemin += Utf8Decode(composants.ExtraInfo);
  const String normalisee = ComposerUrl(url);
  if (normalisee == URLPubliqueParDefaut(APublication))
    APublication.AdressePublique.clear();
  else
    APublication.AdressePublique = normalisee;
}
