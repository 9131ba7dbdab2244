/*
 * Turns a failed opening of the user base's file into an exception that says why. ModeEchoue takes
 * the path from the base's file object and hands it to GererResultat, which examines the file and
 * its folder after the failure and picks one of three messages.
 */
#include "userbase/gestion/VerrouillageFichierUTI.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "foundation/support/ResourceString.h"
#include "store/fichier/FichierNetBase.h"
#include "store/netbase/NetException.h"

RESOURCESTRING(ImplGestionBaseUtilisateurs_RS_FichierLectureSeule, u"Le fichier %s est en lecture seule.");
RESOURCESTRING(ImplGestionBaseUtilisateurs_RS_FichierVerrouille, u"Le fichier %s est en cours d'utilisation.");
RESOURCESTRING(ImplGestionBaseUtilisateurs_RS_DroitEcritureInsuffisant,
               u"Vous ne possédez pas les droits permettant d'écrire le fichier %s");

void TGestionnaireResultatVerrouillageFichierUTI::GererResultat(const String& AFichier, bool ASucces) {
  if (ASucces) return;
  // The whole path: the one who reads it must find the file. "Read-only" only for a file that no
  // one may write; a file or a folder this account may not write is a matter of rights.
  const std::string chemin = Utf8Encode(AFichier);
  const auto barre = chemin.find_last_of('/');
  // A bare name gives ".", and "/x" gives "/", where cutting before the slash would leave an empty
  // path.
  const std::string dossier = barre == std::string::npos ? "." : barre == 0 ? "/" : chemin.substr(0, barre);
  struct stat etat {};
  String message;
  // The order matters: mode 0444 in a writable folder skips the third test, as 0444 & 0222 is 0,
  // and reaches the read-only message. Mode 0644 gives 0200, so faccessat decides between missing
  // rights and a file in use.
  if (::stat(chemin.c_str(), &etat) != 0 ||
      ::faccessat(AT_FDCWD, dossier.c_str(), W_OK | X_OK, AT_EACCESS) != 0 ||
      ((etat.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, chemin.c_str(), W_OK, AT_EACCESS) != 0))
    message = Format(ImplGestionBaseUtilisateurs_RS_DroitEcritureInsuffisant.Texte(), {AFichier});
  else if ((etat.st_mode & 0222) == 0)
    message = Format(ImplGestionBaseUtilisateurs_RS_FichierLectureSeule.Texte(), {AFichier});
  else
    message = Format(ImplGestionBaseUtilisateurs_RS_FichierVerrouille.Texte(), {AFichier});
  throw EExceptionVerrouillageFichier(CreerResultat<TErreur>(message));
}

void TGestionnaireResultatVerrouillageFichierUTI::ModeEchoue(TypeModeOuvertureFichier, TypeModeOuvertureFichier) {
  // Without a base or its file object there is no path to name, so nothing is raised.
  if (FBase == nullptr || FBase->GetFichierNetBase() == nullptr) return;
  GererResultat(FBase->GetFichierNetBase()->GetNomFichier(), false);
}
