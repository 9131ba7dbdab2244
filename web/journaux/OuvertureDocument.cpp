/*
 * Hands a document to whichever opener is installed, or to xdg-open when none is. A true answer
 * from the desktop path means only that the process started, not that the document was shown.
 */
#include "web/journaux/OuvertureDocument.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <thread>

#include "foundation/support/String.h"

extern char** environ;

namespace {

TOuvreurDocument& Ouvreur() {
  static TOuvreurDocument ouvreur;
  return ouvreur;
}

bool OuvrirAvecLeBureau(const String& AChemin) {
  std::string chemin = Utf8Encode(AChemin);
  std::string programme = "xdg-open";
  char* arguments[] = {programme.data(), chemin.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, arguments, environ) != 0) return false;
  // Reaped by a thread of its own, so the main thread never waits for it.
  std::thread([pid] {
    int statut = 0;
    // A signal can interrupt the wait with EINTR; giving up then would leave the finished child a
    // zombie.
    while (waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace

bool OuvrirDocument(const String& AChemin) {
  if (Ouvreur()) return Ouvreur()(AChemin);
  return OuvrirAvecLeBureau(AChemin);
}

TOuvreurDocument DefinirOuvreurDocument(TOuvreurDocument AOuvreur) {
  TOuvreurDocument ancien = std::move(Ouvreur());
  Ouvreur() = std::move(AOuvreur);
  return ancien;
}
