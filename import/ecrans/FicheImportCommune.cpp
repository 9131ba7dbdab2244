/*
 * Holds the behaviour shared by the import windows: the two bands of controls, the saving and
 * loading of an import format, and the guard put around a running import. The format buttons open
 * a file dialog and then go through EcrireFormat or LireFormat, which each window supplies.
 * FFichierFormat and FFormatModifie tie these steps together, and DoHide reads the second to
 * decide whether to offer a last save. TRunImport holds FImportEnCours raised for the length of a
 * run.
 */
#include "import/ecrans/FicheImportCommune.h"

#include "application/dossiers/RegistreApplication.h"
#include "application/messages/MessagesSimples.h"
#include "foundation/support/ResourceString.h"
#include "import/ecrans/ControlesImport.h"
#include "import/ecrans/FormatsImport.h"
#include "import/ecrans/PlacementForme.h"
#include "import/utilisateurs/ImportUtilisateurs.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/standard/Label.h"
#include "ui/controls/boutons/KvbsSkinButton.h"
#include "ui/controls/patience/ExecuterEnPatientant.h"

RESOURCESTRING(FicheImportCommune_RS_EnregistrerFormat, u"Avant de quitter, voulez-vous enregistrer ce format d'import ?");

using namespace ecrans_import;

TFicheImportCommune::~TFicheImportCommune() = default;

TLabel* TFicheImportCommune::CreerBandes(const std::u16string& ANomLabelType, const std::u16string& ANomPanelBas,
                                         TPanel*& APanelBas) {
  const TBandeHaute haut = CreerBandeHaute(*this, ANomLabelType);
  PanelHaut = haut.PanelHaut;
  PanelTypeImport = haut.PanelTypeImport;
  PanelFormatImport = haut.PanelFormatImport;
  CBChoixDonnees = haut.CBChoixDonnees;
  LabelLibelleNomFormat = haut.LabelLibelleNomFormat;
  LabelNomFormat = haut.LabelNomFormat;
  BtnLoadFormat = haut.BtnLoadFormat;
  BtnSaveFormat = haut.BtnSaveFormat;
  const TBandeBasse bas = CreerBandeBasse(*this, ANomPanelBas);
  APanelBas = bas.Panel;
  CheckBoxFermerImport = bas.CheckBoxFermerImport;
  BtnImporter = bas.BtnImporter;
  BtnFermer = bas.BtnFermer;
  BtnSaveFormat->OnClick = [this](TWinControl*) { BtnSaveFormatClick(); };
  BtnLoadFormat->OnClick = [this](TWinControl*) { BtnLoadFormatClick(); };
  return haut.LabelType;
}

Ref<IProgression> TFicheImportCommune::CreerPatienceImport(const String& ATexte) {
  try {
    return CreerFenetrePatienceSkin(ATexte, KvPOPourcentageProgression, true);
  } catch (const std::exception&) {
    // No skin manager: the import runs without its wait window.
    return nullptr;
  }
}

// An import that is null or not a TImportUtilisateurs still marks the window busy, but gets no
// hook between its batches.
TFicheImportCommune::TRunImport::TRunImport(TFicheImportCommune& AFiche, TImport* AImport)
    : FFiche(AFiche), FImport(dynamic_cast<TImportUtilisateurs*>(AImport)) {
  FFiche.FImportEnCours = true;
  if (FImport == nullptr) return;
  // Answers whether the run goes on: true without an application object, otherwise false once the
  // messages just handled have left the program terminated.
  FImport->FEntreLots = [] {
    TApplication* application = TApplication::Instance();
    if (application == nullptr) return true;
    application->ProcessMessages();
    return !application->Terminated();
  };
}

// Runs on an exception too, so a run that fails does not leave the window refusing the next one.
TFicheImportCommune::TRunImport::~TRunImport() {
  if (FImport != nullptr) FImport->FEntreLots = nullptr;
  FFiche.FImportEnCours = false;
}

bool TFicheImportCommune::ArretDemande() {
  const TApplication* application = TApplication::Instance();
  return application != nullptr && application->Terminated();
}

bool TFicheImportCommune::DemanderEnregistrementFormat() {
  return DemanderConfirmation(FicheImportCommune_RS_EnregistrerFormat.Texte()) == mrYes;
}

void TFicheImportCommune::BtnSaveFormatClick() {
  String fichier;
  if (ChoisirFichierFormat(true, FFichierFormat, LabelNomFormat->Caption(), fichier, this)) EnregistrerFormatSous(fichier);
}

void TFicheImportCommune::BtnLoadFormatClick() {
  String fichier;
  if (ChoisirFichierFormat(false, FFichierFormat, LabelNomFormat->Caption(), fichier, this)) ChargerFormat(fichier);
}

// A refused replacement or a failed write returns early and leaves the name shown, the session
// value and the changed mark as they were.
void TFicheImportCommune::EnregistrerFormatSous(const String& AFichier) {
  if (!ConfirmerRemplacementFormat(AFichier, LabelNomFormat->Caption())) return;
  if (!EcrireFormat(AFichier)) return;
  LabelNomFormat->SetCaption(NomSansExtension(AFichier));
  FFichierFormat = AFichier;
  EcrireValeurSession(GetCleSessionFormat(), AFichier);
  FFormatModifie = false;
}

void TFicheImportCommune::ChargerFormat(const String& AFichier) {
  LabelNomFormat->SetCaption(NomSansExtension(AFichier));
  LireFormat(AFichier, false);
  FFichierFormat = AFichier;
  EcrireValeurSession(GetCleSessionFormat(), AFichier);
  FFormatModifie = false;
  ApresLectureFormat();
}

void TFicheImportCommune::DoHide() {
  // The dialog opened by BtnSaveFormatClick can still be cancelled: the window goes all the same
  // and the change is not saved.
  if (ModalResult() != mrCancel && FFormatModifie && DemanderEnregistrementFormat()) BtnSaveFormatClick();
  SauverPlacementForme(*this, ClasseReelle().Nom);
  TKvSkinFormArrondie::DoHide();
}
