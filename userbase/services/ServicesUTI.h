#pragma once
// The services that change the users, groups, assignments and online accounts of a user base.
// Each is created by the base's list of local proxies (ProxiesServicesLocauxUTI.h) and declares
// itself there; callers reach them through the list. Every operation raises on failure and changes
// nothing when one of its own checks fails; every change is followed by the change notifier of
// its table. A call from another process is first checked against the caller's rights.
#include "userbase/initiaux/CreationArticlesUtilisateurs.h"
#include "userbase/services/InterfacesServicesUTI.h"
#include "userbase/services/ServiceBaseUTI.h"

class TServiceAffectationUtilisateur : public TServiceBaseUtilisateurs, public IServiceAffectationUtilisateur {
  DECLARE_CLASS(TServiceAffectationUtilisateur, TServiceBaseUtilisateurs)
  INTERFACES(TServiceAffectationUtilisateur, TServiceBaseUtilisateurs, IServiceAffectationUtilisateur)

 public:
  using TServiceBaseUtilisateurs::TServiceBaseUtilisateurs;
  // The built-in administration group only for a user who may be an administrator.
  void Creer(Cardinal ANumeroServeurDonnees, Cardinal ANumeroUtilisateur, Cardinal ANumeroGroupe, Cardinal& ANumeroCree) override;
  // The same guard as Creer when the group is the built-in administration group.
  void ModifierGroupe(Cardinal ANumeroAffectationUtilisateur, Cardinal ANumeroGroupe) override;
  void Supprimer(Cardinal ANumeroAffectationUtilisateur) override;

 protected:
  void DefinirProxies() override;

 private:
  void VerifierGroupeAdministration(Cardinal ANumeroUtilisateur, Cardinal ANumeroGroupe);
};

class TServiceGroupeUtilisateurs : public TServiceBaseUtilisateurs, public IServiceGroupeUtilisateurs {
  DECLARE_CLASS(TServiceGroupeUtilisateurs, TServiceBaseUtilisateurs)
  INTERFACES(TServiceGroupeUtilisateurs, TServiceBaseUtilisateurs, IServiceGroupeUtilisateurs)

 public:
  using TServiceBaseUtilisateurs::TServiceBaseUtilisateurs;
  void Creer(TypeGenreAutorisation AAutorisation, const String& ANom, const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
             const TypeDroitsGenreClientMetier& ADroits, Cardinal& ANumeroCree) override;
  // GA_Admin is refused while another group holds it.
  void ModifierAutorisation(Cardinal ANumeroGroupeUtilisateurs, TypeGenreAutorisation AAutorisation) override;
  void ModifierNom(Cardinal ANumeroGroupeUtilisateurs, const String& ANom) override;
  void ModifierDroits(Cardinal ANumeroGroupeUtilisateurs, TypeGenreClientMetier AGenreClientMetier, const TByteDynArray& ADroits) override;
  void ModifierDroitsTousGenresClientMetier(Cardinal ANumeroGroupeUtilisateurs, const TypeDroitsGenreClientMetier& ADroits) override;
  void ModifierConnexionAutorisee(Cardinal ANumeroGroupeUtilisateurs, TypeGenreClientMetier AGenreClientMetier, bool AAutorise) override;
  void ModifierOptionsDeconnexionAutomatique(Cardinal ANumeroGroupeUtilisateurs, bool AActive, Integer ADelai) override;
  // In a transaction of its own, with the assignments that use the group.
  void Supprimer(Cardinal ANumeroGroupeUtilisateurs) override;

 protected:
  void DefinirProxies() override;

 private:
  // Reads the group, lets AModifier change it, writes it back and notifies.
  template <class F>
  void Modifier(Cardinal N, F&& AModifier);
  void VerifierGroupeAdminUnique(Cardinal AExclu);
};

class TServiceUtilisateur : public TServiceBaseUtilisateurs, public IServiceUtilisateur {
  DECLARE_CLASS(TServiceUtilisateur, TServiceBaseUtilisateurs)
  INTERFACES(TServiceUtilisateur, TServiceBaseUtilisateurs, IServiceUtilisateur)

 public:
  using TServiceBaseUtilisateurs::TServiceBaseUtilisateurs;
  void Creer(const String& ACivilite, const String& ANom, const String& APrenom, const TypeLoginChiffre& ALogin,
             TypeGenreUtilisateur AGenre, Cardinal& ANumeroCree) override;
  void ModifierCivilite(Cardinal ANumeroUtilisateur, const String& ACivilite) override;
  void ModifierNom(Cardinal ANumeroUtilisateur, const String& ANom) override;
  void ModifierPrenom(Cardinal ANumeroUtilisateur, const String& APrenom) override;
  void ModifierLogin(Cardinal ANumeroUtilisateur, const TypeLoginChiffre& ALogin) override;
  // Allowed to the supervisor, and to the user himself when his MDPModifiable is set.
  void ModifierMotDePasse(Cardinal ANumeroUtilisateur, const TypeMotDePasseChiffre& AMotDePasse) override;
  void ModifierAdminPotentiel(Cardinal ANumeroUtilisateur, bool AAdminPotentiel) override;
  void ModifierMDPModifiable(Cardinal ANumeroUtilisateur, bool AMDPModifiable) override;
  void ModifierEmail(Cardinal ANumeroUtilisateur, const String& AEmail) override;
  void ModifierTelephonePortable(Cardinal ANumeroUtilisateur, const String& ATelPortable) override;
  void ModifierTelephoneFixe(Cardinal ANumeroUtilisateur, const String& ATelFixe) override;
  void ModifierIdentifiantLDAP(Cardinal ANumeroUtilisateur, const String& AIdentifiantLDAP) override;
  // Given to a user who has none, given again unchanged or cleared; never replaced directly.
  void ModifierIdentifiantCAS(Cardinal ANumeroUtilisateur, const String& AIdentifiantCAS) override;
  void EffacerIdentifiantCASTableau(const std::vector<Cardinal>& ATableauUtilisateurs) override;
  void CreerBrisquelUtilisateur(Cardinal ANumeroUtilisateur, const String& AEmail, const TypeMotDePasseChiffre& AMotDePasse) override;
  // In a transaction of its own, with the user's assignments.
  void Supprimer(Cardinal ANumeroUtilisateur) override;

 protected:
  void DefinirProxies() override;

 private:
  template <class F>
  void Modifier(Cardinal N, F&& AModifier);
  void ModifierIdentifiantCASSansControle(Cardinal ANumeroUtilisateur, const String& AIdentifiantCAS);
};

// The online accounts: no notification; every operation in a transaction of its own.
class TServiceBrisquel : public TServiceBaseTransactionnel, public IServiceBrisquel {
  DECLARE_CLASS(TServiceBrisquel, TServiceBaseTransactionnel)
  INTERFACES(TServiceBrisquel, TServiceBaseTransactionnel, IServiceBrisquel)

 public:
  TServiceBrisquel(TListeProxiesServicesInvocables* AListe, TXiBrisquel* ATableBrisquel, TBaseXiUTI* ABase)
      : TServiceBaseTransactionnel(AListe, ABase), FTable(ATableBrisquel) {}
  void Creer(const String& AEmail, const TypeMotDePasseChiffre& AMotDePasse, Cardinal& ANumeroCree) override;
  Ref<IResultat> ModifierSurSuccesCreation(Cardinal ANumeroBrisquel, const String& AGuid) override;
  Ref<IResultat> ModifierSurEchecCreation(Cardinal ANumeroBrisquel, const String& AErreur) override;
  Ref<IResultat> ModifierEmail(Cardinal ANumeroBrisquel, const String& AEmail) override;
  Ref<IResultat> ModifierMotDePasse(Cardinal ANumeroBrisquel, const TypeMotDePasseChiffre& AMotDePasse) override;

 protected:
  void DefinirProxies() override;

 private:
  template <class F>
  void Modifier(Cardinal N, F&& AModifier);
  TXiBrisquel* FTable;
};

// The creations of the built-in articles made through the user and group services, so that they
// get the services' checks and notifications.
class TCreationArticlesUtilisateursServices : public TObjetInterfacable, public ICreationArticlesUtilisateurs {
  DECLARE_CLASS(TCreationArticlesUtilisateursServices, TObjetInterfacable)
  INTERFACES(TCreationArticlesUtilisateursServices, TObjetInterfacable, ICreationArticlesUtilisateurs)

 public:
  // The list is not owned and outlives this object.
  explicit TCreationArticlesUtilisateursServices(TListeProxiesServicesInvocables* AListe)
      : TObjetInterfacable(true), FListe(AListe) {}
  Cardinal CreerUtilisateur(const String& ACivilite, const String& ANom, const String& APrenom, const TypeLoginChiffre& ALogin,
                            TypeGenreUtilisateur AGenre) override;
  Cardinal CreerGroupe(TypeGenreAutorisation AAutorisation, const String& ANom,
                       const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                       const TypeDroitsGenreClientMetier& ADroits) override;

 private:
  TListeProxiesServicesInvocables* FListe;
};
