#pragma once
// The actions of the controller's administration window in the administration journal: "HIST",
// status 0 for a change made, 2 for one that failed, the message followed by the account of the
// window's unlocked user (the connected user's login) and the address "locale". Main thread.
#include "foundation/support/String.h"
#include "foundation/support/Types.h"
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"

// AAction journaled as done (AReussi) or failed ("Échec : " first); answers AReussi.
bool JournaliserActionFenetre(bool AReussi, const String& AAction);

// The names the messages give, read in the live user base ("n°" and the number when the article
// is missing): a user's login, a usage profile's name, a planning's name (its system name, the one
// the plannings tab shows and renames; its published name is one of its settings).
String NomUtilisateurJournal(Cardinal ANumero);
String NomProfilJournal(Cardinal ANumero);
String NomPlanningJournal(Cardinal ANumero);

// AAction ("Création", "Modification du nom"...) on the user of ALogin.
bool JournaliserActionUtilisateur(bool AReussi, const String& AAction, const String& ALogin);
// The user AUtilisateur given the profile AProfil on the planning AServeurDonnees.
bool JournaliserAffectation(bool AReussi, Cardinal AUtilisateur, Cardinal AProfil, Cardinal AServeurDonnees);
// The assignment AAffectation removed (AAffectation read before its removal).
bool JournaliserRetraitAffectation(bool AReussi, const TypeAffectationUtilisateur& AAffectation);
