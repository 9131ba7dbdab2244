/*
 * Declares four service interfaces from macro lists whose entries hold return type, name, typed
 * parameters and call arguments, with results wrapped in SORTIE. Each Creer hands back a number by
 * reference, and the later calls use it to name the article. Creating a user sets only title,
 * names, login and kind; password, e-mail and the other values follow through their own calls.
 * Group rights can be changed for one client kind, as a byte array, or for all kinds in one call.
 * The Brisquel entries after Creer return an IResultat reference, while the other three interfaces
 * return void throughout.
 */
#pragma once
// The invocable interfaces of the services that change the user base: users, groups, assignments
// and online accounts. Article numbers are numbers of the table each parameter names; across
// processes they travel as Idents (see ServiceBaseUTI.h, LierParametreNumero).
#include <vector>

#include "foundation/invocation/InterfaceInvocable.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/serialisation/Resultat.h"
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"

// An assignment ties a user and a group to a data server. All three numbers are Cardinal, so their
// order is the only guard against a mix-up: Creer(3, 7, 2, n) means data server 3, user 7, group
// 2, and n receives the assignment's number. ModifierGroupe(n, 5) then moves that assignment to
// group 5; its first argument is the assignment, not the user. Only the group can be changed
// afterwards: another user or data server takes a Supprimer and a new Creer.
#define ISERVICEAFFECTATIONUTILISATEUR_METHODES(M)                                                                \
  M(void, Creer,                                                                                                  \
    (Cardinal ANumeroServeurDonnees, Cardinal ANumeroUtilisateur, Cardinal ANumeroGroupe, Cardinal & ANumeroCree), \
    (ANumeroServeurDonnees, ANumeroUtilisateur, ANumeroGroupe, SORTIE(ANumeroCree)))                              \
  M(void, ModifierGroupe, (Cardinal ANumeroAffectationUtilisateur, Cardinal ANumeroGroupe),                      \
    (ANumeroAffectationUtilisateur, ANumeroGroupe))                                                               \
  M(void, Supprimer, (Cardinal ANumeroAffectationUtilisateur), (ANumeroAffectationUtilisateur))
// The identifier string belongs to this interface alone, so a declaration copied for a new
// interface needs a string of its own. Supprimer has the same signature, one Cardinal and no
// result, in the assignment, group and user interfaces, and only the parameter name tells which
// table is meant. A single class implementing two of them would have one Supprimer for both and
// could not tell a user number from a group number, so each is best kept to its own class.
DECLARE_INTERFACE_INVOCABLE(IServiceAffectationUtilisateur, "{C6BA8A4C-97B3-4F82-9057-4BC9C5B9449B}",
                            ISERVICEAFFECTATIONUTILISATEUR_METHODES)

#define ISERVICEGROUPEUTILISATEURS_METHODES(M)                                                                     \
  M(void, Creer,                                                                                                   \
    (TypeGenreAutorisation AAutorisation, const String& ANom,                                                      \
     const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee, const TypeDroitsGenreClientMetier& ADroits, \
     Cardinal& ANumeroCree),                                                                                       \
    (AAutorisation, ANom, AConnexionAutorisee, ADroits, SORTIE(ANumeroCree)))                                      \
  M(void, ModifierAutorisation, (Cardinal ANumeroGroupeUtilisateurs, TypeGenreAutorisation AAutorisation),         \
    (ANumeroGroupeUtilisateurs, AAutorisation))                                                                    \
  M(void, ModifierNom, (Cardinal ANumeroGroupeUtilisateurs, const String& ANom), (ANumeroGroupeUtilisateurs, ANom)) \
  M(void, ModifierDroits,                                                                                          \
    (Cardinal ANumeroGroupeUtilisateurs, TypeGenreClientMetier AGenreClientMetier, const TByteDynArray& ADroits),   \
    (ANumeroGroupeUtilisateurs, AGenreClientMetier, ADroits))                                                      \
  M(void, ModifierDroitsTousGenresClientMetier,                                                                    \
    (Cardinal ANumeroGroupeUtilisateurs, const TypeDroitsGenreClientMetier& ADroits), (ANumeroGroupeUtilisateurs, ADroits)) \
  M(void, ModifierConnexionAutorisee,                                                                              \
    (Cardinal ANumeroGroupeUtilisateurs, TypeGenreClientMetier AGenreClientMetier, bool AAutorise),                \
    (ANumeroGroupeUtilisateurs, AGenreClientMetier, AAutorise))                                                    \
  M(void, ModifierOptionsDeconnexionAutomatique, (Cardinal ANumeroGroupeUtilisateurs, bool AActive, Integer ADelai), \
    (ANumeroGroupeUtilisateurs, AActive, ADelai))                                                                  \
  M(void, Supprimer, (Cardinal ANumeroGroupeUtilisateurs), (ANumeroGroupeUtilisateurs))
DECLARE_INTERFACE_INVOCABLE(IServiceGroupeUtilisateurs, "{CB0D3342-BFD7-4E40-BF10-0431D89D0CD8}",
                            ISERVICEGROUPEUTILISATEURS_METHODES)

#define ISERVICEUTILISATEUR_METHODES(M)                                                                           \
  M(void, Creer,                                                                                                  \
    (const String& ACivilite, const String& ANom, const String& APrenom, const TypeLoginChiffre& ALogin,           \
     TypeGenreUtilisateur AGenre, Cardinal& ANumeroCree),                                                         \
    (ACivilite, ANom, APrenom, ALogin, AGenre, SORTIE(ANumeroCree)))                                              \
  M(void, ModifierCivilite, (Cardinal ANumeroUtilisateur, const String& ACivilite), (ANumeroUtilisateur, ACivilite)) \
  M(void, ModifierNom, (Cardinal ANumeroUtilisateur, const String& ANom), (ANumeroUtilisateur, ANom))            \
  M(void, ModifierPrenom, (Cardinal ANumeroUtilisateur, const String& APrenom), (ANumeroUtilisateur, APrenom))   \
  M(void, ModifierLogin, (Cardinal ANumeroUtilisateur, const TypeLoginChiffre& ALogin), (ANumeroUtilisateur, ALogin)) \
  M(void, ModifierMotDePasse, (Cardinal ANumeroUtilisateur, const TypeMotDePasseChiffre& AMotDePasse),           \
    (ANumeroUtilisateur, AMotDePasse))                                                                            \
  M(void, ModifierAdminPotentiel, (Cardinal ANumeroUtilisateur, bool AAdminPotentiel), (ANumeroUtilisateur, AAdminPotentiel)) \
  M(void, ModifierMDPModifiable, (Cardinal ANumeroUtilisateur, bool AMDPModifiable), (ANumeroUtilisateur, AMDPModifiable)) \
  M(void, ModifierEmail, (Cardinal ANumeroUtilisateur, const String& AEmail), (ANumeroUtilisateur, AEmail))      \
  M(void, ModifierTelephonePortable, (Cardinal ANumeroUtilisateur, const String& ATelPortable),                  \
    (ANumeroUtilisateur, ATelPortable))                                                                           \
  M(void, ModifierTelephoneFixe, (Cardinal ANumeroUtilisateur, const String& ATelFixe), (ANumeroUtilisateur, ATelFixe)) \
  M(void, ModifierIdentifiantLDAP, (Cardinal ANumeroUtilisateur, const String& AIdentifiantLDAP),               \
    (ANumeroUtilisateur, AIdentifiantLDAP))                                                                       \
  M(void, ModifierIdentifiantCAS, (Cardinal ANumeroUtilisateur, const String& AIdentifiantCAS),                 \
    (ANumeroUtilisateur, AIdentifiantCAS))                                                                        \
  M(void, EffacerIdentifiantCASTableau, (const std::vector<Cardinal>& ATableauUtilisateurs), (ATableauUtilisateurs)) \
  M(void, CreerBrisquelUtilisateur,                                                                               \
    (Cardinal ANumeroUtilisateur, const String& AEmail, const TypeMotDePasseChiffre& AMotDePasse),               \
    (ANumeroUtilisateur, AEmail, AMotDePasse))                                                                    \
  M(void, Supprimer, (Cardinal ANumeroUtilisateur), (ANumeroUtilisateur))
DECLARE_INTERFACE_INVOCABLE(IServiceUtilisateur, "{962FC43B-DBEB-4C81-901F-C9CC16B65FCD}", ISERVICEUTILISATEUR_METHODES)

#define ISERVICEBRISQUEL_METHODES(M)                                                                            \
  M(void, Creer, (const String& AEmail, const TypeMotDePasseChiffre& AMotDePasse, Cardinal& ANumeroCree),       \
    (AEmail, AMotDePasse, SORTIE(ANumeroCree)))                                                                 \
  M(Ref<IResultat>, ModifierSurSuccesCreation, (Cardinal ANumeroBrisquel, const String& AGuid), (ANumeroBrisquel, AGuid)) \
  M(Ref<IResultat>, ModifierSurEchecCreation, (Cardinal ANumeroBrisquel, const String& AErreur), (ANumeroBrisquel, AErreur)) \
  M(Ref<IResultat>, ModifierEmail, (Cardinal ANumeroBrisquel, const String& AEmail), (ANumeroBrisquel, AEmail))  \
  M(Ref<IResultat>, ModifierMotDePasse, (Cardinal ANumeroBrisquel, const TypeMotDePasseChiffre& AMotDePasse),   \
    (ANumeroBrisquel, AMotDePasse))
DECLARE_INTERFACE_INVOCABLE(IServiceBrisquel, "{F22501D4-FC89-4685-B4D1-AE613E5A7BC7}", ISERVICEBRISQUEL_METHODES)
