/*
 * Judges a drive in two steps: listing the folder gives an errno-style code, then the file system
 * under it can replace that code with read-only or full. StatutDeCode turns the final code into a
 * status, and EstPret reduces the status to yes or no. Nothing is written to the drive to find
 * out.
 */
#include "store/fichier/DisqueInfos.h"

#include <dirent.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(DisqueVolumeInformations_RS_Inconnu, u"Le disque est inaccessible.");

namespace {

// 0 when the folder lists with entries, ENODATA when it is empty, else the failure.
int ListerDossier(const std::string& AChemin) {
  DIR* d = opendir(AChemin.c_str());
  if (d == nullptr) return errno;
  int code = ENODATA;
  // readdir returns null both at the end and on failure, so errno must be zero beforehand to tell
  // them apart.
  errno = 0;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      code = 0;
      break;
    }
  }
  if (code == ENODATA && errno != 0) code = errno;
  closedir(d);
  return code;
}

// For example, "/a/b.db" gives "/a", "/b.db" gives "/" and a bare "b.db" gives the current folder.
String Lecteur(const String& APath, bool AEstLecteur) {
  if (AEstLecteur) return APath;
  const std::size_t barre = APath.rfind(u'/');
  if (barre == String::npos) return u".";
  return barre == 0 ? String(u"/") : APath.substr(0, barre);
}

}  // namespace

EDiskStatus TDisqueInfos::StatutDeCode(int ACode) {
  switch (ACode) {
    case 0: return DS_DiskHasFiles;
    case ENODATA: return DS_DiskIsEmpty;
    case ENOENT:
    case ENOTDIR: return DS_PathNotFound;
    case ENOMEDIUM: return DS_NoDiskInDrive;
    case EACCES:
    case EPERM: return DS_DiskIsUnAccessible;
    case ENOSPC:
    case EDQUOT: return DS_DiskIsFull;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case EHOSTDOWN: return DS_NetworkUnReachable;
    case EIO:
    case EUCLEAN: return DS_DiskIsCorrupted;
    case EMEDIUMTYPE: return DS_DiskIsUnFormatted;
    case EROFS: return DS_DiskIsWriteProtected;
    default: return DS_UnKnown;
  }
}

bool TDisqueInfos::EstPret(EDiskStatus AStatut) {
  switch (AStatut) {
    case DS_Success:
    case DS_FileNotFound:
    case DS_DiskHasFiles:
    case DS_DiskIsEmpty:
    case DS_DiskIsFull: return true;
    default: return AStatut >= 14;
  }
}

EDiskStatus TDisqueInfos::GetStatutDisque(const String& APath, String* AMessage, bool AEstLecteur) {
  const String lecteur = Lecteur(APath, AEstLecteur);
  const std::string chemin = Utf8Encode(lecteur);
  int code = ListerDossier(chemin);
  // A failed listing keeps its own code. If statvfs fails, the listing's code stands; read-only is
  // tested before full, so a drive that is both is refused.
  if (code == 0 || code == ENODATA) {
    struct statvfs etat{};
    if (statvfs(chemin.c_str(), &etat) == 0) {
      if (etat.f_flag & ST_RDONLY)
        code = EROFS;
      else if (etat.f_bavail == 0)
        code = ENOSPC;
    }
  }
  const EDiskStatus statut = StatutDeCode(code);
  if (AMessage != nullptr) {
    AMessage->clear();
    // A full drive gets a text here although EstPret accepts it, so a filled message doesn't imply
    // a false result. For "/a" the text ends in " (/a/)".
    if (code != 0 && code != ENODATA) {
      const String texte = statut == DS_UnKnown ? DisqueVolumeInformations_RS_Inconnu.Texte() : SysErrorMessage(code);
      *AMessage = texte + u" (" + lecteur + (lecteur.ends_with(u'/') ? u"" : u"/") + u")";
    }
  }
  return statut;
}

bool TDisqueInfos::LeDisqueEstPret(const String& APath, String* AMessage, bool AEstLecteur) {
  return EstPret(GetStatutDisque(APath, AMessage, AEstLecteur));
}
