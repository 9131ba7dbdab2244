#include "userbase/initiaux/DroitsParDefaut.h"

TByteDynArray EnsembleDroitsParDefaut(TypeGenreAutorisation AAutorisation) {
  if (AAutorisation == GA_Admin) {
    TypeEnsembleDroits tous = TypeEnsembleDroits::Tous();
    tous.Exclure(0);
    return EnsembleDroitsVersTableau(tous);
  }
  return EnsembleDroitsVersTableau(DroitsParDefautAutorisation(AAutorisation));
}

TypeDroitsGenreClientMetier DroitsParDefautNiveau(TypeGenreAutorisation AAutorisation) {
  TypeDroitsGenreClientMetier droits{};
  droits[GCM_QUILLO] = EnsembleDroitsParDefaut(AAutorisation);
  droits[GCM_VIESCOLAIRE].clear();
  return droits;
}
