/*
 * Shows the plannings of the user base and their publications as a two-level list, with the
 * parameters of the single element selected beside it. FTableAffichage holds the rows and two
 * selections by number, one for plannings and one for publications; the grid is a picture of it.
 * Resynchroniser carries rows and selection from the table to the grid, ListeProfilsSurSelection
 * carries the user's selection back, and both end in MettreAJourPanelParametres. The commands
 * change the user base first, then pass the numbers concerned to MettreAJour, and then bring the
 * grid in line. InitialiserFrame has to run before the commands, since it makes the table, the
 * list and the parameters frame.
 */
#include "admin/plannings/FrameListeServeursPlanning.h"

#include <algorithm>
#include <set>

#include "admin/plannings/AffichageListeServeurPlanning.h"
#include "admin/plannings/FichePanelQUILLOMessage.h"
#include "admin/plannings/FicheGUID.h"
#include "admin/plannings/FrameParametresServeurDonnees.h"
#include "admin/plannings/InfoColonneServeurPlanning.h"
#include "application/diagnostic/MenuKelvane.h"
#include "application/messages/MessagesSimples.h"
#include "application/verrouillage/VerrouillageAdministration.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/parametres/OptionsCommunProduits.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/menus/Menu.h"
#include "platform/vcl/standard/Label.h"
#include "ui/controls/fenetres/AjoutControle.h"
#include "ui/controls/fenetres/KvSkinPanel.h"
#include "ui/controls/menus/KvSkinMenu.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/lists/grille/QuilloStringList.h"
#include "ui/lists/grille/TypesListe.h"
#include "ui/lists/skinliste/KvSkinListe.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/acces/FacadesUtilisateur.h"
#include "userbase/base/BaseXiUTI.h"
#include "userbase/facades/FacadesServicesServeurs.h"
#include "userbase/services/InterfacesServicesServeurs.h"
#include "userbase/services/ObtenirServicesServeurs.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

// Texts starting with RS_J go to the journal; their %s are filled in order, for a renaming the
// former name and then the new one.
RESOURCESTRING(FrameListeServeursPlanning_RS_JCreation, u"Création du planning %s");
RESOURCESTRING(FrameListeServeursPlanning_RS_JDuplication, u"Duplication du planning %s");
RESOURCESTRING(FrameListeServeursPlanning_RS_JDuplicationAvecUtilisateurs, u"Duplication du planning %s en %s, utilisateurs copiés");
RESOURCESTRING(FrameListeServeursPlanning_RS_JDuplicationSansUtilisateurs, u"Duplication du planning %s en %s, utilisateurs non copiés");
RESOURCESTRING(FrameListeServeursPlanning_RS_JSuppression, u"Suppression du planning %s");
RESOURCESTRING(FrameListeServeursPlanning_RS_JSuppressionSecondaire, u"Suppression de la publication %s");
RESOURCESTRING(FrameListeServeursPlanning_RS_JRenommage, u"Renommage du planning %s en %s");
RESOURCESTRING(FrameListeServeursPlanning_RS_JRenommageSecondaire, u"Renommage de la publication %s en %s");
RESOURCESTRING(FrameListeServeursPlanning_RS_ZoneLibre, u"Cliquez sur le «+» pour créer un planning");
RESOURCESTRING(FrameListeServeursPlanning_RS_Vide,
               u"La création et la gestion des plannings se fait directement à partir de l'application serveur.");
RESOURCESTRING(FrameListeServeursPlanning_RS_Selectionnez, u"Sélectionnez un élément pour le modifier");
RESOURCESTRING(FrameListeServeursPlanning_RS_Utilisateur, u"L'utilisateur");
RESOURCESTRING(FrameListeServeursPlanning_RS_NePeutPas, u"ne peut pas administrer de planning !");
RESOURCESTRING(FrameListeServeursPlanning_RS_Ajouter, u"Ajouter un planning");
RESOURCESTRING(FrameListeServeursPlanning_RS_Dupliquer, u"Dupliquer");
RESOURCESTRING(FrameListeServeursPlanning_RS_AjouterHttp, u"Ajouter une publication SOLVARA.net");
RESOURCESTRING(FrameListeServeursPlanning_RS_AjouterServiceWeb, u"Ajouter une publication Service Web");
RESOURCESTRING(FrameListeServeursPlanning_RS_Supprimer, u"Supprimer");
RESOURCESTRING(FrameListeServeursPlanning_RS_VoirGuid, u"Voir le GUID");
RESOURCESTRING(FrameListeServeursPlanning_RS_SansNom, u"Sans nom");
RESOURCESTRING(FrameListeServeursPlanning_RS_CreationImpossible, u"Création impossible !");
RESOURCESTRING(FrameListeServeursPlanning_RS_PlanningNonCree, u"Le serveur de planning n'a pas pu être créé");
RESOURCESTRING(FrameListeServeursPlanning_RS_PasAdministrateur, u"Vous n'êtes pas administrateur de ce planning.");
RESOURCESTRING(FrameListeServeursPlanning_RS_DuplicationImpossible, u"Duplication impossible !");
RESOURCESTRING(FrameListeServeursPlanning_RS_ConfirmerDuplication, u"Confirmez-vous la duplication ?");
RESOURCESTRING(FrameListeServeursPlanning_RS_RecupererUtilisateurs, u"Récupérer aussi tous les utilisateurs associés au planning");
RESOURCESTRING(FrameListeServeursPlanning_RS_NonDuplique, u"Le planning n'a pas pû être dupliqué.");
RESOURCESTRING(FrameListeServeursPlanning_RS_HttpNonAjoute, u"Solvara.Net n'a pas pu être ajouté");
RESOURCESTRING(FrameListeServeursPlanning_RS_ServiceWebNonAjoute, u"Le Service Web n'a pas pu être ajouté");
RESOURCESTRING(FrameListeServeursPlanning_RS_ConfirmerSuppression, u"Voulez-vous vraiment supprimer le(s) planning(s) sélectionné(s) ?");
RESOURCESTRING(FrameListeServeursPlanning_RS_PlanningOuvert, u"Il est impossible de supprimer un planning ouvert !");
RESOURCESTRING(FrameListeServeursPlanning_RS_SuppressionImpossible, u"Suppression impossible !");
RESOURCESTRING(FrameListeServeursPlanning_RS_SuppressionPartielle,
               u"Certains plannings ne peuvent pas être supprimés. Confirmez vous la suppression des autres plannings sélectionnés ?");
RESOURCESTRING(FrameListeServeursPlanning_RS_DonneeExistante, u"Cette donnée existe déjà !");

namespace {

// ARenommer run and journaled with AMessage (the former name, the new one), also when it raises.
template <class F>
void RenommerJournalise(const TResourceString& AMessage, const String& AAncien, const String& ANouveau, F ARenommer) {
  // The text is built before the attempt, so success and failure are journaled with the same
  // words.
  const String action = Format(AMessage.Texte(), {AAncien, ANouveau});
  try {
    ARenommer();
  } catch (const std::exception&) {
    // The failure is journaled here, then the exception goes on to Renommer, which tells the user
    // and answers false.
    JournaliserActionFenetre(false, action);
    throw;
  }
  JournaliserActionFenetre(true, action);
}

constexpr int KLargeurCaseDeploiement = 15;

// Removes spaces at both ends and nothing else, so tabs stay. "  A B " gives first index 2 and
// last index 4, hence 3 characters: "A B". Spaces alone give an empty text, which Renommer takes
// as no new name.
String Tronquer(const String& ATexte) {
  const std::size_t debut = ATexte.find_first_not_of(u' ');
  if (debut == String::npos) return String();
  return ATexte.substr(debut, ATexte.find_last_not_of(u' ') - debut + 1);
}

// Reading the login may raise; an empty text is then returned so that the message being built can
// still be shown.
String LoginEnClair(const TypeUtilisateur& AUtilisateur) {
  try {
    return AUtilisateur.LoginUtilisateur.GetValeur();
  } catch (const Exception&) {
    return String();
  }
}

int LargeurClient(const TWinControl& AControle) { return int(AControle.ClientRect().Width()); }
int HauteurClient(const TWinControl& AControle) { return int(AControle.ClientRect().Height()); }

// The two states in which SupprimerSelection refuses to delete a planning or a publication.
bool EstOuvert(TypeEtatServeur AEtat) { return AEtat == ES_Lance || AEtat == ES_EnService; }

// The first free name among ABase, ABase (1), ABase (2)...
template <class TPris>
String NomLibre(const String& ABase, TPris AEstPris) {
  // ABase itself is tried first, then the numbers from 1. With "Sans nom" and "Sans nom (1)"
  // taken, the answer is "Sans nom (2)". The loop has no other limit, so AEstPris must end up
  // answering false.
  String nom = ABase;
  for (Integer n = 1; AEstPris(nom); ++n) nom = ABase + u" (" + IntToStr(n) + u")";
  return nom;
}

}  // namespace

const TClasseDescriptible& TFrameListeServeursPlanning::Classe() {
  static const TClasseDescriptible classe{u"TFrameListeServeursPlanning", &TKvSkinFrame::Classe(), {}, {}};
  return classe;
}

TFrameListeServeursPlanning::TFrameListeServeursPlanning(TWinControl* AParent) : TKvSkinFrame(AParent) {}

// The parameters frame may still be a child of FPanelParametres, so it is released first, while
// the panel and this frame still exist. The menus follow for the same reason: their handlers use
// this frame.
TFrameListeServeursPlanning::~TFrameListeServeursPlanning() {
  FFrameParametres.reset();
  FMenuContexte.reset();
  FMenuPlus.reset();
}

// Builds the screen in an order that matters: the controls, the table, the column that reads the
// table, the handlers, and at the end the first layout and the first fill, which use all of them.
void TFrameListeServeursPlanning::InitialiserFrame() {
  SetBounds(Left(), Top(), 724, 497);
  // The administrator who unlocked the administration, until the window gives its own.
  Ref<IGestionUtilisateurConnecte> gestion;
  // When the service cannot be obtained, FAdministrateur keeps the value it had.
  if (EssayerObtenirIGestionUtilisateurConnecte(gestion)) FAdministrateur = gestion->GetNumeroUtilisateur();

  FPanelPrincipal = AjouterControle<TKvSkinPanel>(*this, 0, 0, Width(), Height());
  FPanelPrincipal->SetAlign(TAlign::alClient);
  FPanelPrincipal->SetBorderWidth(2);
  FListeProfils = AjouterControle<TKvSkinListe>(*FPanelPrincipal, 0, 2, TInfoColonneServeurPlanning::KLargeur + 30, Height() - 9);
  FPanelParametres = AjouterControle<TKvSkinPanel>(*FPanelPrincipal, 0, 2, 0, 0);
  FPanelParametres->SetAlign(TAlign::alRight);
  FLabelSelectionVide = AjouterControle<TLabel>(*FPanelParametres, 0, 0, 300, 40);
  FLabelSelectionVide->WordWrap = true;
  FLabelSelectionVide->Alignment = TAlignment::taCenter;
  FLabelSelectionVide->SetParentColor(true);
  TFont police = FLabelSelectionVide->Font;
  police.Style |= fsBold;
  FLabelSelectionVide->SetFont(police);

  // The table works on the user base tables published at this moment; Actualiser compares them
  // again later and makes another table when they have changed.
  FTableAffichage = std::make_unique<TAffichageListeServeurPlanning>(GetXiServeurDonnees(), GetXiServeurSecondaire());
  // Made without a parent: MettreAJourPanelParametres puts it in FPanelParametres while exactly
  // one element is selected, and takes it out otherwise.
  FFrameParametres = CreerKvFrame<TFrameParametresServeurDonnees>(nullptr);

  TQuilloStringList& liste = FListeProfils->Liste();
  // Without fixed rows, grid row 0 is position 1 of the table. The conversions below still count
  // FixedRows, so they hold if this setting changes.
  liste.SetFixedCols(0);
  liste.SetFixedRows(0);
  liste.SetQuilloOptions(AvecMultiSelec | AvecSuppression | AvecModification);
  FListeProfils->SetAvecBouton(blPlus, true);
  FListeProfils->AscenseurV().Bouton(blPlus)->OuvreMenu = true;
  FListeProfils->SetAvecBouton(blPoubelle, true);
  FListeProfils->SetAvecBouton(blExportCSV, false);
  FListeProfils->LibelleZoneLibre().SetCaption(FrameListeServeursPlanning_RS_ZoneLibre.Texte());
  FListeProfils->LibelleZoneLibre().SetCouleurFond(clWhite);
  // The grid keeps one row when the list is empty: the counter is written from the rows shown.
  FListeProfils->LibelleExtraction().Automatique = false;
  Ref<IRestaurationVisibilite> restauration;
  FListeProfils->ViderColonnes(false, restauration);
  // The column receives a bare pointer to the table, so whoever replaces FTableAffichage must give
  // it the new one, as Actualiser does. Names typed in the list arrive in Renommer with their
  // position.
  auto colonne = TInfoColonne::Creer<TInfoColonneServeurPlanning>(
      TInfoColonneServeurPlanning::KNom, TInfoColonneServeurPlanning::KLargeur, String(), FTableAffichage.get(),
      [this](Integer APosition, const String& ANom) { return Renommer(APosition, ANom); });
  // Taken before std::move hands the column to the list, after which colonne can no longer be
  // used. FColonne does not own the column.
  FColonne = colonne.get();
  FColonne->SetSkinData(GetKvSkinData());
  liste.AjouterInfoColonne(std::move(colonne));
  FListeProfils->AscenseurH().ActualiserAscenseur();

  FListeProfils->SurSelection = [this](TWinControl*) { ListeProfilsSurSelection(); };
  FListeProfils->SurSuppression = [this](TWinControl*) { SupprimerSelection(); };
  // Renommer updates the table but not the grid, so the grid is brought in line when the entry
  // ends.
  FListeProfils->SurTerminerEdition = [this](TWinControl*) { Resynchroniser(); };
  FListeProfils->SurAccederInfoFantome = [this](TWinControl*, int, int ARow) -> std::u16string {
    // Grid rows start at 0 and positions at 1: with no fixed rows, row 4 is position 5.
    const Integer position = ARow - FListeProfils->Liste().FixedRows() + 1;
    return FTableAffichage->Article(FTableAffichage->ArticleDePosition(position)).Nom;
  };
  FListeProfils->OnBoutonPoubelleClick = [this](TWinControl*) { SupprimerSelection(); };
  FListeProfils->OnBoutonPlusClick = [this](TWinControl*) {
    // An entry in place is ended before the menu opens, so that a command does not change the list
    // under it. The argument is false here, unlike in Actualiser, where the entry is abandoned.
    TSingletonGestionSaisies::SortirSiEnSaisie(false);
    // At the mouse, or under the button pressed from the keyboard.
    const TPoint ou = FListeProfils->AscenseurV().Bouton(blPlus)->PointMenu();
    FMenuPlus->Popup(ou.X, ou.Y);
  };
  liste.OnMouseUp = [this](TWinControl*, TMouseButton ABouton, TShiftState AShift, int X, int Y) {
    if (ABouton == TMouseButton::mbLeft) ListeProfilsMouseUp(X, Y, (AShift & ssDouble) != 0);
  };

  // Both menus are filled again at each opening, so their items follow the selection and the
  // rights of that moment. The flag tells ConstruireMenu whether it is the context menu, which
  // also shows the deletion.
  FMenuPlus = std::make_unique<TKvSkinPopupMenu>(this);
  FMenuPlus->OnPopup = [this](TPopupMenu* AMenu) { ConstruireMenu(*AMenu->Items(), false); };
  FMenuContexte = std::make_unique<TKvSkinPopupMenu>(this);
  FMenuContexte->OnPopup = [this](TPopupMenu* AMenu) { ConstruireMenu(*AMenu->Items(), true); };
  FListeProfils->PopupMenu = FMenuContexte.get();

  FPanelPrincipal->OnResize = [this](TWinControl*) { PanelPrincipalResize(); };
  // The sizes are set before the fill, because Actualiser ends by laying out the right-hand side
  // within the client area of FPanelParametres.
  PanelPrincipalResize();
  Actualiser();
}

void TFrameListeServeursPlanning::SurInitialiseSkinData(TKvbsSkinData* ASkinData) {
  TKvSkinFrame::SurInitialiseSkinData(ASkinData);
  // The skin may arrive before InitialiserFrame has made the column; InitialiserFrame then gives
  // it the current skin itself.
  if (FColonne != nullptr) FColonne->SetSkinData(ASkinData);
}

// A null user is stored and passed on to the parameters frame, but FAdministrateur keeps the last
// number. The tests on the frame and the list allow a call before InitialiserFrame.
void TFrameListeServeursPlanning::SetUtilisateurConnecte(IUtilisateurConnecte* AUtilisateur) {
  FUtilisateurConnecte = Ref<IUtilisateurConnecte>(AUtilisateur);
  if (AUtilisateur != nullptr) FAdministrateur = AUtilisateur->Utilisateur();
  if (FFrameParametres) FFrameParametres->SetUtilisateurConnecte(AUtilisateur);
  if (FListeProfils != nullptr) MettreAJourPanelParametres();
}

Cardinal TFrameListeServeursPlanning::Administrateur() const { return FAdministrateur; }

// The list keeps its width and the parameters take what is left. With a list 300 wide in a client
// area of 724, the panel starts at 305 and is 419 wide. The std::max calls keep sizes from going
// negative in a very small window.
void TFrameListeServeursPlanning::PanelPrincipalResize() {
  if (FListeProfils == nullptr) return;
  FListeProfils->SetBounds(0, 2, FListeProfils->Width(), std::max(0, Height() - 9));
  const int gauche = FListeProfils->Width() + 5;
  // An aligned control has its place decided by its parent, so the alignment is removed before
  // SetBounds can fix the position.
  FPanelParametres->SetAlign(TAlign::alNone);
  FPanelParametres->SetBounds(gauche, 2, std::max(0, LargeurClient(*this) - gauche), std::max(0, Height() - 6));
  MettreAJourPanelParametres();
}

// Reads the tables again while keeping the selection. It is saved and restored by number, because
// the positions of the rows may differ after the rebuild.
void TFrameListeServeursPlanning::Actualiser() {
  if (!FTableAffichage) return;
  IGestionSelectionAvecNumeroArticleExterne& donnees = FTableAffichage->SelectionServeursDonnees();
  IGestionSelectionAvecNumeroArticleExterne& secondaires = FTableAffichage->SelectionServeursSecondaires();
  // The numbers are copied into vectors here because donnees and secondaires refer to objects
  // reached through the current table, which may be destroyed below.
  const std::vector<Cardinal> serveursDonnees = donnees.GetNumerosExternes();
  const std::vector<Cardinal> serveursSecondaires = secondaires.GetNumerosExternes();
  // The one element selected is gone: its entry in place is abandoned.
  if (serveursDonnees.size() + serveursSecondaires.size() == 1) {
    TXiServeurDonnees* tableDonnees = GetXiServeurDonnees();
    TXiServeurSecondaire* tableSecondaires = GetXiServeurSecondaire();
    // With no planning selected, the single element is a publication: for {} and {7}, number 7 is
    // looked up among the publications. A table that is absent counts as an element that is gone.
    const bool existe = serveursDonnees.empty()
                            ? tableSecondaires != nullptr && tableSecondaires->Existe(serveursSecondaires.front())
                            : tableDonnees != nullptr && tableDonnees->Existe(serveursDonnees.front());
    if (!existe) TSingletonGestionSaisies::SortirSiEnSaisie(true);
  }
  // The user base published now may be another one than at the last fill.
  if (FTableAffichage->XiServeurDonnees() != GetXiServeurDonnees() ||
      FTableAffichage->XiServeurSecondaire() != GetXiServeurSecondaire()) {
    // The assignment destroys the former table, to which the column still points until the next
    // statement; nothing that draws the list may come between the two.
    FTableAffichage = std::make_unique<TAffichageListeServeurPlanning>(GetXiServeurDonnees(), GetXiServeurSecondaire());
    if (FColonne != nullptr) FColonne->SetTableAffichage(FTableAffichage.get());
  }
  FTableAffichage->Reconstruire();
  // The selections are asked for again from FTableAffichage: the references taken at the start may
  // belong to the table just replaced.
  FTableAffichage->SelectionServeursDonnees().SetNumerosExternes(serveursDonnees);
  FTableAffichage->SelectionServeursSecondaires().SetNumerosExternes(serveursSecondaires);
  Resynchroniser();
}

// Brings the grid in line with the table. To be called after a change to the rows, their folding
// or the selections, since the table does not do it here by itself.
void TFrameListeServeursPlanning::Resynchroniser() {
  if (FListeProfils == nullptr) return;
  TQuilloStringList& liste = FListeProfils->Liste();
  // The number of rows is set before the selection, so that the positions to select exist in the
  // grid.
  liste.SetRowCount(FTableAffichage->NombreLignesVisibles());
  FListeProfils->LibelleExtraction().SetCaption(IntToStr(FTableAffichage->NombreLignesVisibles()));
  // The grid has a single selection where the table has two, so the positions are merged:
  // plannings at {1, 4} and a publication at {2} give {1, 2, 4}.
  std::set<int> selection;
  for (Integer p : FTableAffichage->SelectionServeursDonnees().GetPositionsSelectionnees()) selection.insert(p);
  for (Integer p : FTableAffichage->SelectionServeursSecondaires().GetPositionsSelectionnees()) selection.insert(p);
  liste.DeselectionnerTout();
  liste.AffecterSelection(selection);
  FListeProfils->Invalidate();
  MettreAJourPanelParametres();
}

// Replaces both selections; an empty list clears its kind. The elements must already have their
// rows, which is why callers run MettreAJour first.
void TFrameListeServeursPlanning::Selectionner(const std::vector<Cardinal>& AServeursDonnees,
                                               const std::vector<Cardinal>& AServeursSecondaires) {
  FTableAffichage->SelectionServeursDonnees().SetNumerosExternes(AServeursDonnees);
  FTableAffichage->SelectionServeursSecondaires().SetNumerosExternes(AServeursSecondaires);
  Resynchroniser();
}

void TFrameListeServeursPlanning::ListeProfilsSurSelection() {
  // The grid mixes plannings and publications, so the same positions go to both selections. They
  // are passed on unchanged, with none of the row conversion needed for mouse coordinates.
  std::vector<Integer> positions(FListeProfils->Liste().Selection().begin(), FListeProfils->Liste().Selection().end());
  FTableAffichage->SelectionServeursDonnees().SetPositionsSelectionnees(positions);
  FTableAffichage->SelectionServeursSecondaires().SetPositionsSelectionnees(positions);
  MettreAJourPanelParametres();
}

// Shows the parameters when exactly one element is selected, and a centred sentence in every other
// case, including an empty list.
void TFrameListeServeursPlanning::MettreAJourPanelParametres() {
  if (FPanelParametres == nullptr || !FTableAffichage) return;
  const bool vide = FTableAffichage->NombreLignesVisibles() == 0;
  FListeProfils->LibelleZoneLibre().SetVisible(vide);
  IGestionSelectionAvecNumeroArticleExterne& donnees = FTableAffichage->SelectionServeursDonnees();
  IGestionSelectionAvecNumeroArticleExterne& secondaires = FTableAffichage->SelectionServeursSecondaires();
  // Both kinds are added up: a planning selected together with one of its publications makes 2, so
  // the sentence is shown.
  if (donnees.GetNombreNumerosExternes() + secondaires.GetNombreNumerosExternes() == 1) {
    FLabelSelectionVide->Hide();
    const Cardinal ds = donnees.GetPremierNumeroExterne();
    // Number 0 means none. For a planning, ss stays 0 and the frame shows the planning itself; for
    // a publication, its number goes to ss and the number of its planning is found through its
    // row.
    Cardinal ss = 0, serveur = ds;
    if (ds == 0) {
      ss = secondaires.GetNumerosExternes().front();
      serveur = FTableAffichage->Article(FTableAffichage->ArticleServeurSecondaire(ss)).NumeroServeurDonnees;
    }
    FFrameParametres->SetParent(FPanelParametres);
    FFrameParametres->SetBounds(0, 0, LargeurClient(*FPanelParametres), HauteurClient(*FPanelParametres));
    FFrameParametres->Afficher(serveur, ss, HauteurClient(*FPanelParametres), LargeurClient(*FPanelParametres));
    FFrameParametres->Show();
    return;
  }
  FFrameParametres->Hide();
  FFrameParametres->SetParent(nullptr);
  FLabelSelectionVide->SetCaption(vide ? FrameListeServeursPlanning_RS_Vide.Texte() : FrameListeServeursPlanning_RS_Selectionnez.Texte());
  // The label is first offered the panel's width less 40, then AdjustBounds fits it to the wrapped
  // text, and only then can it be centred. In a panel of 400 × 300, a text that comes to 200 × 30
  // is placed at 100, 135.
  FLabelSelectionVide->SetBounds(0, 0, std::max(0, LargeurClient(*FPanelParametres) - 40), FLabelSelectionVide->Height());
  FLabelSelectionVide->AdjustBounds();
  FLabelSelectionVide->SetBounds((LargeurClient(*FPanelParametres) - FLabelSelectionVide->Width()) / 2,
                                 (HauteurClient(*FPanelParametres) - FLabelSelectionVide->Height()) / 2,
                                 FLabelSelectionVide->Width(), FLabelSelectionVide->Height());
  FLabelSelectionVide->Show();
}

// Folds or unfolds a planning when the button is released on the left edge of its row.
void TFrameListeServeursPlanning::ListeProfilsMouseUp(int X, int Y, bool ADouble) {
  // The release of a double click is left out, as the first click has already had its release
  // handled; folding twice in a row would bring the row back to where it was.
  if (ADouble) return;
  TQuilloStringList& liste = FListeProfils->Liste();
  const TListCoord cellule = liste.MouseCoord(X, Y);
  // A release outside the rows may give a negative row, which must not be turned into a position.
  if (cellule.Y < liste.FixedRows()) return;
  const Integer position = cellule.Y - liste.FixedRows() + 1;
  const TypeAffichageServeurPlanning ligne = FTableAffichage->Article(FTableAffichage->ArticleDePosition(position));
  // A row with a parent article is a publication and has nothing to unfold. A row with no planning
  // number is ignored too, such as the one the grid keeps when the list is empty.
  if (ligne.NumeroServeurDonnees == 0 || ligne.FNumeroArticlePere != 0) return;
  const TRect rect = liste.CellRect(cellule.X, cellule.Y);
  // The left bound is included and the right one excluded: in a cell starting at 0, X from 0 to 14
  // folds the row and 15 does not.
  if (X < rect.Left || X >= rect.Left + KLargeurCaseDeploiement) return;
  // Folding changes the number of visible rows and their positions, so the grid has to be
  // synchronised at once.
  FTableAffichage->Basculer(position);
  Resynchroniser();
}

// Answers false when the table is absent or the administrator has no record, so a doubt never
// grants the right.
bool TFrameListeServeursPlanning::EstSuperUtilisateur() {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  TypeUtilisateur u{};
  return utilisateurs != nullptr && utilisateurs->LireArticleSiExiste(FAdministrateur, u) && TXiUtilisateur::EstSuperUtilisateur(u);
}

// Tells whether the administrator may work on plannings at all, and shows an error when not, so a
// call is not silent. The right over one given planning is a separate question, put to
// EstAdministrateurDe before a duplication, a publication or a deletion.
bool TFrameListeServeursPlanning::PeutAdministrerPlannings() {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  TypeUtilisateur u{};
  if (utilisateurs != nullptr && utilisateurs->LireArticleSiExiste(FAdministrateur, u) &&
      (TXiUtilisateur::EstSuperUtilisateur(u) || utilisateurs->EstAdminPotentiel(FAdministrateur)))
    return true;
  // When no record was read, u is still blank; LoginEnClair copes with a login that cannot be
  // read.
  AfficherErreur(FrameListeServeursPlanning_RS_Utilisateur.Texte() + u" " + LoginEnClair(u) + u" " +
                 FrameListeServeursPlanning_RS_NePeutPas.Texte());
  return false;
}

// Refuses when there is no user base or when the administrator's number is 0.
bool TFrameListeServeursPlanning::EstAdministrateurDe(Cardinal ANumeroServeurDonnees) {
  TBaseXiUTI* base = GetBaseXiUTI();
  return base != nullptr && FAdministrateur != 0 && base->EstAdministrateurSurServeur(FAdministrateur, ANumeroServeurDonnees);
}

// Puts the administrator in the administration group for a planning just created or duplicated.
// Nothing is done for a super user, nor when a table or the user's record is missing. The outcome
// is journaled and not returned to the caller.
void TFrameListeServeursPlanning::AffecterAdministrateur(Cardinal ANumeroServeurDonnees) {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs();
  if (utilisateurs == nullptr || groupes == nullptr || !utilisateurs->Existe(FAdministrateur) || EstSuperUtilisateur()) return;
  const Cardinal groupe = groupes->NumeroGroupeAdministration();
  JournaliserAffectation(AffecterUtilisateur(FAdministrateur, groupe, ANumeroServeurDonnees), FAdministrateur, groupe,
                         ANumeroServeurDonnees);
}

void TFrameListeServeursPlanning::ConstruireMenu(TMenuItem& ARacine, bool AContexte) {
  // The former items go first, even for a user without the right, who gets the error message and
  // an empty menu.
  ARacine.Clear();
  if (!PeutAdministrerPlannings()) return;
  const Integer d = FTableAffichage->SelectionServeursDonnees().GetNombreNumerosExternes();
  const Integer s = FTableAffichage->SelectionServeursSecondaires().GetNombreNumerosExternes();
  auto ajouter = [&](const String& ACaption, const char16_t* ANom, std::function<void()> AAction) {
    // The action is captured by value: the item keeps it long after ajouter has returned and its
    // parameter is gone.
    TMenuItem* item = ARacine.Ajouter(ACaption, [AAction](TMenuItem*) { AAction(); });
    item->Name = ANom;
    return item;
  };
  ajouter(FrameListeServeursPlanning_RS_Ajouter.Texte(), ItemCreer, [this] { CreerPlanning(); });
  // Duplicating takes exactly one planning, whatever the number of publications selected. The
  // publication items accept one element of either kind: with d = 0 and s = 1 they stay enabled
  // and work on the planning of that publication.
  ajouter(FrameListeServeursPlanning_RS_Dupliquer.Texte(), ItemDupliquer, [this] { DupliquerPlanning(); })->SetEnabled(d == 1);
  ajouter(FrameListeServeursPlanning_RS_AjouterHttp.Texte(), ItemHttp, [this] { AjouterPublicationSelection(GSS_ServeurHttp); })
      ->SetEnabled(d + s == 1);
  ajouter(FrameListeServeursPlanning_RS_AjouterServiceWeb.Texte(), ItemServiceWeb, [this] {
    AjouterPublicationSelection(GSS_ServeurServiceWeb);
  })->SetEnabled(d + s == 1);
  // Present in both menus but visible in the context menu alone; the list has its own bin button
  // for the same action.
  ajouter(FrameListeServeursPlanning_RS_Supprimer.Texte(), ItemSupprimer, [this] { SupprimerSelection(); })->SetVisible(AContexte);
  if (TMenuKelvane::EstVisible()) {
    // A caption of "-" makes a separator line, which is not clicked, so its empty action is never
    // run.
    ajouter(u"-", ItemSeparateur, nullptr)->SetVisible(d + s == 1);
    ajouter(FrameListeServeursPlanning_RS_VoirGuid.Texte(), ItemGuid, [this] { VoirGuid(); })->SetVisible(d + s == 1);
  }
}

void TFrameListeServeursPlanning::CreerPlanning() {
  TXiServeurDonnees* serveurs = GetXiServeurDonnees();
  if (serveurs == nullptr) return;
  // A name is free when no planning has it as its system name, the search answering 0 for none.
  const String nom = NomLibre(FrameListeServeursPlanning_RS_SansNom.Texte(),
                              [serveurs](const String& ANom) { return serveurs->ChercherParNomSysteme(ANom) != 0; });
  Cardinal numero = 0;
  // JournaliserActionFenetre hands back the result it journals, so a single test covers the
  // creation. On failure the method leaves before numero is used.
  if (!JournaliserActionFenetre(CreerServeurDonnees(nom, numero),
                                Format(FrameListeServeursPlanning_RS_JCreation.Texte(), {nom}))) {
    AfficherErreur(FrameListeServeursPlanning_RS_PlanningNonCree.Texte(), FrameListeServeursPlanning_RS_CreationImpossible.Texte());
    return;
  }
  // The rights are given first, so they are in place when Selectionner shows the parameters of the
  // new planning. MettreAJour comes in between because the selection needs the row.
  AffecterAdministrateur(numero);
  FTableAffichage->MettreAJour({numero}, {});
  Selectionner({numero}, {});
}

void TFrameListeServeursPlanning::DupliquerPlanning() {
  const Cardinal source = FTableAffichage->SelectionServeursDonnees().GetPremierNumeroExterne();
  if (source == 0) return;
  if (!EstAdministrateurDe(source)) {
    AfficherErreur(FrameListeServeursPlanning_RS_PasAdministrateur.Texte(), FrameListeServeursPlanning_RS_DuplicationImpossible.Texte());
    return;
  }
  // The confirmation owns its check box, so it must live until EstCoche has read the answer below.
  // The box is offered checked.
  TConfirmation confirmation;
  if (confirmation.Demander(String(), FrameListeServeursPlanning_RS_ConfirmerDuplication.Texte(),
                            {{FrameListeServeursPlanning_RS_RecupererUtilisateurs.Texte(), nullptr, true}}, 418, 118, 418) != mrYes)
    return;
  const bool avecUtilisateurs = confirmation.EstCoche(1);
  Cardinal numero = 0;
  try {
    Ref<IServiceServeurDonnees> service;
    ObtenirIServiceServeurDonnees(GetBaseXiUTI(), service);
    if (service) service->Dupliquer(source, avecUtilisateurs, numero);
  } catch (const std::exception&) {
    // The service may have written a number before raising; 0 is put back because everything after
    // this reads 0 as a failure. An absent service leaves it at 0 too.
    numero = 0;
  }
  const TResourceString& action = numero == 0        ? FrameListeServeursPlanning_RS_JDuplication
                                   : avecUtilisateurs ? FrameListeServeursPlanning_RS_JDuplicationAvecUtilisateurs
                                                      : FrameListeServeursPlanning_RS_JDuplicationSansUtilisateurs;
  JournaliserActionFenetre(numero != 0, Format(action.Texte(), {NomPlanningJournal(source), NomPlanningJournal(numero)}));
  if (numero != 0) {
    AffecterAdministrateur(numero);
  } else {
    AfficherErreur(FrameListeServeursPlanning_RS_NonDuplique.Texte(), FrameListeServeursPlanning_RS_DuplicationImpossible.Texte());
  }
  FTableAffichage->MettreAJour({numero}, FTableAffichage->XiServeurSecondaire()->ListerDuServeurDonnees(numero));
  Selectionner({numero}, {});
}

// The planning on which a command acts: the first one selected, or else the planning of the first
// publication selected, or 0 without a selection. With publication 12 of planning 3 alone
// selected, the answer is 3.
Cardinal TFrameListeServeursPlanning::ServeurDonneesDeLaSelection() {
  if (const Cardinal ds = FTableAffichage->SelectionServeursDonnees().GetPremierNumeroExterne(); ds != 0) return ds;
  const Cardinal ss = FTableAffichage->SelectionServeursSecondaires().GetPremierNumeroExterne();
  return ss == 0 ? 0 : FTableAffichage->Article(FTableAffichage->ArticleServeurSecondaire(ss)).NumeroServeurDonnees;
}

void TFrameListeServeursPlanning::AjouterPublicationSelection(TypeGenreServeurSecondaire AGenre) {
  const Cardinal serveur = ServeurDonneesDeLaSelection();
  if (serveur == 0) return;
  // The right is checked on the planning, even when a publication was selected, since the new
  // publication is attached to the planning.
  if (!EstAdministrateurDe(serveur)) {
    AfficherErreur(FrameListeServeursPlanning_RS_PasAdministrateur.Texte(), FrameListeServeursPlanning_RS_CreationImpossible.Texte());
    return;
  }
  const Cardinal numero = AjouterPublication(serveur, AGenre, String());
  FTableAffichage->MettreAJour({}, {numero});
  Selectionner({}, {numero});
}

// Creates a publication and answers its number, or 0 after showing the error. An empty ANomPublie
// asks for a name to be chosen.
Cardinal TFrameListeServeursPlanning::AjouterPublication(Cardinal ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre,
                                                         const String& ANomPublie) {
  const String racine = AGenre == GSS_ServeurHttp ? u"sv" : AGenre == GSS_ServeurServiceWeb ? u"svsw" : u"";
  String nom = ANomPublie;
  TXiServeurSecondaire* secondaires = GetXiServeurSecondaire();
  if (nom.empty() && secondaires != nullptr) {
    const String base = AGenre == GSS_ServeurHttp ? u"SOLVARA.net" : u"Service Web SOLVARA";
    // The name has to be free for this planning and this kind alone, so two plannings may each
    // have a "SOLVARA.net"; a second one in the same planning becomes "SOLVARA.net (1)".
    nom = NomLibre(base, [&](const String& ANom) {
      return secondaires->ChercherParServeurGenreNom(ANumeroServeurDonnees, AGenre, ANom) != 0;
    });
  }
  Cardinal numero = 0;
  try {
    Ref<IServiceServeurSecondaire> service;
    ObtenirIServiceServeurSecondaire(GetBaseXiUTI(), service);
    // Raised so that an absent service ends in the same message and the same 0 as a creation that
    // fails.
    if (!service) throw Exception(u"Service absent");
    service->Creer(ANumeroServeurDonnees, AGenre, nom, racine, numero);
  } catch (const std::exception&) {
    AfficherErreur(AGenre == GSS_ServeurHttp ? FrameListeServeursPlanning_RS_HttpNonAjoute.Texte()
                                             : FrameListeServeursPlanning_RS_ServiceWebNonAjoute.Texte(),
                   FrameListeServeursPlanning_RS_CreationImpossible.Texte());
    return 0;
  }
  return numero;
}

// Sorts the selection into what can be deleted and what cannot, asks once, then deletes the
// plannings before the publications. The numbers are copied first, so the loops do not depend on
// the selection while elements disappear.
void TFrameListeServeursPlanning::SupprimerSelection() {
  const std::vector<Cardinal> serveursDonnees = FTableAffichage->SelectionServeursDonnees().GetNumerosExternes();
  const std::vector<Cardinal> serveursSecondaires = FTableAffichage->SelectionServeursSecondaires().GetNumerosExternes();
  if (serveursDonnees.empty() && serveursSecondaires.empty()) return;
  TXiServeurDonnees* donnees = GetXiServeurDonnees();
  TXiServeurSecondaire* secondaires = GetXiServeurSecondaire();
  if (donnees == nullptr || secondaires == nullptr) return;
  bool ouvert = false, pasAdministrateur = false;
  std::vector<Cardinal> donneesSupprimables, secondairesSupprimables;
  // An element that is open is refused for that reason alone; the right is looked at when it is
  // closed. Both flags can still be set by different elements of the selection.
  auto trier = [&](TypeEtatServeur AEtat, Cardinal AServeur, Cardinal ANumero, std::vector<Cardinal>& ASupprimables) {
    if (EstOuvert(AEtat)) {
      ouvert = true;
    } else if (!EstAdministrateurDe(AServeur)) {
      pasAdministrateur = true;
    } else {
      ASupprimables.push_back(ANumero);
    }
  };
  for (Cardinal ds : serveursDonnees) {
    TypeServeurDonnees r{};
    // A record that no longer exists is passed over without giving a reason.
    if (donnees->LireArticleSiExiste(ds, r)) trier(r.Etat, ds, ds, donneesSupprimables);
  }
  for (Cardinal ss : serveursSecondaires) {
    TypeServeurSecondaire r{};
    // The right over a publication is that of its planning, while the state looked at is its own.
    if (secondaires->LireArticleSiExiste(ss, r)) trier(r.Etat, r.NumeroServeurDonnees, ss, secondairesSupprimables);
  }
  String question = FrameListeServeursPlanning_RS_ConfirmerSuppression.Texte();
  if (ouvert || pasAdministrateur) {
    String raisons;
    if (ouvert) raisons = FrameListeServeursPlanning_RS_PlanningOuvert.Texte();
    if (pasAdministrateur) {
      if (!raisons.empty()) raisons += u"\r\n";
      raisons += FrameListeServeursPlanning_RS_PasAdministrateur.Texte();
    }
    // With three elements selected and one open, the other two are kept and the question becomes
    // the partial one; with all three open, the reasons are shown and nothing is asked.
    if (donneesSupprimables.empty() && secondairesSupprimables.empty()) {
      AfficherErreur(raisons, FrameListeServeursPlanning_RS_SuppressionImpossible.Texte());
      return;
    }
    question = FrameListeServeursPlanning_RS_SuppressionPartielle.Texte();
  }
  if (DemanderConfirmation(question) != mrYes) return;
  for (Cardinal ds : donneesSupprimables) {
    // The name is read before the deletion, as it could not be found afterwards for the journal.
    const String nom = NomPlanningJournal(ds);
    JournaliserActionFenetre(SupprimerServeurDonnees(ds), Format(FrameListeServeursPlanning_RS_JSuppression.Texte(), {nom}));
  }
  Ref<IServiceServeurSecondaire> service;
  try {
    // A failure here leaves service empty: the first publication is then journaled as not deleted
    // and the loop stops.
    ObtenirIServiceServeurSecondaire(GetBaseXiUTI(), service);
  } catch (const std::exception&) {
  }
  for (Cardinal ss : secondairesSupprimables) {
    TypeServeurSecondaire r{};
    // The record is read again because the publication may have gone since the sorting; the
    // journal then gets an empty name.
    const String nom = secondaires->LireArticleSiExiste(ss, r) ? r.NomPublie : String();
    bool supprime = false;
    try {
      if (service) {
        service->Supprimer(ss);
        supprime = true;
      }
    } catch (const std::exception&) {
    }
    JournaliserActionFenetre(supprime, Format(FrameListeServeursPlanning_RS_JSuppressionSecondaire.Texte(), {nom}));
    // After a first failure the remaining publications are not attempted.
    if (!supprime) break;
  }
  FTableAffichage->MettreAJour(donneesSupprimables, secondairesSupprimables);
  Resynchroniser();
}

// The GUID of the first planning selected, or else of the first publication; nothing is shown
// without a selection.
void TFrameListeServeursPlanning::VoirGuid() {
  const Cardinal ds = FTableAffichage->SelectionServeursDonnees().GetPremierNumeroExterne();
  const Cardinal ss = FTableAffichage->SelectionServeursSecondaires().GetPremierNumeroExterne();
  String guid;
  if (ds != 0) {
    guid = FTableAffichage->XiServeurDonnees()->Article(ds).GUID;
  } else if (ss != 0) {
    guid = FTableAffichage->XiServeurSecondaire()->Article(ss).GUID;
  } else {
    return;
  }
  // With the Debug option the text shown is no longer the bare GUID but the GUID behind this
  // prefix.
  if (OptionsCommunProduits().Debug) guid = u"-Serveur " + guid;
  AfficherFicheGUID(guid);
}

// Called by the column with the name typed. Answers false when the change raised an exception, and
// true in the other cases, including those where there was nothing to rename.
bool TFrameListeServeursPlanning::Renommer(Integer APosition, const String& ANom) {
  const String nom = Tronquer(ANom);
  const Cardinal article = FTableAffichage->ArticleDePosition(APosition);
  if (nom.empty() || article == 0) return true;
  const TypeAffichageServeurPlanning ligne = FTableAffichage->Article(article);
  try {
    // A parent article marks a publication, renamed by its published name; a row without one is a
    // planning, renamed by its system name.
    if (ligne.FNumeroArticlePere != 0) {
      TypeServeurSecondaire serveur{};
      // The element may have disappeared while its name was being typed; the entry then ends
      // without a message.
      if (!FTableAffichage->XiServeurSecondaire()->LireArticleSiExiste(ligne.NumeroServeurSecondaire, serveur)) return true;
      // AnsiCompareText ignores case, so a name that differs from the former one by its capitals
      // alone is taken as unchanged and is not written.
      if (AnsiCompareText(nom, serveur.NomPublie) != 0) {
        Ref<IServiceServeurSecondaire> service;
        ObtenirIServiceServeurSecondaire(GetBaseXiUTI(), service);
        if (service)
          RenommerJournalise(FrameListeServeursPlanning_RS_JRenommageSecondaire, serveur.NomPublie, nom,
                             [&] { service->ModifierNomPublie(ligne.NumeroServeurSecondaire, nom); });
      }
      // Done even when nothing was written, so that the row shows the stored name again instead of
      // the text typed.
      FTableAffichage->MettreAJour({}, {ligne.NumeroServeurSecondaire});
    } else {
      TypeServeurDonnees serveur{};
      if (!FTableAffichage->XiServeurDonnees()->LireArticleSiExiste(ligne.NumeroServeurDonnees, serveur)) return true;
      if (AnsiCompareText(nom, serveur.NomSysteme) != 0) {
        Ref<IServiceServeurDonnees> service;
        ObtenirIServiceServeurDonnees(GetBaseXiUTI(), service);
        if (service)
          RenommerJournalise(FrameListeServeursPlanning_RS_JRenommage, serveur.NomSysteme, nom,
                             [&] { service->ModifierNomSysteme(ligne.NumeroServeurDonnees, nom); });
      }
      FTableAffichage->MettreAJour({ligne.NumeroServeurDonnees}, {});
    }
  } catch (const std::exception&) {
    // The same message is shown for whatever exception arrives here; a renaming that failed has
    // already been journaled by RenommerJournalise.
    AfficherErreur(FrameListeServeursPlanning_RS_DonneeExistante.Texte());
    return false;
  }
  return true;
}
