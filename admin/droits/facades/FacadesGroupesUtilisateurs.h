#pragma once
// The usage-profile (group) service and the assignment service of a user base, and the routines
// the administration screens change profiles through. Each routine fetches the group service of
// the registered user base and calls one operation; it answers true when the call returned and
// false instead of raising (no registered base, a refusal of the service); nothing tells why, the
// screen decides what to show. Main thread only.
#include "admin/droits/DroitsFonctionnels.h"
#include "userbase/base/BaseXiUTI.h"
#include "userbase/services/InterfacesServicesUTI.h"

class TListeProxiesServicesInvocables;

// The service found in the base's (or the given) list of local service proxies; raises when the
// base is nil, has no list, or the list has no such service.
void ObtenirIServiceGroupeUtilisateurs(TBaseXiUTI* ABase, Ref<IServiceGroupeUtilisateurs>& AService);
void ObtenirIServiceAffectationUtilisateur(TBaseXiUTI* ABase, Ref<IServiceAffectationUtilisateur>& AService);
void ObtenirProxyIServiceGroupeUtilisateurs(TListeProxiesServicesInvocables* AListe,
                                            Ref<IServiceGroupeUtilisateurs>& AService);
void ObtenirProxyIServiceAffectationUtilisateur(TListeProxiesServicesInvocables* AListe,
                                                Ref<IServiceAffectationUtilisateur>& AService);

// ANumeroCree is set only on success.
bool CreerGroupeUtilisateurs(const String& ANom, TypeGenreAutorisation AAutorisation,
                             const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                             const TypeDroitsGenreClientMetier& ADroits, Cardinal& ANumeroCree);
bool ModifierNomGroupeUtilisateurs(Cardinal ANumeroGroupe, const String& ANom);
// False without calling for an unknown group, the level it already has, or a GA_Admin group.
bool ModifierAutorisationGroupeUtilisateurs(Cardinal ANumeroGroupe, TypeGenreAutorisation AAutorisation);
// False without calling for an unknown group, the same bytes as stored for that client, or a
// GA_Admin group (whose rights are not editable).
bool ModifierDroitsGroupeUtilisateurs(Cardinal ANumeroGroupe, TypeGenreClientMetier AGenreClientMetier,
                                      const TByteDynArray& ADroits);
bool ModifierDeconnexionAutoGroupeUtilisateurs(Cardinal ANumeroGroupe, bool AActive, Integer ADelai);
bool SupprimerGroupeUtilisateurs(Cardinal ANumeroGroupe);

// The functional rights of a profile as the editor shows them: the group's GCM_QUILLO rights through
// the mask of its level; without a group table, every right within DroitsDefautAdministration.
// Raises the table's missing-article exception for an unknown number.
void LireDroitsFonctionnelsProfil(Cardinal ANumeroGroupe, TypeDroitsFonctionnels& ADroits);
// Stores the Booleans as the profile's GCM_QUILLO 32-byte set (ModifierDroitsGroupeUtilisateurs).
bool EnregistrerDroitsFonctionnelsProfil(Cardinal ANumeroGroupe, const TypeDroitsFonctionnels& ADroits);
