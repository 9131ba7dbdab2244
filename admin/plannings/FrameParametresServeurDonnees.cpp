/*
 * Builds and drives a two-page panel that shows either a data server or one of its secondary
 * servers. InitialiserFrame creates the page control, two publication frames that share one scroll
 * box, and the users list; SetUtilisateurConnecte and Afficher use these without a check, so it
 * has to run first. Afficher then picks the frame to show from the secondary number, reads the
 * server's record and passes its state to that frame. For a data server it also builds a new users
 * content for the acting administrator and gives it to the list.
 */
#include "admin/plannings/FrameParametresServeurDonnees.h"

#include <algorithm>

#include "admin/publication/FrameParametresPublicationServeurDonnees.h"
#include "admin/publication/FrameParametresPublicationServeurSecondaire.h"
#include "admin/utilisateurs/ContenuSelecSV_Utilisateurs.h"
#include "application/verrouillage/VerrouillageAdministration.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/onglets/KvbsSkinTabs.h"
#include "ui/controls/saisie/KvbsSkinListes.h"
#include "ui/lists/selection/ListeSelec.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"

RESOURCESTRING(FrameParametresServeurDonnees_RS_Publication, u"Paramètres de publication");
RESOURCESTRING(FrameParametresServeurDonnees_RS_Utilisateurs, u"Affectation des utilisateurs");

namespace {

// The size of zero is only a start: the caller aligns the panel to its page, which then sizes it.
TPanel* PanelSansBord(TWinControl& AParent) {
  TPanel* panel = AjouterControle<TPanel>(AParent, 0, 0, 0, 0);
  panel->BevelOuter = TBevelCut::bvNone;
  panel->SetParentColor(true);
  return panel;
}

// The raw pointer is taken before the move, since the page control owns the page afterwards and
// the unique_ptr is empty.
TKvbsSkinTabSheet* Page(TKvbsSkinPageControl& APages) {
  auto page = std::make_unique<TKvbsSkinTabSheet>(&APages);
  TKvbsSkinTabSheet* p = page.get();
  APages.Posseder(std::move(page));
  return p;
}

}  // namespace

const TClasseDescriptible& TFrameParametresServeurDonnees::Classe() {
  static const TClasseDescriptible classe{u"TFrameParametresServeurDonnees", &TKvSkinFrame::Classe(), {}, {}};
  return classe;
}

TFrameParametresServeurDonnees::TFrameParametresServeurDonnees(TWinControl* AParent) : TKvSkinFrame(AParent) {}

TFrameParametresServeurDonnees::~TFrameParametresServeurDonnees() {
  // The list goes before its content.
  FListeUtilisateurs.reset();
  FContenuUtilisateurs = nullptr;
  // Both frames are released here, in the destructor body, while the base class and the scroll box
  // that is their parent still exist.
  FFramePublicationServeurSecondaire.reset();
  FFramePublicationServeurDonnees.reset();
}

void TFrameParametresServeurDonnees::InitialiserFrame() {
  FOngletsParametres = AjouterControle<TKvbsSkinPageControl>(*this, 0, 0, Width(), Height());
  FOngletsParametres->SetTabHeight(20);
  FOngletsParametres->KvRayonCourbure = 7;
  FOngletsParametres->Arrondi().SetRayonCourbure(7);
  FTabSheetPublication = Page(*FOngletsParametres);
  FTabSheetUtilisateurs = Page(*FOngletsParametres);
  FPanelParametresPublication = AjouterControle<TKvbsSkinScrollBox>(*FTabSheetPublication, 0, 0, 0, 0);
  FPanelParametresPublication->SetAlign(TAlign::alClient);
  FPanelUtilisateurs = PanelSansBord(*FTabSheetUtilisateurs);
  FPanelUtilisateurs->SetAlign(TAlign::alClient);

  // Both frames have the same parent and stay alive together; Afficher makes exactly one of them
  // visible at a time.
  FFramePublicationServeurDonnees = CreerKvFrame<TFrameParametresPublicationServeurDonnees>(FPanelParametresPublication);
  FFramePublicationServeurSecondaire = CreerKvFrame<TFrameParametresPublicationServeurSecondaire>(FPanelParametresPublication);
  // A frame grows or shrinks with the choices shown in it: the scroll bars follow.
  for (TWinControl* frame : {static_cast<TWinControl*>(FFramePublicationServeurDonnees.get()),
                             static_cast<TWinControl*>(FFramePublicationServeurSecondaire.get())})
    frame->OnResize = [this](TWinControl*) { FPanelParametresPublication->MettreAJourDefilement(); };

  FListeUtilisateurs = TListeSelec::Nouvelle(FPanelUtilisateurs);
  // The list would otherwise take the size of its rows: it fills the users' page instead.
  FListeUtilisateurs->SetAlign(TAlign::alClient);
  FListeUtilisateurs->DefinirLignesTitre({1.0});
  FListeUtilisateurs->DefinirColonnes({0, 1}, {150, 150});
  // Two empty lists: no column of the users list can be edited in place.
  FListeUtilisateurs->DefinirColonnesEditables({}, {});
  FListeUtilisateurs->SetParentFont(true);
}

// The publication frames get the user at once, but the users content reads it only when Afficher
// builds it, so call this before Afficher. With null, Afficher falls back on the connected user's
// service.
void TFrameParametresServeurDonnees::SetUtilisateurConnecte(IUtilisateurConnecte* AUtilisateur) {
  FUtilisateurConnecte = Ref<IUtilisateurConnecte>(AUtilisateur);
  FFramePublicationServeurDonnees->SetUtilisateurConnecte(AUtilisateur);
  FFramePublicationServeurSecondaire->SetUtilisateurConnecte(AUtilisateur);
}

// The height comes before the width here, the reverse of SetBounds.
void TFrameParametresServeurDonnees::Afficher(Cardinal ANumeroServeurDonnees, Cardinal ANumeroServeurSecondaire, int AHauteur,
                                              int ALargeur) {
  FOngletsParametres->Hide();
  // The destructor shows the pages again on every way out: the early return for a secondary
  // server, the normal end, or an exception.
  struct TReaffichage {
    TKvbsSkinPageControl& Onglets;
    ~TReaffichage() { Onglets.Show(); }
  } reaffichage{*FOngletsParametres};
  FNumeroServeurDonnees = ANumeroServeurDonnees;
  FNumeroServeurSecondaire = ANumeroServeurSecondaire;
  SetBounds(Left(), Top(), ALargeur, AHauteur);
  // Keeps a margin of 5 on the right and 3 at the bottom. With the control at (0, 0), 400 wide by
  // 300 high gives 395 by 297; a width of 3 gives 0, not -2.
  FOngletsParametres->SetBounds(FOngletsParametres->Left(), FOngletsParametres->Top(),
                                std::max(0, ALargeur - FOngletsParametres->Left() - 5),
                                std::max(0, AHauteur - FOngletsParametres->Top() - 3));
  // The scroll box serves every element shown, so the position left by the previous one is
  // dropped.
  FPanelParametresPublication->ScrollTo(0, 0);
  FTabSheetPublication->SetCaption(FrameParametresServeurDonnees_RS_Publication.Texte());
  FTabSheetUtilisateurs->SetCaption(FrameParametresServeurDonnees_RS_Utilisateurs.Texte());

  // Cleared before the branch, because the secondary case returns without making a content and
  // ContenuUtilisateurs() must then give null.
  FContenuUtilisateurs = nullptr;
  FFramePublicationServeurDonnees->SetVisible(ANumeroServeurSecondaire == 0);
  FFramePublicationServeurSecondaire->SetVisible(ANumeroServeurSecondaire != 0);

  if (ANumeroServeurSecondaire != 0) {
    FTabSheetUtilisateurs->SetTabVisible(false);
    // The users page may have been the active one for the previous element; it is hidden now, so
    // the publication page is made active.
    FOngletsParametres->SetActivePageIndex(FTabSheetPublication->PageIndex());
    // Value-initialised, so Etat has a defined value even when the table cannot be obtained; the
    // frame is displayed in either case.
    TypeServeurSecondaire serveur{};
    TXiServeurSecondaire* secondaires = GetXiServeurSecondaire();
    if (secondaires != nullptr) secondaires->LireArticleSiExiste(ANumeroServeurSecondaire, serveur);
    FFramePublicationServeurSecondaire->Afficher(ANumeroServeurSecondaire, serveur.Etat);
    FPanelParametresPublication->MettreAJourDefilement();
    return;
  }
  Ref<TContenuSelecSV_Utilisateurs> contenu(Creer<TContenuSelecSV_Utilisateurs>(ANumeroServeurDonnees));
  Cardinal administrateur = 0;
  Ref<IGestionUtilisateurConnecte> gestion;
  // The user given to this frame comes first, then the connected user; the number stays 0 when
  // there is neither.
  if (FUtilisateurConnecte) {
    administrateur = FUtilisateurConnecte->Utilisateur();
  } else if (EssayerObtenirIGestionUtilisateurConnecte(gestion)) {
    administrateur = gestion->GetNumeroUtilisateur();
  }
  // Set before SetContenu, so that the list never holds this content without its administrator.
  contenu->SetUtilisateurConnecte(administrateur);
  contenu->SurChangement = [this] { FListeUtilisateurs->Actualiser(true); };
  FContenuUtilisateurs = contenu;
  FListeUtilisateurs->SetContenu(Ref<TContenuSelec>(contenu.get()),
                                 OptSelecMultiple | OptSelecSuppressionListe | OptSelecToucheSuppr | OptSelecDeplacement |
                                     OptSelecBoutonPoubelle);
  // Undoes the hiding done for a secondary server. The active page is not touched, so moving
  // between data servers does not force a return to the publication page.
  FTabSheetUtilisateurs->SetTabVisible(true);
  TypeServeurDonnees serveur{};
  TXiServeurDonnees* donnees = GetXiServeurDonnees();
  if (donnees != nullptr) donnees->LireArticleSiExiste(ANumeroServeurDonnees, serveur);
  FFramePublicationServeurDonnees->Afficher(ANumeroServeurDonnees, serveur.Etat);
  FPanelParametresPublication->MettreAJourDefilement();
}
