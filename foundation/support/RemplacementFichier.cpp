#include "foundation/support/RemplacementFichier.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/support/DroitsDonnees.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"

namespace {

constexpr Int64 kPasEcritureDisque = 1 << 20;
// Between the file's name and the writer's process number in a temporary file's name.
constexpr std::string_view kMarqueurTemporaire = ".tmp-sv-";
// How deep the clean-up looks under the folder it is given.
constexpr int kProfondeurNettoyage = 6;

// When the process started, in the clock of file times; 0 when it cannot be told (then no
// temporary file counts as older than the process). Read each time: a forked child is a process
// of its own. The system counts the start in clock ticks, rounded down: the end of that tick is
// taken, so that a file written in the last tick before the start counts as older.
timespec DebutProcessus() {
  timespec t{};
  std::FILE* f = std::fopen("/proc/self/stat", "re");
  if (f == nullptr) return t;
  char ligne[1024] = {};
  const bool lu = std::fgets(ligne, sizeof ligne, f) != nullptr;
  std::fclose(f);
  // The start time is field 22, counted after the command name's closing parenthesis.
  const char* p = lu ? std::strrchr(ligne, ')') : nullptr;
  if (p == nullptr) return t;
  unsigned long long depuisDemarrage = 0;
  int champ = 2;
  for (const char* q = p + 1; *q != '\0' && champ < 22; ++q)
    if (*q == ' ' && ++champ == 22) depuisDemarrage = std::strtoull(q + 1, nullptr, 10);
  timespec maintenant{}, uptime{};
  ::clock_gettime(CLOCK_REALTIME, &maintenant);
  ::clock_gettime(CLOCK_BOOTTIME, &uptime);
  const long tics = ::sysconf(_SC_CLK_TCK);
  if (depuisDemarrage == 0 || tics <= 0) return t;
  const long double secondes = (long double)maintenant.tv_sec + maintenant.tv_nsec / 1e9L - uptime.tv_sec -
                               uptime.tv_nsec / 1e9L + (long double)(depuisDemarrage + 1) / tics;
  t.tv_sec = static_cast<time_t>(secondes);
  t.tv_nsec = static_cast<long>((secondes - t.tv_sec) * 1e9L);
  return t;
}

bool Avant(const timespec& A, const timespec& B) { return A.tv_sec < B.tv_sec || (A.tv_sec == B.tv_sec && A.tv_nsec < B.tv_nsec); }

bool ProcessusVivant(pid_t APid) { return ::kill(APid, 0) == 0 || errno == EPERM; }

std::string DossierDe(const std::string& AChemin) {
  const std::size_t barre = AChemin.rfind('/');
  if (barre == std::string::npos) return ".";
  return barre == 0 ? "/" : AChemin.substr(0, barre);
}

// The permissions of the new file: the data mode of its folder, narrowed further to those of the
// file it replaces (a mode wider than the data mode is never kept).
mode_t DroitsRemplacant(const std::string& AChemin) {
  const mode_t donnees = DroitsFichierDonnees(Utf8Decode(DossierDe(AChemin)));
  struct stat infos {};
  if (::stat(AChemin.c_str(), &infos) != 0) return donnees;
  return infos.st_mode & donnees;
}

// Six characters of a temporary name, from the system's random source.
std::string SuffixeAleatoire() {
  static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char octets[6] = {};
  std::size_t lus = 0;
  while (lus < sizeof octets) {
    const ssize_t n = ::getrandom(octets + lus, sizeof octets - lus, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    lus += static_cast<std::size_t>(n);
  }
  std::string suffixe;
  for (unsigned char o : octets) suffixe += Alphabet[o % (sizeof Alphabet - 1)];
  return suffixe;
}

// Creates the temporary file with its final permissions at once (never wider in between); the
// file mask may have taken bits of them away: they are given back.
int CreerAvecDroits(const std::string& AChemin, mode_t ADroits) {
  const int fd = ::open(AChemin.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, ADroits);
  if (fd < 0) return -1;
  struct stat infos {};
  if (::fstat(fd, &infos) != 0 || ((infos.st_mode & 07777) != ADroits && ::fchmod(fd, ADroits) != 0)) {
    const int code = errno;
    ::close(fd);
    ::unlink(AChemin.c_str());
    errno = code;
    return -1;
  }
  return fd;
}

int SynchroniserDossier(const std::string& AChemin) {
  const int d = ::open(DossierDe(AChemin).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return errno;
  const int code = ::fsync(d) == 0 ? 0 : errno;
  ::close(d);
  return code;
}

}  // namespace

TRemplacementFichier::TRemplacementFichier(String AFichier, String ATemporaire)
    : FFichier(std::move(AFichier)), FTemporaire(std::move(ATemporaire)) {}

TRemplacementFichier::~TRemplacementFichier() { Abandonner(); }

void TRemplacementFichier::Abandonner() {
  FFlux.reset();
  if (!FRemplace && !FTemporaire.empty()) ::unlink(Utf8Encode(FTemporaire).c_str());
}

bool TRemplacementFichier::Echouer(int ACode) {
  FCode = ACode != 0 ? ACode : EIO;
  Abandonner();
  return false;
}

bool TRemplacementFichier::Creer() {
  const std::string chemin = Utf8Encode(FFichier);
  FDroits = DroitsRemplacant(chemin);
  // The owner writes the temporary file whatever its final mode: a file kept read-only for its
  // owner gets its mode just before it takes the file's place.
  const mode_t droits = FDroits | S_IRUSR | S_IWUSR;
  int fd = -1;
  if (FTemporaire.empty()) {
    const std::string debut = chemin + std::string(kMarqueurTemporaire) + std::to_string(::getpid()) + "-";
    for (int essai = 0; essai < 100 && fd < 0; ++essai) {
      const std::string nom = debut + SuffixeAleatoire();
      fd = CreerAvecDroits(nom, droits);
      if (fd >= 0) FTemporaire = Utf8Decode(nom);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Echouer(errno);
  } else {
    fd = CreerAvecDroits(Utf8Encode(FTemporaire), droits);
    if (fd < 0) {
      const int code = errno;
      // Not ours: an existing file of that name stays.
      FTemporaire.clear();
      return Echouer(code);
    }
  }
  ::close(fd);
  try {
    FFlux = std::make_unique<TFileStream>(FTemporaire, fmOpenReadWrite);
  } catch (const Exception&) {
    return Echouer(errno);
  }
  FFlux->EcrireSurDisqueTous(kPasEcritureDisque);
  return true;
}

TFileStream& TRemplacementFichier::Flux() {
  if (!FFlux) throw EStreamError(u"TRemplacementFichier: " + FFichier);
  return *FFlux;
}

bool TRemplacementFichier::Ecrire(const void* AOctets, Int64 ATaille) {
  if (!FFlux) return Echouer(EBADF);
  try {
    FFlux->WriteBuffer(AOctets, ATaille);
  } catch (const Exception&) {
    return Echouer(FFlux->CodeErreur());
  }
  return true;
}

bool TRemplacementFichier::Valider(const TCrochet& ACrochet) {
  if (!FFlux) return Echouer(FCode != 0 ? FCode : EBADF);
  try {
    FFlux->Vider();
  } catch (const Exception&) {
  }
  // A write that failed earlier, even one whose exception was caught on the way, fails the whole.
  if (FFlux->CodeErreur() != 0) return Echouer(FFlux->CodeErreur());
  if (ACrochet) ACrochet(1);
  try {
    FFlux->FlushToDisk();
  } catch (const Exception&) {
    return Echouer(FFlux->CodeErreur());
  }
  if (ACrochet) ACrochet(2);
  if ((FDroits & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR) && ::fchmod(FFlux->Handle(), FDroits) != 0)
    return Echouer(errno);
  FFlux.reset();
  const std::string chemin = Utf8Encode(FFichier);
  if (::rename(Utf8Encode(FTemporaire).c_str(), chemin.c_str()) != 0) return Echouer(errno);
  FRemplace = true;
  if (const int code = SynchroniserDossier(chemin); code != 0) return Echouer(code);
  if (ACrochet) ACrochet(3);
  return true;
}

bool EstTemporaireRemplacement(const String& ANom, Integer* AProcessus) {
  const std::string nom = Utf8Encode(ANom);
  const std::string_view n = std::string_view(nom).substr(nom.rfind('/') == std::string::npos ? 0 : nom.rfind('/') + 1);
  const std::size_t marqueur = n.rfind(kMarqueurTemporaire);
  if (marqueur == std::string_view::npos || marqueur == 0) return false;
  std::string_view reste = n.substr(marqueur + kMarqueurTemporaire.size());
  const std::size_t tiret = reste.find('-');
  if (tiret == 0 || tiret == std::string_view::npos || reste.size() - tiret - 1 != 6) return false;
  long pid = 0;
  for (char c : reste.substr(0, tiret)) {
    if (c < '0' || c > '9' || pid > 100'000'000) return false;
    pid = pid * 10 + (c - '0');
  }
  for (char c : reste.substr(tiret + 1))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  if (AProcessus != nullptr) *AProcessus = static_cast<Integer>(pid);
  return true;
}

namespace {

void NettoyerDossier(const std::string& ADossier, int AProfondeur, const timespec& ADebut, Integer& ANombre) {
  DIR* d = ::opendir(ADossier.c_str());
  if (d == nullptr) return;
  std::vector<std::string> sousDossiers;
  while (dirent* e = ::readdir(d)) {
    const std::string nom = e->d_name;
    if (nom == "." || nom == "..") continue;
    const std::string chemin = ADossier + "/" + nom;
    struct stat infos {};
    if (::lstat(chemin.c_str(), &infos) != 0) continue;
    if (S_ISDIR(infos.st_mode)) {
      if (AProfondeur > 0) sousDossiers.push_back(chemin);
      continue;
    }
    Integer pid = 0;
    // Only a regular file of this account, named as this program names its temporary files, whose
    // writer no longer runs and which was written before this process started.
    if (!S_ISREG(infos.st_mode) || infos.st_uid != ::geteuid() || !EstTemporaireRemplacement(Utf8Decode(nom), &pid))
      continue;
    if (pid == ::getpid() || ProcessusVivant(pid) || !Avant(infos.st_mtim, ADebut)) continue;
    if (::unlink(chemin.c_str()) == 0) ++ANombre;
  }
  ::closedir(d);
  for (const std::string& s : sousDossiers) NettoyerDossier(s, AProfondeur - 1, ADebut, ANombre);
}

}  // namespace

Integer SupprimerTemporairesAbandonnes(const String& ADossier) {
  Integer nombre = 0;
  std::string dossier = Utf8Encode(ADossier);
  while (dossier.size() > 1 && dossier.back() == '/') dossier.pop_back();
  if (!dossier.empty()) NettoyerDossier(dossier, kProfondeurNettoyage, DebutProcessus(), nombre);
  return nombre;
}
