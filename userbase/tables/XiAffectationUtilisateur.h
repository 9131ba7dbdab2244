/*
 * Declares the assignment table in two layers. The base class builds the indexes, sets the
 * new-record values and declares the references to the group, data-server and user tables; the
 * derived class adds the searches, which go through the base's index accessors. Numbers returned
 * by the searches designate assignments unless the method says it returns users.
 */
#pragma once
// The assignments of users to groups on data servers: at most one per (data server, user).
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"
#include "userbase/tables/XiBaseUtilisateurs.h"

class TXiGroupeUtilisateurs;
class TXiServeurDonnees;
class TXiUtilisateur;

class TXiAffectationUtilisateur_Base : public TXiClientServeur<TypeAffectationUtilisateur> {
  DECLARE_CLASS(TXiAffectationUtilisateur_Base, TXiClientServeur_)

 public:
  // The tables are not owned.
  TXiAffectationUtilisateur_Base(TXiGroupeUtilisateurs* AXiGroupes, TXiServeurDonnees* AXiServeursDonnees,
                                 TXiUtilisateur* AXiUtilisateurs);
  void InitialiserArticle(TypeAffectationUtilisateur& ARecord) override;
  void DeclarerReferencements() override;

  TIndexComparaison_* IndexServeurUtilisateur() const { return FIndexServeurUtilisateur; }
  TIndexComparaison_* IndexGroupe() const { return FIndexGroupe; }
  TIndexComparaison_* IndexUtilisateur() const { return FIndexUtilisateur; }

 protected:
  // Set by the constructor and read when the references are declared, so they must be valid by
  // then.
  TXiGroupeUtilisateurs* FXiGroupes;
  TXiServeurDonnees* FXiServeursDonnees;
  TXiUtilisateur* FXiUtilisateurs;

 private:
  // Three separate orders over the same records; a key record has to fill the leading fields of
  // the index it is used with.
  TIndexComparaison_* FIndexServeurUtilisateur;
  TIndexComparaison_* FIndexGroupe;
  TIndexComparaison_* FIndexUtilisateur;
};

class TXiAffectationUtilisateur : public TXiAffectationUtilisateur_Base {
  DECLARE_CLASS(TXiAffectationUtilisateur, TXiAffectationUtilisateur_Base)

 public:
  using TXiAffectationUtilisateur_Base::TXiAffectationUtilisateur_Base;
  Cardinal ChercherAffectation(Cardinal ANumeroServeurDonnees, Cardinal ANumeroUtilisateur);
  // On failure returns false and blanks ARecord.
  bool ChercherEtLireAffectation(Cardinal ANumeroUtilisateur, Cardinal ANumeroServeurDonnees,
                                 TypeAffectationUtilisateur& ARecord);
  std::vector<Cardinal> ListerDuGroupe(Cardinal ANumeroGroupe);
  // Assignment numbers, in user order within the server, as the index's second field is the user.
  std::vector<Cardinal> ListerDuServeurDonnees(Cardinal ANumeroServeurDonnees);
  std::vector<Cardinal> ListerDeLUtilisateur(Cardinal ANumeroUtilisateur);
  // The users assigned with the group on the data server, by ascending assignment number.
  std::vector<Cardinal> ListerUtilisateursDuGroupeSurServeur(Cardinal ANumeroGroupe, Cardinal ANumeroServeurDonnees);
  // True when no assignment names the group.
  bool GroupeNonAffecte(Cardinal ANumeroGroupe);
};
