#pragma once
// TBaseXiUTI: the object model of the user base. It creates and owns the six tables in a fixed
// order (online accounts, groups, data servers, secondary servers, users, assignments), registers
// the two view requests, merges another user base into itself in three steps (translating the
// references by Ident) and answers the rights queries that combine users, groups and assignments.
// The mode byte (1: the controller's server replicates the notified changes) is set before the
// tables are made. Main thread only.
#include "store/modele/BaseXi.h"
#include "userbase/enregistrements/EnregistrementsBaseUtilisateurs.h"

class TXiAffectationUtilisateur;
class TXiGroupeUtilisateurs;
class TXiBrisquel;
class TXiServeurDonnees;
class TXiServeurSecondaire;
class TXiUtilisateur;

// The view requests over the data servers, and over the data and secondary servers.
class TRequetesVisuServeurDonnees : public TRequetesVisu {
  DECLARE_CLASS(TRequetesVisuServeurDonnees, TRequetesVisu)

 public:
  explicit TRequetesVisuServeurDonnees(TXiServeurDonnees* AServeurs) : FServeurs(AServeurs) {}
  TXiServeurDonnees* Serveurs() const { return FServeurs; }

 private:
  TXiServeurDonnees* FServeurs;
};

class TRequetesVisuServeurSecondaire : public TRequetesVisu {
  DECLARE_CLASS(TRequetesVisuServeurSecondaire, TRequetesVisu)

 public:
  TRequetesVisuServeurSecondaire(TXiServeurDonnees* AServeurs, TXiServeurSecondaire* ASecondaires)
      : FServeurs(AServeurs), FSecondaires(ASecondaires) {}
  TXiServeurDonnees* Serveurs() const { return FServeurs; }
  TXiServeurSecondaire* Secondaires() const { return FSecondaires; }

 private:
  TXiServeurDonnees* FServeurs;
  TXiServeurSecondaire* FSecondaires;
};

class TBaseXiUTI : public TBaseXi {
  DECLARE_CLASS(TBaseXiUTI, TBaseXi)

 public:
  // Create with Creer<TBaseXiUTI>(AMode, AOptions).
  explicit TBaseXiUTI(Byte AMode, Cardinal AOptions = 0);

  void CreerTables() override;
  void CreerRequetes() override;

  Byte Mode() const { return FMode; }
  TXiAffectationUtilisateur* XiAffectations() const { return FXiAffectationUtilisateur; }
  TXiGroupeUtilisateurs* XiGroupes() const { return FXiGroupeUtilisateurs; }
  TXiBrisquel* XiBrisquel() const { return FXiBrisquel; }
  TXiServeurDonnees* XiServeursDonnees() const { return FXiServeurDonnees; }
  TXiServeurSecondaire* XiServeursSecondaires() const { return FXiServeurSecondaire; }
  TXiUtilisateur* XiUtilisateurs() const { return FXiUtilisateur; }
  TRequetesVisuServeurDonnees* RequetesServeurDonnees() const { return FRequetesServeurDonnees; }
  TRequetesVisuServeurSecondaire* RequetesServeurSecondaire() const { return FRequetesServeurSecondaire; }

  // The tables in merge order: online accounts, users, groups, data servers, secondary servers,
  // assignments.
  std::vector<TXiClientServeur_*> TablesOrdreFusion() const;

  // Merge, step 1: Synchronise false on every article.
  void DesynchroniserTout();
  // Merge, step 2: every article of ABase brought in by Ident, references translated by Ident.
  // An article whose Ident is unknown here but whose unique key (a login, a name) a local article
  // holds goes into that local article, which keeps its Ident; references to it follow. An
  // article that the tables still refuse is skipped. The Ident counters stay above every Ident
  // held.
  void FusionnerDepuis(TBaseXiUTI* ABase);
  // The servers alone: the data servers and secondary servers of ABase brought in as
  // FusionnerDepuis brings them (into an empty base, a copy of them); the other tables' Ident
  // counters go at least as far as ABase's, as if their articles had come and gone.
  void FusionnerServeursDepuis(TBaseXiUTI* ABase);
  // Merge, step 3: deletes every article still unsynchronised, except the built-in ones and those
  // still referenced once every deletable article is gone.
  void SupprimerNonSynchronises();

  // Rights queries.
  Cardinal GroupeDeLUtilisateurSurServeur(Cardinal ANumeroUtilisateur, Cardinal ANumeroServeurDonnees) const;
  // EExceptionArticleInexistant when the group found has no article.
  Cardinal LireGroupeDeLUtilisateurSurServeur(Cardinal ANumeroUtilisateur, Cardinal ANumeroServeurDonnees,
                                              TypeGroupeUtilisateurs& AGroupe) const;
  TypeGenreAutorisation AutorisationSurServeur(Cardinal ANumeroUtilisateur, Cardinal ANumeroServeurDonnees) const;
  bool EstAdministrateur(Cardinal ANumeroUtilisateur) const;
  bool EstAdministrateurSurServeur(Cardinal ANumeroUtilisateur, Cardinal ANumeroServeurDonnees) const;
  bool EstSuperviseurOuAffecte(Cardinal ANumeroUtilisateur) const;

 private:
  Byte FMode;
  TRequetesVisuServeurDonnees* FRequetesServeurDonnees = nullptr;
  TRequetesVisuServeurSecondaire* FRequetesServeurSecondaire = nullptr;
  TXiAffectationUtilisateur* FXiAffectationUtilisateur = nullptr;
  TXiGroupeUtilisateurs* FXiGroupeUtilisateurs = nullptr;
  TXiBrisquel* FXiBrisquel = nullptr;
  TXiServeurDonnees* FXiServeurDonnees = nullptr;
  TXiServeurSecondaire* FXiServeurSecondaire = nullptr;
  TXiUtilisateur* FXiUtilisateur = nullptr;
};
