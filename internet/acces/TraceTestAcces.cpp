/*
 * Turns a trace name into a path in the temporary folder, checks and empties that file through a
 * descriptor, then gives the path to a tracer that dates its lines.
 */
#include "internet/acces/TraceTestAcces.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "foundation/support/String.h"

namespace {

constexpr char16_t KTraceTestParametresInternet[] = u"TestParametresInternet.log";

}  // namespace

String FichierTemporaire(const String& ANom) {
  const char* temporaire = std::getenv("TMPDIR");
  // An empty or relative TMPDIR is passed over: "tmp" gives "/tmp", while "/var/tmp" is kept.
  const std::string dossier = temporaire != nullptr && *temporaire == '/' ? temporaire : "/tmp";
  return Utf8Decode(dossier + "/") + ANom;
}

std::unique_ptr<TCustomTraceur> OuvrirTraceTemporaire(const String& ANom) {
  const String fichier = FichierTemporaire(ANom);
  // No O_TRUNC here: the file is emptied further down, once its type and owner are known. The mode
  // 0600 counts at creation alone, hence the later fchmod.
  const int fd = ::open(Utf8Encode(fichier).c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  struct stat etat {};
  // An earlier file of this user is taken over (emptied, its mode narrowed); nobody else's.
  const bool sur = ::fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode) && etat.st_uid == ::geteuid() &&
                   ::fchmod(fd, 0600) == 0 && ::ftruncate(fd, 0) == 0;
  ::close(fd);
  if (!sur) return nullptr;
  auto trace = std::make_unique<TTraceurTexte>(fichier);
  trace->SetAvecDateEtHeure(true);
  return trace;
}

String FichierTraceTestParametresInternet() { return FichierTemporaire(KTraceTestParametresInternet); }

std::unique_ptr<TCustomTraceur> OuvrirTraceTestParametresInternet() {
  return OuvrirTraceTemporaire(KTraceTestParametresInternet);
}
