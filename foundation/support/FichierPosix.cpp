/*
 * Wraps a POSIX descriptor, with failed system calls turned into exceptions by Echec, which adds
 * the path kept in FChemin. Opening goes through EssayerOuvrir, which reports failure through
 * errno; Ouvrir turns that into an exception. Reads and writes loop until the full size is done,
 * since the system may transfer less at a time, and calls interrupted by a signal are retried.
 */
#include "foundation/support/FichierPosix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(Fichier_RS_OuvertureImpossible_SS, u"Impossible d'ouvrir le fichier \"%0:s\" : %1:s");
RESOURCESTRING(Fichier_RS_CreationImpossible_SS, u"Impossible de créer le fichier \"%0:s\" : %1:s");
RESOURCESTRING(Fichier_RS_ErreurLecture_SS, u"Erreur de lecture du fichier \"%0:s\" : %1:s");
RESOURCESTRING(Fichier_RS_ErreurEcriture_SS, u"Erreur d'écriture du fichier \"%0:s\" : %1:s");

TFichierPosix::~TFichierPosix() { Fermer(); }

bool TFichierPosix::EssayerOuvrir(const String& AChemin, TypeOuverture AOuverture) {
  // The previous file is closed first, so a failed opening leaves the object closed, not on the
  // old file.
  Fermer();
  int drapeaux = O_CLOEXEC;
  switch (AOuverture) {
    case foLecture: drapeaux |= O_RDONLY; break;
    case foLectureEcriture: drapeaux |= O_RDWR; break;
    case foEcriture: drapeaux |= O_WRONLY; break;
    case foCreation: drapeaux |= O_RDWR | O_CREAT | O_TRUNC; break;
    case foAjout: drapeaux |= O_RDWR | O_CREAT; break;
  }
  const std::string chemin = Utf8Encode(AChemin);
  int fd;
  do {
    fd = ::open(chemin.c_str(), drapeaux, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  // A folder opens for reading on Linux; it is no file.
  struct stat infos {};
  if (::fstat(fd, &infos) != 0 || S_ISDIR(infos.st_mode)) {
    ::close(fd);
    // Set after close, which may change errno; Ouvrir builds its message from this value.
    errno = EISDIR;
    return false;
  }
  // Both fields must be set before Taille and Positionner, which work on the descriptor and name
  // the path when they fail.
  FDescripteur = fd;
  FChemin = AChemin;
  // The end is looked up once, without O_APPEND: a later Positionner moves where the next write
  // goes, and data added by another process does not.
  if (AOuverture == foAjout) Positionner(Taille());
  return true;
}

void TFichierPosix::Ouvrir(const String& AChemin, TypeOuverture AOuverture) {
  if (EssayerOuvrir(AChemin, AOuverture)) return;
  // Saved at once, before any other call can change errno.
  const int erreur = errno;
  const bool creation = AOuverture == foCreation || AOuverture == foAjout;
  const String texte = SysErrorMessage(erreur);
  if (creation) throw EFCreateError(Fichier_RS_CreationImpossible_SS, {AChemin, texte});
  throw EFOpenError(Fichier_RS_OuvertureImpossible_SS, {AChemin, texte});
}

void TFichierPosix::Fermer() {
  if (FDescripteur >= 0) ::close(FDescripteur);
  // Reset so that a second call, or the destructor, does not close a number the system may have
  // given to another file since.
  FDescripteur = -1;
}

void TFichierPosix::Echec(int AErreur, bool AEcriture) const {
  const String texte = SysErrorMessage(AErreur);
  if (AEcriture) throw EWriteError(Fichier_RS_ErreurEcriture_SS, {FChemin, texte});
  throw EReadError(Fichier_RS_ErreurLecture_SS, {FChemin, texte});
}

Int64 TFichierPosix::Taille() const {
  struct stat infos {};
  if (::fstat(FDescripteur, &infos) != 0) Echec(errno, false);
  return infos.st_size;
}

Int64 TFichierPosix::Position() const {
  const off_t p = ::lseek(FDescripteur, 0, SEEK_CUR);
  if (p < 0) Echec(errno, false);
  return p;
}

void TFichierPosix::Positionner(Int64 APosition) {
  if (::lseek(FDescripteur, APosition, SEEK_SET) < 0) Echec(errno, false);
}

std::size_t TFichierPosix::Lire(void* ATampon, std::size_t ATaille) {
  auto* p = static_cast<char*>(ATampon);
  std::size_t lus = 0;
  while (lus < ATaille) {
    const ssize_t n = ::read(FDescripteur, p + lus, ATaille - lus);
    if (n < 0) {
      if (errno == EINTR) continue;
      Echec(errno, false);
    }
    // Zero means the end of the file, so the count returned may be below ATaille without an error.
    if (n == 0) break;
    lus += static_cast<std::size_t>(n);
  }
  return lus;
}

void TFichierPosix::Ecrire(const void* ADonnees, std::size_t ATaille) {
  const auto* p = static_cast<const char*>(ADonnees);
  std::size_t ecrits = 0;
  while (ecrits < ATaille) {
    const ssize_t n = ::write(FDescripteur, p + ecrits, ATaille - ecrits);
    if (n < 0) {
      if (errno == EINTR) continue;
      Echec(errno, true);
    }
    ecrits += static_cast<std::size_t>(n);
  }
}

void TFichierPosix::Tronquer(Int64 ATaille) {
  int r;
  do {
    r = ::ftruncate(FDescripteur, ATaille);
  } while (r != 0 && errno == EINTR);
  if (r != 0) Echec(errno, true);
}

std::string TFichierPosix::LireTout() {
  Positionner(0);
  std::string r;
  // The size is only a hint: the file may change while it is read.
  r.reserve(static_cast<std::size_t>(Taille()));
  char tampon[65536];
  for (;;) {
    const std::size_t n = Lire(tampon, sizeof tampon);
    r.append(tampon, n);
    // Lire returns a short block only at the end, so that ends the loop. A file of 150000 bytes
    // comes as 65536, 65536 and 18928; one of exactly 65536 needs a second read, which returns 0.
    if (n < sizeof tampon) break;
  }
  return r;
}
