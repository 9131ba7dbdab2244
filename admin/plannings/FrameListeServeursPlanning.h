#pragma once
// TFrameListeServeursPlanning: the screen of the view "LISTE" of the tab "PLANGS". The data
// servers of the user base ("plannings") with their publications under each, in a list that
// creates, duplicates and deletes plannings, adds HTTP and web-service publications and renames
// both in place; the parameters of the one element selected on the right. Every change goes to the
// user-base services at once; the list then shows what the base holds. The acting administrator is
// the one the main window gives (else the connected user published when the frame is made): only
// a super-user or a designated administrator gets the commands, and only on the plannings he
// administers. Main thread only.
#include <memory>
#include <vector>

#include "admin/principale/FormServeurLicences.h"
#include "ui/controls/onglets/KvOnglet.h"
#include "ui/controls/fenetres/KvFrame.h"
#include "userbase/enregistrements/GenresBaseUtilisateurs.h"

class TAffichageListeServeurPlanning;
class TFrameParametresServeurDonnees;
class TInfoColonneServeurPlanning;
class TKvSkinListe;
class TKvSkinPanel;
class TKvSkinPopupMenu;
class TLabel;
class TMenuItem;
struct IUtilisateurConnecte;

class TFrameListeServeursPlanning : public TKvSkinFrame,
                                    public SupAffichageSV::IActualisable,
                                    public INecessiteIUtilisateurConnecte {
  INTERFACES_COMPOSANT(TFrameListeServeursPlanning, ISkinnable, SupAffichageSV::IActualisable, INecessiteIUtilisateurConnecte)

 public:
  // The menu items, by name (the "+" menu and the context menu build the same ones).
  static constexpr char16_t ItemCreer[] = u"Creer", ItemDupliquer[] = u"Dupliquer", ItemHttp[] = u"PublicationHttp",
                            ItemServiceWeb[] = u"PublicationServiceWeb", ItemSupprimer[] = u"Supprimer",
                            ItemSeparateur[] = u"Separateur", ItemGuid[] = u"Guid";

  explicit TFrameListeServeursPlanning(TWinControl* AParent = nullptr);
  ~TFrameListeServeursPlanning() override;
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  // Refills the list from the base, keeping the selection by numbers.
  void Actualiser() override;
  void SetUtilisateurConnecte(IUtilisateurConnecte* AUtilisateur) override;
  Cardinal Administrateur() const;

  // The commands, as the menus run them on the current selection.
  void CreerPlanning();
  void DupliquerPlanning();
  void AjouterPublicationSelection(TypeGenreServeurSecondaire AGenre);
  void SupprimerSelection();
  void VoirGuid();
  // Creates a publication of that kind on the data server (a name made free when none is given):
  // its number, 0 on failure (said).
  Cardinal AjouterPublication(Cardinal ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre, const String& ANomPublie);
  // The rename of the row at list position APosition to ANom (trimmed; empty: nothing), as the
  // entry in place ends: false when refused (said).
  bool Renommer(Integer APosition, const String& ANom);

  // Fills AMenu with the items for the selection now (AContexte: the context menu, with deletion);
  // none, after the message, for an administrator who may not manage plannings.
  void ConstruireMenu(TMenuItem& ARacine, bool AContexte);
  // The list's selection given to the display table, then the right panel.
  void ListeProfilsSurSelection();
  // The click at (X, Y) of the list's grid: the expand box of a data-server row toggles it.
  void ListeProfilsMouseUp(int X, int Y, bool ADouble);
  // The list follows the display table's selections.
  void Resynchroniser();
  // Selects these data servers and secondary servers and resynchronises.
  void Selectionner(const std::vector<Cardinal>& AServeursDonnees, const std::vector<Cardinal>& AServeursSecondaires);

  TAffichageListeServeurPlanning& TableAffichage() const { return *FTableAffichage; }
  TKvSkinListe& ListeProfils() const { return *FListeProfils; }
  TKvSkinPanel& PanelParametres() const { return *FPanelParametres; }
  TLabel& LabelSelectionVide() const { return *FLabelSelectionVide; }
  TFrameParametresServeurDonnees& FrameParametres() const { return *FFrameParametres; }
  TKvSkinPopupMenu& MenuPlus() const { return *FMenuPlus; }
  TKvSkinPopupMenu& MenuContexte() const { return *FMenuContexte; }
  TInfoColonneServeurPlanning& Colonne() const { return *FColonne; }

 protected:
  void InitialiserFrame() override;
  void SurInitialiseSkinData(TKvbsSkinData* ASkinData) override;

 private:
  void MettreAJourPanelParametres();
  void PanelPrincipalResize();
  bool PeutAdministrerPlannings();
  bool EstAdministrateurDe(Cardinal ANumeroServeurDonnees);
  bool EstSuperUtilisateur();
  void AffecterAdministrateur(Cardinal ANumeroServeurDonnees);
  Cardinal ServeurDonneesDeLaSelection();

  TKvSkinPanel* FPanelPrincipal = nullptr;
  TKvSkinListe* FListeProfils = nullptr;
  TKvSkinPanel* FPanelParametres = nullptr;
  TLabel* FLabelSelectionVide = nullptr;
  std::unique_ptr<TAffichageListeServeurPlanning> FTableAffichage;
  std::unique_ptr<TFrameParametresServeurDonnees> FFrameParametres;
  std::unique_ptr<TKvSkinPopupMenu> FMenuPlus, FMenuContexte;
  TInfoColonneServeurPlanning* FColonne = nullptr;  // owned by the list
  Ref<IUtilisateurConnecte> FUtilisateurConnecte;
  Cardinal FAdministrateur = 0;
};
