/*
 * Runs the window that imports records from an LDAP directory, and its variant for users.
 * Initialiser builds the controls, views and mapping frame, then Preparer reads the format and
 * fills the controls. Connecting creates FSource and lists the object classes, EtapeLecture
 * applies the format's classes, filter and mapping, and Rafraichir fills the preview that an
 * import then works from. Two mappings live side by side: FCorrespFenetre is read from the format,
 * while FCorresp is rebuilt at each refresh and handed to the import. The simulation view and the
 * frame hold plain pointers to objects owned here, so the order in which these are replaced
 * matters.
 */
#include "import/ecrans/FicheImportLDAP.h"

#include <algorithm>

#include "application/dossiers/RegistreApplication.h"
#include "application/messages/MessagesSimples.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "import/ecrans/ControlesImport.h"
#include "import/ecrans/FormatsImport.h"
#include "import/ecrans/FrameImportSelectionChamps.h"
#include "import/ecrans/KvSelec.h"
#include "import/ecrans/OutilsEcrans.h"
#include "import/ecrans/PlacementForme.h"
#include "import/ecrans/ReglesEcransImport.h"
#include "import/ldap/SourceImportLDAP.h"
#include "import/ldap/ViewImportSimulationLDAP.h"
#include "import/noyau/CorrespondanceImport.h"
#include "import/noyau/DescriptionsTables.h"
#include "import/utilisateurs/ImportAvecRapport.h"
#include "import/utilisateurs/ImportUtilisateurs.h"
#include "import/utilisateurs/SauvegardeFormat.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvLabels.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/onglets/KvOnglet.h"
#include "ui/controls/patience/ExecuterEnPatientant.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "ui/controls/saisie/KvbsSkinListes.h"
#include "ui/lists/fichiers/KvDialogueSystemeFichiers.h"

RESOURCESTRING(FicheImportLDAP_RS_Titre, u"Import de données depuis un LDAP");
RESOURCESTRING(FicheImportLDAP_RS_TypeDonnees, u"Type de données à importer :");
RESOURCESTRING(FicheImportLDAP_RS_Format, u"Format d'import :");
RESOURCESTRING(FicheImportLDAP_RS_Ouvrir, u"Ouvrir");
RESOURCESTRING(FicheImportLDAP_RS_Enregistrer, u"Enregistrer");
RESOURCESTRING(FicheImportLDAP_RS_TitreConnexion, u"Connexion au serveur LDAP :");
RESOURCESTRING(FicheImportLDAP_RS_URL, u"URL du serveur LDAP :");
RESOURCESTRING(FicheImportLDAP_RS_Racine, u"Racine :");
RESOURCESTRING(FicheImportLDAP_RS_Login, u"Login :");
RESOURCESTRING(FicheImportLDAP_RS_Pwd, u"Mot de passe :");
RESOURCESTRING(FicheImportLDAP_RS_Autorite, u"Autorité de certification :");
RESOURCESTRING(FicheImportLDAP_RS_Anonyme, u"Connexion anonyme");
RESOURCESTRING(FicheImportLDAP_RS_MemoriserMdp, u"Mémoriser le mot de passe");
RESOURCESTRING(FicheImportLDAP_RS_Connexion, u"Se connecter");
RESOURCESTRING(FicheImportLDAP_RS_TitreVisualisation, u"Définition des rubriques à importer");
RESOURCESTRING(FicheImportLDAP_RS_Objet, u"Objet :");
RESOURCESTRING(FicheImportLDAP_RS_SelectionMultiple, u"-- Sélection multiple --");
RESOURCESTRING(FicheImportLDAP_RS_Filtre, u"Filtre (facultatif) :");
RESOURCESTRING(FicheImportLDAP_RS_Appliquer, u"Appliquer");
RESOURCESTRING(FicheImportLDAP_RS_ToutVisualiser, u"Visualiser toutes les données");
RESOURCESTRING(FicheImportLDAP_RS_Importer, u"Importer");
RESOURCESTRING(FicheImportLDAP_RS_Fermer, u"Fermer");
RESOURCESTRING(FicheImportLDAP_RS_FermerImport, u"Fermer automatiquement cette fenêtre une fois l'import terminé");
RESOURCESTRING(FicheImportLDAP_RS_ConnexionEnCours, u"Connexion au LDAP...");
RESOURCESTRING(FicheImportLDAP_RS_LectureEnCours, u"Lecture des données du LDAP...");
RESOURCESTRING(FicheImportLDAP_RS_SelectionClasses, u"Sélection des Classes");
RESOURCESTRING(FicheImportLDAP_RS_RapportImport, u"Rapport d'import");
RESOURCESTRING(FicheImportLDAP_RS_Import, u"Import en cours...");

using namespace ecrans_import;

namespace {

// One description serves both window classes below, each of which registers it under its own class
// name.
constexpr const char* KDescriptionLDAP =
    "object FicheImportLDAP: TFicheImportLDAP\n"
    "  ClientWidth = 792\n"
    "  ClientHeight = 538\n"
    "  KeyPreview = True\n"
    "  Caption = 'Import de données depuis un LDAP'\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = True\n"
    "  Fermer = True\n"
    "end\n";

constexpr int KEcartLigneFiltre = 5;

}  // namespace

TFicheImportLDAP::TFicheImportLDAP(TWinControl* AParent) : TFicheImportCommune(AParent) {}

TFicheImportLDAP::~TFicheImportLDAP() {
  // The frame points to the mappings and the source: it goes first.
  FFrame.reset();
}

const TClasseDescriptible& TFicheImportLDAP::Classe() {
  return ClasseDescriptionIntegree<TFicheImportLDAP, TKvSkinFormArrondie>(u"TFicheImportLDAP", KDescriptionLDAP);
}

void TFicheImportLDAP::CreerControles() {
  // The bands come first: the connection controls below are placed in PanelHaut, which CreerBandes
  // sets.
  LabelTypeDonnees = CreerBandes(u"LabelTypeDonnees", u"PanelBoutons", PanelBoutons);
  LabelTitreConnexion = Ajouter<TLabel>(*PanelHaut, u"LabelTitreConnexion", 8, 40, 300, 14);
  LabelURL = Ajouter<TLabel>(*PanelHaut, u"LabelURL", 8, 62, 140, 14);
  EditURL = Ajouter<TKvbsSkinEdit>(*PanelHaut, u"EditURL", 150, 58, 250, 21);
  LabelRacine = Ajouter<TLabel>(*PanelHaut, u"LabelRacine", 410, 62, 60, 14);
  EditRacine = Ajouter<TKvbsSkinEdit>(*PanelHaut, u"EditRacine", 470, 58, 310, 21);
  LabelLogin = Ajouter<TLabel>(*PanelHaut, u"LabelLogin", 8, 90, 140, 14);
  EditLogin = Ajouter<TKvbsSkinEdit>(*PanelHaut, u"EditLogin", 150, 86, 250, 21);
  LabelPwd = Ajouter<TLabel>(*PanelHaut, u"LabelPwd", 410, 90, 90, 14);
  EditPwd = Ajouter<TKvbsSkinPasswordEdit>(*PanelHaut, u"EditPwd", 500, 86, 180, 21);
  EditPwd->PasswordChar = u'\u25CF';
  KvLabelVerrMaj1 = Ajouter<TKvLabelVerrMaj>(*PanelHaut, u"KvLabelVerrMaj1", 500, 108, 200, 14);
  CBAnonyme = Ajouter<TKvSkinCheckBox>(*PanelHaut, u"CBAnonyme", 150, 122, 160, 17);
  CBMemoriserMdp = Ajouter<TKvSkinCheckBox>(*PanelHaut, u"CBMemoriserMdp", 320, 122, 180, 17);
  BtnConnexion = Ajouter<TKvbsSkinButton>(*PanelHaut, u"BtnConnexion", 690, 118, 90, 23);
  LabelAutorite = Ajouter<TLabel>(*PanelHaut, u"LabelAutorite", 8, 154, 140, 14);
  EditAutorite = Ajouter<TKvbsSkinEdit>(*PanelHaut, u"EditAutorite", 150, 150, 530, 21);
  // The last row of the band is the authority field, which ends at 150 + 21 = 171, so a height of
  // 178 holds it.
  PanelHaut->SetBounds(PanelHaut->Left(), PanelHaut->Top(), PanelHaut->Width(), 178);

  PanelVisualisation = Ajouter<TPanel>(*this, u"PanelVisualisation", 0, 150, 792, 324);
  PanelVisualisation->BevelOuter = TBevelCut::bvNone;
  PanelVisualisation->SetAlign(TAlign::alClient);
  PanelHautVisualisation = Ajouter<TPanel>(*PanelVisualisation, u"PanelHautVisualisation", 0, 0, 792, 52);
  PanelHautVisualisation->BevelOuter = TBevelCut::bvNone;
  PanelHautVisualisation->SetAlign(TAlign::alTop);
  LabelTitreVisualisation = Ajouter<TLabel>(*PanelHautVisualisation, u"LabelTitreVisualisation", 8, 4, 300, 14);
  LabelObjet = Ajouter<TLabel>(*PanelHautVisualisation, u"LabelObjet", 8, 28, 40, 14);
  CBObjectClass = Ajouter<TKvbsSkinComboBox>(*PanelHautVisualisation, u"CBObjectClass", 50, 24, 180, 21);
  LabelFiltre = Ajouter<TLabel>(*PanelHautVisualisation, u"LabelFiltre", 240, 28, 110, 14);
  EditFiltre = Ajouter<TKvbsSkinEdit>(*PanelHautVisualisation, u"EditFiltre", 350, 24, 170, 21);
  BtnApply = Ajouter<TKvbsSkinButton>(*PanelHautVisualisation, u"BtnApply", 525, 22, 75, 23);
  CBToutVisualiser = Ajouter<TKvSkinCheckBox>(*PanelHautVisualisation, u"CBToutVisualiser", 605, 26, 180, 17);
  PanelFondVisualisation = Ajouter<TPanel>(*PanelVisualisation, u"PanelFondVisualisation", 0, 52, 792, 272);
  PanelFondVisualisation->BevelOuter = TBevelCut::bvNone;
  PanelFondVisualisation->SetAlign(TAlign::alClient);

  // A combo's item set by the program fires no handler.
  CBChoixDonnees->OnChange = [this](TWinControl*) {
    if (!FChoixProgramme) CBChoixDonneesChange();
  };
  BtnConnexion->OnClick = [this](TWinControl*) { BtnConnexionClick(); };
  CBObjectClass->OnChange = [this](TWinControl*) {
    if (!FChoixProgramme) CBObjectClassChange();
  };
  BtnApply->OnClick = [this](TWinControl*) { BtnApplyClick(); };
  CBAnonyme->OnClick = [this](TWinControl*) { CBAnonymeClick(); };
  CBMemoriserMdp->OnClick = [this](TWinControl*) { CBMemoriserMdpClick(); };
  CBToutVisualiser->OnClick = [this](TWinControl*) { CBToutVisualiserClick(); };
  CheckBoxFermerImport->OnClick = [this](TWinControl*) { CheckBoxFermerImportClick(); };
  BtnImporter->OnClick = [this](TWinControl*) { BtnImporterClick(); };
}

// Kept out of the constructor because it calls CreerVueBase, which a derived class overrides: a
// virtual call made while the base part is being built would not reach that override.
void TFicheImportLDAP::Initialiser() {
  CreerControles();
  FClasses.clear();
  FRelire = false;
  // Must follow CreerControles: the users' version fills CBChoixDonnees and relies on the handlers
  // testing FChoixProgramme.
  CreerVueBase();
  FVueSimulation = std::make_unique<TViewImportSimulationLDAP>();
  // The mapping that belongs to the format. It exists from here on, even before a connection, so
  // that LireFormat has something to fill.
  FCorrespFenetre = std::make_unique<TCorrespondanceImport>(false);
  FFormat = std::make_unique<TImportExportSauvegardeFormat>();
  SetCaption(FicheImportLDAP_RS_Titre.Texte());
  LabelTypeDonnees->SetCaption(FicheImportLDAP_RS_TypeDonnees.Texte());
  LabelLibelleNomFormat->SetCaption(FicheImportLDAP_RS_Format.Texte());
  BtnLoadFormat->SetCaption(FicheImportLDAP_RS_Ouvrir.Texte());
  BtnSaveFormat->SetCaption(FicheImportLDAP_RS_Enregistrer.Texte());
  LabelTitreConnexion->SetCaption(FicheImportLDAP_RS_TitreConnexion.Texte());
  LabelURL->SetCaption(FicheImportLDAP_RS_URL.Texte());
  LabelRacine->SetCaption(FicheImportLDAP_RS_Racine.Texte());
  LabelLogin->SetCaption(FicheImportLDAP_RS_Login.Texte());
  LabelPwd->SetCaption(FicheImportLDAP_RS_Pwd.Texte());
  LabelAutorite->SetCaption(FicheImportLDAP_RS_Autorite.Texte());
  CBAnonyme->SetCaption(FicheImportLDAP_RS_Anonyme.Texte());
  CBMemoriserMdp->SetCaption(FicheImportLDAP_RS_MemoriserMdp.Texte());
  BtnConnexion->SetCaption(FicheImportLDAP_RS_Connexion.Texte());
  LabelTitreVisualisation->SetCaption(FicheImportLDAP_RS_TitreVisualisation.Texte());
  LabelObjet->SetCaption(FicheImportLDAP_RS_Objet.Texte());
  LabelFiltre->SetCaption(FicheImportLDAP_RS_Filtre.Texte());
  BtnApply->SetCaption(FicheImportLDAP_RS_Appliquer.Texte());
  CBToutVisualiser->SetCaption(FicheImportLDAP_RS_ToutVisualiser.Texte());
  CheckBoxFermerImport->SetCaption(FicheImportLDAP_RS_FermerImport.Texte());
  BtnImporter->SetCaption(FicheImportLDAP_RS_Importer.Texte());
  BtnFermer->SetCaption(FicheImportLDAP_RS_Fermer.Texte());
  FFrame = TFrameImportSelectionChamps::Nouvelle(PanelFondVisualisation);
  FFrame->PlacerDans(PanelFondVisualisation);
  FFrame->SetSurChangement([this] { SurChangementFrame(); });
  FFrame->PreparerSelectionColonnes();
  // Needs the frame made just above, since it empties the preview through it.
  EtatDesactive();
  // The filter row from left to right, 5 pixels apart; the filter label and the view-all box
  // never left of their designed place.
  int x = LabelObjet->Left() + LabelObjet->Width() + KEcartLigneFiltre;
  for (TWinControl* c : std::initializer_list<TWinControl*>{CBObjectClass, LabelFiltre, EditFiltre, BtnApply, CBToutVisualiser}) {
    // If the widths are still those given at creation, x starts at 8 + 40 + 5 = 53 and the combo
    // ends at 233. The filter label then keeps its own 240 because 238 is smaller, the edit goes
    // to 355 and the button to 530, and the view-all box moves from 605 to 610.
    const bool fixe = c == LabelFiltre || c == CBToutVisualiser;
    const int gauche = fixe ? std::max(x, c->Left()) : x;
    c->SetBounds(gauche, c->Top(), c->Width(), c->Height());
    x = gauche + c->Width() + KEcartLigneFiltre;
  }
  ContraindreTaille(*this, PanelTypeImport->Width() + PanelFormatImport->Width(),
                    PanelBoutons->Height() + PanelHaut->Height() + PanelHautVisualisation->Height(), 100);
  // The class picker is held in a function object, so it can be replaced without touching
  // CBObjectClassChange. An empty answer means that nothing was chosen.
  ChoisirClasses = [](const std::vector<String>& AClasses, const std::vector<String>& AChoisies, const TRect& AAncre) {
    std::unique_ptr<TKvSelec> selec = TKvSelec::Creer(FicheImportLDAP_RS_SelectionClasses.Texte(), AAncre);
    std::vector<int> preselection;
    for (const String& c : AChoisies) {
      // Names are matched without regard to case and turned into positions; a name the server does
      // not list is dropped. With the classes {group, person} and the choice {Person, old}, the
      // preselection is {1}.
      const auto it = std::find_if(AClasses.begin(), AClasses.end(), [&](const String& k) { return SameText(k, c); });
      if (it != AClasses.end()) preselection.push_back(static_cast<int>(it - AClasses.begin()));
    }
    // The content receives the address of AClasses, not a list of its own making, so the caller's
    // list has to stay in place until the selection returns.
    const std::vector<int> choix = selec->Selectionner(Ref<TContenuSelec>(Creer<TContenuSelecStrings>(&AClasses)),
                                                       static_cast<int>(AClasses.size()), KvSelecMultiple, 0, preselection);
    std::vector<String> classes;
    for (int i : choix) classes.push_back(AClasses[std::size_t(i)]);
    return classes;
  };
}

// The state without a usable connection: the preview is empty, and neither the filter row nor the
// import can be used. EtapeConnexion enables both again once the classes have been listed.
void TFicheImportLDAP::EtatDesactive() {
  FFrame->ViderVisualisation();
  PanelVisualisation->SetEnabled(false);
  BtnImporter->SetEnabled(false);
}

// The name ends with its dot because Preparer adds the extension, giving Defaut_ImportLDAP.xml.
String TFicheImportLDAP::GetFormatParDefaut() { return DossierDonneesApplication() + u"Defaut_ImportLDAP."; }

// Fills the two views and FCorrespFenetre but touches no control; ControlesDepuisOptions or
// EtapeLecture carries the values to the screen.
void TFicheImportLDAP::LireFormat(const String& AFichier, bool AInitialisation) {
  FFormat->LireLesParametresDImport(AFichier, FVueBase.get(), FVueSimulation.get(), FCorrespFenetre.get(), AInitialisation);
}

void TFicheImportLDAP::Preparer() {
  if (FVueBase) {
    // The active table is set before the format is read, because LireFormat passes this view
    // along.
    FVueBase->SetTableActive(GetTableInitiale());
    ChoisirItem(*CBChoixDonnees, GetTableInitiale());
  }
  FFichierFormat = LireValeurSession(GetCleSessionFormat());
  // With no format named in the session, the window's own default file is used.
  if (FFichierFormat.empty()) FFichierFormat = GetFormatParDefaut() + u"xml";
  LabelNomFormat->SetCaption(NomSansExtension(FFichierFormat));
  LireFormat(FFichierFormat, true);
  ControlesDepuisOptions();
  // Filling the controls from the format is not a change the user should be asked to save.
  FFormatModifie = false;
}

// Copies the options of the simulation view into the controls and drops the current connection, so
// that after a format is loaded the user has to connect again before any preview or import. The
// class choice and the filter are not shown here: EtapeLecture takes them from the same view once
// connected.
void TFicheImportLDAP::ControlesDepuisOptions() {
  FSource.reset();
  TViewSourceImportLDAP& vue = FVueSimulation->ViewSourceLDAP();
  vue.FSource = nullptr;
  // A line count of -1 stands for viewing all the data, as in Rafraichir and
  // CBToutVisualiserClick.
  CBToutVisualiser->SetCheckedSansEvenement(vue.FNombreLignesASimuler == -1);
  CheckBoxFermerImport->SetCheckedSansEvenement(FVueSimulation->FOptionsFormat && FVueSimulation->FOptionsFormat->FFermerApresAction);
  EditURL->SetText(vue.FURLServeur);
  EditRacine->SetText(vue.FRacine);
  EditLogin->SetText(vue.FLogin.GetValeur());
  EditPwd->SetText(vue.FPwd.GetValeur());
  CBAnonyme->SetCheckedSansEvenement(vue.FAnonyme);
  CBMemoriserMdp->SetCheckedSansEvenement(vue.FMemoPwd);
  const bool avecLogin = !vue.FAnonyme;
  EditLogin->SetEnabled(avecLogin);
  EditPwd->SetEnabled(avecLogin);
  CBMemoriserMdp->SetEnabled(avecLogin);
  EtatDesactive();
}

// Writes the normalised address back into the field as a side effect. When normalising gives an
// empty string, the typed text stays visible for correction and the caller receives the empty
// string.
String TFicheImportLDAP::UrlNormalisee() {
  const String url = NormaliserUrlLdap(EditURL->Text());
  if (!url.empty()) EditURL->SetText(url);
  return url;
}

void TFicheImportLDAP::ChoisirItem(TKvbsSkinComboBox& ACombo, int AIndex) {
  // Raised until the end of the method, so that the combo's OnChange handler ignores this
  // selection. Otherwise setting an item from code could start a new reading and mark the format
  // as changed.
  const TDrapeauLeve programme(FChoixProgramme);
  ACombo.SetItemIndex(AIndex);
}

// Shows the current choice in the combo, whose item 0 is the multiple selection, so that class i
// of FClasses sits at item i + 1. A negative index leaves the combo as it is.
void TFicheImportLDAP::SelectionComboClasses() {
  const int index = IndexComboClasses(FChoisies, FClasses, static_cast<int>(CBObjectClass->Items().size()));
  if (index >= 0) ChoisirItem(*CBObjectClass, index);
}

void TFicheImportLDAP::EtapeConnexion() {
  // The view's plain pointer is cleared before the source it points to is destroyed.
  FVueSimulation->ViewSourceLDAP().FSource = nullptr;
  FSource.reset();
  // The source starts with the filter built from the classes and user filter already held, which
  // may both be empty on a first connection.
  FSource = std::make_unique<TSourceImportLDAP>(EditLogin->Text(), EditPwd->Text(), UrlNormalisee(), EditRacine->Text(),
                                                ConstruireFiltreLdap(FChoisies, FFiltreUtilisateur));
  FSource->FConnexionAnonyme = CBAnonyme->Checked();
  FSource->FFichierAutorites = EditAutorite->Text();
  try {
    // Listed into a local first: if the server refuses, the exception leaves FClasses and the
    // combo's items as they were.
    std::vector<String> classes;
    FSource->ListerObjectClasses(classes);
    // Sorted before the combo is filled, because CBObjectClassChange and the picker work with
    // positions and both lists must keep the same order.
    std::sort(classes.begin(), classes.end(), [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; });
    FClasses = std::move(classes);
    std::vector<std::u16string> items{FicheImportLDAP_RS_SelectionMultiple.Texte()};
    items.insert(items.end(), FClasses.begin(), FClasses.end());
    {
      // Replacing the items may move the selection, which must not pass for a choice by the user.
      const TDrapeauLeve programme(FChoixProgramme);
      CBObjectClass->SetItems(items);
    }
    SelectionComboClasses();
    FSource->SetFiltre(ConstruireFiltreLdap(FChoisies, FFiltreUtilisateur));
    // The fields known so far came from another source. EtapeLecture or the next Rafraichir reads
    // them again and lowers this mark.
    FRelire = true;
    PanelVisualisation->SetEnabled(true);
    BtnImporter->SetEnabled(true);
    // The view learns of the source only once the listing has succeeded.
    FVueSimulation->ViewSourceLDAP().FSource = FSource.get();
  } catch (const std::exception& e) {
    // The refusal in an error box: its text never holds the password.
    AfficherErreur(TexteException(e));
    FSource.reset();
    EtatDesactive();
    FVueSimulation->ViewSourceLDAP().FSource = nullptr;
  }
}

// Takes the classes and the filter from the format's view, not from the controls, and writes them
// to the controls. It does nothing without a source, which is how a failed connection is passed
// over.
void TFicheImportLDAP::EtapeLecture() {
  if (!FSource) return;
  TViewSourceImportLDAP& vue = FVueSimulation->ViewSourceLDAP();
  FChoisies = vue.FObjet;
  // A format that names no class: the class the combo shows first is the one read, so that the
  // preview fills at once.
  if (FChoisies.empty() && !FClasses.empty()) FChoisies = {FClasses.front()};
  SelectionComboClasses();
  EditFiltre->SetText(vue.FFiltre);
  FFiltreUtilisateur = EditFiltre->Text();
  // The filter is handed over before the field list is asked for, so that the source already holds
  // the current classes and filter at that point.
  FSource->SetFiltre(ConstruireFiltreLdap(FChoisies, FFiltreUtilisateur));
  FSource->InitialiserListeChamps(FChoisies);
  std::unique_ptr<TCorrespondanceImport> fenetre = std::move(FCorrespFenetre);
  // The owning pointer is passed by reference, so the source may put another mapping in its place.
  // A plain pointer to the earlier one must not be used after this call; Rafraichir gives the
  // frame the current one.
  FSource->InitialiserCorrespondance(fenetre);
  FCorrespFenetre = std::move(fenetre);
  // Read after the source has prepared the mapping, so that the associations of the format are
  // applied to that prepared mapping and not to the one before it.
  FFormat->LireLaCorrespondance(FVueBase.get(), FVueSimulation.get(), FCorrespFenetre.get());
  // The field list has just been read, so the Rafraichir that follows need not ask for it again.
  FRelire = false;
}

// Rebuilds the preview and the working mapping from the source's present state. Handlers call it
// freely: without a connection it returns at once, leaving the window disabled.
void TFicheImportLDAP::Rafraichir() {
  if (!FSource) return;
  FSource->FNombreLignes = CBToutVisualiser->Checked() ? -1 : KLimiteApercu;
  // The frame points to the working mapping: it forgets it before it goes.
  FFrame->ViderVisualisation();
  FCorresp = std::make_unique<TCorrespondanceImport>(true);
  // The field list is read again only when the connection or the classes have changed, not for a
  // new filter or line count.
  if (FRelire) {
    FSource->InitialiserListeChamps(FChoisies);
    FRelire = false;
  }
  // Without source fields there is nothing to map: the frame is given null tables and no source,
  // which replaces its earlier pointers, and is then emptied.
  if (FSource->FTousChampsSource.empty()) {
    FFrame->InitialiserVisualisationSource(FVueSimulation.get(), nullptr, FCorrespFenetre.get(), FCorresp.get(), nullptr, nullptr);
    FFrame->ViderVisualisation();
    BtnImporter->SetEnabled(false);
    return;
  }
  // FCorresp is new and goes to the frame here together with the source; ExecuterImport later uses
  // this same object.
  FFrame->InitialiserVisualisationSource(FVueSimulation.get(), FVueBase ? FVueBase->GetViewTable() : nullptr, FCorrespFenetre.get(),
                                         FCorresp.get(), FVueBase ? FVueBase->GetTable() : nullptr, FSource.get());
  // At least one associated field is needed before an import can be started.
  BtnImporter->SetEnabled(FCorrespFenetre->NbChampsAssocies() > 0);
}

// The filter text is kept even without a source, so that the next connection is created with it.
void TFicheImportLDAP::AppliquerFiltre() {
  FFiltreUtilisateur = EditFiltre->Text();
  if (FSource) FSource->SetFiltre(ConstruireFiltreLdap(FChoisies, FFiltreUtilisateur));
  Rafraichir();
}

void TFicheImportLDAP::BtnConnexionClick() {
  ExecuterEnPatientant(FicheImportLDAP_RS_ConnexionEnCours.Texte(), [this] { EtapeConnexion(); });
  // Both remaining steps are reached after a refused connection too; each of them returns at once
  // because FSource is then null.
  ExecuterEnPatientant(FicheImportLDAP_RS_LectureEnCours.Texte(), [this] { EtapeLecture(); });
  Rafraichir();
}

void TFicheImportLDAP::CBObjectClassChange() {
  // Makes the Rafraichir inside AppliquerFiltre read the fields of the new classes, since other
  // classes may bring other attributes.
  FRelire = true;
  const int index = CBObjectClass->ItemIndex();
  if (index > 0) {
    const String classe = CBObjectClass->Items()[std::size_t(index)];
    if (classe.empty()) return;
    FChoisies = {classe};
  } else if (index == 0) {
    const TPoint coin = CBObjectClass->ClientToScreen({CBObjectClass->Width(), CBObjectClass->Height()});
    // The picker is anchored to a small rectangle at the combo's lower right corner: with that
    // corner at (600, 300) on screen, it spans (600, 300) to (610, 320).
    std::vector<String> classes = ChoisirClasses ? ChoisirClasses(FClasses, FChoisies, Rect(coin.X, coin.Y, coin.X + 10, coin.Y + 20))
                                                 : std::vector<String>{};
    // Leaving the picker without a choice keeps the previous classes and does not mark the format
    // as changed.
    if (classes.empty()) return;
    FChoisies = std::move(classes);
  } else {
    return;
  }
  SelectionComboClasses();
  ExecuterEnPatientant(FicheImportLDAP_RS_LectureEnCours.Texte(), [this] { AppliquerFiltre(); });
  FFormatModifie = true;
}

// Unlike a change of class, this does not request a new field list; only the filter and the
// preview are renewed.
void TFicheImportLDAP::BtnApplyClick() {
  ExecuterEnPatientant(FicheImportLDAP_RS_LectureEnCours.Texte(), [this] { AppliquerFiltre(); });
  FFormatModifie = true;
}

void TFicheImportLDAP::CBChoixDonneesChange() {
  if (FVueBase) FVueBase->SetTableActive(CBChoixDonnees->ItemIndex());
  FFormatModifie = true;
  // The format file is read again for the table now active, so the views take their values from
  // the file once more. Without a connection, the reading and refresh below do nothing.
  LireFormat(FFichierFormat, true);
  ExecuterEnPatientant(FicheImportLDAP_RS_LectureEnCours.Texte(), [this] { EtapeLecture(); });
  FFormatModifie = true;
  Rafraichir();
}

// Anonymous access only disables the login fields; their text stays, so clearing the box makes the
// same values usable again. The view is updated here because EcrireFormat does not copy this box.
void TFicheImportLDAP::CBAnonymeClick() {
  const bool avecLogin = !CBAnonyme->Checked();
  EditLogin->SetEnabled(avecLogin);
  EditPwd->SetEnabled(avecLogin);
  CBMemoriserMdp->SetEnabled(avecLogin);
  FVueSimulation->ViewSourceLDAP().FAnonyme = CBAnonyme->Checked();
  FFormatModifie = true;
}

void TFicheImportLDAP::CBMemoriserMdpClick() {
  FVueSimulation->ViewSourceLDAP().FMemoPwd = CBMemoriserMdp->Checked();
  FFormatModifie = true;
}

void TFicheImportLDAP::CBToutVisualiserClick() {
  // Stored in the view for the format; the Rafraichir below reads the box itself.
  FVueSimulation->ViewSourceLDAP().FNombreLignesASimuler = CBToutVisualiser->Checked() ? -1 : KLimiteApercu;
  FFormatModifie = true;
  Rafraichir();
}

void TFicheImportLDAP::CheckBoxFermerImportClick() {
  // The options object may be absent, as ControlesDepuisOptions also allows for.
  if (FVueSimulation->FOptionsFormat) FVueSimulation->FOptionsFormat->FFermerApresAction = CheckBoxFermerImport->Checked();
  FFormatModifie = true;
}

// The frame calls this when the user changes the mapping. Removing the last association disables
// the import, and adding a first one enables it.
void TFicheImportLDAP::SurChangementFrame() {
  BtnImporter->SetEnabled(FCorrespFenetre->NbChampsAssocies() > 0);
  FFormatModifie = true;
}

// Answers false, without starting anything, when the table, the source or the working mapping is
// missing. FCorresp exists only after a Rafraichir with a source, so an import follows at least
// one preview.
bool TFicheImportLDAP::ExecuterImport() {
  TImport* table = FVueBase ? FVueBase->GetTable() : nullptr;
  if (table == nullptr || !FSource || !FCorresp) return false;
  // Null for a table that produces no report: the run then has no handler for rejected lines, and
  // nothing is journaled or shown.
  auto* rapport = dynamic_cast<TImportAvecRapport*>(table);
  {
    // The inner block ends the run's guard before the report is shown, so the window no longer
    // counts as importing while the message is open.
    const TRunImport run(*this, table);
    table->LancerImport(*FSource, *FCorresp, rapport != nullptr ? rapport->GestionnaireLignesRejetees(FVueSimulation->Libelleur()) : nullptr);
  }
  if (rapport != nullptr) {
    rapport->JournaliserRapport(UrlNormalisee());
    if (!ArretDemande()) AfficherInformationAvecTitre(rapport->RecupererRapportFinal(), FicheImportLDAP_RS_RapportImport.Texte());
  }
  return true;
}

void TFicheImportLDAP::BtnImporterClick() {
  // The message loop turns between batches, so a second click can arrive while the first run is
  // still inside this method.
  if (ImportEnCours()) return;
  const bool fermer = CheckBoxFermerImport->Checked();
  // When the window is to close after the import, the format is offered for saving now, and
  // clearing the mark keeps DoHide from asking a second time.
  if (fermer) {
    if (FFormatModifie && DemanderEnregistrementFormat()) BtnSaveFormatClick();
    FFormatModifie = false;
  }
  if (!PeutImporter()) return;
  bool resultat = false;
  Ref<IProgression> patience = CreerPatienceImport(FicheImportLDAP_RS_Import.Texte());
  // Its destructor finishes the run on every way out once it is constructed, exceptions included:
  // the wait window goes first, then the source's link to it, and only then do the host and the
  // window react. It refers to resultat because the value is known later, whereas Fermer is the
  // choice read at the start.
  struct TFin {
    TFicheImportLDAP& Fiche;
    Ref<IProgression>& Patience;
    bool& Resultat;
    bool Fermer;
    ~TFin() {
      if (Patience) Patience->Masquer();
      Patience = nullptr;
      if (Fiche.FSource) Fiche.FSource->FProgression = nullptr;
      Fiche.ApresImport();
      Fiche.FinImport(Resultat);
      if (Fermer) Fiche.SetModalResult(mrOk);
    }
  } fin{*this, patience, resultat, fermer};
  if (FSource) {
    FSource->FProgression = patience;
    // Replaces the preview's line count for the run; the next Rafraichir sets it again from the
    // view-all box.
    FSource->FNombreLignes = 0;
  }
  // Switched off on the working mapping only, and it stays off there until Rafraichir creates a
  // new one.
  if (FCorresp) FCorresp->FAutoCorrection = false;
  try {
    resultat = ExecuterImport();
  } catch (const EExceptionImportExport&) {
    // A refused search ends the run without a word.
    resultat = true;
  } catch (const std::exception& e) {
    AfficherInformation(TexteException(e));
  }
}

bool TFicheImportLDAP::EcrireFormat(const String& AFichier) {
  TViewSourceImportLDAP& vue = FVueSimulation->ViewSourceLDAP();
  // Only the text fields, classes and filter are collected here: the check boxes already wrote
  // their values to the view as they were clicked.
  vue.FURLServeur = UrlNormalisee();
  vue.FRacine = EditRacine->Text();
  vue.FLogin.SetValeur(EditLogin->Text());
  vue.FPwd.SetValeur(EditPwd->Text());
  vue.FObjet = FChoisies;
  vue.FFiltre = EditFiltre->Text();
  // Before any connection there is no working mapping: the file's stays as it was.
  const TCorrespondanceImport* correspondance = FCorresp ? FCorresp.get() : FCorrespFenetre.get();
  if (!FFormat->EcrireLesParametresDImport(AFichier, FVueBase.get(), FVueSimulation.get(), correspondance)) return false;
  // Reads the mapping just written back into FCorrespFenetre, so that the kept mapping follows the
  // associations saved from FCorresp.
  FFormat->LireLaCorrespondance(FVueBase.get(), FVueSimulation.get(), FCorrespFenetre.get());
  return true;
}

void TFicheImportLDAP::ApresLectureFormat() { ControlesDepuisOptions(); }

// The users.

const TClasseDescriptible& TFicheImportUtilisateurSV::Classe() {
  return ClasseDescriptionIntegree<TFicheImportUtilisateurSV, TFicheImportLDAP>(u"TFicheImportUtilisateurSV", KDescriptionLDAP);
}

void TFicheImportUtilisateurSV::CreerVueBase() {
  FVueBase.reset(Creer<TViewImportBaseUtilisateurs>(nullptr));
  std::vector<std::u16string> items;
  // Items are added in table position order, so the combo's index can be passed straight to
  // SetTableActive.
  for (Integer i = 0; i < FVueBase->GetNombreTables(); ++i) items.push_back(FVueBase->GetLibelleTableParPosition(i));
  {
    // The handlers are already installed by now, so filling the list must not look like a change
    // of table.
    const TDrapeauLeve programme(FChoixProgramme);
    CBChoixDonnees->SetItems(items);
  }
  ChoisirItem(*CBChoixDonnees, 0);
}

// Called at the end of each started run, even a failed one, since some records may have been
// written before the failure. The host is optional.
void TFicheImportUtilisateurSV::ApresImport() {
  if (FEcranHote != nullptr) FEcranHote->Actualiser();
}

// The users' window has a default file of its own, which Preparer completes to
// Defaut_ImportUser.xml.
String TFicheImportUtilisateurSV::GetFormatParDefaut() { return DossierDonneesApplication() + u"Defaut_ImportUser."; }

std::unique_ptr<TFicheImportUtilisateurSV> CreerFicheImportUtilisateurSV(SupAffichageSV::IActualisable* AEcranHote) {
  auto fiche = CreerFicheSkinnee<TFicheImportUtilisateurSV>([](TWinControl*) -> std::unique_ptr<TWinControl> {
    auto f = CreerForme<TFicheImportUtilisateurSV>();
    // Done inside the creation callback, so the controls exist before the window is placed and
    // Preparer fills them.
    f->Initialiser();
    return f;
  });
  // The host is not owned and is called after an import, so it has to outlive the window.
  fiche->FEcranHote = AEcranHote;
  fiche->Resizeable = true;
  RestaurerPlacementForme(*fiche, TFicheImportUtilisateurSV::Classe().Nom);
  fiche->Preparer();
  return fiche;
}

void OuvrirImportLDAPUtilisateurs(SupAffichageSV::IActualisable* AEcranHote) {
  std::unique_ptr<TFicheImportUtilisateurSV> fiche = CreerFicheImportUtilisateurSV(AEcranHote);
  // Blocks until the window closes; the window is then destroyed with its connection, views and
  // mappings.
  fiche->ShowModal();
}
