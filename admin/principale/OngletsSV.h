#pragma once
// The controller's work group "PRNCP" and its four tabs, each with its views (TAffichageSV) and
// the frame class each view shows. Every tab and view carries a before-activation handler (the
// administration lock and the administrator's rights decide) and an activation handler (the
// active flags of the tabs brought up to date), both answered by the main window through
// IFenetreOngletsSV. The frame classes come from the screens that register them
// (EnregistrerClasseFiche); a view whose class nobody registered shows nothing. Main thread only.
#include "admin/apparence/KvGroupeDeTravail.h"
#include "foundation/support/Types.h"
#include "ui/controls/onglets/KvOnglet.h"

// What the tabs ask of the main window.
class IFenetreOngletsSV {
 public:
  virtual ~IFenetreOngletsSV() = default;
  virtual bool VerifierDroitsAdministration(bool ASuperviseur, Cardinal AIdentServeurDonnees, bool AReprendreAffichage) = 0;
  virtual void MettreAJourOnglets(bool AVerrouille) = 0;
  virtual bool EstVerrouille() = 0;
  // Whether an in-place entry was open (and is now abandoned): the change asked does not happen.
  virtual bool SortirSiEnSaisie() = 0;
};

// The frame classes by name, registered by the screens that build them.
void EnregistrerClasseFiche(const String& ANomClasse, TClasseFiche AClasse);
void RetirerClasseFiche(const String& ANomClasse);
// Empty when nobody registered that name.
TClasseFiche ClasseFicheEnregistree(const String& ANomClasse);

class TGroupeDeTravailSV : public TKvGroupeDeTravail {
  DECLARE_CLASS(TGroupeDeTravailSV, TKvGroupeDeTravail)

 public:
  static constexpr char16_t Identifiant[] = u"PRNCP";
  TGroupeDeTravailSV() : TKvGroupeDeTravail(Identifiant) {}
};

// A tab of the main window: its caption, its handlers and its views (made by each subclass).
class TOngletSV : public TKvOnglet {
  DECLARE_CLASS(TOngletSV, TKvOnglet)

 public:
  // ASuperviseur: only the supervisor may enter the tab (else a potential administrator).
  TOngletSV(TOnglets* AOnglets, const String& AIdentifiant, const String& ALibelle, bool ASuperviseur,
            IFenetreOngletsSV& AFenetre);
  bool Superviseur() const { return FSuperviseur; }
  // The before-activation decision of the tab (refused while inactive, else the rights check
  // without showing the view again).
  bool PeutEtreActive();

 protected:
  // A view of the tab, in creation order; ACouranteAuDebut: activated on its own at once, before
  // its handlers are set, so that it is the tab's current view.
  TAffichageSV* AjouterAffichage(const String& AIdentifiant, const String& ALibelle, const String& AImage,
                                 const String& AConseil, const String& ANomClasseFiche, bool ACouranteAuDebut);

 private:
  IFenetreOngletsSV& FFenetre;
  bool FSuperviseur;
};

class TOngletPlannings : public TOngletSV {
 public:
  static constexpr char16_t Identifiant[] = u"PLANGS";
  TOngletPlannings(TOnglets* AOnglets, const String& AIdentifiant, IFenetreOngletsSV& AFenetre);
};

class TOngletUtilisateurs : public TOngletSV {
 public:
  static constexpr char16_t Identifiant[] = u"UTLS";
  TOngletUtilisateurs(TOnglets* AOnglets, const String& AIdentifiant, IFenetreOngletsSV& AFenetre);
};

class TOngletParametresConnexion : public TOngletSV {
 public:
  static constexpr char16_t Identifiant[] = u"PRM_CNX";
  TOngletParametresConnexion(TOnglets* AOnglets, const String& AIdentifiant, IFenetreOngletsSV& AFenetre);
};

class TOngletParametresSecurite : public TOngletSV {
 public:
  static constexpr char16_t Identifiant[] = u"PRM_SECR";
  TOngletParametresSecurite(TOnglets* AOnglets, const String& AIdentifiant, IFenetreOngletsSV& AFenetre);
};

// The identifier of the first view of every tab.
inline constexpr char16_t IdAffichageListe[] = u"LISTE";

// Creates the four tabs of AGroupe in drawing order.
void CreerOngletsSV(TGroupeDeTravailSV& AGroupe, IFenetreOngletsSV& AFenetre);
// The active flags: "PLANGS" and "UTLS" active, "PRM_CNX" and "PRM_SECR" active when
// ARestreintsActifs; true when a flag changed.
bool AppliquerActifsOnglets(TOnglets& AOnglets, bool ARestreintsActifs);
