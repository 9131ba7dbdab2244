/*
 * Runs the window that imports users from a text file: it opens the file, previews it under the
 * chosen options and launches the import. The options live in FVueSimulation; a change in a
 * control is written there, then the preview is rebuilt from the start of FFlux, the open file
 * that preview and import share. FSansEvenement mutes the handlers while code sets the controls.
 * The order is Initialiser, then a file opened, then Preparer, then the modal display, as
 * OuvrirImportTexteUtilisateurs does.
 */
#include "import/ecrans/FicheImportAsciiUtilisateurSV.h"

#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "application/dossiers/RegistreApplication.h"
#include "application/messages/MessagesSimples.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "import/ecrans/ControlesImport.h"
#include "import/ecrans/FormatsImport.h"
#include "import/ecrans/FrameImportSelectionChamps.h"
#include "import/ecrans/OutilsEcrans.h"
#include "import/ecrans/PlacementForme.h"
#include "import/ecrans/ReglesEcransImport.h"
#include "import/noyau/CorrespondanceImport.h"
#include "import/noyau/SourceImport.h"
#include "import/utilisateurs/ImportUtilisateurs.h"
#include "import/utilisateurs/OptionsFormatImportSV.h"
#include "import/utilisateurs/SauvegardeFormat.h"
#include "platform/vcl/descriptions/ClasseIntegree.h"
#include "platform/vcl/standard/Label.h"
#include "platform/vcl/standard/Panel.h"
#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/onglets/KvOnglet.h"
#include "ui/controls/patience/ExecuterEnPatientant.h"
#include "ui/controls/saisie/KvbsSkinEdits.h"
#include "ui/controls/saisie/KvbsSkinListes.h"
#include "ui/lists/fichiers/KvDialogueSystemeFichiers.h"

RESOURCESTRING(FicheImportAscii_RS_Titre, u"Import de données");
RESOURCESTRING(FicheImportAscii_RS_TypeDonnees, u"Type de données à importer :");
RESOURCESTRING(FicheImportAscii_RS_Format, u"Format d'import :");
RESOURCESTRING(FicheImportAscii_RS_Ouvrir, u"Ouvrir");
RESOURCESTRING(FicheImportAscii_RS_Enregistrer, u"Enregistrer");
RESOURCESTRING(FicheImportAscii_RS_FichierAImporter, u"Choix du fichier à importer :");
RESOURCESTRING(FicheImportAscii_RS_Parcourir, u"Parcourir ...");
RESOURCESTRING(FicheImportAscii_RS_Separateur, u"Séparateur de champs :");
RESOURCESTRING(FicheImportAscii_RS_Tabulation, u"Tabulation");
RESOURCESTRING(FicheImportAscii_RS_PointVirgule, u"Point virgule");
RESOURCESTRING(FicheImportAscii_RS_Espace, u"Espace");
RESOURCESTRING(FicheImportAscii_RS_Virgule, u"Virgule");
RESOURCESTRING(FicheImportAscii_RS_Autre, u"Autre");
RESOURCESTRING(FicheImportAscii_RS_Options, u"Options");
RESOURCESTRING(FicheImportAscii_RS_NePasImporter, u"Ne pas importer les ");
RESOURCESTRING(FicheImportAscii_RS_PremieresLignes, u" premières lignes");
RESOURCESTRING(FicheImportAscii_RS_Definitions, u"Définitions des rubriques à importer :");
RESOURCESTRING(FicheImportAscii_RS_ToutVisualiser, u"Visualiser toutes les données");
RESOURCESTRING(FicheImportAscii_RS_FermerImport, u"Fermer automatiquement cette fenêtre une fois l'import terminé");
RESOURCESTRING(FicheImportAscii_RS_Fermer, u"Fermer");
RESOURCESTRING(FicheImportAscii_RS_Importer, u"Importer");
RESOURCESTRING(FicheImportAscii_RS_Encodage, u"Encodage :");
RESOURCESTRING(FicheImportAscii_RS_EncodageDetecte, u"Détection automatique");
RESOURCESTRING(FicheImportAscii_RS_EncodageAnsi, u"Windows-1252");
RESOURCESTRING(FicheImportAscii_RS_ChoisirFichier, u"Choisissez le fichier à importer");
RESOURCESTRING(FicheImportAscii_RS_FichierVerrouille, u"Le fichier \"%s\" est verrouillé par un autre programme.");
RESOURCESTRING(FicheImportAscii_RS_RapportImport, u"Rapport d'import");
RESOURCESTRING(FicheImportAscii_RS_Import, u"Import en cours...");

using namespace ecrans_import;

namespace {

// Holds the properties of the window alone; its controls are made in code by CreerControles, so a
// new control is added there and not in this text.
constexpr const char* KDescriptionAscii =
    "object FicheImportAsciiUtilisateurSV: TFicheImportAsciiUtilisateurSV\n"
    "  ClientWidth = 792\n"
    "  ClientHeight = 540\n"
    "  KeyPreview = True\n"
    "  Position = poScreenCenter\n"
    "  Caption = 'Import de données'\n"
    "  Aide = False\n"
    "  Configuration = False\n"
    "  Maximiser = True\n"
    "  Fermer = True\n"
    "end\n";

// Session entry holding the path of the format file that Preparer loads.
constexpr const char16_t* KCleSession = u"Format Import";

}  // namespace

TFicheImportAsciiUtilisateurSV::TFicheImportAsciiUtilisateurSV(TWinControl* AParent) : TFicheImportCommune(AParent) {}

TFicheImportAsciiUtilisateurSV::~TFicheImportAsciiUtilisateurSV() {
  // The frame owns a source over the stream: it goes first.
  FFrame.reset();
  // The view was given FFlux as a raw pointer, so it lets go of the stream before the members are
  // destroyed.
  if (FVueSimulation) FVueSimulation->SetFichier(nullptr, String());
}

const TClasseDescriptible& TFicheImportAsciiUtilisateurSV::Classe() {
  return ClasseDescriptionIntegree<TFicheImportAsciiUtilisateurSV, TKvSkinFormArrondie>(u"TFicheImportAsciiUtilisateurSV",
                                                                                        KDescriptionAscii);
}

// Makes the controls and connects their events, while Initialiser gives the texts. Handlers of
// controls that code also sets test FSansEvenement first.
void TFicheImportAsciiUtilisateurSV::CreerControles() {
  LabelTitreTypeDonneesImport = CreerBandes(u"LabelTitreTypeDonneesImport", u"PanelBas", PanelBas);
  LabelTitreFichierAImporter = Ajouter<TLabel>(*PanelHaut, u"LabelTitreFichierAImporter", 8, 40, 180, 14);
  BtnChangerSource = Ajouter<TKvbsSkinButton>(*PanelHaut, u"BtnChangerSource", 190, 36, 90, 23);
  LabelNomFichier = Ajouter<TLabel>(*PanelHaut, u"LabelNomFichier", 290, 40, 490, 14);
  LabelSeparateurChamp = Ajouter<TLabel>(*PanelHaut, u"LabelSeparateurChamp", 8, 68, 150, 14);
  // The separator buttons stand 105 pixels apart, at 160, 265, 370, 475 and 580, and share one
  // GroupeIndex so that they exclude each other.
  int x = 160;
  for (TKvSkinRadioButton** bouton : {&SelTab, &SelPointVirgule, &SelEspace, &SelVirgule, &SelAutre}) {
    *bouton = Ajouter<TKvSkinRadioButton>(*PanelHaut, u"", x, 66, 100, 17);
    (*bouton)->GroupeIndex = 1;
    x += 105;
  }
  // The loop gave empty names, so the buttons are named here once the pointers are set.
  SelTab->Name = u"SelTab";
  SelPointVirgule->Name = u"SelPointVirgule";
  SelEspace->Name = u"SelEspace";
  SelVirgule->Name = u"SelVirgule";
  SelAutre->Name = u"SelAutre";
  // Narrowed from 100 to 60 pixels to make room for EditAutre, which starts 62 pixels after the
  // button, at 642.
  SelAutre->SetBounds(SelAutre->Left(), 66, 60, 17);
  EditAutre = Ajouter<TKvbsSkinEdit>(*PanelHaut, u"EditAutre", SelAutre->Left() + 62, 64, 24, 21);
  // A separator is a single character; the handlers read just the first one of the text.
  EditAutre->MaxLength = 1;
  GroupBoxOptionsImport = Ajouter<TPanel>(*PanelHaut, u"GroupBoxOptionsImport", 8, 92, 500, 50);
  CBChampsPremiereLigne = Ajouter<TKvSkinCheckBox>(*GroupBoxOptionsImport, u"CBChampsPremiereLigne", 8, 18, 150, 17);
  ComboLignesIgnorees = Ajouter<TKvbsSkinComboBox>(*GroupBoxOptionsImport, u"ComboLignesIgnorees", 160, 16, 45, 21);
  // The items must stay numbers in rising order from 1: ComboLignesIgnoreesChange converts the
  // text, and ControlesDepuisOptions takes the count minus one as the index.
  ComboLignesIgnorees->SetItems({u"1", u"2", u"3", u"4", u"5"});
  LabelFinLignesIgnorees = Ajouter<TLabel>(*GroupBoxOptionsImport, u"LabelFinLignesIgnorees", 210, 20, 150, 14);
  LabelEncodage = Ajouter<TLabel>(*PanelHaut, u"LabelEncodage", 520, 112, 70, 14);
  ComboEncodage = Ajouter<TKvbsSkinComboBox>(*PanelHaut, u"ComboEncodage", 592, 108, 190, 21);

  PanelHautVisualisation = Ajouter<TPanel>(*this, u"PanelHautVisualisation", 0, 150, 792, 26);
  PanelHautVisualisation->BevelOuter = TBevelCut::bvNone;
  PanelHautVisualisation->SetAlign(TAlign::alTop);
  LabelTitreVisualisation = Ajouter<TLabel>(*PanelHautVisualisation, u"LabelTitreVisualisation", 8, 6, 260, 14);
  CBToutVisualiser = Ajouter<TKvSkinCheckBox>(*PanelHautVisualisation, u"CBToutVisualiser", 600, 4, 185, 17);
  PanelFondVisualisation = Ajouter<TPanel>(*this, u"PanelFondVisualisation", 0, 176, 792, 328);
  PanelFondVisualisation->BevelOuter = TBevelCut::bvNone;
  // Takes the room that the docked bands leave, so the preview is what grows with the window.
  PanelFondVisualisation->SetAlign(TAlign::alClient);

  for (TKvSkinRadioButton* bouton : {SelTab, SelPointVirgule, SelEspace, SelVirgule, SelAutre})
    bouton->OnClick = [this, bouton](TWinControl*) {
      // The button must be checked for the click to count, so an unchecked one cannot put its
      // separator in place of the chosen one.
      if (!FSansEvenement && bouton->Checked()) ChoixSeparateurClick(bouton);
    };
  EditAutre->OnChange = [this](TWinControl*) {
    if (!FSansEvenement) EditAutreChange();
  };
  EditAutre->OnClick = [this](TWinControl*) {
    if (!FSansEvenement) EditAutreChange();
  };
  ComboLignesIgnorees->OnChange = [this](TWinControl*) {
    if (!FSansEvenement) ComboLignesIgnoreesChange();
  };
  ComboEncodage->OnChange = [this](TWinControl*) {
    if (!FSansEvenement) ComboEncodageChange();
  };
  CBChampsPremiereLigne->OnClick = [this](TWinControl*) {
    if (!FSansEvenement) ChampsPremiereLigneClick();
  };
  CBToutVisualiser->OnClick = [this](TWinControl*) {
    if (!FSansEvenement) CBToutVisualiserClick();
  };
  CheckBoxFermerImport->OnClick = [this](TWinControl*) {
    if (!FSansEvenement) CheckBoxFermerImportClick();
  };
  CBChoixDonnees->OnChange = [this](TWinControl*) {
    if (!FSansEvenement) ChoixTypeDonneesChange();
  };
  // Code does not set the state of these two buttons, so their handlers need no test of
  // FSansEvenement.
  BtnChangerSource->OnClick = [this](TWinControl*) { BtnChangerSourceClick(); };
  BtnImporter->OnClick = [this](TWinControl*) { BtnImporterClick(); };
}

// Builds the window before a file is known. The handlers stay muted to the end, because filling
// the lists could call them while FVueSimulation, FFormat and FFrame are still null.
void TFicheImportAsciiUtilisateurSV::Initialiser() {
  FSansEvenement = true;
  CreerControles();
  SetCaption(FicheImportAscii_RS_Titre.Texte());
  LabelTitreTypeDonneesImport->SetCaption(FicheImportAscii_RS_TypeDonnees.Texte());
  LabelLibelleNomFormat->SetCaption(FicheImportAscii_RS_Format.Texte());
  BtnLoadFormat->SetCaption(FicheImportAscii_RS_Ouvrir.Texte());
  BtnSaveFormat->SetCaption(FicheImportAscii_RS_Enregistrer.Texte());
  LabelTitreFichierAImporter->SetCaption(FicheImportAscii_RS_FichierAImporter.Texte());
  BtnChangerSource->SetCaption(FicheImportAscii_RS_Parcourir.Texte());
  LabelSeparateurChamp->SetCaption(FicheImportAscii_RS_Separateur.Texte());
  SelTab->SetCaption(FicheImportAscii_RS_Tabulation.Texte());
  SelPointVirgule->SetCaption(FicheImportAscii_RS_PointVirgule.Texte());
  SelEspace->SetCaption(FicheImportAscii_RS_Espace.Texte());
  SelVirgule->SetCaption(FicheImportAscii_RS_Virgule.Texte());
  SelAutre->SetCaption(FicheImportAscii_RS_Autre.Texte() + u" :");
  GroupBoxOptionsImport->SetCaption(u" " + FicheImportAscii_RS_Options.Texte() + u" ");
  CBChampsPremiereLigne->SetCaption(FicheImportAscii_RS_NePasImporter.Texte());
  LabelFinLignesIgnorees->SetCaption(FicheImportAscii_RS_PremieresLignes.Texte());
  LabelEncodage->SetCaption(FicheImportAscii_RS_Encodage.Texte());
  // ComboEncodageChange decides by position: 0 is detection, 1 is UTF-8 and 2 is Windows-1252.
  // Keep both in step when changing this list.
  ComboEncodage->SetItems({FicheImportAscii_RS_EncodageDetecte.Texte(), u"UTF-8", FicheImportAscii_RS_EncodageAnsi.Texte()});
  ComboEncodage->SetItemIndex(0);
  LabelTitreVisualisation->SetCaption(FicheImportAscii_RS_Definitions.Texte());
  CBToutVisualiser->SetCaption(FicheImportAscii_RS_ToutVisualiser.Texte());
  CheckBoxFermerImport->SetCaption(FicheImportAscii_RS_FermerImport.Texte());
  BtnFermer->SetCaption(FicheImportAscii_RS_Fermer.Texte());
  BtnImporter->SetCaption(FicheImportAscii_RS_Importer.Texte());

  // The margin of 160 is the height left to the preview between the bands when the window is at
  // its smallest.
  ContraindreTaille(*this, PanelTypeImport->Width() + PanelFormatImport->Width(),
                    PanelBas->Height() + PanelHaut->Height() + PanelHautVisualisation->Height(), 160);
  FVueBase.reset(Creer<TViewImportBaseUtilisateurs>(nullptr));
  std::vector<std::u16string> items;
  // Items follow the table positions, so ChoixTypeDonneesChange can hand the combo's index to
  // SetTableActive as it is.
  for (Integer i = 0; i < FVueBase->GetNombreTables(); ++i) items.push_back(FVueBase->GetLibelleTableParPosition(i));
  CBChoixDonnees->SetItems(items);
  CBChoixDonnees->SetItemIndex(0);
  FVueSimulation = std::make_unique<TViewImportSimulationUtilisateurs>();
  FFormat = std::make_unique<TImportExportSauvegardeFormat>();
  FCorrespFenetre = std::make_unique<TCorrespondanceImport>(false);
  FFormatModifie = false;
  FFrame = TFrameImportSelectionChamps::Nouvelle(PanelFondVisualisation);
  FFrame->PlacerDans(PanelFondVisualisation);
  // An association changed in the frame belongs to the format, so it marks the format as modified
  // like the options do.
  FFrame->SetSurChangement([this] { FFormatModifie = true; });
  // Matches index 0 selected in CBChoixDonnees above. The table is made active before its
  // correspondence is read.
  FVueBase->SetTableActive(0);
  FFormat->LireLaCorrespondance(FVueBase.get(), FVueSimulation.get(), FCorrespFenetre.get());
  FSansEvenement = false;
}

// Asks for a file, starting from the name kept for the current table, and opens it. The result is
// false when the user cancels and also when the file cannot be opened or locked.
bool TFicheImportAsciiUtilisateurSV::ChoisirFichier() {
  String fichier = FVueBase->GetNomFichierTableCourante();
  std::vector<TypeDefinitionFiltre> filtres = FVueSimulation->GetFiltreSource();
  if (!TKvDialogueFichiers::ChoisirFichier(fichier, TKvDialogueFichiers::ConstruireChaineFiltre(filtres), u".txt", String(),
                                           FicheImportAscii_RS_ChoisirFichier.Texte(), String(),
                                           TOpenOptions{ofOverwritePrompt | ofHideReadOnly | ofFileMustExist | ofEnableSizing}, this))
    return false;
  return OuvrirFichier(fichier);
}

// Replaces the current file. The new stream is opened and locked in a local variable first, so a
// failure leaves the former file, its name and its preview in place.
bool TFicheImportAsciiUtilisateurSV::OuvrirFichier(const String& AFichier) {
  std::unique_ptr<TFileStream> flux;
  try {
    // LOCK_NB makes the call return at once instead of freezing the window while another program
    // holds an exclusive lock. Shared locks do not exclude each other, so several readers can have
    // the file open.
    flux = std::make_unique<TFileStream>(AFichier, fmOpenRead | fmShareDenyWrite);
    // Others' writes cannot be denied here: a shared advisory lock stands for it.
    if (::flock(flux->Handle(), LOCK_SH | LOCK_NB) != 0)
      throw Exception(Format(FicheImportAscii_RS_FichierVerrouille.Texte(), {AFichier}));
  } catch (const std::exception& e) {
    // A failed opening and a refused lock both end here, since the lock error is thrown inside the
    // same try block.
    AfficherInformation(TexteException(e));
    return false;
  }
  // The view and the frame must drop the former stream now: the move into FFlux below destroys it,
  // and a later read through them would reach a dead object.
  if (FVueSimulation) FVueSimulation->SetFichier(nullptr, String());
  FFrame->ViderVisualisation();
  FFrame->InitialiserVisualisation(FVueSimulation.get(), FVueBase->GetViewTable(), false, FCorrespFenetre.get(), FVueBase->GetTable());
  // Destroying the former stream closes its descriptor, which also gives up the lock held through
  // it.
  FFlux = std::move(flux);
  // Opening the same path again does not count as a change of the format.
  if (AFichier != FNomFichier) FFormatModifie = true;
  FNomFichier = AFichier;
  LabelNomFichier->SetCaption(AFichier);
  if (FVueBase->GetViewTable() != nullptr) FVueBase->GetViewTable()->FNomFichier = AFichier;
  return true;
}

// Loads a format file into the views and the correspondence. The controls are not refreshed here;
// Preparer does it next with ControlesDepuisOptions.
void TFicheImportAsciiUtilisateurSV::LireFormat(const String& AFichier, bool AInitialisation) {
  FFormat->LireLesParametresDImport(AFichier, FVueBase.get(), FVueSimulation.get(), FCorrespFenetre.get(), AInitialisation);
}

// Finishes the window once a file is open. The format is loaded first and the separator found in
// the file is applied after it, so the file's own separator wins over the stored one; the preview
// comes last and is built once with the final options.
void TFicheImportAsciiUtilisateurSV::Preparer() {
  FFichierFormat = LireValeurSession(KCleSession);
  if (FFichierFormat.empty()) FFichierFormat = DossierDonneesApplication() + u"DefautImport.xml";
  LabelNomFormat->SetCaption(NomSansExtension(FFichierFormat));
  LireFormat(FFichierFormat, true);
  ControlesDepuisOptions();
  ProposerSeparateurDuFichier();
  // Opening the file set this flag, and loading a format is not a change made by the user, so the
  // window starts unmodified.
  FFormatModifie = false;
  ReconstruireVisualisation();
}

// Gives the separator of a fixed choice. SelAutre falls through to zero because its character
// comes from EditAutre, so callers must treat that button apart.
char16_t TFicheImportAsciiUtilisateurSV::CodeSeparateur(const TKvSkinRadioButton* ABouton) const {
  if (ABouton == SelTab) return u'\t';
  if (ABouton == SelPointVirgule) return u';';
  if (ABouton == SelEspace) return u' ';
  if (ABouton == SelVirgule) return u',';
  return u'\0';
}

// Copies the options into the controls, the reverse of the click handlers. Events are muted
// meanwhile; otherwise setting a control could write options back and rebuild the preview halfway
// through.
void TFicheImportAsciiUtilisateurSV::ControlesDepuisOptions() {
  const TDrapeauLeve sansEvenement(FSansEvenement);
  TViewSourceImportTxt& vue = *FVueSimulation->ViewSourceTxt();
  const char16_t separateur = vue.FSeparateurChamps;
  bool connu = false;
  for (TKvSkinRadioButton* bouton : {SelTab, SelPointVirgule, SelEspace, SelVirgule})
    if (separateur == CodeSeparateur(bouton)) {
      bouton->SetChecked(true);
      connu = true;
    }
  // A separator without its own button goes to SelAutre: '|' shows as "|" in EditAutre, and zero
  // shows as an empty text.
  if (!connu) {
    SelAutre->SetChecked(true);
    EditAutre->SetText(separateur == 0 ? String() : String(1, separateur));
  }
  CBChampsPremiereLigne->SetChecked(vue.FAvecEntete);
  const Integer lignes = vue.FNePasImporterXPremieresLignes;
  // A stored count of 3 selects index 2, whose text is "3".
  ComboLignesIgnorees->SetItemIndex(lignes >= 1 && lignes <= 5 ? lignes - 1 : 1);
  ComboLignesIgnorees->SetEnabled(vue.FAvecEntete);
  // Here -1 stands for a preview without a row limit, the value CBToutVisualiserClick writes.
  CBToutVisualiser->SetChecked(vue.FNombreLignesASimuler == -1);
  CheckBoxFermerImport->SetChecked(FVueSimulation->GetOptionsFormatSV().FFermerApresAction);
}

// Rebuilds the preview from the current options. Without an open file it just empties the frame,
// so handlers may call it at any time after Initialiser.
void TFicheImportAsciiUtilisateurSV::ReconstruireVisualisation() {
  if (!FFlux) {
    FFrame->ViderVisualisation();
    return;
  }
  // An earlier preview, or an import, may have left the position further on; reading from there
  // would lose the first lines.
  FFlux->Seek(0, TSeekOrigin::soBeginning);
  FVueSimulation->SetFichier(FFlux.get(), String());
  // The import is prepared with the present options before the frame uses it. There may be no
  // table, hence the test.
  if (TImport* import = FVueBase->GetTable()) import->PreparerImport(*FVueSimulation->FOptionsFormat);
  FFrame->InitialiserVisualisation(FVueSimulation.get(), FVueBase->GetViewTable(), true, FCorrespFenetre.get(), FVueBase->GetTable());
}

// Common end of the handlers whose option is stored in the format and alters the preview. The
// encoding and the closing option do not pass here, as each needs just one of the two steps.
void TFicheImportAsciiUtilisateurSV::OptionModifiee() {
  FFormatModifie = true;
  ReconstruireVisualisation();
}

void TFicheImportAsciiUtilisateurSV::ChoixSeparateurClick(TKvSkinRadioButton* ABouton) {
  TViewSourceImportTxt& vue = *FVueSimulation->ViewSourceTxt();
  // CodeSeparateur would give zero for this button, so the typed character is read instead; an
  // empty text leaves no separator.
  if (ABouton == SelAutre) {
    const String texte = EditAutre->Text();
    vue.FSeparateurChamps = texte.empty() ? u'\0' : texte.front();
  } else {
    vue.FSeparateurChamps = CodeSeparateur(ABouton);
  }
  OptionModifiee();
}

void TFicheImportAsciiUtilisateurSV::EditAutreChange() {
  // A character typed while another button is chosen changes nothing yet; ChoixSeparateurClick
  // picks it up when SelAutre is clicked.
  if (!SelAutre->Checked()) return;
  const String texte = EditAutre->Text();
  FVueSimulation->ViewSourceTxt()->FSeparateurChamps = texte.empty() ? u'\0' : texte.front();
  OptionModifiee();
}

void TFicheImportAsciiUtilisateurSV::ComboLignesIgnoreesChange() {
  // A text that is not a number counts as 1.
  FVueSimulation->ViewSourceTxt()->FNePasImporterXPremieresLignes = StrToIntDef(ComboLignesIgnorees->Text(), 1);
  OptionModifiee();
}

void TFicheImportAsciiUtilisateurSV::ComboEncodageChange() {
  const int choix = ComboEncodage->ItemIndex();
  // Null leaves the encoding to detection, the first item of the list.
  FVueSimulation->FEncodageTexte = choix == 1 ? TEncoding::UTF8() : choix == 2 ? TEncoding::ANSI() : nullptr;
  // A choice of the window, not of the format.
  ReconstruireVisualisation();
}

void TFicheImportAsciiUtilisateurSV::ChampsPremiereLigneClick() {
  FVueSimulation->ViewSourceTxt()->FAvecEntete = CBChampsPremiereLigne->Checked();
  // The number of lines to skip can be changed only while the box is checked, the same rule as in
  // ControlesDepuisOptions.
  ComboLignesIgnorees->SetEnabled(CBChampsPremiereLigne->Checked());
  OptionModifiee();
}

void TFicheImportAsciiUtilisateurSV::CBToutVisualiserClick() {
  FVueSimulation->ViewSourceTxt()->FNombreLignesASimuler = CBToutVisualiser->Checked() ? -1 : KLimiteApercu;
  OptionModifiee();
}

void TFicheImportAsciiUtilisateurSV::CheckBoxFermerImportClick() {
  FVueSimulation->GetOptionsFormatSV().FFermerApresAction = CheckBoxFermerImport->Checked();
  // The preview does not depend on this option, so it is not rebuilt.
  FFormatModifie = true;
}

void TFicheImportAsciiUtilisateurSV::ChoixTypeDonneesChange() {
  // The active table changes first, because the correspondence is then read through FVueBase, and
  // the rebuild prepares the import of the new table.
  FVueBase->SetTableActive(CBChoixDonnees->ItemIndex());
  FFormat->LireLaCorrespondance(FVueBase.get(), FVueSimulation.get(), FCorrespFenetre.get());
  OptionModifiee();
}

void TFicheImportAsciiUtilisateurSV::BtnChangerSourceClick() {
  if (!ChoisirFichier()) return;
  // The separator is settled before the rebuild, since ProposerSeparateurDuFichier updates the
  // buttons with events muted and does not refresh the preview itself.
  ProposerSeparateurDuFichier();
  ReconstruireVisualisation();
}

// Guesses the separator from the start of the file and puts it in the options and the buttons. It
// is just a proposal: without a file, after a read error or when nothing is found, the present
// separator stays.
void TFicheImportAsciiUtilisateurSV::ProposerSeparateurDuFichier() {
  if (!FFlux) return;
  std::string debut(4096, '\0');
  try {
    FFlux->Seek(0, TSeekOrigin::soBeginning);
    // Cuts the buffer to what was read, so a file of 120 bytes leaves 120 and not 4096 padded with
    // zeros. The max keeps a negative result from turning into a huge size.
    debut.resize(std::size_t(std::max<Int64>(0, FFlux->Read(debut.data(), Int64(debut.size())))));
    FFlux->Seek(0, TSeekOrigin::soBeginning);
  } catch (const std::exception&) {
    return;
  }
  // A UTF-16 file: its zero bytes do not end the line.
  std::erase(debut, '\0');
  // With the zero bytes gone, "a;b" in UTF-16 (61 00 3B 00 62 00 when little-endian) is searched
  // as the plain bytes "a;b".
  const char16_t separateur = SeparateurPremiereLigne(debut);
  TViewSourceImportTxt& vue = *FVueSimulation->ViewSourceTxt();
  // Zero means no proposal, and an unchanged separator needs no update of the controls.
  if (separateur == u'\0' || separateur == vue.FSeparateurChamps) return;
  vue.FSeparateurChamps = separateur;
  ControlesDepuisOptions();
}

// Imports the file with the options and associations on screen. The preview's source is not
// reused: a new source and a new correspondence are made for the run and released at its end.
void TFicheImportAsciiUtilisateurSV::BtnImporterClick() {
  if (ImportEnCours()) return;
  Ref<IProgression> patience = CreerPatienceImport(FicheImportAscii_RS_Import.Texte());
  std::unique_ptr<TSourceImport> source;
  std::unique_ptr<TCorrespondanceImport> correspondance;
  // Does the closing work on every way out, early returns and exceptions included. It refers to
  // the locals above, so it must be declared after them to be destroyed before them.
  struct TFin {
    TFicheImportAsciiUtilisateurSV& Fiche;
    Ref<IProgression>& Patience;
    std::unique_ptr<TSourceImport>& Source;
    std::unique_ptr<TCorrespondanceImport>& Correspondance;
    ~TFin() {
      if (Patience) Patience->Masquer();
      Patience = nullptr;
      // The correspondence goes before the source that initialised it.
      Correspondance.reset();
      Source.reset();
      // The host screen is refreshed before the window is told to close, so it shows the result of
      // the import.
      if (Fiche.FEcranHote != nullptr) Fiche.FEcranHote->Actualiser();
      if (Fiche.CheckBoxFermerImport->Checked()) Fiche.SetModalResult(mrOk);
    }
  } fin{*this, patience, source, correspondance};
  TImport* import = FVueBase->GetTable();
  if (!FFlux || import == nullptr) return;
  // The preview has moved the position in this shared stream, and the import must read from the
  // first byte.
  FFlux->Seek(0, TSeekOrigin::soBeginning);
  // The import gives the view the file's name without its folder, where the preview gives an empty
  // one.
  FVueSimulation->SetFichier(FFlux.get(), NomDuChemin(FNomFichier));
  import->PreparerImport(*FVueSimulation->FOptionsFormat);
  source = FVueSimulation->InitSourceImport(false);
  if (!source) return;
  // Fills the pointer passed by reference, which is used without a test from here on.
  source->InitialiserCorrespondance(correspondance);
  correspondance->FAutoCorrection = true;
  // Carries over what the user associated in the preview: for each source field of the new
  // correspondence, the frame is asked for its partner, which is then attached at the same
  // position i.
  if (TCorrespondanceImport* cadre = FFrame->GetCorrespondanceVisualisation())
    for (Integer i = 0; i < correspondance->NbChampsSources(); ++i)
      correspondance->AssocierParPosition(i, cadre->GetAssocie(correspondance->GetChampSource(i)));
  source->FProgression = patience;
  // Null when this import keeps no report; it then runs without a handler for rejected lines, and
  // nothing is logged or shown after it.
  auto* rapport = dynamic_cast<TImportAvecRapport*>(import);
  {
    // The inner block ends the life of this object as soon as the import returns, before the
    // report is shown.
    const TRunImport run(*this, import);
    import->LancerImport(*source, *correspondance, rapport != nullptr ? rapport->GestionnaireLignesRejetees(FVueSimulation->Libelleur()) : nullptr);
  }
  if (rapport != nullptr) {
    rapport->JournaliserRapport(FNomFichier);
    // The report is logged in both cases but displayed only if no stop was asked for. This comes
    // before the end of the method, so the window is not told to close until the display call has
    // returned.
    if (!ArretDemande()) AfficherInformationAvecTitre(rapport->RecupererRapportFinal(), FicheImportAscii_RS_RapportImport.Texte());
  }
}

String TFicheImportAsciiUtilisateurSV::GetCleSessionFormat() { return KCleSession; }

// Saves the associations as they stand in the frame, not those of FCorrespFenetre. A failed write
// returns false and changes nothing here.
bool TFicheImportAsciiUtilisateurSV::EcrireFormat(const String& AFichier) {
  if (!FFormat->EcrireLesParametresDImport(AFichier, FVueBase.get(), FVueSimulation.get(), FFrame->GetCorrespondanceVisualisation()))
    return false;
  // Brings FCorrespFenetre up to date after the save, as the next rebuild hands it to the frame.
  FFormat->LireLaCorrespondance(FVueBase.get(), FVueSimulation.get(), FCorrespFenetre.get());
  return true;
}

// The controls follow the options just read before the preview is drawn from them. Unlike
// Preparer, this proposes no separator, so the one in the format is kept.
void TFicheImportAsciiUtilisateurSV::ApresLectureFormat() {
  ControlesDepuisOptions();
  ReconstruireVisualisation();
}

// Opens the window on a file and returns when it is closed. AChoisir, when given, takes the place
// of the file dialog and returns whether a file was opened; on false the window is dropped without
// being shown.
void OuvrirImportTexteUtilisateurs(SupAffichageSV::IActualisable* AEcranHote,
                                   const std::function<bool(TFicheImportAsciiUtilisateurSV&)>& AChoisir) {
  auto fiche = CreerFicheSkinnee<TFicheImportAsciiUtilisateurSV>([](TWinControl*) -> std::unique_ptr<TWinControl> {
    auto f = CreerForme<TFicheImportAsciiUtilisateurSV>();
    // Must run before a file is chosen, because ChoisirFichier and OuvrirFichier use the views and
    // the frame made there.
    f->Initialiser();
    return f;
  });
  // May be null: the end of an import tests it before refreshing the host.
  fiche->FEcranHote = AEcranHote;
  fiche->Resizeable = true;
  const bool ouvert = AChoisir ? AChoisir(*fiche) : fiche->ChoisirFichier();
  if (!ouvert) return;
  RestaurerPlacementForme(*fiche, TFicheImportAsciiUtilisateurSV::Classe().Nom);
  // Needs the open file, from which it proposes the separator and builds the first preview.
  fiche->Preparer();
  fiche->ShowModal();
}
