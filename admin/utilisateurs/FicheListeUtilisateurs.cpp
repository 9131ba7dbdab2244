/*
 * Shows the user base as a grid in which users are listed, edited in place, created on a creation
 * row, deleted or imported. Each cell is read again from the base when drawn, while FTable only
 * maps grid rows to user numbers. An edit enters through EditerCellule, goes to the editor of the
 * column's kind, is written and journalled, then Actualiser rebuilds FTable and the row count. The
 * creation row writes to FEnAttente until CreerUtilisateur turns it into a user. InitialiserFrame
 * must run before editing, and SetUtilisateurConnecte decides the rights through FSuperviseur.
 */
#include "admin/utilisateurs/FicheListeUtilisateurs.h"

#include <algorithm>

#include "admin/utilisateurs/ReglesUtilisateurs.h"
#include "admin/utilisateurs/TraitementImportProfilsDiffere.h"
#include "application/differes/GestionTraitementDiffere.h"
#include "application/messages/MessagesSimples.h"
#include "application/verrouillage/VerrouillageAdministration.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "import/ecrans/FicheImportAsciiUtilisateurSV.h"
#include "import/ecrans/FicheImportLDAP.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/fenetres/PanelTitre.h"
#include "ui/controls/saisie/GestionSaisies.h"
#include "ui/controls/saisie/KvbsSkinListes.h"
#include "ui/controls/skins/DessinerObjet.h"
#include "ui/controls/skins/ImagesRessources.h"
#include "ui/lists/grille/RoutinesSaisie.h"
#include "ui/lists/grille/RoutinesTexte.h"
#include "ui/lists/skinliste/KvSkinListe.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/acces/FacadesUtilisateur.h"
#include "userbase/services/InterfacesServicesUTI.h"
#include "userbase/tables/XiUtilisateur.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(FicheListeUtilisateurs_RS_Titre, u"Utilisateurs SOLVARA");
RESOURCESTRING(FicheListeUtilisateurs_RS_Creation, u"Cliquez ici pour créer un utilisateur");
RESOURCESTRING(FicheListeUtilisateurs_RS_Recuperer, u"Récupérer les utilisateurs d'une version précédente");
RESOURCESTRING(FicheListeUtilisateurs_RS_ImportLDAP, u"Import LDAP");
RESOURCESTRING(FicheListeUtilisateurs_RS_ImportTexte, u"Import texte");
RESOURCESTRING(FicheListeUtilisateurs_RS_IdConnexion, u"Id. de connexion");
RESOURCESTRING(FicheListeUtilisateurs_RS_Nom, u"Nom");
RESOURCESTRING(FicheListeUtilisateurs_RS_Prenom, u"Prénom");
RESOURCESTRING(FicheListeUtilisateurs_RS_Civilite, u"Civ.");
RESOURCESTRING(FicheListeUtilisateurs_RS_Adm, u"Adm.");
RESOURCESTRING(FicheListeUtilisateurs_RS_MotDePasse, u"Mot de passe");
RESOURCESTRING(FicheListeUtilisateurs_RS_Verrou, u"V");
RESOURCESTRING(FicheListeUtilisateurs_RS_Email, u"Email");
RESOURCESTRING(FicheListeUtilisateurs_RS_TelFixe, u"Tél. Fixe");
RESOURCESTRING(FicheListeUtilisateurs_RS_TelPortable, u"Tél. portable");
RESOURCESTRING(FicheListeUtilisateurs_RS_IdentLDAP, u"Ident. LDAP");
RESOURCESTRING(FicheListeUtilisateurs_RS_HintAdm,
               u"Administrateurs : Désigner dans cette colonne les utilisateurs qui pourront devenir administrateurs de planning");
RESOURCESTRING(FicheListeUtilisateurs_RS_HintVerrou, u"Verrou : pour interdire la modification du mot de passe par l'utilisateur");
RESOURCESTRING(FicheListeUtilisateurs_RS_ModifierLogin, u"Impossible de modifier l'identifiant de connexion");
RESOURCESTRING(FicheListeUtilisateurs_RS_ModifierNom, u"Impossible de modifier le nom de l'utilisateur");
RESOURCESTRING(FicheListeUtilisateurs_RS_ModifierPrenom, u"Impossible de modifier le prénom de l'utilisateur");
RESOURCESTRING(FicheListeUtilisateurs_RS_ModifierCivilite, u"Impossible de modifier la civilité de l'utilisateur");
RESOURCESTRING(FicheListeUtilisateurs_RS_ModifierMotDePasse, u"Impossible de modifier le mot de passe de l'utilisateur");
RESOURCESTRING(FicheListeUtilisateurs_RS_ModifierVerrou,
               u"Impossible de modifier le verrouillage du mot de passe pour l'utilisateur");
RESOURCESTRING(FicheListeUtilisateurs_RS_IdentifiantExistant, u"Identifiant déjà existant");
RESOURCESTRING(FicheListeUtilisateurs_RS_UtilisateurExistant, u"Cet utilisateur existe déjà");
RESOURCESTRING(FicheListeUtilisateurs_RS_SuperviseurAdministrateur, u"Le superviseur est toujours administrateur !");
RESOURCESTRING(FicheListeUtilisateurs_RS_SeulSPRAdministrateur,
               u"Seul le SPR peut permettre à un utilisateur de devenir administrateur.");
RESOURCESTRING(FicheListeUtilisateurs_RS_DejaAdministrateur, u"Cet utilisateur est déjà administrateur d'un planning.");
RESOURCESTRING(FicheListeUtilisateurs_RS_ModificationImpossible, u"Modification impossible !");
RESOURCESTRING(FicheListeUtilisateurs_RS_SeulSPRMotsDePasse, u"Seul le SPR peut modifier les mots de passe.");
RESOURCESTRING(FicheListeUtilisateurs_RS_SupprimerSPR, u"Il est impossible de supprimer l'utilisateur SPR.");
RESOURCESTRING(FicheListeUtilisateurs_RS_SupprimerAffecte,
               u"Impossible de supprimer un utilisateur affecté à un profil d'utilisation pour au moins un planning !");
RESOURCESTRING(FicheListeUtilisateurs_RS_ConfirmerSuppression, u"Voulez-vous vraiment supprimer l'utilisateur");
RESOURCESTRING(FicheListeUtilisateurs_RS_SeulSPRRecuperation,
               u"Seul le SPR peut récupérer les utilisateurs d'une version précédente.");
// From here to the lock entry, the texts are action names written to the journal, not messages put
// before the user.
RESOURCESTRING(FicheListeUtilisateurs_RS_JCreation, u"Création");
RESOURCESTRING(FicheListeUtilisateurs_RS_JSuppression, u"Suppression");
RESOURCESTRING(FicheListeUtilisateurs_RS_JLogin, u"Modification de l'identifiant");
RESOURCESTRING(FicheListeUtilisateurs_RS_JNom, u"Modification du nom");
RESOURCESTRING(FicheListeUtilisateurs_RS_JPrenom, u"Modification du prénom");
RESOURCESTRING(FicheListeUtilisateurs_RS_JCivilite, u"Modification de la civilité");
RESOURCESTRING(FicheListeUtilisateurs_RS_JEmail, u"Modification de l'adresse électronique");
RESOURCESTRING(FicheListeUtilisateurs_RS_JTelFixe, u"Modification du téléphone fixe");
RESOURCESTRING(FicheListeUtilisateurs_RS_JTelPortable, u"Modification du téléphone portable");
RESOURCESTRING(FicheListeUtilisateurs_RS_JMotDePasse, u"Modification du mot de passe");
RESOURCESTRING(FicheListeUtilisateurs_RS_JAdministrateur, u"Modification du droit d'administration");
RESOURCESTRING(FicheListeUtilisateurs_RS_JVerrou, u"Modification du verrou du mot de passe");
RESOURCESTRING(FicheListeUtilisateurs_RS_RecuperationImpossible, u"Récupération impossible !");

namespace {

constexpr int KHauteurPanelRecuperer = 30;
constexpr int KLargeurBoutonImport = 90;

// The kind chooses the editor in EditerCellule. Aucune also leaves the column without an edit
// callback in DeclarerColonnes, so its cells are only drawn.
enum class TGenreColonne { Texte, Bascule, MotDePasse, Aucune };

struct TColonneUtilisateurs {
  // The name by which the grid and the code below know the column. It is compared literally in the
  // drawing, reading, editing and rights methods, so changing one here means changing it there
  // too.
  const char16_t* Id;
  const TResourceString* Titre;
  int Largeur;
  TGenreColonne Genre;
  // Read by EditerTexte only: the login and password editors pass their own limit of 32, so
  // changing it here for those two columns has no effect on what can be typed.
  int LongueurMax;
  // False keeps the column out of the creation order and makes EditerCellule return at once on the
  // creation row.
  bool SurCreation;
};

// The order of the lines is the order in which the columns are added and visited during a
// creation; the ids follow no order ("07" comes right after "01"). A new text column also needs
// its branch in TexteCellule, GarderEnAttente and EditerTexte, or it shows empty and its entry is
// lost.
const TColonneUtilisateurs KColonnes[] = {
    {u"00", &FicheListeUtilisateurs_RS_IdConnexion, 100, TGenreColonne::Texte, 32, true},
    {u"01", &FicheListeUtilisateurs_RS_Nom, 100, TGenreColonne::Texte, 32, true},
    {u"07", &FicheListeUtilisateurs_RS_Prenom, 80, TGenreColonne::Texte, 32, true},
    {u"10", &FicheListeUtilisateurs_RS_Civilite, 30, TGenreColonne::Texte, 30, true},
    {u"02", &FicheListeUtilisateurs_RS_Adm, 32, TGenreColonne::Bascule, 0, true},
    {u"03", &FicheListeUtilisateurs_RS_MotDePasse, 80, TGenreColonne::MotDePasse, 32, true},
    {u"04", &FicheListeUtilisateurs_RS_Verrou, 20, TGenreColonne::Bascule, 0, true},
    {u"05", &FicheListeUtilisateurs_RS_Email, 100, TGenreColonne::Texte, 80, true},
    {u"08", &FicheListeUtilisateurs_RS_TelFixe, 80, TGenreColonne::Texte, 20, true},
    {u"09", &FicheListeUtilisateurs_RS_TelPortable, 80, TGenreColonne::Texte, 20, true},
    {u"06", &FicheListeUtilisateurs_RS_IdentLDAP, 100, TGenreColonne::Aucune, 0, false},
};

// Null for an unknown id. EditerCellule tests for it before calling an editor, which is why
// EditerTexte can use the result directly.
const TColonneUtilisateurs* ColonneParId(const std::u16string& AId) {
  for (const TColonneUtilisateurs& c : KColonnes)
    if (AId == c.Id) return &c;
  return nullptr;
}

// A clear value, empty when it cannot be read.
template <class T>
String EnClair(const T& AValeur) {
  // The failure is absorbed here because this runs while cells are drawn. Callers cannot tell an
  // unreadable value from an empty one: an unreadable password, for instance, shows no mask.
  try {
    return AValeur.GetValeur();
  } catch (const Exception&) {
    return String();
  }
}

bool EstTabulation(TypeToucheDeValidation ATouche) {
  return ATouche == TypeToucheDeValidation::tvTabulationAvant || ATouche == TypeToucheDeValidation::tvTabulationArriere;
}

// AAction on the user of ALogin journaled as done or failed; answers AReussi.
bool JournaliserUtilisateur(bool AReussi, const TResourceString& AAction, const String& ALogin) {
  // Callers put the write itself in the AReussi argument, so it has run before the journal is
  // called, and a refused write leaves a trace too. The answer handed back lets them show an error
  // after it.
  return JournaliserActionUtilisateur(AReussi, AAction.Texte(), ALogin);
}

// Removes spaces at both ends, and no other blank. For "  Mme " the first kept index is 2 and the
// last 4, so 4 - 2 + 1 = 3 characters remain. A text of spaces alone gives an empty string, which
// is returned before the second search.
String Tronquer(const String& ATexte) {
  const std::size_t debut = ATexte.find_first_not_of(u' ');
  if (debut == String::npos) return String();
  return ATexte.substr(debut, ATexte.find_last_not_of(u' ') - debut + 1);
}

// The user's login in the journal followed by the change, old → new.
String AvecValeurs(const String& ALogin, const String& AAncien, const String& ANouveau) {
  return ALogin + u" : " + AAncien + u" → " + ANouveau;
}

// The e-mail of the user ANumero (ALogin in the journal) set, trimmed, through the user service;
// a refusal is only journalled.
void ModifierEmail(Cardinal ANumero, const String& ALogin, const String& AAncien, const String& AEmail) {
  // Becomes true only once the service call has returned, so a service that was not obtained and a
  // std::exception are both journalled as a failure.
  bool modifie = false;
  try {
    Ref<IServiceUtilisateur> service;
    ObtenirIServiceUtilisateur(GetBaseXiUTI(), service);
    if (service) {
      service->ModifierEmail(ANumero, Tronquer(AEmail));
      modifie = true;
    }
  } catch (const std::exception&) {
  }
  JournaliserUtilisateur(modifie, FicheListeUtilisateurs_RS_JEmail, AvecValeurs(ALogin, AAncien, Tronquer(AEmail)));
}

template <class T>
T* Enfant(TWinControl* AParent) {
  // Ownership passes to the parent with the move, which empties the local pointer; the raw address
  // is therefore taken before it. Callers keep that address and must not delete it.
  auto controle = std::make_unique<T>(AParent);
  T* r = controle.get();
  AParent->Posseder(std::move(controle));
  return r;
}

}  // namespace

const TClasseDescriptible& TFicheListeUtilisateurs::Classe() {
  // Built at the first call rather than at program start, so the parent's descriptor is obtained
  // when it is needed and not in an order that depends on static initialisation.
  static const TClasseDescriptible classe{u"TFicheListeUtilisateurs", &TKvSkinFrame::Classe(), {}, {}};
  return classe;
}

TFicheListeUtilisateurs::TFicheListeUtilisateurs(TWinControl* AParent) : TKvSkinFrame(AParent) {
  // The import openers are replaceable members: the button handlers test them before the call, so
  // an emptied one makes the button do nothing. Each receives the screen as an IActualisable.
  OuvrirImportLDAP = [](SupAffichageSV::IActualisable* AEcran) { OuvrirImportLDAPUtilisateurs(AEcran); };
  OuvrirImportTexte = [](SupAffichageSV::IActualisable* AEcran) { OuvrirImportTexteUtilisateurs(AEcran); };
}

// Defined here, where the types owned by the unique_ptr members are complete, as their deletion
// requires.
TFicheListeUtilisateurs::~TFicheListeUtilisateurs() = default;

// Builds the controls, then the columns, then the rows. The list must exist before
// DeclarerColonnes, and the button positions are set by Disposer, not here. The callbacks capture
// this, so the controls must not outlive the frame.
void TFicheListeUtilisateurs::InitialiserFrame() {
  FPanelTitre = Enfant<TKvSkinPanelTitre>(this);
  FPanelTitre->SetAlign(TAlign::alTop);
  FPanelTitre->SetBounds(0, 0, Width(), 24);
  FPanelTitre->SetCaption(FicheListeUtilisateurs_RS_Titre);
  FPanelTitre->SetIdentifiantAide(u"MFicheUtilisateurs");

  FPanelRecupererUtilisateurs = Enfant<TPanel>(this);
  FPanelRecupererUtilisateurs->SetAlign(TAlign::alBottom);
  FPanelRecupererUtilisateurs->SetBounds(0, Height() - KHauteurPanelRecuperer, Width(), KHauteurPanelRecuperer);
  FPanelRecupererUtilisateurs->BevelOuter = TBevelCut::bvNone;
  FPanelRecupererUtilisateurs->SetParentColor(true);
  FLabelRecupererUtilisateurs = Enfant<TLabel>(FPanelRecupererUtilisateurs);
  FLabelRecupererUtilisateurs->SetCaption(FicheListeUtilisateurs_RS_Recuperer);
  FLabelRecupererUtilisateurs->SetBounds(4, 8, 300, 16);
  FCBVersions = Enfant<TKvbsSkinComboBox>(FPanelRecupererUtilisateurs);
  FCBVersions->SetBounds(310, 4, 70, 21);
  FBtnValider = Enfant<TKvbsSkinButton>(FPanelRecupererUtilisateurs);
  FBtnValider->SetSkinDataName(u"button");
  FBtnValider->SetCaption(u"...");
  FBtnValider->OnClick = [this](TWinControl*) { BtnValiderClick(); };
  FBtnImporter = Enfant<TKvbsSkinButton>(FPanelRecupererUtilisateurs);
  FBtnImporter->SetSkinDataName(u"button");
  FBtnImporter->SetCaption(FicheListeUtilisateurs_RS_ImportLDAP);
  FBtnImporter->OnClick = [this](TWinControl*) { BtnImporterClick(); };
  FBtnImportAscii = Enfant<TKvbsSkinButton>(FPanelRecupererUtilisateurs);
  FBtnImportAscii->SetSkinDataName(u"button");
  FBtnImportAscii->SetCaption(FicheListeUtilisateurs_RS_ImportTexte);
  FBtnImportAscii->OnClick = [this](TWinControl*) { BtnImportAsciiClick(); };
  // A button ends any entry in progress before its click.
  for (TWinControl* bouton : {static_cast<TWinControl*>(FBtnValider), static_cast<TWinControl*>(FBtnImporter),
                              static_cast<TWinControl*>(FBtnImportAscii)})
    bouton->OnMouseDown = [](TWinControl*, TMouseButton, TShiftState, int, int) { TSingletonGestionSaisies::SortirSiEnSaisie(false); };
  // The buttons are placed by computation, so each change of the panel's width has to run Disposer
  // again.
  FPanelRecupererUtilisateurs->OnResize = [this](TWinControl*) { Disposer(); };

  FListeUtilisateurs = Enfant<TKvSkinListe>(this);
  // The list comes first in the keyboard's order, before the recovery panel made (for its
  // alignment at the bottom) before it.
  FListeUtilisateurs->SetTabOrder(0);
  FListeUtilisateurs->SetAlign(TAlign::alClient);
  FListeUtilisateurs->SetScrollBars(TScrollStyle::ssBoth);
  FListeUtilisateurs->ShowHint = true;
  TQuilloStringList& liste = FListeUtilisateurs->Liste();
  liste.SetFixedCols(0);
  // The fixed rows include the creation row, which is the last of them (LignesFixes - 1). The
  // first user is on row LignesFixes, and the row conversions below all rest on this.
  liste.SetFixedRows(LignesFixes);
  liste.SetQuilloOptions(AvecCreation | AvecSuppression | AvecModification);
  liste.LibelleCreationCourt = FicheListeUtilisateurs_RS_Creation.Texte();
  liste.LibelleCreationLong = FicheListeUtilisateurs_RS_Creation.Texte();

  // The pending values of a creation.
  ViderEnAttente();
  FCocheVerte = std::make_unique<TBitmap>(ChargerImageRessource(TClasseGraphique::Png, u"COCHEVERTE"));
  FVerrouRouge = std::make_unique<TBitmap>(ChargerImageRessource(TClasseGraphique::Png, u"VERROUROUGE"));

  FListeUtilisateurs->SurSuppression = [this](TWinControl*) { SupprimerSelection(); };
  FListeUtilisateurs->SurContinuerEdition = [this](TWinControl*, TListCoord ACellule, TypeToucheDeValidation ATouche,
                                                   TListCoord& AOffset) { ContinuerEdition(ACellule, ATouche, AOffset); };
  // Whatever is still pending when editing ends is dropped. A creation row that has to be kept
  // must therefore be saved before this, as EditerCellule does when a press elsewhere ends the
  // entry.
  FListeUtilisateurs->SurTerminerEdition = [this](TWinControl*) { ViderEnAttente(); };
  // The creation row went past its last cell, or Enter saved it: the user is made, and the next
  // creation starts.
  FListeUtilisateurs->SurTerminerCreation = [this](TWinControl*) {
    CreerUtilisateur();
    return true;
  };
  FListeUtilisateurs->SurAccederHint = [this](TWinControl*, int, int ALigne, std::u16string&, int&) { return HintLigne(ALigne); };

  // The text added here is more than a label: BtnValiderClick hands the chosen item's text to the
  // recovery treatment.
  for (Integer version : VersionsRecuperables) FCBVersions->AddItem(NomVersionRecuperable(version));
  FCBVersions->SetItemIndex(1);
  DeclarerColonnes();
  Disposer();
  Actualiser();
}

// Places the version button after the list of versions and the two import buttons from the right
// edge. With a panel 600 wide, droite is 596: the text import starts at 506, and the LDAP import
// runs from 410 to 500, which leaves a gap of 6. The null test lets it be called before the panel
// is made.
void TFicheListeUtilisateurs::Disposer() {
  if (FPanelRecupererUtilisateurs == nullptr) return;
  FBtnValider->SetBounds(FCBVersions->Left() + FCBVersions->Width() + 4, 3, 32, 24);
  const int droite = FPanelRecupererUtilisateurs->Width() - 4;
  FBtnImportAscii->SetBounds(droite - KLargeurBoutonImport, 3, KLargeurBoutonImport, 24);
  FBtnImporter->SetBounds(droite - 2 * KLargeurBoutonImport - 6, 3, KLargeurBoutonImport, 24);
}

void TFicheListeUtilisateurs::DeclarerColonnes() {
  Ref<IRestaurationVisibilite> restauration;
  // The former columns are removed first, so declaring them again does not add a second set.
  FListeUtilisateurs->ViderColonnes(false, restauration);
  for (const TColonneUtilisateurs& c : KColonnes) {
    // The id and the title are copied to be captured by value: the callbacks run long after this
    // loop has moved on.
    const std::u16string id = c.Id;
    const String titre = c.Titre->Texte();
    const String hint = id == u"02" ? String(FicheListeUtilisateurs_RS_HintAdm) : id == u"04" ? String(FicheListeUtilisateurs_RS_HintVerrou) : String();
    auto dessin = [this, id](TQuilloStringList* L, int, int ARow, TRect R, TListQuilloDrawState AState) { DessinerCellule(id, L, ARow, R, AState); };
    // Left empty for a column of the kind Aucune, so the grid receives no edit procedure for it.
    TInfoColonneCallbacks::TQuilloEditCellProc edition;
    if (c.Genre != TGenreColonne::Aucune)
      edition = [this, id](TQuilloStringList*, int, int ARow, TypeToucheDeValidation& ATouche, bool& AContinuer) {
        EditerCellule(id, ARow, ATouche, AContinuer);
      };
    // Never narrower than its bold title and the title's margins.
    TFont policeTitre = FListeUtilisateurs->Liste().Font;
    policeTitre.Style |= fsBold;
    // The larger of the two widths wins. A bold title 30 pixels wide needs 30 + 8 = 38, so a
    // column declared at 32 would be made 38 wide, while one declared at 100 would keep its 100.
    const int largeur = std::max(c.Largeur, TKvRetaillageObjet::LargeurTexteSelonPolice(policeTitre, titre) + 8);
    FListeUtilisateurs->AjouterColonneProcedures(id, largeur, hint, edition, dessin, dessin,
                                                 [titre](TQuilloStringList* L, int, int, TRect R, TListQuilloDrawState) {
                                                   TCanvas& canvas = *L->CanvasCourant();
                                                   TFont police = canvas.Font;
                                                   police.Style |= fsBold;
                                                   canvas.Font = police;
                                                   EffacerEtDessinerTexte(canvas, R, 2, 0, titre, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                                                 });
  }
  TQuilloStringList& liste = FListeUtilisateurs->Liste();
  // A creation goes through every column that can be typed, in the order they show, then ends.
  int rang = 0;
  // Ranks start at 1 because of the pre-increment. Ten columns can be typed on creation, so they
  // take ranks 1 to 10.
  for (const TColonneUtilisateurs& c : KColonnes)
    if (c.SurCreation) liste.SetOrdreEdition(liste.GetNumColParNom(c.Id), ++rang);
  // Column 0 at the rank after the last one (11 here) closes the sequence; it is what lets the
  // grid end the creation instead of looking for another cell.
  liste.SetOrdreEdition(0, rang + 1);
}

// Replacing the whole structure also resets PrenomSaisi and MotDePasseSaisi, so the next creation
// inherits neither the values nor the decisions of the one before. The creation row is then
// redrawn, if the list exists.
void TFicheListeUtilisateurs::ViderEnAttente() {
  FEnAttente = TUtilisateurEnAttente{};
  FEnAttente.Login = TypeLoginChiffre::DepuisTexte(u"");
  if (FListeUtilisateurs != nullptr) FListeUtilisateurs->Liste().InvaliderLigne(LignesFixes - 1);
}

// FSuperviseur is computed here and not at each check, so this must be called again when the
// connected user changes. The redraw is needed because the background of read-only cells depends
// on it.
void TFicheListeUtilisateurs::SetUtilisateurConnecte(IUtilisateurConnecte* AUtilisateur) {
  FUtilisateurConnecte = Ref<IUtilisateurConnecte>(AUtilisateur);
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  // The test against 0 keeps "no connected user" from being equal to "no supervisor" when both
  // numbers are 0, which would open the supervisor's rights.
  FSuperviseur = AUtilisateur != nullptr && utilisateurs != nullptr && AUtilisateur->Utilisateur() != 0 &&
                 AUtilisateur->Utilisateur() == utilisateurs->NumeroSuperviseur();
  if (FListeUtilisateurs != nullptr) FListeUtilisateurs->Invalidate();
}

// Must follow each write: a new login, a creation or a deletion shifts the rows, and FTable would
// otherwise lead to the wrong user. Without a user base the table stays unfilled. Called before
// the list exists, it prepares FTable and stops there.
void TFicheListeUtilisateurs::Actualiser() {
  FTable = std::make_unique<TXiAffUtilisateur>();
  if (TXiUtilisateur* utilisateurs = GetXiUtilisateur()) FTable->Remplir(*utilisateurs);
  if (FListeUtilisateurs == nullptr) return;
  // One grid row for each line of the table, after the fixed ones: with 3 users the count is
  // LignesFixes + 3.
  FListeUtilisateurs->Liste().SetRowCount(LignesFixes + int(TCustomXi::GetNombreArticles(FTable.get())));
  FListeUtilisateurs->Invalidate();
}

Cardinal TFicheListeUtilisateurs::NumeroUtilisateurDeRangee(int ARow) {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  if (utilisateurs == nullptr || FTable == nullptr) return 0;
  return FTable->NumeroUtilisateurDeLigne(*utilisateurs, ARow - LignesFixes + 1);
}

int TFicheListeUtilisateurs::RangeeDeUtilisateur(Cardinal ANumeroUtilisateur) {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  if (utilisateurs == nullptr || FTable == nullptr) return -1;
  const int ligne = FTable->LigneDeUtilisateur(*utilisateurs, ANumeroUtilisateur);
  return ligne == 0 ? -1 : ligne + LignesFixes - 1;
}

// Gives the text as the cell shows it, from FEnAttente on the creation row and from the base
// elsewhere. The editors also use it as the old value to compare with. The two mark columns have
// no text and give an empty string, as does a row whose user no longer exists.
String TFicheListeUtilisateurs::TexteCellule(const std::u16string& AColonne, int ARow) {
  if (EstRangeeCreation(ARow)) {
    if (AColonne == u"00") return EnClair(FEnAttente.Login);
    if (AColonne == u"01") return FEnAttente.Nom;
    if (AColonne == u"07") return FEnAttente.Prenom;
    if (AColonne == u"10") return FEnAttente.Civilite;
    if (AColonne == u"03") return FEnAttente.MotDePasse.empty() ? String() : String(MasqueMotDePasse);
    if (AColonne == u"05") return FEnAttente.Email;
    if (AColonne == u"08") return FEnAttente.TelephoneFixe;
    if (AColonne == u"09") return FEnAttente.TelephonePortable;
    return String();
  }
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  const Cardinal numero = NumeroUtilisateurDeRangee(ARow);
  TypeUtilisateur u{};
  if (utilisateurs == nullptr || numero == 0 || !utilisateurs->LireArticleSiExiste(numero, u)) return String();
  if (AColonne == u"00") return EnClair(u.LoginUtilisateur);
  if (AColonne == u"01") return u.Nom;
  if (AColonne == u"07") return u.Prenom;
  if (AColonne == u"10") return u.Civilite;
  // The mask tells whether a password is set, never its length.
  if (AColonne == u"03") return EnClair(u.MotDePasse).empty() ? String() : String(MasqueMotDePasse);
  if (AColonne == u"05") return u.Email;
  if (AColonne == u"08") return u.NumTelephoneFixe;
  if (AColonne == u"09") return u.NumTelephonePortable;
  if (AColonne == u"06") return u.IdentifiantLDAP;
  return String();
}

// Decides the background of a cell and whether the keyboard passes over it. A mouse press does not
// consult it: the press reaches the editor, which shows a message where it refuses. A change of
// rights must therefore be made here and in the editors.
bool TFicheListeUtilisateurs::CelluleEnLectureSeule(const std::u16string& AColonne, int ARow) {
  if (AColonne == u"06") return true;
  // Only the supervisor gives a new user a password or the administrator's mark.
  if (EstRangeeCreation(ARow)) return !FSuperviseur && (AColonne == u"02" || AColonne == u"03");
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  const bool superviseur = utilisateurs != nullptr && NumeroUtilisateurDeRangee(ARow) == utilisateurs->NumeroSuperviseur();
  if (superviseur) {
    // The supervisor's own row is closed to others. The supervisor can change his password, e-mail
    // and telephones on it; his login, names, title and both marks stay fixed.
    if (!FSuperviseur) return true;
    return AColonne == u"00" || AColonne == u"01" || AColonne == u"07" || AColonne == u"10" || AColonne == u"02" || AColonne == u"04";
  }
  return !FSuperviseur && (AColonne == u"02" || AColonne == u"03");
}

// ALigne counts users from 1, unlike a grid row, so it is converted to a row before the lookup.
// The login stands in for a user without a name.
String TFicheListeUtilisateurs::HintLigne(int ALigne) {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  const Cardinal numero = NumeroUtilisateurDeRangee(ALigne + LignesFixes - 1);
  TypeUtilisateur u{};
  if (utilisateurs == nullptr || numero == 0 || !utilisateurs->LireArticleSiExiste(numero, u)) return String();
  return u.Nom.empty() ? EnClair(u.LoginUtilisateur) : utilisateurs->NomAffichage(numero);
}

void TFicheListeUtilisateurs::DessinerCellule(const std::u16string& AColonne, TQuilloStringList* AListe, int ARow, const TRect& ARect,
                                              TListQuilloDrawState AState) {
  TCanvas* canvas = AListe->CanvasCourant();
  if (canvas == nullptr) return;
  // A selected cell keeps its own colour, so the selection stays visible on read-only cells.
  if ((AState & gdSelected) == 0 && CelluleEnLectureSeule(AColonne, ARow))
    canvas->Brush.Color = TKvSkinListe::CouleurFondSkinDeListe(AListe);
  if (AColonne == u"02" || AColonne == u"04") {
    // The background is filled before the user is read, so a row whose user is gone is left blank
    // instead of keeping the former image.
    canvas->FillRect(ARect);
    TypeUtilisateur u{};
    if (EstRangeeCreation(ARow)) {
      u.AdminPotentiel = FEnAttente.Administrateur;
      u.MDPModifiable = FEnAttente.MDPModifiable;
    } else {
      TXiUtilisateur* utilisateurs = GetXiUtilisateur();
      const Cardinal numero = NumeroUtilisateurDeRangee(ARow);
      if (utilisateurs == nullptr || numero == 0 || !utilisateurs->LireArticleSiExiste(numero, u)) return;
    }
    // The two columns read in opposite senses: the tick shows when the right is given, the lock
    // when MDPModifiable is false. A user who may change his password therefore has an empty lock
    // cell.
    const TBitmap* image = AColonne == u"02" ? (u.AdminPotentiel ? FCocheVerte.get() : nullptr) : (u.MDPModifiable ? nullptr : FVerrouRouge.get());
    if (image != nullptr) {
      // The tick sits at a fixed 7 pixels from the left; the lock is centred, so a 16-pixel image
      // in a 20-pixel cell starts 2 pixels in.
      const int x = AColonne == u"02" ? ARect.Left + 7 : ARect.Left + (ARect.Width() - image->Width()) / 2;
      canvas->Draw(x, ARect.Top + (ARect.Height() - image->Height()) / 2, *image);
    }
    return;
  }
  if (AColonne == u"03") {
    TFont police = canvas->Font;
    police.Name = u"Arial";
    canvas->Font = police;
  }
  EffacerEtDessinerTexte(*canvas, ARect, 2, 0, TexteCellule(AColonne, ARow), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void TFicheListeUtilisateurs::RefuserSurSuperviseur(const String& ATexte, const TypeUtilisateur& AUtilisateur) {
  AfficherErreur(ATexte + u" '" + AUtilisateur.Nom + u"' !");
}

// ATexte enters with the current text and comes back with the typed one. AVideAnnule is how
// callers protect a required text from being emptied. On false the callers write nothing.
bool TFicheListeUtilisateurs::Saisir(int ACol, int ARow, int ALongueurMax, bool AVideAnnule, TypeToucheDeValidation& ATouche, String& ATexte) {
  return SaisirTexteDansListe(&FListeUtilisateurs->Liste(), ACol, ARow, ALongueurMax, true, AVideAnnule, nullptr, ATouche, ATexte, nullptr);
}

// Common entry of all cell edits: it finds the user, passes over closed cells, calls the editor of
// the column and tells the grid through AContinuer whether to move on. ATouche goes back with the
// key that ended the entry, and ContinuerEdition uses it to choose the next cell.
void TFicheListeUtilisateurs::EditerCellule(const std::u16string& AColonne, int ARow, TypeToucheDeValidation& ATouche, bool& AContinuer) {
  // The key that led here (the loop gives the last cell's).
  const TypeToucheDeValidation arrivee = ATouche;
  // Both answers are set to "stop" first, so each early return below ends the edit without a move.
  AContinuer = false;
  ATouche = TypeToucheDeValidation::tvAucune;
  const TColonneUtilisateurs* colonne = ColonneParId(AColonne);
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  if (colonne == nullptr || utilisateurs == nullptr) return;
  const bool creation = EstRangeeCreation(ARow);
  Cardinal numero = 0;
  TypeUtilisateur u{};
  if (creation) {
    if (!colonne->SurCreation) return;
  } else {
    numero = NumeroUtilisateurDeRangee(ARow);
    // A row whose user is gone waits for the next refresh.
    if (numero == 0 || !utilisateurs->LireArticleSiExiste(numero, u)) return;
  }
  // Kept for ContinuerEdition: a changed login can move the user to another row, and only his
  // number still finds him afterwards. It is 0 on the creation row.
  FNumeroEdite = numero;
  TQuilloStringList& liste = FListeUtilisateurs->Liste();
  // Reached from the keyboard, a cell that the connected administrator cannot change is passed,
  // the way the key went.
  if (liste.CelluleAtteinteAuClavier() && CelluleEnLectureSeule(AColonne, ARow)) {
    // Shift+Tab keeps going backwards; any other key, Enter included, becomes a forward Tab. Left
    // as Enter, on a user's row it would make ContinuerEdition search the rows below instead of
    // the next cell.
    ATouche = arrivee == TypeToucheDeValidation::tvTabulationArriere ? arrivee : TypeToucheDeValidation::tvTabulationAvant;
    AContinuer = true;
    return;
  }
  // The displayed rank counts from 1 and the grid's column from 0: a column shown third is column
  // 2. The rank is used because the display order may differ from the declared one.
  const int col = liste.GetRangAfficheColParNum(liste.GetNumColParNom(AColonne)) - 1;
  // Read before the editor runs, since a successful entry fills the cell and the answer would be
  // lost.
  FCelluleVide = TexteCellule(AColonne, ARow).empty();
  bool accepte = false;
  switch (colonne->Genre) {
    case TGenreColonne::Bascule:
      accepte = EditerCoche(AColonne, numero, u, col, ARow, ATouche);
      break;
    case TGenreColonne::MotDePasse:
      accepte = EditerMotDePasse(numero, u, col, ARow, ATouche);
      break;
    case TGenreColonne::Texte:
      accepte = AColonne == u"00" ? EditerLogin(numero, u, col, ARow, ATouche) : EditerTexte(AColonne, numero, u, col, ARow, ATouche);
      break;
    case TGenreColonne::Aucune:
      return;
  }
  if (creation) {
    AContinuer = accepte && ATouche != TypeToucheDeValidation::tvAucune;
    // A cell left by a press elsewhere once the first name is given: the row is saved as it is.
    if (accepte && !AContinuer && FEnAttente.PrenomSaisi) CreerUtilisateur();
    return;
  }
  // Tab always goes on after an accepted entry made with the keyboard. Another key goes on only if
  // the cell was empty at the start: Enter after filling a missing name leads to the next missing
  // one, while Enter after correcting a name stops there.
  AContinuer = accepte && TSingletonGestionSaisies::SaisieTermineeAvecClavier() && (EstTabulation(ATouche) || FCelluleVide);
}

bool TFicheListeUtilisateurs::EditerCoche(const std::u16string& AColonne, Cardinal ANumero, const TypeUtilisateur& AUtilisateur, int ACol,
                                          int ARow, TypeToucheDeValidation& ATouche) {
  const bool administrateur = AColonne == u"02";
  const bool creation = EstRangeeCreation(ARow);
  // A reference, so that turning the mark over on the creation row changes FEnAttente itself. It
  // is used for that row only; an existing user's mark comes from AUtilisateur.
  bool& enAttente = administrateur ? FEnAttente.Administrateur : FEnAttente.MDPModifiable;
  TQuilloStringList& liste = FListeUtilisateurs->Liste();
  // The mark turned over: the pending value of the creation row, or the user's through the rules.
  const auto basculer = [&] {
    if (creation) {
      enAttente = !enAttente;
      liste.InvaliderLigne(ARow);
    } else if (administrateur) {
      BasculerAdministrateur(ANumero, AUtilisateur);
    } else {
      BasculerVerrou(ANumero, AUtilisateur);
    }
  };
  // A press on the cell: turned over at once.
  if (!liste.CelluleAtteinteAuClavier()) {
    basculer();
    // False although the mark has changed: a press must neither move to another cell nor make
    // EditerCellule save the creation row.
    return false;
  }
  // The lock column shows the lock when the password may not be changed.
  const bool avant = creation ? (administrateur ? enAttente : !enAttente)
                              : (administrateur ? AUtilisateur.AdminPotentiel : !AUtilisateur.MDPModifiable);
  bool coche = avant;
  if (!SaisirCocheDansListe(&liste, ACol, ARow, nullptr, ATouche, coche)) return false;
  // Compared with the starting state, so a cell only passed through writes nothing. For the lock,
  // with MDPModifiable true, avant is false; ticking gives true, and BasculerVerrou then writes
  // MDPModifiable as false.
  if (coche != avant) basculer();
  return true;
}

// Relies on EditerCellule having found a user base. The supervisor's login is refused before the
// entry opens, so nothing typed is lost.
bool TFicheListeUtilisateurs::EditerLogin(Cardinal ANumero, const TypeUtilisateur& AUtilisateur, int ACol, int ARow,
                                          TypeToucheDeValidation& ATouche) {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  const bool creation = EstRangeeCreation(ARow);
  if (!creation && ANumero == utilisateurs->NumeroSuperviseur()) {
    RefuserSurSuperviseur(FicheListeUtilisateurs_RS_ModifierLogin, AUtilisateur);
    return false;
  }
  const String ancien = EnClair(creation ? FEnAttente.Login : AUtilisateur.LoginUtilisateur);
  String texte = ancien;
  // A login is never empty.
  if (!Saisir(ACol, ARow, 32, true, ATouche, texte)) return false;
  // The same login given again changes nothing, so nothing is written nor journalled.
  if (!creation && texte == ancien) return true;
  const TypeLoginChiffre login = TypeLoginChiffre::DepuisTexte(texte);
  const Cardinal existant = utilisateurs->ChercherParLogin(login);
  // On creation, a login found at all is a duplicate. On an existing row it is one only if it
  // belongs to somebody else, so finding the edited user himself is accepted.
  if (existant != 0 && (creation || existant != ANumero)) {
    AfficherErreur(FicheListeUtilisateurs_RS_IdentifiantExistant);
    return false;
  }
  if (creation) {
    FEnAttente.Login = login;
    FListeUtilisateurs->Liste().InvaliderLigne(ARow);
    return true;
  }
  // The journal text starts with the old login, which already names the user, so AvecValeurs is
  // not needed. A refused write is journalled as failed, and the refresh then shows the login the
  // base really holds.
  JournaliserUtilisateur(ModifierLoginUtilisateur(ANumero, login), FicheListeUtilisateurs_RS_JLogin, ancien + u" → " + texte);
  Actualiser();
  return true;
}

bool TFicheListeUtilisateurs::EditerTexte(const std::u16string& AColonne, Cardinal ANumero, const TypeUtilisateur& AUtilisateur, int ACol,
                                          int ARow, TypeToucheDeValidation& ATouche) {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  const bool creation = EstRangeeCreation(ARow);
  if (!creation && ANumero == utilisateurs->NumeroSuperviseur()) {
    const TResourceString* refus = AColonne == u"01"   ? &FicheListeUtilisateurs_RS_ModifierNom
                                   : AColonne == u"07" ? &FicheListeUtilisateurs_RS_ModifierPrenom
                                   : AColonne == u"10" ? &FicheListeUtilisateurs_RS_ModifierCivilite
                                                       : nullptr;
    // The e-mail and telephone columns have no refusal text, so the entry goes on for them.
    if (refus != nullptr) {
      RefuserSurSuperviseur(refus->Texte(), AUtilisateur);
      return false;
    }
  }
  const String ancien = TexteCellule(AColonne, ARow);
  String texte = ancien;
  // A name or first name is not emptied (a cell left empty may be passed); the other texts may be.
  const bool obligatoire = (AColonne == u"01" || AColonne == u"07") && (creation || !ancien.empty());
  if (!Saisir(ACol, ARow, ColonneParId(AColonne)->LongueurMax, obligatoire, ATouche, texte)) return false;
  // The title cell shows no caret: a space typed there is no part of "Mme".
  if (AColonne == u"10") texte = Tronquer(texte);
  if (creation) {
    GarderEnAttente(AColonne, texte);
    return true;
  }
  // The same text given again (a cell Tab only passed) changes nothing: nothing is written.
  if (texte == ancien) return true;
  // The journal names the change, old → new.
  const String login = EnClair(AUtilisateur.LoginUtilisateur);
  const String change = AvecValeurs(login, ancien, texte);
  if (AColonne == u"01") {
    // The write is journalled whatever its outcome, and a refusal of a name or first name is
    // reported as an existing user. The other columns leave a refusal in the journal without a
    // message.
    if (!JournaliserUtilisateur(ModifierNomUtilisateur(ANumero, texte), FicheListeUtilisateurs_RS_JNom, change))
      AfficherErreur(FicheListeUtilisateurs_RS_UtilisateurExistant);
  } else if (AColonne == u"07") {
    if (!JournaliserUtilisateur(ModifierPrenomUtilisateur(ANumero, texte), FicheListeUtilisateurs_RS_JPrenom, change))
      AfficherErreur(FicheListeUtilisateurs_RS_UtilisateurExistant);
  } else if (AColonne == u"10") {
    JournaliserUtilisateur(ModifierCiviliteUtilisateur(ANumero, texte), FicheListeUtilisateurs_RS_JCivilite, change);
  } else if (AColonne == u"05") {
    ModifierEmail(ANumero, login, ancien, texte);
  } else if (AColonne == u"08") {
    JournaliserUtilisateur(ModifierTelephoneFixeUtilisateur(ANumero, texte), FicheListeUtilisateurs_RS_JTelFixe, change);
  } else if (AColonne == u"09") {
    JournaliserUtilisateur(ModifierTelephonePortableUtilisateur(ANumero, texte), FicheListeUtilisateurs_RS_JTelPortable, change);
  }
  Actualiser();
  return true;
}

void TFicheListeUtilisateurs::GarderEnAttente(const std::u16string& AColonne, const String& ATexte) {
  // Stores one typed text of the creation row. The first name also sets PrenomSaisi, the flag that
  // CreerUtilisateur and the Enter key wait for; the comma keeps both assignments in the same
  // branch. An id without a branch here is ignored.
  if (AColonne == u"01") FEnAttente.Nom = ATexte;
  else if (AColonne == u"07") FEnAttente.Prenom = ATexte, FEnAttente.PrenomSaisi = true;
  else if (AColonne == u"10") FEnAttente.Civilite = ATexte;
  else if (AColonne == u"05") FEnAttente.Email = ATexte;
  else if (AColonne == u"08") FEnAttente.TelephoneFixe = ATexte;
  else if (AColonne == u"09") FEnAttente.TelephonePortable = ATexte;
  FListeUtilisateurs->Liste().InvaliderLigne(LignesFixes - 1);
}

// Makes the user from the pending values in two steps: the service creates him with his names and
// login, then CompleterUtilisateurCree adds the rest. Since the pending values are cleared at the
// end, a second call for the same row finds PrenomSaisi unset and creates nobody.
void TFicheListeUtilisateurs::CreerUtilisateur() {
  // Nothing is made before a first name was validated (Escape there, or a row left before it).
  if (!FEnAttente.PrenomSaisi) {
    ViderEnAttente();
    return;
  }
  Cardinal numero = 0;
  try {
    Ref<IServiceUtilisateur> service;
    ObtenirIServiceUtilisateur(GetBaseXiUTI(), service);
    if (service) service->Creer(FEnAttente.Civilite, FEnAttente.Nom, FEnAttente.Prenom, FEnAttente.Login, GU_Standard, numero);
  } catch (const std::exception&) {
    // Reset because the number is an output of the call and could have been written before the
    // exception. From here on, 0 alone means failure.
    numero = 0;
  }
  JournaliserUtilisateur(numero != 0, FicheListeUtilisateurs_RS_JCreation, EnClair(FEnAttente.Login));
  if (numero != 0) CompleterUtilisateurCree(numero);
  else AfficherErreur(FicheListeUtilisateurs_RS_UtilisateurExistant);
  // Cleared only now, because the journal entry and CompleterUtilisateurCree both read FEnAttente.
  // A refused creation loses its typed values as well.
  ViderEnAttente();
  Actualiser();
}

// Each value is a separate write with its own journal entry, and a refused one does not stop the
// next. A user given a fixed telephone and no other optional value has a creation entry and a
// telephone entry, plus one for the lock if it differs.
void TFicheListeUtilisateurs::CompleterUtilisateurCree(Cardinal ANumero) {
  const String login = EnClair(FEnAttente.Login);
  // A new user is never an administrator unless the supervisor marked him so.
  const bool administrateur = FSuperviseur && FEnAttente.Administrateur;
  if (administrateur) JournaliserUtilisateur(ModifierAdminPotentielUtilisateur(ANumero, true), FicheListeUtilisateurs_RS_JAdministrateur, login);
  else ModifierAdminPotentielUtilisateur(ANumero, false);
  // The flag, not the text, decides: an empty password that was validated is written, while one
  // never typed leaves what the creation set.
  if (FSuperviseur && FEnAttente.MotDePasseSaisi) {
    TypeMotDePasseChiffre motDePasse;
    motDePasse.SetValeur(FEnAttente.MotDePasse);
    JournaliserUtilisateur(ModifierMotDePasseUtilisateur(ANumero, motDePasse, true), FicheListeUtilisateurs_RS_JMotDePasse, login);
  }
  TypeUtilisateur cree{};
  // The created user is read back to see which lock state he was given; the wanted state is
  // written, and journalled, only if it differs.
  if (GetXiUtilisateur()->LireArticleSiExiste(ANumero, cree) && cree.MDPModifiable != FEnAttente.MDPModifiable)
    JournaliserUtilisateur(ModifierMDPModifiableUtilisateur(ANumero, FEnAttente.MDPModifiable), FicheListeUtilisateurs_RS_JVerrou, login);
  // A new user's values, from none.
  if (!Tronquer(FEnAttente.Email).empty()) ModifierEmail(ANumero, login, String(), FEnAttente.Email);
  if (!FEnAttente.TelephoneFixe.empty())
    JournaliserUtilisateur(ModifierTelephoneFixeUtilisateur(ANumero, FEnAttente.TelephoneFixe), FicheListeUtilisateurs_RS_JTelFixe,
                           AvecValeurs(login, String(), FEnAttente.TelephoneFixe));
  if (!FEnAttente.TelephonePortable.empty())
    JournaliserUtilisateur(ModifierTelephonePortableUtilisateur(ANumero, FEnAttente.TelephonePortable),
                           FicheListeUtilisateurs_RS_JTelPortable, AvecValeurs(login, String(), FEnAttente.TelephonePortable));
}

// Only the supervisor gets past the first test, which has to be here because a mouse press reaches
// the editor without the read-only check. ANumero is 0 on the creation row, so that row gets the
// general message, not the one about the supervisor.
bool TFicheListeUtilisateurs::EditerMotDePasse(Cardinal ANumero, const TypeUtilisateur& AUtilisateur, int ACol, int ARow,
                                               TypeToucheDeValidation& ATouche) {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  if (!FSuperviseur) {
    if (ANumero != 0 && ANumero == utilisateurs->NumeroSuperviseur()) RefuserSurSuperviseur(FicheListeUtilisateurs_RS_ModifierMotDePasse, AUtilisateur);
    else AfficherErreur(FicheListeUtilisateurs_RS_SeulSPRMotsDePasse);
    return false;
  }
  const bool creation = EstRangeeCreation(ARow);
  const String ancien = creation ? FEnAttente.MotDePasse : EnClair(AUtilisateur.MotDePasse);
  String texte = ancien;
  // An empty password is a value: the user then logs in without one.
  if (!SaisirMotDePasseDansListe(&FListeUtilisateurs->Liste(), ACol, ARow, 32, false, nullptr, ATouche, texte)) return false;
  if (creation) {
    FEnAttente.MotDePasse = texte;
    // Set even for an empty text, so that CompleterUtilisateurCree can tell a password chosen
    // empty from one never given.
    FEnAttente.MotDePasseSaisi = true;
    FListeUtilisateurs->Liste().InvaliderLigne(ARow);
    return true;
  }
  if (texte == ancien) return true;
  TypeMotDePasseChiffre motDePasse;
  motDePasse.SetValeur(texte);
  // Unlike the other changes, this entry names the login alone: neither the old nor the new
  // password goes into the journal.
  JournaliserUtilisateur(ModifierMotDePasseUtilisateur(ANumero, motDePasse, true), FicheListeUtilisateurs_RS_JMotDePasse,
                         EnClair(AUtilisateur.LoginUtilisateur));
  Actualiser();
  return true;
}

// The refusals run from the most specific: the supervisor's own mark, then a connected user who is
// not the supervisor, then a user who already administers a planning. That last test concerns
// removal only; giving the mark to an unmarked user goes straight to the write.
void TFicheListeUtilisateurs::BasculerAdministrateur(Cardinal ANumero, const TypeUtilisateur& AUtilisateur) {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  if (ANumero == utilisateurs->NumeroSuperviseur()) {
    AfficherErreur(FicheListeUtilisateurs_RS_SuperviseurAdministrateur);
  } else if (!FSuperviseur) {
    AfficherErreur(FicheListeUtilisateurs_RS_SeulSPRAdministrateur);
  } else if (AUtilisateur.AdminPotentiel && EstAdministrateurPlanning(ANumero)) {
    AfficherErreur(FicheListeUtilisateurs_RS_DejaAdministrateur, FicheListeUtilisateurs_RS_ModificationImpossible);
  } else {
    JournaliserUtilisateur(ModifierAdminPotentielUtilisateur(ANumero, !AUtilisateur.AdminPotentiel),
                           FicheListeUtilisateurs_RS_JAdministrateur, EnClair(AUtilisateur.LoginUtilisateur));
    Actualiser();
  }
}

// Open to an administrator who is not the supervisor, except on the supervisor's row. The new
// value is the opposite of the one in AUtilisateur, read when the edit began.
void TFicheListeUtilisateurs::BasculerVerrou(Cardinal ANumero, const TypeUtilisateur& AUtilisateur) {
  if (ANumero == GetXiUtilisateur()->NumeroSuperviseur()) {
    RefuserSurSuperviseur(FicheListeUtilisateurs_RS_ModifierVerrou, AUtilisateur);
    return;
  }
  JournaliserUtilisateur(ModifierMDPModifiableUtilisateur(ANumero, !AUtilisateur.MDPModifiable), FicheListeUtilisateurs_RS_JVerrou,
                         EnClair(AUtilisateur.LoginUtilisateur));
  Actualiser();
}

// Chooses the next cell after an accepted entry by filling AOffset, a move relative to ACell. The
// creation row follows its edit order, Tab stays on the user's row, and the remaining keys go down
// the column to the next empty cell.
void TFicheListeUtilisateurs::ContinuerEdition(TListCoord ACell, TypeToucheDeValidation ATouche, TListCoord& AOffset) {
  TQuilloStringList& liste = FListeUtilisateurs->Liste();
  if (EstRangeeCreation(ACell.Y)) {
    liste.ContinuerEditionParDefaut(ATouche, AOffset);
    // Enter from the first name on saves the row: the move goes past its last cell.
    if (ATouche == TypeToucheDeValidation::tvRetour && FEnAttente.PrenomSaisi) AOffset.X = liste.GetNbColonnes() + 1;
    return;
  }
  // Tab and Shift+Tab go through the row's cells, on the row where its user is now (a new login
  // moves him in the login order).
  if (EstTabulation(ATouche)) {
    liste.ContinuerEditionParDefaut(ATouche, AOffset);
    const int rangee = RangeeDeUtilisateur(FNumeroEdite);
    // The editor has already refreshed FTable, so the row found is the new one. A user edited on
    // row 4 whose new login places him on row 7 gives a vertical move of 3. If he is no longer
    // listed, the default move stands.
    if (rangee >= LignesFixes) AOffset.Y = rangee - ACell.Y;
    return;
  }
  // Starts from a row just past the end, which leaves no cell to edit: from row 5 of 8 rows the
  // move is 3, to row 8, while the last row is 7. It stays so unless an empty cell is found below.
  AOffset = TListCoord{0, liste.RowCount() - ACell.Y};
  // The grid's column counts from 0 and the displayed rank from 1, the reverse of the conversion
  // made in EditerCellule.
  const std::u16string colonne = liste.GetNomColParRangAffiche(ACell.X + 1);
  // The search for empty cells serves the login, name and password columns; in the others this key
  // ends the edit.
  if (colonne != u"00" && colonne != u"01" && colonne != u"03") return;
  for (int row = ACell.Y + 1; row < liste.RowCount(); ++row) {
    if (TexteCellule(colonne, row).empty()) {
      AOffset.Y = row - ACell.Y;
      return;
    }
  }
}

// Deletes one user, the first selected, even if several lines are selected. The refusals come
// before the question, so nobody confirms a deletion that would then be denied.
void TFicheListeUtilisateurs::SupprimerSelection() {
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  TQuilloStringList& liste = FListeUtilisateurs->Liste();
  // Counts from 1, with 0 for no selection, hence the conversion to a grid row before the user is
  // looked up.
  const int ligne = liste.PremiereLigneSelectionnee();
  if (utilisateurs == nullptr || ligne == 0) return;
  const Cardinal numero = NumeroUtilisateurDeRangee(ligne + LignesFixes - 1);
  TypeUtilisateur u{};
  if (numero == 0 || !utilisateurs->LireArticleSiExiste(numero, u)) return;
  if (numero == utilisateurs->NumeroSuperviseur()) {
    AfficherErreur(FicheListeUtilisateurs_RS_SupprimerSPR);
    return;
  }
  // These limits bind a connected user who is not the supervisor; the supervisor may also delete a
  // user assigned to a planning.
  if (!FSuperviseur && (TXiUtilisateur::EstSuperUtilisateur(u) || EstSuperviseurOuAffecte(numero))) {
    AfficherErreur(FicheListeUtilisateurs_RS_SupprimerAffecte);
    return;
  }
  if (DemanderConfirmation(String(FicheListeUtilisateurs_RS_ConfirmerSuppression) + u" '" + EnClair(u.LoginUtilisateur) + u"'?") != mrYes)
    return;
  bool supprime = false;
  try {
    // An exception leaves supprime false, and the attempt is journalled as failed. The login for
    // that entry comes from the copy read before the deletion.
    supprime = SupprimerUtilisateur(numero);
  } catch (const std::exception&) {
  }
  JournaliserUtilisateur(supprime, FicheListeUtilisateurs_RS_JSuppression, EnClair(u.LoginUtilisateur));
  liste.ViderSelection();
  Actualiser();
}

void TFicheListeUtilisateurs::BtnImporterClick() {
  if (OuvrirImportLDAP) OuvrirImportLDAP(this);
}

void TFicheListeUtilisateurs::BtnImportAsciiClick() {
  if (OuvrirImportTexte) OuvrirImportTexte(this);
}

void TFicheListeUtilisateurs::BtnValiderClick() {
  // The whole user base is replaced: the supervisor only (the treatment checks it again).
  if (!FSuperviseur) {
    AfficherErreur(FicheListeUtilisateurs_RS_SeulSPRRecuperation, FicheListeUtilisateurs_RS_RecuperationImpossible);
    return;
  }
  const int index = FCBVersions->ItemIndex();
  // The index is negative when no version is chosen; the upper bound protects the access to the
  // items below.
  if (index < 0 || index >= int(FCBVersions->Items().size())) return;
  // The recovery does not run in this handler. It is wrapped with the chosen version's text and
  // the connected user, then handed to the deferred treatment manager; if that manager cannot be
  // obtained, nothing is queued and no message is shown.
  Ref<ITraitementDiffere> traitement(Creer<TTraitementImportProfilsDiffere>(FCBVersions->Items()[size_t(index)], FUtilisateurConnecte));
  Ref<IGestionTraitementDiffere> gestion;
  if (EssayerObtenirIGestionTraitementDiffere(gestion)) gestion->AjouterTraitement(traitement.get());
}
