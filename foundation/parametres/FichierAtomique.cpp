#include "foundation/parametres/FichierAtomique.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(FichierAtomique_RS_Creation_SS, u"Impossible de créer le fichier \"%s\" : %s");
RESOURCESTRING(FichierAtomique_RS_Ecriture_SS, u"Impossible d'écrire le fichier \"%s\" : %s");

namespace {

TCrochetEcritureAtomique& Crochet() {
  static TCrochetEcritureAtomique crochet;
  return crochet;
}

void Etape(Integer AEtape) {
  if (Crochet()) Crochet()(AEtape);
}

std::string DossierDe(const std::string& AChemin) {
  std::size_t sep = AChemin.rfind('/');
  if (sep == std::string::npos) return ".";
  return sep == 0 ? "/" : AChemin.substr(0, sep);
}

}  // namespace

void DefinirCrochetEcritureAtomique(TCrochetEcritureAtomique ACrochet) { Crochet() = std::move(ACrochet); }

void EcrireFichierAtomique(const String& AChemin, std::string_view AOctets) {
  const std::string chemin = Utf8Encode(AChemin);
  std::string modele = chemin + ".XXXXXX";
  std::vector<char> nomTemp(modele.begin(), modele.end());
  nomTemp.push_back('\0');
  int fd = mkostemp(nomTemp.data(), O_CLOEXEC);
  if (fd < 0) throw EFCreateError(FichierAtomique_RS_Creation_SS, {AChemin, SysErrorMessage(errno)});
  const std::string temp(nomTemp.data());
  auto echec = [&](int AErreur) {
    close(fd);
    unlink(temp.c_str());
    throw EWriteError(FichierAtomique_RS_Ecriture_SS, {AChemin, SysErrorMessage(AErreur)});
  };
  struct stat st {};
  mode_t mode = stat(chemin.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  if (fchmod(fd, mode) != 0) echec(errno);
  std::size_t ecrit = 0;
  while (ecrit < AOctets.size()) {
    ssize_t n = write(fd, AOctets.data() + ecrit, AOctets.size() - ecrit);
    if (n < 0) {
      if (errno == EINTR) continue;
      echec(errno);
    }
    ecrit += static_cast<std::size_t>(n);
  }
  Etape(1);
  if (fsync(fd) != 0) echec(errno);
  Etape(2);
  if (close(fd) != 0) {
    const int erreur = errno;
    unlink(temp.c_str());
    throw EWriteError(FichierAtomique_RS_Ecriture_SS, {AChemin, SysErrorMessage(erreur)});
  }
  if (rename(temp.c_str(), chemin.c_str()) != 0) {
    const int erreur = errno;
    unlink(temp.c_str());
    throw EWriteError(FichierAtomique_RS_Ecriture_SS, {AChemin, SysErrorMessage(erreur)});
  }
  // The rename itself reaches the disk with its folder.
  int dir = open(DossierDe(chemin).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  Etape(3);
}

String MettreFichierDeCote(const String& AChemin) {
  const std::string chemin = Utf8Encode(AChemin);
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char horodatage[32];
  std::strftime(horodatage, sizeof horodatage, "%Y%m%d-%H%M%S", &local);
  const std::string base = chemin + ".illisible-" + horodatage;
  for (int n = 1; n < 1000; ++n) {
    std::string cible = n == 1 ? base : base + "-" + std::to_string(n);
    // link + unlink never replaces a file already set aside; a folder without hard links falls
    // back to a rename after checking the name is free.
    if (link(chemin.c_str(), cible.c_str()) == 0) {
      unlink(chemin.c_str());
      return Utf8Decode(cible);
    }
    if (errno == EEXIST) continue;
    struct stat st {};
    if (lstat(cible.c_str(), &st) == 0) continue;
    if (rename(chemin.c_str(), cible.c_str()) == 0) return Utf8Decode(cible);
    return String();
  }
  return String();
}
