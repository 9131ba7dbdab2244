#pragma once
// TCibleRapportPDF: the PDF file target. It asks the user for the file (or takes the folder and the
// job's name of its options), writes one PDF file for the whole report or one per document
// ("Classes_4A.pdf", "Classes_4B.pdf"), goes on with the next document when a file cannot be
// written (after saying so), and may open the folder afterwards.
#include <functional>

#include "reports/cibles/CibleRapportGenerationPDF.h"

// The save dialog of the PDF target: from the folder and the name proposed, true when the user
// confirmed, with the folder chosen and the full path of the file without its extension.
struct TDemandeFichierPDF {
  String Repertoire;
  String Nom;
  bool DemanderEcrasement = true;
  String RepertoireChoisi;
  String CheminSansExtension;
};
using TDialogueFichierPDF = std::function<bool(TDemandeFichierPDF& ADemande)>;

class TCibleRapportPDF : public TCibleRapportGenerationPDF {
 public:
  explicit TCibleRapportPDF(TRapport& ARapport);

  // The dialog over the program's save dialog unless replaced (tests, screens of their own).
  void SetDialogueFichier(TDialogueFichierPDF ADialogue) { FDialogue = std::move(ADialogue); }
  // Opens a folder in the file manager; the desktop's unless replaced.
  void SetOuvertureDossier(std::function<void(const String&)> AOuverture) { FOuverture = std::move(AOuverture); }

  void InitPDF(bool ASortieFichier) override;
  // False when the user cancelled the dialog; true otherwise, even when a file could not be written.
  bool Lancer() override;

 protected:
  // Says that the file cannot be written and goes on; the user's interruption goes through.
  bool TraiterErreurPDF(const std::exception& E) override;

 private:
  TDialogueFichierPDF FDialogue;
  std::function<void(const String&)> FOuverture;
};
