#pragma once
// The enumerations of the user base. Each is stored as its ordinal in one byte in the file and on
// the wire: the order of the values is part of both formats and never changes.
#include <vector>

#include "foundation/types/TypeInfo.h"

// Kinds of user: the built-in supervisor ("SPR") and guest ("INV"), two further special kinds held
// by at most one user each, and every other user (the default of a new record).
DECLARE_ENUM(TypeGenreUtilisateur, GU_SuperUtilisateur, GU_Invite, GU_ENT, GU_SSO, GU_Standard)
// Authorisation levels of a group, most powerful first; a new group is GA_Modif.
DECLARE_ENUM(TypeGenreAutorisation, GA_Admin, GA_Modif, GA_ModifRestreinte, GA_Consult)
// The client applications a group may connect with; the index of the per-application arrays.
DECLARE_ENUM(TypeGenreClientMetier, GCM_QUILLO, GCM_VIESCOLAIRE)
// Run state reported by a server; not kept in the file.
DECLARE_ENUM(TypeEtatServeur, ES_Arrete, ES_Lance, ES_EnService)
DECLARE_ENUM(TypeGenreServeurSecondaire, GSS_ServeurHttp, GSS_ServeurServiceWeb, GSS_Relais)
// The tables named by the change notification.
DECLARE_ENUM(TypeGenreTableBU, GT_ServeurDonnees, GT_ServeurSecondaire, GT_Utilisateur, GT_GroupeUtilisateurs,
             GT_AffectationUtilisateur)
// The change of an article named by the change notification and the replication orders.
DECLARE_ENUM(TypeGenreModifBU, GM_Creation, GM_Modification, GM_Suppression)

using TByteDynArray = std::vector<Byte>;
// Per client application: may the group's members connect with it.
using TypeConnexionAutoriseeGenreClientMetier = TTableauEnum<TypeGenreClientMetier, bool>;
// Per client application: the functional rights, an opaque byte string kept and carried unchanged.
using TypeDroitsGenreClientMetier = TTableauEnum<TypeGenreClientMetier, TByteDynArray>;
