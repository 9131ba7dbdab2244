#pragma once
// The user and assignment facades: each calls one operation of a service of the registered base and
// answers true, or false when anything on the way raises (no registered manager, no live base,
// a refusal of the service). SupprimerUtilisateur looks the manager up before its protected
// call, so a missing registration raises there.
#include "foundation/support/Types.h"
#include "userbase/chiffrement/LoginChiffre.h"
#include "userbase/chiffrement/MotDePasseChiffre.h"
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"

bool ModifierLoginUtilisateur(Cardinal ANumero, const TypeLoginChiffre& ALogin);
bool ModifierNomUtilisateur(Cardinal ANumero, const String& ANom);
bool ModifierPrenomUtilisateur(Cardinal ANumero, const String& APrenom);
bool ModifierCiviliteUtilisateur(Cardinal ANumero, const String& ACivilite);
bool ModifierTelephoneFixeUtilisateur(Cardinal ANumero, const String& ATelFixe);
bool ModifierTelephonePortableUtilisateur(Cardinal ANumero, const String& ATelPortable);
bool ModifierMDPModifiableUtilisateur(Cardinal ANumero, bool AMDPModifiable);
bool ModifierAdminPotentielUtilisateur(Cardinal ANumero, bool AAdminPotentiel);
// Calls the service only for an existing user whose MDPModifiable is set, or when AForcer; false
// without calling otherwise, and false without a live base. ACause, when given, receives why the
// service failed (a save that found the disk full, say).
bool ModifierMotDePasseUtilisateur(Cardinal ANumero, const TypeMotDePasseChiffre& AMotDePasse, bool AForcer,
                                   String* ACause = nullptr);
bool SupprimerUtilisateur(Cardinal ANumero);

// The assignments (service of the assignments). Creates the assignment of the record's data
// server, user and group.
bool CreerAffectationUtilisateur(const TypeAffectationUtilisateur& AAffectation);
// Assigns the user to the group on the data server: creates the assignment when there is none,
// answers true without any call when it already has that group, else changes its group.
bool AffecterUtilisateur(Cardinal ANumeroUtilisateur, Cardinal ANumeroGroupe, Cardinal ANumeroServeurDonnees);
bool SupprimerAffectationUtilisateur(Cardinal ANumeroAffectation);
