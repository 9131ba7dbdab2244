#pragma once
// The records of the user base as its file and its commands store them: references are the Idents
// of the articles referred to, never article numbers; Synchronise and the run state of servers are
// not stored. Fields are written in declared order: this order is the file format. The older
// layouts are only read.
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"

struct TypeNetBrisquel {
  Cardinal Ident;
  String Email;
  TypeMotDePasseChiffre MotDePasse;
  String Guid;
  TypeEtatBrisquel Etat;
  String Details;
};
DECLARE_RECORD(TypeNetBrisquel, Ident, Email, MotDePasse, Guid, Etat, Details)

struct TypeNetServeurDonnees {
  Cardinal Ident;
  String GUID;
  String NomSysteme;
  String NomPublie;
  String FichierBase;
  Integer Reserve1[10];
  Integer Reserve2[10];
  TypeParametresPublication ParametresPublication;
};
DECLARE_RECORD(TypeNetServeurDonnees, Ident, GUID, NomSysteme, NomPublie, FichierBase, Reserve1, Reserve2,
               ParametresPublication)

struct TypeNetServeurSecondaire {
  Cardinal Ident;
  String GUID;
  String NomPublie;
  TypeGenreServeurSecondaire Genre;
  Cardinal IdentServeurDonnees;
  TypeParametresPublication ParametresPublication;
};
DECLARE_RECORD(TypeNetServeurSecondaire, Ident, GUID, NomPublie, Genre, IdentServeurDonnees, ParametresPublication)

struct TypeNetUtilisateur {
  Cardinal Ident;
  TypeGenreUtilisateur GenreUtilisateur;
  String Civilite;
  String Nom;
  String Prenom;
  TypeLoginChiffre LoginUtilisateur;
  TypeMotDePasseChiffre MotDePasse;
  bool MDPModifiable;
  bool AdminPotentiel;
  String Email;
  String NumTelephoneFixe;
  String NumTelephonePortable;
  String IdentifiantLDAP;
  String IdentifiantCAS;
  Cardinal IdentBrisquel;
};
DECLARE_RECORD(TypeNetUtilisateur, Ident, GenreUtilisateur, Civilite, Nom, Prenom, LoginUtilisateur, MotDePasse,
               MDPModifiable, AdminPotentiel, Email, NumTelephoneFixe, NumTelephonePortable, IdentifiantLDAP,
               IdentifiantCAS, IdentBrisquel)

struct TypeNetGroupeUtilisateurs {
  Cardinal Ident;
  String Nom;
  Cardinal Autorisations;
  TypeConnexionAutoriseeGenreClientMetier ConnexionAutorisee;
  TypeDroitsGenreClientMetier Droits;
  bool DeconnexionAuto;
  Cardinal DelaiDeconnexion;
  Cardinal IdentBrisquel;
};
DECLARE_RECORD(TypeNetGroupeUtilisateurs, Ident, Nom, Autorisations, ConnexionAutorisee, Droits, DeconnexionAuto,
               DelaiDeconnexion, IdentBrisquel)

// The stored order puts the user before the group.
struct TypeNetAffectationUtilisateur {
  Cardinal Ident;
  Cardinal IdentServeurDonnees;
  Cardinal IdentUtilisateur;
  Cardinal IdentGroupeUtilisateurs;
};
DECLARE_RECORD(TypeNetAffectationUtilisateur, Ident, IdentServeurDonnees, IdentUtilisateur, IdentGroupeUtilisateurs)

// --- older layouts, read only

// Users of files before 3.0.1: one name, login and password as the hexadecimal text of their
// older fixed forms.
struct TypeNetUtilisateurAvant_3_0_1 {
  Cardinal Ident;
  Cardinal GenreUtilisateur;
  String NomUtilisateur;
  String LoginUtilisateurHexa;
  String MotDePasseHexa;
  bool MDPModifiable;
  bool AdminPotentiel;
  String Email;
  String IdentifiantLDAP;
};
DECLARE_RECORD(TypeNetUtilisateurAvant_3_0_1, Ident, GenreUtilisateur, NomUtilisateur, LoginUtilisateurHexa, MotDePasseHexa,
               MDPModifiable, AdminPotentiel, Email, IdentifiantLDAP)

// Users of files before 3.0.2: the same, then the online account.
struct TypeNetUtilisateurAvant_3_0_2 {
  Cardinal Ident;
  Cardinal GenreUtilisateur;
  String NomUtilisateur;
  String LoginUtilisateurHexa;
  String MotDePasseHexa;
  bool MDPModifiable;
  bool AdminPotentiel;
  String Email;
  String IdentifiantLDAP;
  Cardinal IdentBrisquel;
};
DECLARE_RECORD(TypeNetUtilisateurAvant_3_0_2, Ident, GenreUtilisateur, NomUtilisateur, LoginUtilisateurHexa, MotDePasseHexa,
               MDPModifiable, AdminPotentiel, Email, IdentifiantLDAP, IdentBrisquel)

// Users of files before 3.0.3: login and password as the hexadecimal text of their older fixed forms.
struct TypeNetUtilisateurAvant_3_0_3 {
  Cardinal Ident;
  Cardinal GenreUtilisateur;
  String Civilite;
  String Nom;
  String Prenom;
  String LoginUtilisateurHexa;
  String MotDePasseHexa;
  bool MDPModifiable;
  bool AdminPotentiel;
  String Email;
  String NumTelephoneFixe;
  String NumTelephonePortable;
  String IdentifiantLDAP;
  String IdentifiantCAS;
  Cardinal IdentBrisquel;
};
DECLARE_RECORD(TypeNetUtilisateurAvant_3_0_3, Ident, GenreUtilisateur, Civilite, Nom, Prenom, LoginUtilisateurHexa,
               MotDePasseHexa, MDPModifiable, AdminPotentiel, Email, NumTelephoneFixe, NumTelephonePortable,
               IdentifiantLDAP, IdentifiantCAS, IdentBrisquel)

// Groups of files before 3.0.1: one rights string, placed by the product of the file.
struct TypeNetGroupeUtilisateursAvant_3_0_1 {
  Cardinal Ident;
  String Nom;
  Cardinal Autorisations;
  TByteDynArray Droits;
  bool DeconnexionAuto;
  Cardinal DelaiDeconnexion;
};
DECLARE_RECORD(TypeNetGroupeUtilisateursAvant_3_0_1, Ident, Nom, Autorisations, Droits, DeconnexionAuto, DelaiDeconnexion)

// Groups of files before 3.0.2: the same, then the online account.
struct TypeNetGroupeUtilisateursAvant_3_0_2 {
  Cardinal Ident;
  String Nom;
  Cardinal Autorisations;
  TByteDynArray Droits;
  bool DeconnexionAuto;
  Cardinal DelaiDeconnexion;
  Cardinal IdentBrisquel;
};
DECLARE_RECORD(TypeNetGroupeUtilisateursAvant_3_0_2, Ident, Nom, Autorisations, Droits, DeconnexionAuto, DelaiDeconnexion,
               IdentBrisquel)

// Groups of files before 4.0.0: one rights string for the planning client, one for the other.
struct TypeNetGroupeUtilisateursAvant_4_0_0 {
  Cardinal Ident;
  String Nom;
  Cardinal Autorisations;
  TByteDynArray Droits;
  bool DeconnexionAuto;
  Cardinal DelaiDeconnexion;
  Cardinal IdentBrisquel;
  TByteDynArray DroitsQUILLO;
};
DECLARE_RECORD(TypeNetGroupeUtilisateursAvant_4_0_0, Ident, Nom, Autorisations, Droits, DeconnexionAuto,
               DelaiDeconnexion, IdentBrisquel, DroitsQUILLO)

// Server profiles of files before 4, turned into data servers.
struct TypeNetProfilServeurAvant_4_0_0 {
  Cardinal Ident;
  String Nom;
  String PortTcpEcoute;
  String BaseAssociee;
  String PosteHote;
  Cardinal AdresseHote;
  Integer Reserve1[10];
  Integer Reserve2[10];
  bool Iconifier;
  bool DemarrerEnService;
};
DECLARE_RECORD(TypeNetProfilServeurAvant_4_0_0, Ident, Nom, PortTcpEcoute, BaseAssociee, PosteHote, AdresseHote,
               Reserve1, Reserve2, Iconifier, DemarrerEnService)
