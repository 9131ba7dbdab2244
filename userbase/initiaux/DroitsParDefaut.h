#pragma once
// The default functional rights of a group level: for the planning client a set of 32 bytes
// (bit n of byte n div 8 is right n), for the school-life client none.
#include "userbase/enregistrements/GenresBaseUtilisateurs.h"

constexpr Integer TailleEnsembleDroits = 32;

// The 32-byte set of the level: every right from 1 to 255 for GA_Admin; 70 rights for GA_Modif;
// 19 for GA_ModifRestreinte and GA_Consult.
TByteDynArray EnsembleDroitsParDefaut(TypeGenreAutorisation AAutorisation);
// The set above for GCM_QUILLO, an empty one for GCM_VIESCOLAIRE.
TypeDroitsGenreClientMetier DroitsParDefautNiveau(TypeGenreAutorisation AAutorisation);
