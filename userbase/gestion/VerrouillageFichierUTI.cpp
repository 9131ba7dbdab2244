#include "userbase/gestion/VerrouillageFichierUTI.h"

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
  const auto p = AFichier.find_last_of(u'/');
  const String nom = p == String::npos ? AFichier : AFichier.substr(p + 1);
  const std::string chemin = Utf8Encode(AFichier);
  String message;
  if (access(chemin.c_str(), F_OK) != 0)
    message = Format(ImplGestionBaseUtilisateurs_RS_DroitEcritureInsuffisant.Texte(), {nom});
  else if (access(chemin.c_str(), W_OK) != 0)
    message = Format(ImplGestionBaseUtilisateurs_RS_FichierLectureSeule.Texte(), {nom});
  else
    message = Format(ImplGestionBaseUtilisateurs_RS_FichierVerrouille.Texte(), {nom});
  throw EExceptionVerrouillageFichier(CreerResultat<TErreur>(message));
}

void TGestionnaireResultatVerrouillageFichierUTI::ModeEchoue(TypeModeOuvertureFichier, TypeModeOuvertureFichier) {
  if (FBase == nullptr || FBase->GetFichierNetBase() == nullptr) return;
  GererResultat(FBase->GetFichierNetBase()->GetNomFichier(), false);
}
