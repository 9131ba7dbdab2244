/*
 * Builds the two-sided assignment screen and keeps its right side in step with the planning
 * selected on the left. InitialiserFrame makes the panels and lists, then SetUtilisateurConnecte
 * supplies the administrator without whom Actualiser does nothing. Actualiser is where both
 * contents are replaced; a new selection in the left list arrives through SelectionModifiee and
 * runs it again, while FActualisation stops that loop from entering itself. The selection is
 * carried from one content to the next as data server numbers, since row numbers mean something
 * only with the content they came from.
 */
#include "admin/utilisateurs/FicheListesAffectationUtilisateurs.h"

#include "admin/utilisateurs/ContenuSelecSV_Utilisateurs.h"
#include "admin/utilisateurs/ContenuServeurDonnees.h"
#include "application/verrouillage/VerrouillageAdministration.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/fenetres/PanelTitre.h"
#include "ui/lists/selection/FrameSelec.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(FicheAffectation_RS_Plannings, u"Plannings");
RESOURCESTRING(FicheAffectation_RS_Affectation, u"Affectation des utilisateurs dans les profils");
RESOURCESTRING(FicheAffectation_RS_SelectionnezUnPlanning, u"Sélectionnez un planning");

namespace {

constexpr int KLargeurGauche = 250;
constexpr int KHauteurTitre = 24;

TPanel* PanelSansBord(TWinControl* AParent, TAlign AAlign) {
  TPanel* panel = AjouterControle<TPanel>(*AParent, 0, 0, 0, 0);
  panel->SetAlign(AAlign);
  panel->BevelOuter = TBevelCut::bvNone;
  panel->SetParentColor(true);
  return panel;
}

}  // namespace

const TClasseDescriptible& TFicheListesAffectationUtilisateurs::Classe() {
  static const TClasseDescriptible classe{u"TFicheListesAffectationUtilisateurs", &TKvSkinFrame::Classe(), {}, {}};
  return classe;
}

TFicheListesAffectationUtilisateurs::TFicheListesAffectationUtilisateurs(TWinControl* AParent) : TKvSkinFrame(AParent) {}

TFicheListesAffectationUtilisateurs::~TFicheListesAffectationUtilisateurs() {
  // The lists go before their contents.
  FListeAffectations.reset();
  FListePlannings.reset();
}

void TFicheListesAffectationUtilisateurs::InitialiserFrame() {
  FPanelGauche = PanelSansBord(this, TAlign::alLeft);
  FPanelGauche->SetBounds(0, 0, KLargeurGauche, Height());
  FPanelDroit = PanelSansBord(this, TAlign::alClient);
  FTitreListeProfils = AjouterControle<TKvSkinPanelTitre>(*FPanelGauche, 0, 0, 0, 0);
  FTitreListeProfils->SetAlign(TAlign::alTop);
  FTitreListeProfils->SetBounds(0, 0, KLargeurGauche, KHauteurTitre);
  FTitreListeProfils->SetCaption(u" " + FicheAffectation_RS_Plannings.Texte());
  FPanelTitreUtilisateurs = AjouterControle<TKvSkinPanelTitre>(*FPanelDroit, 0, 0, 0, 0);
  FPanelTitreUtilisateurs->SetAlign(TAlign::alTop);
  FPanelTitreUtilisateurs->SetBounds(0, 0, FPanelDroit->Width(), KHauteurTitre);
  FPanelTitreUtilisateurs->SetIdentifiantAide(u"MFicheAffectationUtilisateurs");

  FListePlannings = TFrameSelec::Nouvelle(FPanelGauche, false, this);
  FListePlannings->DefinirColonnes({0}, {200});
  FListeAffectations = TListeSelec::Nouvelle(FPanelDroit, this);
  FListeAffectations->DefinirColonnes({0, 1}, {150, 150});
  FListeAffectations->DefinirColonnesEditables({0, 1}, {});
  FListeAffectations->DefinirLignesTitre({1.0});
  FListePlannings->DefinirLignesTitre({1.0});
  // Set once both lists exist; a change of either panel lays out both lists, because their shared
  // height comes from the right panel and their widths from their own.
  FPanelDroit->OnResize = [this](TWinControl*) { Disposer(); };
  FPanelGauche->OnResize = [this](TWinControl*) { Disposer(); };
  Disposer();
  // Empty until the main window gives the connected administrator.
  Actualiser();
}

// Places each list 5 pixels under its title and leaves 6 below: with a right panel 400 high, the
// top is 24 + 5 = 29 and the height 400 - 29 - 6 = 365. A panel too small gives 0, never a
// negative size.
void TFicheListesAffectationUtilisateurs::Disposer() {
  if (FListePlannings == nullptr || FListeAffectations == nullptr) return;
  const int haut = KHauteurTitre + 5;
  const int hauteur = std::max(0, FPanelDroit->Height() - haut - 6);
  FListePlannings->SetBounds(0, haut, FPanelGauche->Width(), hauteur);
  FListeAffectations->SetBounds(0, haut, std::max(0, FPanelDroit->Width() - 4), hauteur);
}

void TFicheListesAffectationUtilisateurs::SetUtilisateurConnecte(IUtilisateurConnecte* AUtilisateur) {
  FUtilisateurConnecte = Ref<IUtilisateurConnecte>(AUtilisateur);
  Actualiser();
}

// Only the planning list drives a refresh. Its selection also changes while Actualiser replaces
// the content, and that must not start another one.
void TFicheListesAffectationUtilisateurs::SelectionModifiee(TListeSelec* Liste) {
  if (Liste == FListePlannings.get() && !FActualisation) Actualiser();
}

// Rows are translated through FContenuServeurs, so that member must be the content the list is
// showing. Rows that stand for no data server are left out, and the result is empty before the
// first refresh.
std::vector<Cardinal> TFicheListesAffectationUtilisateurs::ServeursSelectionnes() {
  std::vector<Cardinal> r;
  if (!FContenuServeurs) return r;
  for (int ligne : FListePlannings->GetLignesSelectionnees()) {
    Cardinal serveur = 0;
    if (FContenuServeurs->EstLigneObjet(ligne, serveur)) r.push_back(serveur);
  }
  return r;
}

std::vector<Cardinal> TFicheListesAffectationUtilisateurs::ServeursAffiches() {
  return FContenuServeurs ? FContenuServeurs->Objets : std::vector<Cardinal>();
}

void TFicheListesAffectationUtilisateurs::Actualiser() {
  if (!FUtilisateurConnecte || FListePlannings == nullptr || FActualisation) return;
  // Lowers the flag on each way out, the early return below included; a flag left up would block
  // every later refresh. It is made after the guard, so a nested call turned away there does not
  // lower the flag of the outer one.
  struct TFin {
    bool& Drapeau;
    ~TFin() { Drapeau = false; }
  } fin{FActualisation};
  FActualisation = true;
  // Read before the content is replaced, while the old rows can still be translated.
  const std::vector<Cardinal> avant = ServeursSelectionnes();
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  TXiServeurDonnees* serveurs = GetXiServeurDonnees();
  if (utilisateurs == nullptr || serveurs == nullptr) return;
  const Cardinal connecte = FUtilisateurConnecte->Utilisateur();
  TypeUtilisateur u{};
  // The record is tested only when it could be read, so a user missing from the base counts as no
  // administrator.
  const bool administrateur = utilisateurs->LireArticleSiExiste(connecte, u) &&
                              (TXiUtilisateur::EstSuperUtilisateur(u) || utilisateurs->EstAdminPotentiel(connecte));
  Ref<TContenuServeurDonnees> plannings(Creer<TContenuServeurDonnees>(connecte, avant));
  // Neither the supervisor nor designated: no planning at all.
  if (!administrateur) plannings->Filtre = [](Cardinal) { return false; };
  FContenuServeurs = plannings;
  FListePlannings->SetContenu(Ref<TContenuSelec>(plannings.get()), OptSelecMultiple);

  // Asked again rather than taken from the earlier list, since a planning may have gone meanwhile:
  // with 3 and 7 selected before and 7 no longer listed, only 3 remains and the assignments are
  // shown.
  const std::vector<Cardinal> selection = ServeursSelectionnes();
  String titre = u" ";
  TypeServeurDonnees serveur{};
  if (!selection.empty() && serveurs->LireArticleSiExiste(selection.front(), serveur)) titre += serveur.NomSysteme + u" : ";
  FPanelTitreUtilisateurs->SetCaption(titre + FicheAffectation_RS_Affectation.Texte());

  if (selection.size() == 1) {
    // The same planning shown again (its users changed, a client came): the row the keys acted on
    // stays the one they act on.
    const int rangee = FContenuAffectations && FServeurAffectations == selection.front() ? FListeAffectations->LigneDesTouches() : -1;
    // Changed only after the comparison above, which needs the previous number; for another
    // planning the row is -1 and no earlier row is carried over.
    FServeurAffectations = selection.front();
    Ref<TContenuSelecSV_Utilisateurs> contenu(Creer<TContenuSelecSV_Utilisateurs>(selection.front()));
    contenu->SetUtilisateurConnecte(connecte);
    // A change made in the assignments redraws this list alone; the planning list and both
    // contents stay in place.
    contenu->SurChangement = [this] { FListeAffectations->Actualiser(true); };
    FContenuAffectations = contenu;
    FListeAffectations->SetContenu(Ref<TContenuSelec>(contenu.get()), OptSelecMultiple | OptSelecSuppressionListe | OptSelecToucheSuppr |
                                                                         OptSelecDeplacement | OptSelecBoutonPoubelle);
    // Has to follow SetContenu, as the row kept is meant for the new content.
    FListeAffectations->RetablirLigneDesTouches(rangee);
    FPanelDroit->SetCaption(String());
    FListeAffectations->Show();
  } else {
    FListeAffectations->Hide();
    // The list lets go of its content before the reference held here is dropped. With that
    // reference null, the next planning shown starts without a kept row, even if it is the same
    // one.
    FListeAffectations->DetacherContenu();
    FContenuAffectations = nullptr;
    FPanelDroit->SetCaption(FicheAffectation_RS_SelectionnezUnPlanning.Texte());
  }
}
