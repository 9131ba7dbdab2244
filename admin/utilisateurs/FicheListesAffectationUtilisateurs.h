#pragma once
// TFicheListesAffectationUtilisateurs: the screen "Affectation des utilisateurs" of the users tab.
// Left, the plannings (data servers) the connected administrator administers (none for a user who
// is neither the supervisor nor designated as an administrator); right, for the one planning
// selected, every usage profile with the users assigned to it there (TContenuSelecSV_Utilisateurs),
// or "Sélectionnez un planning" when none or several are selected. Both contents are made again at
// every refresh, the plannings selected before selected again. Main thread only.
#include <memory>
#include <vector>

#include "admin/principale/FormServeurLicences.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "ui/controls/onglets/KvOnglet.h"
#include "ui/lists/selection/ListeSelec.h"

class TContenuServeurDonnees;
class TContenuSelecSV_Utilisateurs;
class TFrameSelec;
class TKvSkinPanelTitre;
class TPanel;
struct IUtilisateurConnecte;

class TFicheListesAffectationUtilisateurs : public TKvSkinFrame,
                                            public SupAffichageSV::IActualisable,
                                            public INecessiteIUtilisateurConnecte,
                                            public IContainerListeSelec {
  INTERFACES_COMPOSANT(TFicheListesAffectationUtilisateurs, ISkinnable, SupAffichageSV::IActualisable, INecessiteIUtilisateurConnecte,
                       IContainerListeSelec)

 public:
  explicit TFicheListesAffectationUtilisateurs(TWinControl* AParent = nullptr);
  ~TFicheListesAffectationUtilisateurs() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  void Actualiser() override;
  void SetUtilisateurConnecte(IUtilisateurConnecte* AUtilisateur) override;

  void SelectionModifiee(TListeSelec* Liste) override;
  void ValidationEffectuee(TListeSelec*, int) override {}
  void ContenuModifie(TListeSelec*, int, int) override {}
  void EditionEnCours(TListeSelec*, bool) override {}
  void DemanderTaille(TListeSelec*, int, int) override {}

  // The data servers selected in the planning list.
  std::vector<Cardinal> ServeursSelectionnes();
  // The data servers the planning list shows.
  std::vector<Cardinal> ServeursAffiches();

  TFrameSelec& ListePlannings() const { return *FListePlannings; }
  TListeSelec& ListeAffectations() const { return *FListeAffectations; }
  TKvSkinPanelTitre& TitreListeProfils() const { return *FTitreListeProfils; }
  TKvSkinPanelTitre& PanelTitreUtilisateurs() const { return *FPanelTitreUtilisateurs; }
  TPanel& PanelDroit() const { return *FPanelDroit; }
  // The content of the assignment list, none while it is hidden.
  TContenuSelecSV_Utilisateurs* ContenuAffectations() const { return FContenuAffectations.get(); }

 protected:
  void InitialiserFrame() override;

 private:
  void Disposer();
  TPanel* FPanelGauche = nullptr;
  TPanel* FPanelDroit = nullptr;
  TKvSkinPanelTitre* FTitreListeProfils = nullptr;
  TKvSkinPanelTitre* FPanelTitreUtilisateurs = nullptr;
  std::unique_ptr<TFrameSelec> FListePlannings;
  std::unique_ptr<TListeSelec> FListeAffectations;
  Ref<TContenuServeurDonnees> FContenuServeurs;
  Ref<TContenuSelecSV_Utilisateurs> FContenuAffectations;
  // The data server whose assignments the list shows.
  Cardinal FServeurAffectations = 0;
  Ref<IUtilisateurConnecte> FUtilisateurConnecte;
  bool FActualisation = false;
};
