#pragma once
// A group of the modification profile whose users may log in as a web service: they are no
// administrators, so their logins may not import a whole user base.
#include "admin/droits/DroitsFonctionnels.h"
#include "admin/droits/EnsembleDroits.h"
#include "userbase/services/InterfacesServicesUTI.h"

namespace e2e {

// The group ANom made through AGroupes (local services or a peer's proxy); its number.
inline Cardinal CreerGroupeServiceWeb(IServiceGroupeUtilisateurs& AGroupes, const String& ANom) {
  TypeConnexionAutoriseeGenreClientMetier connexion{};
  connexion[GCM_QUILLO] = true;
  connexion[GCM_VIESCOLAIRE] = true;
  TypeDroitsFonctionnels fonctions{};
  fonctions[IndexDroitServiceWeb] = true;
  TypeDroitsGenreClientMetier droits{};
  droits[GCM_QUILLO] = EnsembleDroitsVersTableau(DroitsFonctionnelsVersEnsemble(fonctions));
  Cardinal groupe = 0;
  AGroupes.Creer(GA_Modif, ANom, connexion, droits, groupe);
  return groupe;
}

}  // namespace e2e
