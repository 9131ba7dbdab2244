#include "foundation/support/RemplacementFichier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"

namespace {

constexpr Int64 kPasEcritureDisque = 1 << 20;

std::string DossierDe(const std::string& AChemin) {
  const std::size_t barre = AChemin.rfind('/');
  if (barre == std::string::npos) return ".";
  return barre == 0 ? "/" : AChemin.substr(0, barre);
}

// The permissions of a new file: 0644 less the process's file mask, as an open that creates the
// file would give (the mask is read from the system, since setting it to learn it is not safe
// with other threads; the strictest mask when it cannot be read).
mode_t DroitsNouveauFichier() {
  mode_t masque = 077;
  if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
    char ligne[256];
    unsigned valeur = 0;
    while (std::fgets(ligne, sizeof ligne, f) != nullptr)
      if (std::sscanf(ligne, "Umask: %o", &valeur) == 1) {
        masque = mode_t(valeur);
        break;
      }
    std::fclose(f);
  }
  return 0644 & ~masque;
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
  int fd = -1;
  if (FTemporaire.empty()) {
    std::string modele = chemin + ".XXXXXX";
    std::vector<char> nom(modele.begin(), modele.end());
    nom.push_back('\0');
    fd = ::mkostemp(nom.data(), O_CLOEXEC);
    if (fd < 0) return Echouer(errno);
    FTemporaire = Utf8Decode(std::string(nom.data()));
  } else {
    fd = ::open(Utf8Encode(FTemporaire).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      const int code = errno;
      // Not ours: an existing file of that name stays.
      FTemporaire.clear();
      return Echouer(code);
    }
  }
  struct stat infos {};
  const mode_t droits = ::stat(chemin.c_str(), &infos) == 0 ? (infos.st_mode & 07777) : DroitsNouveauFichier();
  const int code = ::fchmod(fd, droits) == 0 ? 0 : errno;
  ::close(fd);
  if (code != 0) return Echouer(code);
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
  FFlux.reset();
  const std::string chemin = Utf8Encode(FFichier);
  if (::rename(Utf8Encode(FTemporaire).c_str(), chemin.c_str()) != 0) return Echouer(errno);
  FRemplace = true;
  if (const int code = SynchroniserDossier(chemin); code != 0) return Echouer(code);
  if (ACrochet) ACrochet(3);
  return true;
}
