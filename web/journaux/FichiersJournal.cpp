/*
 * Groups the path and file operations the journals need: splitting and normalising paths, reading
 * sizes and dates, making folders and files with the data rights, listing and deleting. Strings
 * become UTF-8 at each system call. Making a folder or a file raises on failure, whereas the
 * queries and Supprimer report it through their result.
 */
#include "web/journaux/FichiersJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "foundation/support/DroitsDonnees.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(FichiersJournal_RS_DossierImpossible_SS, u"Impossible de créer le dossier %s : %s");
RESOURCESTRING(FichiersJournal_RS_FichierImpossible_SS, u"Impossible d'ouvrir le fichier %s : %s");

namespace fs = std::filesystem;

namespace fichiers_journal {

namespace {
fs::path P(const String& AChemin) { return fs::path(Utf8Encode(AChemin)); }
}  // namespace

String NormaliserChemin(const String& AChemin) { return StringReplaceAll(AChemin, u"\\", u"/"); }

String Dossier(const String& AChemin) {
  const auto p = AChemin.rfind(u'/');
  return p == String::npos ? String() : AChemin.substr(0, p + 1);
}

String NomSeul(const String& AChemin) {
  const auto p = AChemin.rfind(u'/');
  return p == String::npos ? AChemin : AChemin.substr(p + 1);
}

String Extension(const String& AChemin) {
  // The folder is cut off first, so a dot in a folder name does not count: "/a.d/journal" has no
  // extension, and "/a/.log" gives ".log".
  const String nom = NomSeul(AChemin);
  const auto p = nom.rfind(u'.');
  return p == String::npos ? String() : nom.substr(p);
}

String CheminAbsolu(const String& AChemin) {
  if (AChemin.empty()) return AChemin;
  std::error_code erreur;
  const fs::path absolu = fs::absolute(P(AChemin), erreur);
  if (erreur) return AChemin;
  String resultat = Utf8Decode(absolu.lexically_normal().string());
  // Keep the final separator the caller gave.
  if (AChemin.back() == u'/' && (resultat.empty() || resultat.back() != u'/')) resultat += u'/';
  return resultat;
}

String AvecSeparateur(const String& AChemin) {
  if (AChemin.empty() || AChemin.back() == u'/') return AChemin;
  return AChemin + u'/';
}

bool FichierExiste(const String& AChemin) {
  std::error_code erreur;
  return fs::is_regular_file(P(AChemin), erreur);
}

Int64 TailleFichier(const String& AChemin) {
  struct stat etat {};
  // -1 tells a missing or non-regular file from an empty one, which gives 0.
  if (::stat(Utf8Encode(AChemin).c_str(), &etat) != 0 || !S_ISREG(etat.st_mode)) return -1;
  return static_cast<Int64>(etat.st_size);
}

Int64 DateCreation(const String& AChemin) {
  struct statx etat {};
  if (::statx(AT_FDCWD, Utf8Encode(AChemin).c_str(), 0, STATX_BTIME | STATX_CTIME, &etat) != 0) return -1;
  const auto ns = [](const statx_timestamp& t) { return static_cast<Int64>(t.tv_sec) * 1000000000 + t.tv_nsec; };
  // The creation time is used when the file system supplies it; otherwise the last status change
  // stands in, which also moves when the rights or the content change. Both are in nanoseconds
  // since 1970.
  if ((etat.stx_mask & STATX_BTIME) != 0) return ns(etat.stx_btime);
  return ns(etat.stx_ctime);
}

void ForcerDossier(const String& ADossier) {
  if (ADossier.empty()) return;
  // The folders made below the nearest one that exists take the data mode of their parent.
  const fs::path dossier = P(CheminAbsolu(ADossier)).lexically_normal();
  // Climbs to the nearest existing folder: for "/var/lib/a/b" with only "/var/lib" present, it
  // stops at "/var/lib". The root has no relative part, which ends the climb in any case.
  fs::path existant = dossier;
  std::error_code erreur;
  while (existant.has_relative_path() && !fs::exists(existant, erreur)) existant = existant.parent_path();
  if (!CreerDossierDonnees(Utf8Decode(dossier.string()), Utf8Decode(existant.string())))
    throw EFCreateError(FichiersJournal_RS_DossierImpossible_SS, {ADossier, SysErrorMessage(errno)});
}

void CreerFichierJournal(const String& AChemin) {
  const mode_t droits = static_cast<mode_t>(DroitsFichierDonnees(Dossier(AChemin)));
  int fd;
  do {
    // Without O_TRUNC an existing journal keeps its content. O_NOFOLLOW makes the opening fail
    // when the last part of the path is a symbolic link.
    fd = ::open(Utf8Encode(AChemin).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, droits);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw EFOpenError(FichiersJournal_RS_FichierImpossible_SS, {AChemin, SysErrorMessage(errno)});
  struct stat etat {};
  // The mode given to open applies only to a file it creates, so an existing one with wider rights
  // is narrowed here: 0666 against 0640 leaves 0026, hence the change. Rights already narrower
  // stay as they are.
  if (::fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode) && (etat.st_mode & 07777 & ~droits) != 0) ::fchmod(fd, droits);
  ::close(fd);
}

bool Supprimer(const String& AChemin) {
  std::error_code erreur;
  // A folder or a missing file gives false, so fs::remove never takes an empty folder away.
  if (!fs::is_regular_file(P(AChemin), erreur)) return false;
  return fs::remove(P(AChemin), erreur) && !erreur;
}

std::vector<String> NomsFichiers(const String& ADossier) {
  std::vector<String> noms;
  std::error_code erreur;
  fs::directory_iterator it(P(ADossier.empty() ? String(u".") : ADossier), erreur);
  if (erreur) return noms;
  for (const auto& entree : it) {
    std::error_code e;
    // An entry whose type cannot be read is skipped, without ending the listing.
    if (entree.is_regular_file(e)) noms.push_back(Utf8Decode(entree.path().filename().string()));
  }
  return noms;
}

String DossierTemporaire() {
  const char* env = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, and the result ends with a separator so that a name can be
  // appended directly.
  return AvecSeparateur(Utf8Decode(env != nullptr && *env != '\0' ? env : "/tmp"));
}

}  // namespace fichiers_journal
