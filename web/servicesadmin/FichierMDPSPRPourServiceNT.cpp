/*
 * Keeps one scrambled password as hexadecimal text in a file, read whole and replaced whole.
 */
#include "web/servicesadmin/FichierMDPSPRPourServiceNT.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "foundation/parametres/FichierAtomique.h"
#include "foundation/support/String.h"

TFichierMDPSPRPourServiceNT::TFichierMDPSPRPourServiceNT(const String& ADossier)
    : TObjetInterfacable(true), FNomFichier(ADossier + kNomFichier) {}

bool TFichierMDPSPRPourServiceNT::LireMotDePasseSPR(TypeMotDePasseChiffre& AMotDePasse) {
  std::ifstream fichier(Utf8Encode(FNomFichier), std::ios::binary);
  if (!fichier) return false;
  std::stringstream contenu;
  contenu << fichier.rdbuf();
  // Trimming keeps a final line break away from DepuisHexa, and makes a blank file count as no
  // password. AMotDePasse is then untouched.
  const String texte = Trim(Utf8Decode(contenu.str()));
  if (texte.empty()) return false;
  AMotDePasse.DepuisHexa(texte);
  return true;
}

void TFichierMDPSPRPourServiceNT::EcrireMotDePasseSPR(const TypeMotDePasseChiffre& AMotDePasse) {
  const std::string chemin = Utf8Encode(FNomFichier);
  // Closed to other accounts before the first byte is written; the replacement keeps the mode.
  const int f = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // The mode given to open applies only to a file it creates, hence the fchmod for an existing
  // one. Without O_TRUNC the old password stays until the replacement.
  if (f >= 0) {
    ::fchmod(f, 0600);
    ::close(f);
  }
  EcrireFichierAtomique(FNomFichier, Utf8Encode(AMotDePasse.EnHexa()));
}
