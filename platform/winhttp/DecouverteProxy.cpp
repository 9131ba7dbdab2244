/*
 * Finds the proxy for a URL by listing candidate script URLs and trying them in turn: a script is
 * fetched, run in a child process, and its answer turned into proxy settings. The first candidate
 * that yields settings ends the search; a failing one leaves its reason in the error text, so a
 * caller who gets false sees the last failure. The discovery domains and port are shared between
 * threads under one mutex, held just long enough to copy or set them. Domains set by the program
 * take precedence over those read from the machine.
 */
#include "platform/winhttp/DecouverteProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <pacparser.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/winhttp/OutilsCurl.h"
#include "platform/winhttp/ResolutionNoms.h"
#include "platform/winhttp/WinHttp.h"

namespace {

constexpr std::size_t kTailleMaxScript = 1024 * 1024;
// Bounds what the parent gathers from the child: reading stops at the first block that goes past
// it, and the answer is then rejected.
constexpr std::size_t kTailleMaxReponse = 64 * 1024;
constexpr int kDelaiScriptMs = 5000;

// Guards the two variables below. It is not recursive, so code holding it must not call
// WinHttpNomsDecouverte, which takes it too.
std::mutex gVerrouDecouverte;
std::vector<std::string> gDomaines;
std::uint16_t gPortDecouverte = 80;

// A domain name without blanks or final dot.
std::string Nettoyer(const std::string& ADomaine) {
  // Blanks go first, since a dot followed by a space would not be the last character:
  // "corp.example. " becomes "corp.example".
  std::string domaine = outilscurl::SansBlancs(ADomaine);
  while (!domaine.empty() && domaine.back() == '.') domaine.pop_back();
  return domaine;
}

// The machine's domain: resolv.conf's first search entry or its domain line, else the host
// name's part after its first dot.
std::vector<std::string> DomainesDeLaMachine() {
  std::ifstream resolv("/etc/resolv.conf");
  std::string ligne;
  while (std::getline(resolv, ligne)) {
    std::istringstream mots(ligne);
    std::string cle, valeur;
    mots >> cle >> valeur;
    // The first matching line ends the search and just its first value counts: "search
    // corp.example lab.example" gives "corp.example".
    if ((cle == "search" || cle == "domain") && !valeur.empty()) return {Nettoyer(valeur)};
  }
  char nom[256] = {};
  // One byte is held back so that the zeroed buffer stays terminated even when the name is cut.
  if (::gethostname(nom, sizeof nom - 1) == 0) {
    const std::string hote = nom;
    const size_t point = hote.find('.');
    // "pc1.corp.example" gives "corp.example"; a host name without a dot gives no domain, hence no
    // names to discover.
    if (point != std::string::npos) return {Nettoyer(hote.substr(point + 1))};
  }
  return {};
}

// This machine's first IPv4 address other than loopback, for the scripts' myIpAddress() (which
// would otherwise ask the resolver for the host name).
std::string AdresseLocale() {
  ifaddrs* liste = nullptr;
  std::string adresse = "127.0.0.1";
  if (::getifaddrs(&liste) != 0) return adresse;
  for (ifaddrs* i = liste; i != nullptr; i = i->ifa_next) {
    // An interface may come without an address, so the pointer is tested before the family is
    // read.
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    const in_addr a = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr;
    if ((ntohl(a.s_addr) >> 24) == 127) continue;
    char texte[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &a, texte, sizeof texte) != nullptr) {
      adresse = texte;
      break;
    }
  }
  ::freeifaddrs(liste);
  return adresse;
}

// The script at AUrl, its host resolved by our resolver, fetched directly with no credentials.
bool TelechargerScript(const std::string& AUrl, std::string& AScript, std::string& AErreur) {
  TComposantsUrl composants;
  if (!WinHttpCrackUrl(AUrl, composants, AErreur)) return false;
  const TResolutionNom resolution = WinHttpResoudreNom(composants.NomServeur);
  if (!resolution.Resolu) {
    AErreur = "Nom non résolu : " + composants.NomServeur;
    return false;
  }
  TRequeteWinHttp requete;
  requete.NomServeur = composants.NomServeur;
  requete.PortTcp = composants.PortTcp;
  requete.Securise = composants.Securise;
  requete.Chemin = composants.Chemin + composants.ExtraInfo;
  requete.AdresseResolue = resolution.Adresse;
  // The proxy is what is being looked for, so this fetch cannot depend on one.
  requete.Direct = true;
  requete.DelaiConnexionMs = 5000;
  requete.DelaiTotalMs = 15000;
  try {
    const TReponseWinHttp reponse = WinHttpExecuterRequete(requete);
    // The page that comes with a 404 must not be run as a script.
    if (reponse.CodeStatut != 200) {
      AErreur = "Script de configuration refusé : " + std::to_string(reponse.CodeStatut) + " " + reponse.TexteStatut;
      return false;
    }
    if (reponse.Corps.empty() || reponse.Corps.size() > kTailleMaxScript) {
      AErreur = "Script de configuration vide ou trop grand";
      return false;
    }
    AScript.assign(reponse.Corps.begin(), reponse.Corps.end());
    return true;
  } catch (const EWinHttpErreur& e) {
    // Turned into a plain failure so that the caller can go on to its next script URL.
    AErreur = e.what();
    return false;
  }
}

int ErreurPacMuette(const char*, va_list) { return 0; }

// In the child: libpacparser's engine on the script; "+" and the answer, or "-" and the reason.
std::string ExecuterScriptIci(const std::string& AScript, const std::string& AUrl, const std::string& AHote,
                              const std::string& AAdresseLocale) {
  pacparser_set_error_printer(&ErreurPacMuette);
  // The engine is not released on any path, as the child process ends right after.
  if (!pacparser_init()) return "-Moteur des scripts de configuration indisponible";
  pacparser_setmyip(AAdresseLocale.c_str());
  if (!pacparser_parse_pac_string(AScript.c_str())) return "-Script de configuration invalide";
  const char* reponse = pacparser_find_proxy(AUrl.c_str(), AHote.c_str());
  if (reponse == nullptr) return "-Le script de configuration n'a pas donné de proxy";
  // The sign tells ExecuterScript an answer from a reason, since both travel through the same
  // pipe.
  return "+" + std::string(reponse);
}

// A script comes from the network: it runs in a child process of its own, killed past its time
// limit, so that an endless or crashing script costs the program nothing but the wait.
bool ExecuterScript(const std::string& AScript, const std::string& AUrl, const std::string& AHote,
                    std::string& AReponse, std::string& AErreur) {
  const std::string adresse = AdresseLocale();
  int tube[2];
  // Close-on-exec keeps the pipe out of programs other threads may start meanwhile; a write end
  // left open there would hold back the end of file.
  if (::pipe2(tube, O_CLOEXEC) != 0) {
    AErreur = "Moteur des scripts de configuration indisponible";
    return false;
  }
  const pid_t fils = ::fork();
  if (fils < 0) {
    ::close(tube[0]);
    ::close(tube[1]);
    AErreur = "Moteur des scripts de configuration indisponible";
    return false;
  }
  // The child leaves through _exit, so the exit handlers and output buffers it inherited from the
  // parent are not run or flushed a second time.
  if (fils == 0) {
    ::close(tube[0]);
    const std::string sortie = ExecuterScriptIci(AScript, AUrl, AHote, adresse);
    size_t ecrit = 0;
    while (ecrit < sortie.size()) {
      // A write may take just part of the text; ecrit marks where the next one goes on.
      const ssize_t n = ::write(tube[1], sortie.data() + ecrit, sortie.size() - ecrit);
      if (n <= 0) break;
      ecrit += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(tube[1]);
  // The parent's write end is closed by now, so the child's exit gives the end of file that ends
  // the loop below.
  std::string sortie;
  bool delaiDepasse = false;
  // A fixed deadline, not a delay per read: output arriving in pieces, or a signal, does not
  // prolong the wait.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDelaiScriptMs);
  for (;;) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
    if (reste.count() <= 0) {
      delaiDepasse = true;
      break;
    }
    pollfd attente{tube[0], POLLIN, 0};
    const int pret = ::poll(&attente, 1, static_cast<int>(reste.count()));
    if (pret < 0 && errno == EINTR) continue;
    if (pret <= 0) {
      // Zero means that the time ran out; a negative result is a failure of poll, and what was
      // received so far is then judged.
      delaiDepasse = pret == 0;
      break;
    }
    char bloc[4096];
    const ssize_t n = ::read(tube[0], bloc, sizeof bloc);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sortie.append(bloc, static_cast<size_t>(n));
    if (sortie.size() > kTailleMaxReponse) break;
  }
  ::close(tube[0]);
  ::kill(fils, SIGKILL);  // gone already unless it overran
  // Reaps the child so that no zombie stays; the kill before it keeps this wait short even for an
  // endless script.
  while (::waitpid(fils, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (delaiDepasse) {
    AErreur = "Le script de configuration ne s'est pas terminé à temps";
    return false;
  }
  // A child that crashed before writing leaves nothing. Past this test the text holds at least its
  // sign, so sortie[0] exists.
  if (sortie.empty() || sortie.size() > kTailleMaxReponse) {
    AErreur = "Le script de configuration s'est arrêté sans réponse";
    return false;
  }
  (sortie[0] == '+' ? AReponse : AErreur) = sortie.substr(1);
  return sortie[0] == '+';
}

}  // namespace

void WinHttpDefinirDecouverte(const std::vector<std::string>& ADomaines, std::uint16_t APort) {
  const std::lock_guard<std::mutex> verrou(gVerrouDecouverte);
  gDomaines = ADomaines;
  gPortDecouverte = APort == 0 ? 80 : APort;
}

std::vector<std::string> WinHttpNomsDecouverte() {
  std::vector<std::string> domaines;
  {
    const std::lock_guard<std::mutex> verrou(gVerrouDecouverte);
    domaines = gDomaines;
  }
  // Done outside the lock, as it reads a file and may ask for the host name.
  if (domaines.empty()) domaines = DomainesDeLaMachine();
  std::vector<std::string> noms;
  for (std::string domaine : domaines) {
    domaine = MinusculesAscii(Nettoyer(domaine));
    // Down to two labels: "wpad.<top-level domain>" would ask whoever holds that name.
    while (std::count(domaine.begin(), domaine.end(), '.') >= 1) {
      noms.push_back("wpad." + domaine);
      domaine.erase(0, domaine.find('.') + 1);
    }
  }
  return noms;
}

bool WinHttpProxyDepuisReponseScript(const std::string& AReponse, TProxyWinHttp& AProxy) {
  std::istringstream entrees(AReponse);
  std::string entree;
  // Entries are taken in order and the first usable one wins: "SOCKS a:1; PROXY b:2; DIRECT" gives
  // b:2, the SOCKS entry being passed over and DIRECT not reached.
  while (std::getline(entrees, entree, ';')) {
    std::istringstream mots(entree);
    std::string genre, serveur;
    mots >> genre >> serveur;
    genre = MinusculesAscii(genre);
    if (genre == "direct") {
      // Starting from fresh settings drops any earlier server and bypass list.
      AProxy = TProxyWinHttp();
      AProxy.TypeAcces = WINHTTP_ACCESS_TYPE_NO_PROXY;
      return true;
    }
    if ((genre == "proxy" || genre == "http") && !serveur.empty()) {
      AProxy = TProxyWinHttp();
      AProxy.TypeAcces = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
      AProxy.Proxy = serveur;
      return true;
    }
  }
  return false;
}

bool WinHttpGetProxyForUrl(const std::string& AUrl, const TOptionsAutoProxyWinHttp& AOptions, TProxyWinHttp& AProxy,
                           std::string& AErreur) {
  TComposantsUrl cible;
  if (!WinHttpCrackUrl(AUrl, cible, AErreur)) return false;
  std::vector<std::string> urlsScript;
  if ((AOptions.Drapeaux & WINHTTP_AUTOPROXY_AUTO_DETECT) != 0 &&
      (AOptions.TypesDetection & WINHTTP_AUTO_DETECT_TYPE_DNS_A) != 0) {
    std::uint16_t port;
    {
      // Copied in a scope of its own because WinHttpNomsDecouverte, called next, locks the same
      // mutex.
      const std::lock_guard<std::mutex> verrou(gVerrouDecouverte);
      port = gPortDecouverte;
    }
    for (const std::string& nom : WinHttpNomsDecouverte())
      urlsScript.push_back("http://" + nom + (port == 80 ? "" : ":" + std::to_string(port)) + "/wpad.dat");
  }
  // Placed after the discovered URLs, so the named script is tried when discovery gave nothing
  // usable.
  if ((AOptions.Drapeaux & WINHTTP_AUTOPROXY_CONFIG_URL) != 0 && !AOptions.UrlScript.empty())
    urlsScript.push_back(AOptions.UrlScript);
  // Happens for instance when DHCP detection alone is asked for and no script URL is given.
  if (urlsScript.empty()) {
    AErreur = "Aucun script de configuration à chercher";
    return false;
  }
  for (const std::string& url : urlsScript) {
    std::string script, reponse;
    if (!TelechargerScript(url, script, AErreur)) continue;
    if (!ExecuterScript(script, AUrl, cible.NomServeur, reponse, AErreur)) continue;
    if (WinHttpProxyDepuisReponseScript(reponse, AProxy)) return true;
    AErreur = "Réponse du script inconnue : " + reponse;
  }
  return false;
}
