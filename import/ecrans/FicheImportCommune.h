#pragma once
// TFicheImportCommune: what both import windows share. The top band (the table to import, the
// format's name with its open and save buttons) and the bottom band (the close option, "Importer",
// "Fermer"); the import format kept in a file that a session value names, saved to or read from a
// file chosen in a dialog, and offered to be saved when the window goes after a change; the wait
// window of an import run and the loop's turns between its batches; the window's placement
// remembered as it goes. Each window gives its
// own format's reading and writing and its session key. Main thread only.
#include "foundation/objets/Interface.h"
#include "foundation/support/Types.h"
#include "ui/controls/fenetres/FormArrondie.h"

struct IProgression;
class TImport;
class TImportUtilisateurs;
class TKvSkinCheckBox;
class TKvbsSkinButton;
class TKvbsSkinComboBox;
class TLabel;
class TPanel;

class TFicheImportCommune : public TKvSkinFormArrondie {
 public:
  using TKvSkinFormArrondie::TKvSkinFormArrondie;
  ~TFicheImportCommune() override;

  // The format's dialogs, then the steps after them.
  void BtnSaveFormatClick();
  void BtnLoadFormatClick();
  void EnregistrerFormatSous(const String& AFichier);
  void ChargerFormat(const String& AFichier);
  // The session value that names the format last used.
  virtual String GetCleSessionFormat() = 0;
  // Asked when the window goes after a change of its format: true to save it.
  virtual bool DemanderEnregistrementFormat();

  bool FormatModifie() const { return FFormatModifie; }
  const String& FichierFormat() const { return FFichierFormat; }

  TPanel* PanelHaut = nullptr;
  TPanel* PanelTypeImport = nullptr;
  TPanel* PanelFormatImport = nullptr;
  TKvbsSkinComboBox* CBChoixDonnees = nullptr;
  TLabel* LabelLibelleNomFormat = nullptr;
  TLabel* LabelNomFormat = nullptr;
  TKvbsSkinButton* BtnLoadFormat = nullptr;
  TKvbsSkinButton* BtnSaveFormat = nullptr;
  TKvSkinCheckBox* CheckBoxFermerImport = nullptr;
  TKvbsSkinButton* BtnImporter = nullptr;
  TKvbsSkinButton* BtnFermer = nullptr;

 protected:
  // Both bands, named as the window names them: the label of the table (answered) and the bottom
  // panel (APanelBas); the format's buttons run the dialogs.
  TLabel* CreerBandes(const std::u16string& ANomLabelType, const std::u16string& ANomPanelBas, TPanel*& APanelBas);
  // The wait window of an import run (none without a skin manager: the run goes on without it).
  static Ref<IProgression> CreerPatienceImport(const String& ATexte);
  // For as long as it lives, a run of the window's import: between the run's batches the loop
  // handles what waits (peers' logins, the list refreshed, a stop asked), and a stop asked ends the
  // run after its batch. While one lives the window starts no other run (its "Importer" may be
  // pressed again meanwhile when no wait window covers it).
  class TRunImport {
   public:
    TRunImport(TFicheImportCommune& AFiche, TImport* AImport);
    ~TRunImport();
    TRunImport(const TRunImport&) = delete;
    TRunImport& operator=(const TRunImport&) = delete;

   private:
    TFicheImportCommune& FFiche;
    TImportUtilisateurs* FImport;
  };
  bool ImportEnCours() const { return FImportEnCours; }
  // Whether the program is stopping (the report of a run it cut is then journaled, not shown).
  static bool ArretDemande();
  // The format of AFichier read into the window's views (AInitialisation: the first reading).
  virtual void LireFormat(const String& AFichier, bool AInitialisation) = 0;
  // The window's views and mapping written to AFichier, then the mapping read back from them;
  // false when nothing was written.
  virtual bool EcrireFormat(const String& AFichier) = 0;
  // The controls set again from a format just read.
  virtual void ApresLectureFormat() = 0;
  // Offers to save a changed format (not after Cancel), then remembers the placement.
  void DoHide() override;

  String FFichierFormat;
  bool FFormatModifie = false;
  bool FImportEnCours = false;
};
