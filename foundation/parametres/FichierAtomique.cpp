#include "foundation/parametres/FichierAtomique.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "foundation/support/Exception.h"
#include "foundation/support/RemplacementFichier.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(FichierAtomique_RS_Creation_SS, u"Impossible de créer le fichier \"%s\" : %s");
RESOURCESTRING(FichierAtomique_RS_Ecriture_SS, u"Impossible d'écrire le fichier \"%s\" : %s");

namespace {

TCrochetEcritureAtomique& Crochet() {
  static TCrochetEcritureAtomique crochet;
  return crochet;
}

}  // namespace

void DefinirCrochetEcritureAtomique(TCrochetEcritureAtomique ACrochet) { Crochet() = std::move(ACrochet); }

void EcrireFichierAtomique(const String& AChemin, std::string_view AOctets) {
  TRemplacementFichier remplacement(AChemin);
  if (!remplacement.Creer())
    throw EFCreateError(FichierAtomique_RS_Creation_SS, {AChemin, SysErrorMessage(remplacement.CodeErreur())});
  // Only the folder's flush can fail once the new file is in place: the content is there.
  if (!remplacement.Ecrire(AOctets.data(), Int64(AOctets.size())) ||
      (!remplacement.Valider(Crochet()) && !remplacement.Remplace()))
    throw EWriteError(FichierAtomique_RS_Ecriture_SS, {AChemin, SysErrorMessage(remplacement.CodeErreur())});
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
