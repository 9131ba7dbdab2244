/*
 * Prepares a data folder with a restricted mode, and separately finds out by trial whether a
 * folder accepts a new file.
 */
#include "controleur/demarrage/DossierDonnees.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/fichiers/Directory.h"
#include "foundation/support/Guid.h"
#include "foundation/support/String.h"

bool SecuriserDossierDonnees(const String& ADossier, bool AModeService) {
  TDirectory::CreateDirectory(ADossier);
  const std::string chemin = Utf8Encode(ADossier);
  struct stat etat {};
  // lstat does not follow links, so a symbolic link to a folder is refused instead of having its
  // target's mode changed.
  if (::lstat(chemin.c_str(), &etat) != 0 || !S_ISDIR(etat.st_mode)) return false;
  if (etat.st_uid != ::geteuid()) return false;
  // A folder that hands its group down (prepared by the service installation) stays shared with
  // that group.
  const mode_t voulu = (etat.st_mode & S_ISGID) != 0 ? 02770 : AModeService ? 0770 : 0700;
  // The comparison includes the set-group-ID and sticky bits: outside service mode 0755 becomes
  // 0700, while 02755 becomes 02770.
  if ((etat.st_mode & 07777) != voulu && ::chmod(chemin.c_str(), voulu) != 0) return false;
  return true;
}

bool DroitEcritureDossier(const String& ADossier) {
  String dossier = ADossier;
  if (dossier.empty() || dossier.back() != u'/') dossier += u'/';
  const std::string sonde = Utf8Encode(dossier + TGUID::NewGuid().ToString() + u".tmp");
  // O_EXCL with a fresh name never touches an existing file.
  const int d = ::open(sonde.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (d < 0) return false;
  ::close(d);
  ::unlink(sonde.c_str());
  return true;
}
