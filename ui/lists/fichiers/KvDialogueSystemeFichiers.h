#pragma once
// The open, save and save-as dialogs of the screens, over the layer's open and save dialogs (Qt's
// own file dialog). Paths use "/": the folder part of a path runs up to and including its last "/".
// TKvDialogueFichiers has class operations only; main thread, with a widget application.
#include <functional>
#include <vector>

#include "foundation/support/DefinitionFiltre.h"
#include "foundation/support/Types.h"
#include "platform/vcl/dialogues/DialogueFichier.h"

// The dialogs whose OK button carries a caption of the caller's; the show handler runs once the
// dialog shows (after the caption is set). Both are optional.
class TCustomizeOpenDialog : public TOpenDialog {
 public:
  explicit TCustomizeOpenDialog(TWinControl* AOwner, const String& ALibelleBouton = String(),
                                std::function<void(TDialogueFichier*)> ASurAffichage = nullptr);
};

class TCustomizeSaveDialog : public TSaveDialog {
 public:
  explicit TCustomizeSaveDialog(TWinControl* AOwner, const String& ALibelleBouton = String(),
                                std::function<void(TDialogueFichier*)> ASurAffichage = nullptr);
};

class TKvDialogueFichiers {
 public:
  // "Titre (*ext)|*ext" for each entry, joined by "|"; empty for no entry.
  static String ConstruireChaineFiltre(const std::vector<TypeDefinitionFiltre>& ATableauFiltre);
  // The open dialog, starting in the folder of ANomFile (else AInitialRep) with its name part;
  // confirmed: ANomFile becomes the chosen path and the answer is true, else it is unchanged.
  static bool ChoisirFichier(String& ANomFile, const String& AFilter, const String& AExtension, const String& AInitialRep,
                             const String& ATitre, const String& ALabelButton, TOpenOptions AOptions,
                             TWinControl* AOwner);
  // The same with the save dialog; the default extension loses its first ".".
  static bool ChoisirFichierPourSauvegarde(String& ANomFile, const String& AFilter, const String& AExtension,
                                           const String& AInitialRep, const String& ATitre,
                                           const String& ALabelButton, TOpenOptions AOptions, TWinControl* AOwner);
  // Save as: ANomFichier made a file name (NomFichierAscii), the folder prepared (created when
  // missing, else the versioned application folder named after ATypeFichier), the save dialog run
  // there. Confirmed: ANomRepertoire is the chosen folder (without final "/"), ANomFichier the
  // chosen name without its "." + AExtension when it ends so. Cancelled: ANomRepertoire empty. A
  // folder created for the dialog and not chosen is removed again. Every failure answers false.
  static bool EnregistrerLeFichierSous(String& ANomRepertoire, String& ANomFichier, bool AConfirmationEcrasement,
                                       const String& ATypeFichier, const String& AExtension);
  // Deletes the file (links followed) when it exists; false when there was none or it stayed.
  static bool SupprimerFichierExistant(const String& ANomFichier);
  // Opens the folder in the desktop's file manager.
  static void OuvertureExplorateur(const String& ARepertoire);
};

// The folder part of a path, up to and including its last "/" (empty without one), and the rest.
String DossierDuChemin(const String& AChemin);
String NomDuChemin(const String& AChemin);
