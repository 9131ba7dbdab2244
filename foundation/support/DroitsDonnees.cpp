/*
 * Chooses the permissions of data files and folders from the set-group-ID bit of the folder that
 * holds them, and creates missing folders accordingly. The path is walked from the top down,
 * because a new folder's mode is read from its parent, which must exist by then.
 */
#include "foundation/support/DroitsDonnees.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "foundation/support/String.h"

namespace {

std::string SansSeparateurFinal(std::string AChemin) {
  while (AChemin.size() > 1 && AChemin.back() == '/') AChemin.pop_back();
  return AChemin;
}

// A folder that cannot be read answers false, which leads to the narrower modes.
bool TransmetSonGroupe(const std::string& ADossier) {
  struct stat etat {};
  return ::stat(ADossier.c_str(), &etat) == 0 && S_ISDIR(etat.st_mode) && (etat.st_mode & S_ISGID) != 0;
}

std::string Parent(const std::string& AChemin) {
  const std::size_t barre = AChemin.rfind('/');
  if (barre == std::string::npos) return ".";
  return barre == 0 ? "/" : AChemin.substr(0, barre);
}

unsigned DroitsDossierSous(const std::string& AParent) { return TransmetSonGroupe(AParent) ? 02770 : 0700; }

// One folder created with AMode; for a data folder (AExact) the bits the file mask took away are
// given back, never more than AMode.
bool CreerUnDossier(const std::string& ADossier, mode_t AMode, bool AExact) {
  // EEXIST counts as success: another process may have made the folder since the caller's stat.
  // Its mode is then left alone.
  if (::mkdir(ADossier.c_str(), AMode) != 0) return errno == EEXIST;
  struct stat etat {};
  if (::lstat(ADossier.c_str(), &etat) != 0 || !S_ISDIR(etat.st_mode)) return false;
  // With a file mask of 022, a folder meant as 02770 can come out as 02750; chmod gives the group
  // its write bit back.
  if (AExact && (etat.st_mode & 07777) != AMode) ::chmod(ADossier.c_str(), AMode);
  return true;
}

}  // namespace

unsigned DroitsFichierDonnees(const String& ADossier) {
  return TransmetSonGroupe(SansSeparateurFinal(Utf8Encode(ADossier))) ? 0660 : 0600;
}

unsigned DroitsDossierDonnees(const String& AParent) { return DroitsDossierSous(SansSeparateurFinal(Utf8Encode(AParent))); }

bool CreerDossierDonnees(const String& ADossier, const String& ARacine) {
  const std::string dossier = SansSeparateurFinal(Utf8Encode(ADossier));
  const std::string racine = SansSeparateurFinal(Utf8Encode(ARacine));
  if (dossier.empty()) return false;
  // The character after the root must be a slash, so "/srv/data2" is not below "/srv/data"; the
  // root "/" already ends in one.
  const bool sousRacine =
      !racine.empty() && dossier.size() > racine.size() && dossier.compare(0, racine.size(), racine) == 0 &&
      (dossier[racine.size()] == '/' || racine == "/");
  // Starting at 1 skips the leading slash: "/a/b" yields "/a", then "/a/b".
  for (std::size_t p = dossier.find('/', 1);; p = dossier.find('/', p + 1)) {
    const std::string partie = p == std::string::npos ? dossier : dossier.substr(0, p);
    struct stat etat {};
    if (::stat(partie.c_str(), &etat) != 0) {
      const bool donnees = sousRacine && partie.size() > racine.size();
      if (!CreerUnDossier(partie, donnees ? DroitsDossierSous(Parent(partie)) : 0755, donnees)) return false;
    }
    if (p == std::string::npos) break;
  }
  struct stat etat {};
  return ::stat(dossier.c_str(), &etat) == 0 && S_ISDIR(etat.st_mode);
}
