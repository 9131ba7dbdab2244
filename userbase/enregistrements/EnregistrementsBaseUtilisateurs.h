#pragma once
// The records of the user base, one per table. Each starts with its persistent Ident; a field named
// Numero... holds the article number of a record of another table (0: none), translated to the
// target's Ident whenever records leave the process. Synchronise is the working flag of a merge,
// never stored. Records are values: a table hands out copies.
#include "foundation/types/TypeInfo.h"
#include "userbase/chiffrement/LoginChiffre.h"
#include "userbase/chiffrement/MotDePasseChiffre.h"
#include "userbase/enregistrements/GenresBaseUtilisateurs.h"
#include "userbase/enregistrements/ParametresPublication.h"

// The fields lie in memory small ones first (no padding: a table holds a million of them); their
// order as a record, stored and sent, is the one DECLARE_RECORD gives.
struct TypeUtilisateur {
  Cardinal Ident;
  TypeGenreUtilisateur GenreUtilisateur;
  bool MDPModifiable;
  bool AdminPotentiel;
  bool Synchronise;
  Cardinal NumeroBrisquel;
  TypeLoginChiffre LoginUtilisateur;  // unique when case and accents are ignored
  TypeMotDePasseChiffre MotDePasse;
  String Civilite;
  String Nom;
  String Prenom;
  String Email;
  String NumTelephoneFixe;
  String NumTelephonePortable;
  String IdentifiantLDAP;
  String IdentifiantCAS;
};
DECLARE_RECORD(TypeUtilisateur, Ident, GenreUtilisateur, Civilite, Nom, Prenom, LoginUtilisateur, MotDePasse,
               MDPModifiable, AdminPotentiel, Email, NumTelephoneFixe, NumTelephonePortable, IdentifiantLDAP,
               IdentifiantCAS, NumeroBrisquel, Synchronise)

// A user group, shown to administrators as a usage profile.
struct TypeGroupeUtilisateurs {
  Cardinal Ident;
  String Nom;
  TypeGenreAutorisation Autorisations;
  TypeConnexionAutoriseeGenreClientMetier ConnexionAutorisee;
  TypeDroitsGenreClientMetier Droits;
  bool DeconnexionAuto;
  Cardinal DelaiDeconnexion;  // seconds
  bool Synchronise;
  Cardinal NumeroBrisquel;
};
DECLARE_RECORD(TypeGroupeUtilisateurs, Ident, Nom, Autorisations, ConnexionAutorisee, Droits, DeconnexionAuto,
               DelaiDeconnexion, Synchronise, NumeroBrisquel)

// The group of one user on one data server; at most one per (data server, user).
struct TypeAffectationUtilisateur {
  Cardinal Ident;
  Cardinal NumeroServeurDonnees;
  Cardinal NumeroGroupeUtilisateurs;
  Cardinal NumeroUtilisateur;
  bool Synchronise;
};
DECLARE_RECORD(TypeAffectationUtilisateur, Ident, NumeroServeurDonnees, NumeroGroupeUtilisateurs, NumeroUtilisateur,
               Synchronise)

// A data server, shown as a planning.
struct TypeServeurDonnees {
  Cardinal Ident;
  String GUID;
  String NomSysteme;
  String NomPublie;  // unique among the non-empty ones
  String FichierBase;
  TypeParametresPublication ParametresPublication;
  TypeEtatServeur Etat;
  bool Synchronise;
};
DECLARE_RECORD(TypeServeurDonnees, Ident, GUID, NomSysteme, NomPublie, FichierBase, ParametresPublication, Etat,
               Synchronise)

struct TypeServeurSecondaire {
  Cardinal Ident;
  String GUID;
  String NomPublie;
  TypeGenreServeurSecondaire Genre;
  Cardinal NumeroServeurDonnees;
  TypeParametresPublication ParametresPublication;
  TypeEtatServeur Etat;
  bool Synchronise;
};
DECLARE_RECORD(TypeServeurSecondaire, Ident, GUID, NomPublie, Genre, NumeroServeurDonnees, ParametresPublication, Etat,
               Synchronise)

// State of an online account and of its pending request.
DECLARE_ENUM(TypeEtatBrisquel, EBQ_DemandeCreation, EBQ_EchecCreation, EBQ_Normal, EBQ_DemandeModification,
             EBQ_EchecModification, EBQ_Fantome, EBQ_DemandeSuppression)

// An account on the suite's online service, held by users and groups through NumeroBrisquel.
struct TypeBrisquel {
  Cardinal Ident;
  String Email;
  TypeMotDePasseChiffre MotDePasse;
  String Guid;  // given by the online service once the creation succeeded
  TypeEtatBrisquel Etat;
  String Details;  // the last failure reported
  bool Synchronise;
};
DECLARE_RECORD(TypeBrisquel, Ident, Email, MotDePasse, Guid, Etat, Details, Synchronise)
