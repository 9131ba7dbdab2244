#pragma once
// TFicheProfilsUtilisateurs: the screen of the view "Profils d'utilisation" of the main window's
// tab "Utilisateurs du réseau". On the left the usage profiles (user groups) of the registered
// user base, by name, with their level: a profile is created, renamed, switched between MODIF and
// CONSULT and deleted there. On the right the current profile's rights of the planning client,
// category by category (12 for the modification levels, 8 for the consultation levels, the
// tables of CasesDroitsProfil.h), and its automatic disconnection.
//
// Every change goes at once through the usage-profile routines (admin/droits/facades), which
// answer false for a refusal: the screen then shows no message and, like after every change,
// shows what the user base holds. The administration profile's rights stay as they are; the
// boxes of a profile used by an assignment are enabled for the supervisor only, and only he may
// rename, retype or delete such a profile. Main thread only.
#include <vector>

#include "admin/droits/DroitsFonctionnels.h"
#include "admin/principale/FormServeurLicences.h"
#include "admin/profils/CasesDroitsProfil.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "ui/controls/onglets/KvOnglet.h"

class TKvSkinCheckBox;
class TKvSkinGroupBox;
class TKvSkinListe;
class TKvSkinPanelTitre;
class TKvbsSkinPanelEdit;
class TLabel;
class TPanel;
class TQuilloStringList;

class TFicheProfilsUtilisateurs : public TKvSkinFrame,
                                  public SupAffichageSV::IActualisable,
                                  public INecessiteIUtilisateurConnecte {
  INTERFACES_COMPOSANT(TFicheProfilsUtilisateurs, ISkinnable, SupAffichageSV::IActualisable, INecessiteIUtilisateurConnecte)

 public:
  // The name under which the main window's view finds the screen.
  static constexpr char16_t NomClasse[] = u"TFicheProfilsUtilisateurs";
  static constexpr int LargeurPanneauProfils = 240;

  explicit TFicheProfilsUtilisateurs(TWinControl* AParent = nullptr);
  ~TFicheProfilsUtilisateurs() override;

  // The supervisor flag: the connected administrator is the supervisor "SPR".
  void SetUtilisateurConnecte(IUtilisateurConnecte* AUtilisateur) override;
  bool Superviseur() const { return FSuperviseur; }
  // Shows again what the user base holds.
  void Actualiser() override;

  // The current profile (0: none), its rights as last displayed, the remembered category.
  Cardinal NumeroProfilCourant() const { return FNumeroGroupe; }
  const TypeDroitsFonctionnels& DroitsAffiches() const { return FDroits; }
  Integer CategorieRetenue() const { return FCategorie; }
  // The group shown on a data row of the profile list (from 1), 0 outside.
  Cardinal NumeroProfilDeLigne(int ALigne) const;
  // The data row (from 1) of a group, 0 when the list does not show it.
  int LigneDeProfil(Cardinal ANumeroGroupe) const;

  // The user's gestures, as the controls run them.
  // Selects the data row ALigne of the profile list alone (0: none), as a click does.
  void SelectionnerProfil(int ALigne);
  // Selects the row (from 1) of the category list, as a click does.
  void SelectionnerCategorie(int ALigne);
  // The click of a rights box (its state already changed).
  void CliquerCaseDroit(TKvSkinCheckBox& ACase);
  // The name typed on a row (the creation row: ALigne 0) of the profile list.
  void ValiderNom(int ALigne, const String& ANom);
  // The click on the type of a data row.
  void BasculerType(int ALigne);
  // The list's question before a renaming, a retyping or a deletion of a data row's profile.
  bool ModificationAutorisee(int ALigne);
  // Deletes the current profile after the confirmation.
  void SupprimerProfilCourant();
  // The disconnection controls: the check box's click, the label's click, the delay's entry.
  void CliquerDeconnexion();
  void CliquerLibelleDeconnexion();
  void SaisirDelaiDeconnexion();

  // The controls, for the main window's layout and for tests.
  TKvSkinPanelTitre& TitreListeProfils() const { return *FTitreListeProfils; }
  TKvSkinListe& ListeProfilsUtilisateurs() const { return *FListeProfils; }
  TKvSkinPanelTitre& PanelTitreAutorisations() const { return *FPanelTitreAutorisations; }
  TPanel& PanelDetailsAutorisations() const { return *FPanelDetails; }
  TKvSkinListe& ListeCategorie() const { return *FListeCategorie; }
  TKvSkinGroupBox& GroupeDeconnexion() const { return *FGroupeDeconnexion; }
  TKvSkinCheckBox& CBDeconnexionAutomatique() const { return *FCaseDeconnexion; }
  TKvbsSkinPanelEdit& EditDelaiDeconnexion() const { return *FEditDelai; }
  TLabel& LabelDelaiDeconnexion() const { return *FLabelDelai; }
  // A group box of rights or a check box by its name (nullptr: none).
  TKvSkinGroupBox* BoiteDroits(const String& ANom) const;
  TPanel* PanneauBoite(TypePanneauDroits APanneau) const;
  TKvSkinCheckBox* CaseDroit(const String& ANom) const;

 protected:
  void InitialiserFrame() override;

 private:
  struct TCase {
    const TypeCaseDroitProfil* Definition;
    TKvSkinCheckBox* Controle;
    TLabel* Intertitre;
    TLabel* Note;
  };
  struct TBoite {
    const TypeBoiteDroitsProfil* Definition;
    TKvSkinGroupBox* Controle;
    std::vector<TCase> Cases;
    TLabel* NoteSecretariat;
  };

  void CreerListeProfils(TWinControl& AParent);
  void CreerListeCategorie(TWinControl& AParent);
  void CreerBoites(TWinControl& AParent);
  void CreerDeconnexion(TWinControl& AParent);
  // The name's in-place entry over a cell of the profile list.
  void EditerNom(TQuilloStringList* AListe, int ACol, int ARow, bool& AContinuer);
  void DessinerProfil(TQuilloStringList* AListe, int ACol, int ARow, const TRect& ARect, unsigned AState);

  // The current profile as the base holds it; false when there is none.
  bool LireProfilCourant(TypeGroupeUtilisateurs& AGroupe) const;
  bool ProfilAffecte(Cardinal ANumeroGroupe) const;
  bool CasesModifiables(const TypeGroupeUtilisateurs& AGroupe) const;
  void AfficherDroits(const TypeGroupeUtilisateurs& AGroupe);
  void AfficherDeconnexion(const TypeGroupeUtilisateurs& AGroupe);
  void MasquerBoites();
  // Shows the box of a category row, laid out for the profile's level.
  void MontrerBoiteCategorie(int ALigne);
  // Stacks the visible boxes, labels and notes of a box from its top.
  void DisposerBoite(TBoite& ABoite);
  // FDroits stored; the journal names each right changed from AAvant.
  void EnregistrerDroits(const TypeDroitsFonctionnels& AAvant);
  TCase* CaseDe(const TKvSkinCheckBox& AControle);

  Cardinal FNumeroGroupe = 0;
  TypeDroitsFonctionnels FDroits{};
  Integer FCategorie = 0;
  bool FSuperviseur = false;
  // The groups in the order of the name index, one a data row.
  std::vector<Cardinal> FNumerosGroupes;
  bool FDispositionComplete = true;

  TKvSkinPanelTitre* FTitreListeProfils = nullptr;
  TKvSkinListe* FListeProfils = nullptr;
  TKvSkinPanelTitre* FPanelTitreAutorisations = nullptr;
  TPanel* FPanelDetails = nullptr;
  TKvSkinListe* FListeCategorie = nullptr;
  std::vector<TBoite> FBoites;
  TPanel* FPanneauModif = nullptr;
  TPanel* FPanneauModifEtConsult = nullptr;
  TKvSkinGroupBox* FGroupeDeconnexion = nullptr;
  TKvSkinCheckBox* FCaseDeconnexion = nullptr;
  TKvbsSkinPanelEdit* FEditDelai = nullptr;
  TLabel* FLabelDelai = nullptr;
};

// Registers the screen's frame class with the main window's views.
void EnregistrerFicheProfilsUtilisateurs();
