#pragma once
// The rights a built-in group is created with: for the planning client a 32-byte set (bit n of
// byte n div 8 is right n), for the school-life client none.
#include "admin/droits/EnsembleDroits.h"

// The 32-byte set of the level: every right from 1 to 255 for GA_Admin, DroitsParDefautAutorisation
// for the other levels.
TByteDynArray EnsembleDroitsParDefaut(TypeGenreAutorisation AAutorisation);
// The set above for GCM_QUILLO, an empty one for GCM_VIESCOLAIRE.
TypeDroitsGenreClientMetier DroitsParDefautNiveau(TypeGenreAutorisation AAutorisation);
