/*
 * Detects that the previous run ended abnormally by looking for its leftover file before writing
 * this run's own.
 */
#include "controleur/demarrage/TemoinExecution.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "foundation/support/String.h"

bool PoserTemoinExecution(const String& AFichier) {
  const std::string chemin = Utf8Encode(AFichier);
  struct stat etat {};
  // Must come before the open, which creates the file. A symbolic link is not a regular file to
  // lstat, so it never counts as a mark.
  const bool laisse = ::lstat(chemin.c_str(), &etat) == 0 && S_ISREG(etat.st_mode);
  const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    const std::string numero = std::to_string(::getpid()) + "\n";
    if (::write(fd, numero.data(), numero.size()) < 0) {
      // The mark is there, empty: enough.
    }
    ::close(fd);
  }
  return laisse;
}

void RetirerTemoinExecution(const String& AFichier) { ::unlink(Utf8Encode(AFichier).c_str()); }
