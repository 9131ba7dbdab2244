/*
 * Lets a program run as a systemd service behind the Windows service calls, and manages the unit
 * files of such services. On the running side, SIGTERM and the SERVICE_STOPPED report both become
 * one-byte orders in a pipe that the dispatcher loop reads, so the control handler runs in
 * ordinary code and not inside a signal handler. That side shares one TDispatcher under its mutex:
 * the dispatcher starts first, then a handler is registered, and its handle is what
 * SetServiceStatus requires. The managing side checks and escapes texts, prepares a unit beside
 * its target before putting it in place, and passes orders to systemctl as a child process.
 * Writing or removing a unit does not tell systemd, so ServiceRechargerUnites has to follow.
 */
#include "platform/service/Service.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <utility>
#include <vector>

// Passed to posix_spawnp, so systemctl runs with this process's own environment.
extern char** environ;

namespace {

// The dispatcher's state. The signal handler sees only the descriptor it writes to.
struct TDispatcher {
  // Guards the fields below. It is not recursive, so it must be free whenever the main routine or
  // the control handler runs, as both may call back into this code.
  std::mutex Verrou;
  bool EnCours = false;
  // Read end, then write end; both are -1 while no dispatcher runs.
  int Tube[2] = {-1, -1};
  LPHANDLER_FUNCTION Gestionnaire = nullptr;
  SERVICE_STATUS_HANDLE Poignee = 0;
  // Starts at 1 and grows with each registration, which leaves 0 to mean "no handler registered"
  // and makes a handle of an earlier run differ from the current one.
  SERVICE_STATUS_HANDLE Suivante = 1;
  struct sigaction Ancienne {};
};

TDispatcher& Dispatcher() {
  static TDispatcher dispatcher;
  return dispatcher;
}

// The write end of the pipe, or -1. It is an atomic outside TDispatcher because a signal handler
// cannot take the mutex: the interrupted thread might be holding it.
std::atomic<int> DescripteurSignal{-1};

// The two orders carried by the pipe: the first asks for the stop control, the second ends the
// dispatcher loop.
constexpr char OrdreArret = 'T';
constexpr char OrdreFin = 'S';

// Limited to what is allowed in a signal handler: an atomic load and write(). errno is put back
// because the signal may land between a failed call and the test of its errno. The pipe end is
// non-blocking, so a full pipe cannot hang the interrupted thread.
void SurSigterm(int) {
  const int sauve = errno;
  const int fd = DescripteurSignal.load();
  if (fd >= 0) {
    const char c = OrdreArret;
    [[maybe_unused]] ssize_t n = ::write(fd, &c, 1);
  }
  errno = sauve;
}

// Tries again only when a signal interrupted the write; any other failure ends the loop.
void Ecrire(int AFd, char AOrdre) {
  while (::write(AFd, &AOrdre, 1) < 0 && errno == EINTR) {
  }
}

// Service names are plain ASCII file names.
bool NomValide(const char16_t* ANom, std::string& AAscii) {
  AAscii.clear();
  if (ANom == nullptr || ANom[0] == u'\0' || ANom[0] == u'.') return false;
  for (const char16_t* p = ANom; *p != u'\0'; ++p) {
    if (*p < 0x20 || *p > 0x7E || *p == u'/' || *p == u'\\') return false;
    AAscii += static_cast<char>(*p);
  }
  return true;
}

// The folder set by the program; empty means none was set. Access it with VerrouDossierUnites
// held.
std::string& DossierUnitesForce() {
  static std::string dossier;
  return dossier;
}
std::mutex& VerrouDossierUnites() {
  static std::mutex verrou;
  return verrou;
}

// UTF-8 of a UTF-16 text; false when it holds a control character or a lone surrogate.
bool EnUtf8SansControle(const char16_t* ATexte, std::string& AUtf8) {
  AUtf8.clear();
  if (ATexte == nullptr) return true;
  for (const char16_t* p = ATexte; *p != u'\0'; ++p) {
    char32_t c = *p;
    if (c < 0x20 || c == 0x7F) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      // Reading p[1] stays within the text: at the end it is the terminating zero, which is below
      // 0xDC00 and so refused. Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      if (p[1] < 0xDC00 || p[1] > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
    if (c < 0x80) {
      AUtf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes, five bits then six: U+00E9 becomes C3 A9.
      AUtf8 += static_cast<char>(0xC0 | (c >> 6));
      AUtf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // Three bytes, four bits then twice six: U+20AC becomes E2 82 AC.
      AUtf8 += static_cast<char>(0xE0 | (c >> 12));
      AUtf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      AUtf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Four bytes, three bits then three times six: U+1F600 becomes F0 9F 98 80.
      AUtf8 += static_cast<char>(0xF0 | (c >> 18));
      AUtf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      AUtf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      AUtf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return true;
}

// A value of a unit file: specifiers ("%") and, with AExecution, variables ("$") and escapes ("\\")
// taken literally.
std::string EchapperUnite(const std::string& ATexte, bool AExecution) {
  std::string resultat;
  for (char c : ATexte) {
    if (c == '%') {
      resultat += "%%";
    } else if (AExecution && c == '$') {
      resultat += "$$";
    } else if (AExecution && c == '\\') {
      resultat += "\\\\";
    } else {
      resultat += c;
    }
  }
  return resultat;
}

// A path the service may write: absolute, printable, without quote or backslash (it is written
// between double quotes) and without "." or ".." parts.
bool CheminEcritureValide(const std::string& AChemin) {
  if (AChemin.empty() || AChemin[0] != '/') return false;
  for (char c : AChemin)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '"' || c == '\\') return false;
  // The added slashes let one search find a part at the end too: "/srv/.." is searched as
  // "//srv/../" and refused, while "/srv/..a" passes because its last part is not exactly "..".
  return ("/" + AChemin + "/").find("/./") == std::string::npos && ("/" + AChemin + "/").find("/../") == std::string::npos;
}

// Takes the folder's lock through ServiceDossierUnites, so it must not be called with that lock
// held.
std::string CheminUnite(const std::string& ANom) { return ServiceDossierUnites() + "/" + ANom + ".service"; }

// A zero code adds nothing to the status text.
std::string TexteCode(DWORD ACode) {
  return ACode == 0 ? std::string() : " (code " + std::to_string(ACode) + ")";
}

// Writes a unit's text, flushed, into a new file beside it (O_EXCL: a file there already is an
// error), whose path goes to ATemporaire: -1 when it could not be created (errno set), 0 when the
// text is not whole on disk (the file is removed), 1 when it is.
int EcrireUniteTemporaire(const std::string& AChemin, const std::string& AUnite, std::string& ATemporaire) {
  // Beside the target, hence on the same file system, which both link() and rename() need. The
  // process number keeps two processes from sharing a temporary file.
  ATemporaire = AChemin + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(ATemporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  std::size_t ecrit = 0;
  // write() may take only part of the text, so the loop goes on from what was accepted.
  while (ecrit < AUnite.size()) {
    const ssize_t n = ::write(fd, AUnite.data() + ecrit, AUnite.size() - ecrit);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    ecrit += static_cast<std::size_t>(n);
  }
  // Flushed before the caller gives the file its final name, so that name does not come to stand
  // for text still missing from the disk after a crash.
  const bool complet = ecrit == AUnite.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!complet) ::unlink(ATemporaire.c_str());
  return complet ? 1 : 0;
}

// The companion of a service that restarts it 15 minutes after its restarts ran out.
constexpr const char* KSuffixeRelance = "-relance";

// The companion's unit: started by systemd when the service failed and will not be restarted any
// more (its three starts in 30 minutes used), it waits 900 s, clears the failure (the start limit
// with it) and starts the service again; stopping the service stops it too (PropagatesStopTo= of
// the service), so a service stopped on purpose stays stopped.
std::string UniteRelance(const std::string& ANom) {
  // Escaped for ExecStart=, where "$" is also special; the Description= line below uses the
  // lighter form. The three commands of the oneshot unit run in order, and the infinite start
  // timeout matters because the 900 s sleep counts as part of its start.
  const std::string unite = EchapperUnite(ANom + ".service", true);
  return "[Unit]\nDescription=Relance de " + EchapperUnite(ANom, false) + ".service 15 minutes après une panne\n\n"
         "[Service]\nType=oneshot\nTimeoutStartSec=infinity\nExecStart=/bin/sleep 900\n"
         "ExecStart=/usr/bin/systemctl reset-failed " + unite + "\n"
         "ExecStart=/usr/bin/systemctl start --no-block " + unite + "\n";
}

// Writes AUnite to AChemin whole, replacing what is there; false when it could not.
bool RemplacerUnite(const std::string& AChemin, const std::string& AUnite) {
  std::string temporaire;
  if (EcrireUniteTemporaire(AChemin, AUnite, temporaire) != 1) return false;
  // rename() swaps the file in one step: a reader sees the old text or the new one, and a failure
  // leaves the old file untouched.
  if (::rename(temporaire.c_str(), AChemin.c_str()) != 0) {
    ::unlink(temporaire.c_str());
    return false;
  }
  return true;
}

}  // namespace

DWORD StartServiceCtrlDispatcherW(const SERVICE_TABLE_ENTRYW* ATable) {
  if (ATable == nullptr || ATable[0].lpServiceProc == nullptr) return ERROR_INVALID_PARAMETER;
  const char* socket = std::getenv("NOTIFY_SOCKET");
  if (socket == nullptr || socket[0] == '\0') return ERROR_FAILED_SERVICE_CONTROLLER_CONNECT;
  TDispatcher& d = Dispatcher();
  {
    std::lock_guard<std::mutex> verrou(d.Verrou);
    // One dispatcher per process, since the pipe, the handler and the SIGTERM action are shared.
    // The lock makes this test and the set-up below a single step.
    if (d.EnCours) return ERROR_SERVICE_ALREADY_RUNNING;
    if (::pipe2(d.Tube, O_CLOEXEC) != 0) return ERROR_NOT_ENOUGH_MEMORY;
    ::fcntl(d.Tube[1], F_SETFL, O_NONBLOCK);
    d.EnCours = true;
    // Forgets what an earlier run left, so its handle is not accepted in this one.
    d.Gestionnaire = nullptr;
    d.Poignee = 0;
    // Published before the signal action is installed, so the first SIGTERM already finds the
    // pipe.
    DescripteurSignal = d.Tube[1];
    struct sigaction action {};
    action.sa_handler = &SurSigterm;
    sigemptyset(&action.sa_mask);
    // Lets system calls interrupted by SIGTERM resume where the system supports it, so the
    // service's own code sees fewer EINTR failures.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &d.Ancienne);
  }

  // A private copy, because the main routine receives a modifiable argument. It stays valid until
  // the dispatcher returns.
  std::u16string nom(ATable[0].lpServiceName != nullptr ? ATable[0].lpServiceName : u"");
  char16_t* arguments[] = {nom.data(), nullptr};
  // Runs on this thread without the lock, so it can register its handler and report states. It has
  // to return before a stop is handled: a SIGTERM received meanwhile waits in the pipe.
  ATable[0].lpServiceProc(1, arguments);

  const int lecture = d.Tube[0];
  bool fin = false;
  while (!fin) {
    char ordres[64];
    // Blocks until an order arrives; several waiting orders may come in one read.
    const ssize_t n = ::read(lecture, ordres, sizeof ordres);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      // Orders behind the end order in the same batch are dropped. For "TS" the handler is called
      // and then the loop ends; for "ST" the handler is not called.
      if (ordres[i] == OrdreFin) {
        fin = true;
        continue;
      }
      LPHANDLER_FUNCTION gestionnaire;
      {
        std::lock_guard<std::mutex> verrou(d.Verrou);
        // Copied under the lock but called after its release: a handler that reports
        // SERVICE_STOP_PENDING through SetServiceStatus takes the same mutex and would otherwise
        // block for ever.
        gestionnaire = d.Gestionnaire;
      }
      if (gestionnaire != nullptr && !fin) gestionnaire(SERVICE_CONTROL_STOP);
    }
  }

  // The order matters: the former SIGTERM action returns and the descriptor is withdrawn before
  // the pipe closes, as a closed number can be reused by the next file opened. Holding the lock
  // also keeps SetServiceStatus from writing to a pipe being closed.
  std::lock_guard<std::mutex> verrou(d.Verrou);
  ::sigaction(SIGTERM, &d.Ancienne, nullptr);
  DescripteurSignal = -1;
  ::close(d.Tube[0]);
  ::close(d.Tube[1]);
  d.Tube[0] = d.Tube[1] = -1;
  d.Gestionnaire = nullptr;
  d.Poignee = 0;
  d.EnCours = false;
  return ERROR_SUCCESS;
}

// The name is checked for its form and not compared with the one in the service table. Registering
// again replaces the handler, and the earlier handle is refused from then on.
DWORD RegisterServiceCtrlHandlerW(const char16_t* AServiceName, LPHANDLER_FUNCTION AHandler,
                                  SERVICE_STATUS_HANDLE* AHandle) {
  std::string nom;
  if (!NomValide(AServiceName, nom)) return ERROR_INVALID_NAME;
  if (AHandler == nullptr || AHandle == nullptr) return ERROR_INVALID_PARAMETER;
  TDispatcher& d = Dispatcher();
  std::lock_guard<std::mutex> verrou(d.Verrou);
  if (!d.EnCours) return ERROR_FAILED_SERVICE_CONTROLLER_CONNECT;
  d.Gestionnaire = AHandler;
  d.Poignee = d.Suivante++;
  *AHandle = d.Poignee;
  return ERROR_SUCCESS;
}

DWORD SetServiceStatus(SERVICE_STATUS_HANDLE AHandle, const SERVICE_STATUS* AStatus) {
  if (AStatus == nullptr) return ERROR_INVALID_PARAMETER;
  TDispatcher& d = Dispatcher();
  std::lock_guard<std::mutex> verrou(d.Verrou);
  // Zero is tested apart because Poignee is also 0 until a handler is registered, and the two
  // would compare equal.
  if (!d.EnCours || AHandle == 0 || AHandle != d.Poignee) return ERROR_INVALID_HANDLE;
  // Sent under the lock, so reports from several threads leave one at a time and the pipe stays
  // open for the order below.
  const bool envoye = EnvoyerNotificationService(MessageNotificationService(*AStatus));
  // Written even when the notification failed: the service has stopped, and the dispatcher must
  // return whether or not systemd heard of it.
  if (AStatus->dwCurrentState == SERVICE_STOPPED) Ecrire(d.Tube[1], OrdreFin);
  return envoye ? ERROR_SUCCESS : ERROR_FAILED_SERVICE_CONTROLLER_CONNECT;
}

// Only the running state carries READY=1, the message that a Type=notify start waits for.
std::string MessageNotificationService(const SERVICE_STATUS& AStatus) {
  const DWORD code = AStatus.dwServiceSpecificExitCode;
  switch (AStatus.dwCurrentState) {
    case SERVICE_START_PENDING:
      return "STATUS=Démarrage du service";
    case SERVICE_RUNNING:
      return "READY=1\nSTATUS=Service démarré";
    case SERVICE_STOP_PENDING: {
      std::string message = "STOPPING=1\nSTATUS=Arrêt du service en cours" + TexteCode(code);
      // The hint is in milliseconds and systemd expects microseconds: 30000 becomes 30000000. The
      // product is computed in a wider type because hints above 4294967 ms, about 71 minutes,
      // would overflow 32 bits. A zero hint leaves the entry out.
      if (AStatus.dwWaitHint != 0)
        message += "\nEXTEND_TIMEOUT_USEC=" + std::to_string(static_cast<unsigned long long>(AStatus.dwWaitHint) * 1000);
      return message;
    }
    case SERVICE_STOPPED:
      return "STATUS=Service arrêté" + TexteCode(code);
    default:
      return "STATUS=État " + std::to_string(AStatus.dwCurrentState);
  }
}

bool EnvoyerNotificationService(const std::string& AMessage) {
  const char* chemin = std::getenv("NOTIFY_SOCKET");
  if (chemin == nullptr || chemin[0] == '\0') return false;
  const std::size_t longueur = std::strlen(chemin);
  sockaddr_un adresse{};
  // An equal length is refused as well, which leaves room for the terminating zero of a path. A
  // relative address is refused.
  if (longueur >= sizeof adresse.sun_path || (chemin[0] != '/' && chemin[0] != '@')) return false;
  adresse.sun_family = AF_UNIX;
  std::memcpy(adresse.sun_path, chemin, longueur);
  // The length tells the kernel where the address ends. "/run/systemd/notify" counts its 19
  // characters plus the terminating zero, added below; an abstract "@abc" counts exactly 4 bytes,
  // "@" having become a zero, since an extra zero would be part of its name.
  socklen_t taille = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + longueur);
  if (chemin[0] == '@') {
    adresse.sun_path[0] = '\0';
  } else {
    ++taille;
  }
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ssize_t n;
  do {
    // MSG_NOSIGNAL turns a broken connection into an error instead of a SIGPIPE that could end the
    // process.
    n = ::sendto(fd, AMessage.data(), AMessage.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&adresse), taille);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  return n == static_cast<ssize_t>(AMessage.size());
}

int CodeSortieProcessus(DWORD ACode) {
  // A process status keeps 8 bits, so larger codes need a mapping: 1000 would otherwise be seen as
  // 232, and 256 as 0, a success that Restart=on-failure would not act on.
  if (ACode <= 255) return static_cast<int>(ACode);
  switch (ACode) {
    case 1000: return 100;
    case 1001: return 101;
    case 1002: return 102;
    case 50000: return 150;
    default: return 1;
  }
}

// Several codes share a status, so the reverse has to choose: a process that exits with 100 is
// read as 1000, whether its code was 100 or 1000.
DWORD CodeServiceDeStatutProcessus(int AStatut) {
  switch (AStatut) {
    case 100: return 1000;
    case 101: return 1001;
    case 102: return 1002;
    case 150: return 50000;
    default: return static_cast<DWORD>(AStatut);
  }
}

// Accepted names go into the unit without quotes or escaping, so the allowed characters must not
// come to include a space, "%" or a line break.
bool ServiceNomCompteValide(const std::string& ANom) {
  if (ANom.empty() || ANom.size() > 32 || !((ANom[0] >= 'a' && ANom[0] <= 'z') || ANom[0] == '_')) return false;
  for (char c : ANom)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
  return true;
}

// An empty folder withdraws the setting, and the environment variable or the default applies
// again.
void ServiceDefinirDossierUnites(const std::string& ADossier) {
  std::lock_guard<std::mutex> verrou(VerrouDossierUnites());
  DossierUnitesForce() = ADossier;
}

std::string ServiceDossierUnites() {
  {
    std::lock_guard<std::mutex> verrou(VerrouDossierUnites());
    // The string is copied while the lock is held, so a later change by another thread does not
    // affect the caller.
    if (!DossierUnitesForce().empty()) return DossierUnitesForce();
  }
  const char* variable = std::getenv("SOLVARA_UNITES_SYSTEMD");
  return variable != nullptr && variable[0] != '\0' ? std::string(variable) : std::string("/etc/systemd/system");
}

DWORD ServiceEstInstalle(const char16_t* AServiceName, bool* AInstalle) {
  std::string nom;
  if (!NomValide(AServiceName, nom)) return ERROR_INVALID_NAME;
  if (AInstalle == nullptr) return ERROR_INVALID_PARAMETER;
  struct stat info {};
  const std::string chemin = CheminUnite(nom);
  *AInstalle = ::stat(chemin.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  return ERROR_SUCCESS;
}

DWORD CreateServiceW(const char16_t* AServiceName, const char16_t* ADisplayName, const char16_t* ADescription,
                     const char16_t* ABinaryPathName, const char16_t* AGroupe,
                     const std::vector<std::u16string>& ADependances) {
  return ServiceCreerUnite(AServiceName, ADisplayName, ADescription, ABinaryPathName, AGroupe, ADependances,
                           TOptionsUniteService());
}

DWORD ServiceCreerUnite(const char16_t* AServiceName, const char16_t* ADisplayName, const char16_t* ADescription,
                        const char16_t* ABinaryPathName, const char16_t* AGroupe,
                        const std::vector<std::u16string>& ADependances, const TOptionsUniteService& AOptions) {
  // All the arguments are checked before a file is written, so a refused call leaves the folder
  // unchanged.
  std::string nom;
  if (!NomValide(AServiceName, nom)) return ERROR_INVALID_NAME;
  std::string titre, description, commande, groupe;
  if (!EnUtf8SansControle(ADisplayName, titre) || !EnUtf8SansControle(ADescription, description) ||
      !EnUtf8SansControle(ABinaryPathName, commande) || !EnUtf8SansControle(AGroupe, groupe) || commande.empty())
    return ERROR_INVALID_PARAMETER;
  if ((!AOptions.Compte.empty() && !ServiceNomCompteValide(AOptions.Compte)) ||
      (!AOptions.Groupe.empty() && !ServiceNomCompteValide(AOptions.Groupe)) ||
      (!AOptions.DossierExecution.empty() && !ServiceNomCompteValide(AOptions.DossierExecution)))
    return ERROR_INVALID_PARAMETER;
  for (const std::string& chemin : AOptions.Ecritures)
    if (!CheminEcritureValide(chemin)) return ERROR_INVALID_PARAMETER;
  std::string dependances;
  for (const std::u16string& d : ADependances) {
    std::string dependance;
    // A space is refused because the names are joined with spaces: "a" and "b" become "a.service
    // b.service", and a space inside a name would read as two units.
    if (!NomValide(d.c_str(), dependance) || dependance.find(' ') != std::string::npos) return ERROR_INVALID_PARAMETER;
    dependances += (dependances.empty() ? "" : " ") + dependance + ".service";
  }
  std::string unite = "[Unit]\nDescription=" + EchapperUnite(titre.empty() ? nom : titre, false) + "\n";
  // systemd ignores entries that start with "X-", which makes them a place for texts that only
  // this program reads back.
  if (!description.empty()) unite += "X-Description=" + EchapperUnite(description, false) + "\n";
  if (!groupe.empty()) unite += "X-Groupe=" + EchapperUnite(groupe, false) + "\n";
  // Requires= alone sets no order; After= makes this service wait until its dependencies have
  // started.
  if (!dependances.empty()) unite += "Requires=" + dependances + "\nAfter=" + dependances + "\n";
  // Started once the network is configured: the server listens on the addresses of its settings.
  if (AOptions.Durcie) unite += "Wants=network-online.target\nAfter=network-online.target\n";
  // The failure actions: restarted a minute after a failure, three starts at most in 30 minutes,
  // then once more 15 minutes later by the companion.
  const std::string relance = nom + KSuffixeRelance + ".service";
  unite += "StartLimitIntervalSec=1800\nStartLimitBurst=3\nOnFailure=" + EchapperUnite(relance, false) +
           "\nPropagatesStopTo=" + EchapperUnite(relance, false) + "\n";
  // The command line keeps its own quotes, so the caller must already have quoted a path that
  // holds spaces.
  unite += "\n[Service]\nType=notify\nExecStart=" + EchapperUnite(commande, true) + "\nKillSignal=SIGTERM\n";
  // Descriptors for every peer and console connection (a service manager's soft limit is 1024).
  unite += "Restart=on-failure\nRestartSec=60\nLimitNOFILE=65536\n";
  if (!AOptions.Compte.empty()) {
    // An account of its own still opens the ports below 1024 (80, 443), and nothing more.
    unite += "User=" + AOptions.Compte + "\nAmbientCapabilities=CAP_NET_BIND_SERVICE\n"
             "CapabilityBoundingSet=CAP_NET_BIND_SERVICE\n";
  }
  if (!AOptions.Groupe.empty()) unite += "Group=" + AOptions.Groupe + "\n";
  // Ecritures and DossierExecution have an effect only in a hardened unit; otherwise they are
  // checked and then left out.
  if (AOptions.Durcie) {
    unite += "UMask=0007\nNoNewPrivileges=yes\nProtectSystem=strict\nProtectHome=yes\nPrivateTmp=yes\n";
    // ProtectSystem=strict makes the file system read-only for the service, so a folder it writes
    // to must be listed. The quotes allow spaces in a path, and CheminEcritureValide has refused
    // the characters that would break them.
    for (const std::string& chemin : AOptions.Ecritures) unite += "ReadWritePaths=\"" + EchapperUnite(chemin, false) + "\"\n";
    if (!AOptions.DossierExecution.empty())
      unite += "RuntimeDirectory=" + AOptions.DossierExecution + "\nRuntimeDirectoryMode=0700\n";
  }
  unite += "\n[Install]\nWantedBy=multi-user.target\n";

  const std::string chemin = CheminUnite(nom);
  std::string temporaire;
  const int ecrit = EcrireUniteTemporaire(chemin, unite, temporaire);
  if (ecrit < 0) return errno == EEXIST ? ERROR_SERVICE_EXISTS : ERROR_CANTWRITE;
  if (ecrit == 0) return ERROR_CANTWRITE;
  // The unit appears whole, and never replaces one that is there.
  const int erreur = ::link(temporaire.c_str(), chemin.c_str()) == 0 ? 0 : errno;
  ::unlink(temporaire.c_str());
  // Tests the saved error because the unlink() before it may change errno. link() fails with
  // EEXIST when the name is taken, whereas rename() would replace the file.
  if (erreur != 0) return erreur == EEXIST ? ERROR_SERVICE_EXISTS : ERROR_CANTWRITE;
  // Its companion (one left by a service of that name removed by hand is replaced).
  if (!RemplacerUnite(CheminUnite(nom + KSuffixeRelance), UniteRelance(nom))) {
    ::unlink(chemin.c_str());
    // The service's unit, just written, is withdrawn as well, so a failed creation does not leave
    // a service without its companion.
    return ERROR_CANTWRITE;
  }
  return ERROR_SUCCESS;
}

// Works on the files alone. Stop and disable the service first: those orders are refused once its
// unit file is gone.
DWORD DeleteService(const char16_t* AServiceName) {
  std::string nom;
  if (!NomValide(AServiceName, nom)) return ERROR_INVALID_NAME;
  // The service's own file decides the answer; the removal of the companion after it is not
  // checked, since there may be none.
  if (::unlink(CheminUnite(nom).c_str()) != 0) return errno == ENOENT ? ERROR_SERVICE_DOES_NOT_EXIST : ERROR_ACCESS_DENIED;
  ::unlink(CheminUnite(nom + KSuffixeRelance).c_str());
  return ERROR_SUCCESS;
}

namespace {
// The last failed order of each thread.
thread_local TEchecSystemctl gDernierEchec;

// Runs systemctl (or the program named by SOLVARA_SYSTEMCTL) with the arguments, without a shell;
// ASortie receives at most about 4 KB of its output, and its standard error is dropped when
// AAvecErreurs is false, else written there too. The exit status, or -1 when it could not be
// started.
int ExecuterSystemctl(std::vector<std::string> AArguments, std::string* ASortie, bool AAvecErreurs = false) {
  const char* variable = std::getenv("SOLVARA_SYSTEMCTL");
  std::string programme = variable != nullptr && variable[0] != '\0' ? variable : "systemctl";
  std::vector<char*> arguments{programme.data()};
  for (std::string& a : AArguments) arguments.push_back(a.data());
  arguments.push_back(nullptr);

  int tube[2];
  // Close-on-exec keeps both pipe ends out of the new program; only the copies made by dup2 on its
  // standard descriptors survive.
  if (::pipe2(tube, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
  if (AAvecErreurs) posix_spawn_file_actions_adddup2(&actions, tube[1], STDERR_FILENO);
  else posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int erreur = ::posix_spawnp(&pid, programme.c_str(), &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(tube[1]);
  if (erreur != 0) {
    ::close(tube[0]);
    return -1;
  }
  std::string sortie;
  char tampon[256];
  // Read before waiting: a child blocked on a full pipe would not exit. The end of the output is
  // seen because this process has already closed its own write end.
  for (;;) {
    const ssize_t n = ::read(tube[0], tampon, sizeof tampon);
    if (n < 0 && errno == EINTR) continue;
    // The size is tested before adding, so the text can reach 4096 + 256 = 4352 bytes.
    if (n <= 0 || sortie.size() > 4096) break;
    sortie.append(tampon, static_cast<std::size_t>(n));
  }
  ::close(tube[0]);
  int statut = 0;
  while (::waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
  }
  if (ASortie != nullptr) *ASortie = std::move(sortie);
  // A child ended by a signal also gives -1, like one that did not start.
  return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
}

// An order that changes something: its output and standard error kept as the failure's message.
DWORD ExecuterOrdre(std::vector<std::string> AArguments) {
  std::string sortie;
  // Passes a copy, so the arguments remain available for the failure's text.
  const int statut = ExecuterSystemctl(AArguments, &sortie, true);
  if (statut == 0) return ERROR_SUCCESS;
  TEchecSystemctl echec;
  echec.Ordre = "systemctl";
  for (const std::string& a : AArguments) echec.Ordre += " " + a;
  echec.Statut = statut;
  while (!sortie.empty() && std::isspace(static_cast<unsigned char>(sortie.back()))) sortie.pop_back();
  echec.Message = std::move(sortie);
  gDernierEchec = std::move(echec);
  return statut < 0 ? ERROR_FILE_NOT_FOUND : ERROR_SERVICE_SPECIFIC_ERROR;
}

// One systemctl order on an installed unit.
DWORD OrdreUnite(const char16_t* AServiceName, const char* AOrdre) {
  bool installe = false;
  if (DWORD erreur = ServiceEstInstalle(AServiceName, &installe); erreur != ERROR_SUCCESS) return erreur;
  if (!installe) return ERROR_SERVICE_DOES_NOT_EXIST;
  std::string nom;
  // ServiceEstInstalle has already accepted the name; this call is only for its ASCII form.
  NomValide(AServiceName, nom);
  return ExecuterOrdre({AOrdre, nom + ".service"});
}
}  // namespace

namespace {
// The unit name of an installed service, for a query whose answer goes to AReponse.
DWORD UniteInstallee(const char16_t* AServiceName, const void* AReponse, std::string& ANom) {
  bool installe = false;
  if (DWORD erreur = ServiceEstInstalle(AServiceName, &installe); erreur != ERROR_SUCCESS) return erreur;
  // Tested after the name and before the file, so an invalid name is reported first. AReponse is
  // only compared with null, which lets queries of different answer types share this function.
  if (AReponse == nullptr) return ERROR_INVALID_PARAMETER;
  if (!installe) return ERROR_SERVICE_DOES_NOT_EXIST;
  NomValide(AServiceName, ANom);
  return ERROR_SUCCESS;
}
}  // namespace

DWORD QueryServiceState(const char16_t* AServiceName, DWORD* AEtat) {
  std::string nom;
  if (DWORD erreur = UniteInstallee(AServiceName, AEtat, nom); erreur != ERROR_SUCCESS) return erreur;
  std::string sortie;
  // is-active exits with a non-zero status for a service that is not active but still prints its
  // state, so only a negative result counts as a failure.
  if (ExecuterSystemctl({"is-active", nom + ".service"}, &sortie) < 0) return ERROR_FILE_NOT_FOUND;
  const std::string etat = sortie.substr(0, sortie.find_first_of("\r\n"));
  // Words not listed here, such as "failed" or "inactive", and an empty answer fall to
  // SERVICE_STOPPED.
  if (etat == "active") {
    *AEtat = SERVICE_RUNNING;
  } else if (etat == "activating" || etat == "reloading") {
    *AEtat = SERVICE_START_PENDING;
  } else if (etat == "deactivating") {
    *AEtat = SERVICE_STOP_PENDING;
  } else {
    *AEtat = SERVICE_STOPPED;
  }
  return ERROR_SUCCESS;
}

// For a Type=notify unit, systemctl waits until the service reports READY=1 or fails, so this call
// can block its thread for that time.
DWORD StartServiceW(const char16_t* AServiceName) { return OrdreUnite(AServiceName, "start"); }

DWORD QueryServiceExitCode(const char16_t* AServiceName, DWORD* ACode) {
  std::string nom;
  if (DWORD erreur = UniteInstallee(AServiceName, ACode, nom); erreur != ERROR_SUCCESS) return erreur;
  std::string sortie;
  if (ExecuterSystemctl({"show", "-p", "ExecMainStatus", nom + ".service"}, &sortie) != 0) return ERROR_FILE_NOT_FOUND;
  const std::string cle = "ExecMainStatus=";
  const std::size_t p = sortie.find(cle);
  if (p == std::string::npos) return ERROR_INVALID_DATA;
  int statut = 0;
  std::size_t i = p + cle.size();
  if (i >= sortie.size() || sortie[i] < '0' || sortie[i] > '9') return ERROR_INVALID_DATA;
  // Stops once the value passes 255, so a long run of digits cannot overflow: the largest value
  // reached is 255 * 10 + 9 = 2559, refused just below. "ExecMainStatus=101" gives 101, then the
  // code 1001.
  for (; i < sortie.size() && sortie[i] >= '0' && sortie[i] <= '9' && statut <= 255; ++i) statut = statut * 10 + (sortie[i] - '0');
  if (statut > 255) return ERROR_INVALID_DATA;
  *ACode = CodeServiceDeStatutProcessus(statut);
  return ERROR_SUCCESS;
}

DWORD StopServiceW(const char16_t* AServiceName) { return OrdreUnite(AServiceName, "stop"); }

DWORD ServiceActiverDemarrageAuto(const char16_t* AServiceName, bool AActif) {
  // Enabling relies on the WantedBy=multi-user.target entry that ServiceCreerUnite writes.
  return OrdreUnite(AServiceName, AActif ? "enable" : "disable");
}

DWORD ServiceRechargerUnites() { return ExecuterOrdre({"daemon-reload"}); }

// Leaves an empty record behind, so a second call without a new failure returns an empty Ordre.
TEchecSystemctl ServicePrendreEchecSystemctl() { return std::exchange(gDernierEchec, TEchecSystemctl()); }

void ServiceRemettreEchecSystemctl(TEchecSystemctl AEchec) { gDernierEchec = std::move(AEchec); }

namespace {
// The reverse of EchapperUnite.
std::string DesechapperUnite(const std::string& AValeur, bool AExecution) {
  std::string resultat;
  for (std::size_t i = 0; i < AValeur.size(); ++i) {
    const char c = AValeur[i];
    // A pair gives one character and is skipped whole: "100%%" becomes "100%", and "%%%%" becomes
    // "%%". A single special character, as in a unit edited by hand, is kept.
    const bool double_ = i + 1 < AValeur.size() && AValeur[i + 1] == c;
    if (double_ && (c == '%' || (AExecution && (c == '$' || c == '\\')))) ++i;
    resultat += c;
  }
  return resultat;
}

// The key must start the line, so "X-Description=" is not taken for "Description=". AValeur is
// left unchanged when the key differs.
bool ValeurDeCle(const std::string& ALigne, const char* ACle, std::string& AValeur) {
  const std::size_t n = std::strlen(ACle);
  if (ALigne.compare(0, n, ACle) != 0) return false;
  AValeur = ALigne.substr(n);
  return true;
}
}  // namespace

std::vector<TUniteService> ServiceListerUnites() {
  std::vector<TUniteService> unites;
  const std::string dossier = ServiceDossierUnites();
  DIR* d = ::opendir(dossier.c_str());
  // A folder that cannot be opened gives an empty list, just like one without services.
  if (d == nullptr) return unites;
  while (const dirent* entree = ::readdir(d)) {
    const std::string fichier = entree->d_name;
    const std::string suffixe = ".service";
    // The "<=" also leaves out a file named just ".service", which would give an empty name.
    if (fichier.size() <= suffixe.size() || fichier.compare(fichier.size() - suffixe.size(), suffixe.size(), suffixe) != 0)
      continue;
    TUniteService unite;
    unite.Nom = fichier.substr(0, fichier.size() - suffixe.size());
    // A service's companion is no service of its own.
    const std::string relance = KSuffixeRelance;
    // Skipped only when the main service's file exists: "web-relance" is hidden beside
    // "web.service", but listed as a service of its own without it.
    if (unite.Nom.size() > relance.size() && unite.Nom.ends_with(relance) &&
        ::access(CheminUnite(unite.Nom.substr(0, unite.Nom.size() - relance.size())).c_str(), F_OK) == 0)
      continue;
    std::string ascii;
    // Widened byte by byte for NomValide; a byte outside ASCII becomes a value above 0x7E and is
    // refused there.
    const std::u16string nom16(unite.Nom.begin(), unite.Nom.end());
    if (!NomValide(nom16.c_str(), ascii)) continue;
    const int fd = ::open((dossier + "/" + fichier).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    struct stat info {};
    // Checked on the open descriptor, so the type and size belong to the very file that is read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 64 * 1024) {
      ::close(fd);
      continue;
    }
    std::string contenu(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t lu = 0;
    while (lu < contenu.size()) {
      const ssize_t n = ::read(fd, contenu.data() + lu, contenu.size() - lu);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      lu += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Cut to what was read, in case the file shrank or a read failed; otherwise zero bytes would
    // remain at the end.
    contenu.resize(lu);
    std::size_t debut = 0;
    while (debut < contenu.size()) {
      std::size_t fin = contenu.find('\n', debut);
      // The last line may lack its line break.
      if (fin == std::string::npos) fin = contenu.size();
      const std::string ligne = contenu.substr(debut, fin - debut);
      debut = fin + 1;
      std::string v;
      // Sections are not tracked, and when a key appears more than once its last value is kept.
      if (ValeurDeCle(ligne, "Description=", v)) {
        unite.Titre = DesechapperUnite(v, false);
      } else if (ValeurDeCle(ligne, "X-Description=", v)) {
        unite.Description = DesechapperUnite(v, false);
      } else if (ValeurDeCle(ligne, "ExecStart=", v)) {
        unite.LigneDeCommande = DesechapperUnite(v, true);
      }
    }
    unites.push_back(std::move(unite));
  }
  ::closedir(d);
  // readdir() returns entries in no set order; sorting makes the list stable from one call to the
  // next.
  std::sort(unites.begin(), unites.end(),
            [](const TUniteService& A, const TUniteService& B) { return A.Nom < B.Nom; });
  return unites;
}

DWORD ChangeServiceDescriptionW(const char16_t* AServiceName, const char16_t* ADescription) {
  std::string nom, description;
  if (!NomValide(AServiceName, nom)) return ERROR_INVALID_NAME;
  if (!EnUtf8SansControle(ADescription, description)) return ERROR_INVALID_PARAMETER;
  const std::string chemin = CheminUnite(nom);
  std::ifstream entree(chemin, std::ios::binary);
  if (!entree) return ERROR_SERVICE_DOES_NOT_EXIST;
  std::string ligne, unite;
  bool place = false;
  // An empty description gives no line at all, so the old entry is removed without a replacement.
  const std::string nouvelle = description.empty() ? std::string() : "X-Description=" + EchapperUnite(description, false) + "\n";
  while (std::getline(entree, ligne)) {
    // Old entries are dropped wherever they stand, so repeated changes do not pile up.
    if (ligne.rfind("X-Description=", 0) == 0) continue;
    unite += ligne + "\n";
    // The description follows the display name of the [Unit] section.
    if (!place && ligne.rfind("Description=", 0) == 0) {
      unite += nouvelle;
      place = true;
    }
  }
  // Without a Description= line there is no place for the new entry, and the file is left as it
  // was.
  if (!place) return ERROR_CANTWRITE;
  return RemplacerUnite(chemin, unite) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}
