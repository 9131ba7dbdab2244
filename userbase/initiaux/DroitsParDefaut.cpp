/*
 * Gives the starting rights of a built-in group from its level, GA_Admin taking the full set in
 * place of a level default.
 */
#include "userbase/initiaux/DroitsParDefaut.h"

TByteDynArray EnsembleDroitsParDefaut(TypeGenreAutorisation AAutorisation) {
  return EnsembleDroitsVersTableau(AAutorisation == GA_Admin ? TousLesDroits : DroitsParDefautAutorisation(AAutorisation));
}

TypeDroitsGenreClientMetier DroitsParDefautNiveau(TypeGenreAutorisation AAutorisation) {
  TypeDroitsGenreClientMetier droits{};
  droits[GCM_QUILLO] = EnsembleDroitsParDefaut(AAutorisation);
  droits[GCM_VIESCOLAIRE].clear();
  return droits;
}
