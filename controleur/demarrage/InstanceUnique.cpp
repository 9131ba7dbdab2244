/*
 * Lets one process at a time hold a name, through an exclusive flock on a file that also records
 * its pid. The lock decides, not the file's presence: one left by a crash does not prevent the
 * next start.
 */
#include "controleur/demarrage/InstanceUnique.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "application/dossiers/DossierSpecial.h"
#include "foundation/support/String.h"

String DossierExecution(bool AModeService) {
  String dossier = RacineDossiersSysteme();
  if (AModeService) return dossier + u"/run/solvara/";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative path is ignored, and the folder under /tmp is used.
  if (runtime != nullptr && runtime[0] == '/') return dossier + Utf8Decode(runtime) + u"/solvara/";
  return dossier + u"/tmp/solvara-" + Utf8Decode(std::to_string(::geteuid())) + u"/";
}

bool TInstanceUnique::Acquerir(const String& ADossier, const String& ANom) {
  // ADossier must end with a slash: folders are created at each one, and the file name is appended
  // directly.
  const std::string dossier = Utf8Encode(ADossier);
  // Parents as usual, the run folder itself closed to others.
  for (std::size_t p = dossier.find('/', 1); p != std::string::npos; p = dossier.find('/', p + 1))
    ::mkdir(dossier.substr(0, p).c_str(), 0755);
  ::chmod(dossier.c_str(), 0700);
  FFichier = ADossier + ANom + u".lock";
  const std::string chemin = Utf8Encode(FFichier);
  for (int essai = 0; essai < 5; ++essai) {
    const int d = ::open(chemin.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (d < 0) return false;
    if (::flock(d, LOCK_EX | LOCK_NB) != 0) {
      ::close(d);
      return false;
    }
    // The holder before us may have removed the file between our open and our lock.
    struct stat ouvert {
    }, actuel{};
    // A lock on a removed file excludes nobody, since a newcomer would create and lock another;
    // hence the comparison of inode and device, and the retry.
    if (::fstat(d, &ouvert) == 0 && ::stat(chemin.c_str(), &actuel) == 0 && ouvert.st_ino == actuel.st_ino &&
        ouvert.st_dev == actuel.st_dev) {
      const std::string pid = std::to_string(::getpid()) + "\n";
      if (::ftruncate(d, 0) == 0 && ::write(d, pid.data(), pid.size()) < 0) {
      }
      // Kept open, because closing it releases the lock.
      FDescripteur = d;
      return true;
    }
    ::close(d);
  }
  return false;
}

TInstanceUnique::~TInstanceUnique() {
  // Without the lock, the file belongs to another holder and must stay. Otherwise it is removed
  // while still locked.
  if (FDescripteur < 0) return;
  ::unlink(Utf8Encode(FFichier).c_str());
  ::close(FDescripteur);
}
