#pragma once
// The managers of the user base's built-in articles: the supervisor ("SPR") and the guest ("INV")
// of the user table, the administration group of the group table, and, for the controller, the
// two ordinary groups "Modification" and "Consultation" of a group table that was empty. Each
// article is found again (by kind, level or name) before it is created through the creations of
// ICreationArticlesUtilisateurs; a creation that fails is swallowed and leaves the remembered
// number 0. The base is not owned: the managers live as long as it does. Main thread.
#include "store/modele/BaseXi.h"
#include "store/modele/GestionnaireArticlesInitiaux.h"
#include "userbase/initiaux/CreationArticlesUtilisateurs.h"

class TGestionnaireArticlesInitiauxUTI : public TGestionnaireArticlesInitiaux {
  DECLARE_CLASS(TGestionnaireArticlesInitiauxUTI, TGestionnaireArticlesInitiaux)

 public:
  // The base holds the user and group tables (TXiUtilisateur, TXiGroupeUtilisateurs).
  TGestionnaireArticlesInitiauxUTI(TBaseXi* ABase, Ref<ICreationArticlesUtilisateurs> ACreation);

  // The user of kind AGenre, created when there is none and AChercherSeulement is false; 0 when none.
  Cardinal TrouverOuCreerUtilisateur(bool AChercherSeulement, const String& ACivilite, const String& ANom,
                                     const String& APrenom, const TypeLoginChiffre& ALogin, TypeGenreUtilisateur AGenre);

 protected:
  ~TGestionnaireArticlesInitiauxUTI() override = default;
  TXiUtilisateur* Utilisateurs() const;
  TXiGroupeUtilisateurs* Groupes() const;
  ICreationArticlesUtilisateurs& Creation() const { return *FCreation; }

 private:
  TBaseXi* FBase;
  Ref<ICreationArticlesUtilisateurs> FCreation;
};

// Registered for the user table: the supervisor and the guest, remembered and built in.
class TGestionnaireUtilisateursInitiaux : public TGestionnaireArticlesInitiauxUTI {
  DECLARE_CLASS(TGestionnaireUtilisateursInitiaux, TGestionnaireArticlesInitiauxUTI)

 public:
  using TGestionnaireArticlesInitiauxUTI::TGestionnaireArticlesInitiauxUTI;
  void CreerArticlesInitiaux(bool AChercherSeulement) override;

 protected:
  ~TGestionnaireUtilisateursInitiaux() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

// Registered for the group table: the administration group (the GA_Admin group if any, else the
// group named "Administration"), remembered and built in.
class TGestionnaireGroupesUtilisateursInitiaux : public TGestionnaireArticlesInitiauxUTI {
  DECLARE_CLASS(TGestionnaireGroupesUtilisateursInitiaux, TGestionnaireArticlesInitiauxUTI)

 public:
  using TGestionnaireArticlesInitiauxUTI::TGestionnaireArticlesInitiauxUTI;
  void CreerArticlesInitiaux(bool AChercherSeulement) override;

  // With GA_Admin the group of that level first; then the group named ANom; created when none
  // and AChercherSeulement is false; 0 when none.
  Cardinal TrouverOuCreerGroupe(bool AChercherSeulement, TypeGenreAutorisation AAutorisation, const String& ANom,
                                const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                                const TypeDroitsGenreClientMetier& ADroits);
  // No rights here.
  virtual TypeDroitsGenreClientMetier DroitsParDefaut(TypeGenreAutorisation AAutorisation);

 protected:
  ~TGestionnaireGroupesUtilisateursInitiaux() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

// The controller's group manager: the default rights of DroitsParDefaut.h, and "Modification" and
// "Consultation" created when the group table was empty before the managers ran.
class TGestionnaireGroupesUtilisateursInitiauxSV : public TGestionnaireGroupesUtilisateursInitiaux {
  DECLARE_CLASS(TGestionnaireGroupesUtilisateursInitiauxSV, TGestionnaireGroupesUtilisateursInitiaux)

 public:
  using TGestionnaireGroupesUtilisateursInitiaux::TGestionnaireGroupesUtilisateursInitiaux;
  void CompleterArticlesInitiaux(Cardinal ANombreArticlesAvant) override;
  TypeDroitsGenreClientMetier DroitsParDefaut(TypeGenreAutorisation AAutorisation) override;

 protected:
  ~TGestionnaireGroupesUtilisateursInitiauxSV() override = default;
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);
};

// The controller's managers registered with the base: users and controller groups; none for the
// other tables.
void DeclarerGestionnairesArticlesInitiauxControleur(TBaseXi& ABase, const Ref<ICreationArticlesUtilisateurs>& ACreation);
