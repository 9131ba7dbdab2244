/*
 * Runs the open and save dialogs and does the folder work around "save as". ChoisirFichier and
 * ChoisirFichierPourSauvegarde both hand a dialog to Executer, which fills it in and writes the
 * path back once the user confirms. EnregistrerLeFichierSous builds on the save variant:
 * PreparerRepertoire finds or creates a start folder and lists the levels it had to create, the
 * dialog runs, the path is split, and RetirerDossiersCrees takes back the levels that were not
 * used. That list must reach the clean-up on the exception path too. Paths are String in the
 * dialogs and pass through Natif before std::filesystem sees them.
 */
#include "ui/lists/fichiers/KvDialogueSystemeFichiers.h"

#include <filesystem>
#include <system_error>

#include "application/dossiers/DossierSpecial.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/String.h"
#include "platform/vcl/lanceur/Lanceur.h"

namespace fs = std::filesystem;

TCustomizeOpenDialog::TCustomizeOpenDialog(TWinControl* AOwner, const String& ALibelleBouton,
                                           std::function<void(TDialogueFichier*)> ASurAffichage)
    : TOpenDialog(AOwner) {
  OkCaption = ALibelleBouton;
  OnShow = std::move(ASurAffichage);
}

TCustomizeSaveDialog::TCustomizeSaveDialog(TWinControl* AOwner, const String& ALibelleBouton,
                                           std::function<void(TDialogueFichier*)> ASurAffichage)
    : TSaveDialog(AOwner) {
  OkCaption = ALibelleBouton;
  OnShow = std::move(ASurAffichage);
}

// The "/" stays in the result, so a file in the root gives "/" and not an empty string:
// "/tmp/a.txt" gives "/tmp/", "/a.txt" gives "/", "a.txt" gives nothing.
String DossierDuChemin(const String& AChemin) {
  const size_t barre = AChemin.find_last_of(u'/');
  return barre == String::npos ? String() : AChemin.substr(0, barre + 1);
}

String NomDuChemin(const String& AChemin) {
  const size_t barre = AChemin.find_last_of(u'/');
  return barre == String::npos ? AChemin : AChemin.substr(barre + 1);
}

String TKvDialogueFichiers::ConstruireChaineFiltre(const std::vector<TypeDefinitionFiltre>& ATableauFiltre) {
  String resultat;
  for (const TypeDefinitionFiltre& filtre : ATableauFiltre) {
    if (!resultat.empty()) resultat += u'|';
    // The extension must bring its own dot, since only "*" is put before it: "Texte" with ".txt"
    // gives "Texte (*.txt)|*.txt".
    resultat += filtre.Titre + u" (*" + filtre.Extension + u")|*" + filtre.Extension;
  }
  return resultat;
}

namespace {

bool Executer(TDialogueFichier& ADialogue, String& ANomFile, const String& AFilter, const String& AExtension,
              const String& AInitialRep, const String& ATitre, TOpenOptions AOptions) {
  ADialogue.DefaultExt = AExtension;
  ADialogue.Filter = AFilter;
  ADialogue.InitialDir = DossierDuChemin(ANomFile);
  // A bare file name has no folder part, so the caller's start folder serves instead.
  if (ADialogue.InitialDir.empty()) ADialogue.InitialDir = AInitialRep;
  // The layer takes the folder of FileName before InitialDir: it gets the name part only.
  ADialogue.FileName = NomDuChemin(ANomFile);
  if (!ATitre.empty()) ADialogue.Title = ATitre;
  ADialogue.Options = AOptions;
  if (!ADialogue.Execute()) return false;
  ANomFile = ADialogue.FileName;
  return true;
}

std::string Natif(const String& AChemin) { return Utf8Encode(AChemin); }

// The size test keeps the root: "/a//" becomes "/a", but "/" stays "/".
String SansBarreFinale(String AChemin) {
  while (AChemin.size() > 1 && AChemin.back() == u'/') AChemin.pop_back();
  return AChemin;
}

// Whether AChemin is AParent or lies below it.
bool EstSous(const String& AChemin, const String& AParent) {
  // The character after the common prefix must be a "/", otherwise "/a/bc" would count as lying
  // below "/a/b". The root already ends with its "/", hence the test on the parent's last
  // character. AParent must not be empty.
  return AChemin == AParent || (AChemin.size() > AParent.size() && AChemin.compare(0, AParent.size(), AParent) == 0 &&
                                (AParent.back() == u'/' || AChemin[AParent.size()] == u'/'));
}

// The folders of a path that do not exist yet, from the deepest up.
std::vector<fs::path> DossiersManquants(const fs::path& ADossier) {
  std::vector<fs::path> manquants;
  std::error_code e;
  // With only "/a" present, "/a/b/c" gives "/a/b/c" then "/a/b". A relative path ends the loop
  // when its parent becomes empty.
  for (fs::path p = ADossier; !p.empty() && !fs::exists(p, e); p = p.parent_path()) {
    manquants.push_back(p);
    // The parent of a root is the root itself, so without this stop a missing root would loop
    // forever.
    if (p == p.parent_path()) break;
  }
  return manquants;
}

// The folder for the dialog: ANomRepertoire when it exists or can be created, else the versioned
// application folder named after the file type, else none. ACrees: the levels created for it.
void PreparerRepertoire(String& ANomRepertoire, const String& ATypeFichier, std::vector<fs::path>& ACrees) {
  std::error_code e;
  // ACrees stays empty here, so a folder that was already there is not a candidate for removal
  // later.
  if (!ANomRepertoire.empty() && fs::is_directory(Natif(ANomRepertoire), e)) return;
  if (!ANomRepertoire.empty()) {
    // The list has to be taken before the creation, because afterwards no level would be missing.
    std::vector<fs::path> manquants = DossiersManquants(Natif(ANomRepertoire));
    // create_directories answers false when it created nothing, even if the folder is there, so
    // is_directory has the last word.
    if (fs::create_directories(Natif(ANomRepertoire), e) || fs::is_directory(Natif(ANomRepertoire), e)) {
      ACrees = std::move(manquants);
      return;
    }
  }
  // The path is first asked for without OptionDossierCreer, so that the missing levels can be
  // listed before the second call, which carries that option.
  const String special =
      ObtenirIDossierSpecial()->Dossier(BaseDonneesCommunes, NDS_AppliVersionnee, OptionDossierLangue, ATypeFichier);
  std::vector<fs::path> manquants = DossiersManquants(Natif(SansBarreFinale(special)));
  ObtenirIDossierSpecial()->Dossier(BaseDonneesCommunes, NDS_AppliVersionnee, OptionDossierCreer | OptionDossierLangue,
                                    ATypeFichier);
  if (!special.empty() && fs::is_directory(Natif(special), e)) {
    ANomRepertoire = SansBarreFinale(special);
    ACrees = std::move(manquants);
  } else {
    ANomRepertoire.clear();
  }
}

// Removes the levels created for the dialog, from the deepest up, up to the one holding the
// chosen folder and as long as they are empty (a folder the user filled from the dialog stays).
void RetirerDossiersCrees(const std::vector<fs::path>& ACrees, const String& AChoisi) {
  std::error_code e;
  for (const fs::path& p : ACrees) {
    // The parents of a level that holds the chosen folder hold it too, so the loop can stop. With
    // "/a/b/c" and "/a/b" created and "/a/b" chosen, "/a/b/c" goes and "/a/b" stays.
    if (!AChoisi.empty() && EstSous(AChoisi, Utf8Decode(p.string()))) break;
    // remove fails on a folder that is not empty; its parents then cannot be empty either, so
    // going on would be useless.
    if (!fs::remove(p, e)) break;
  }
}

String MajusculesAscii(String ATexte) {
  // Only a to z change: "csv" becomes "CSV", while accented letters stay as they are.
  for (char16_t& c : ATexte)
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  return ATexte;
}

}  // namespace

bool TKvDialogueFichiers::ChoisirFichier(String& ANomFile, const String& AFilter, const String& AExtension,
                                         const String& AInitialRep, const String& ATitre, const String& ALabelButton,
                                         TOpenOptions AOptions, TWinControl* AOwner) {
  TCustomizeOpenDialog dialogue(AOwner, ALabelButton);
  return Executer(dialogue, ANomFile, AFilter, AExtension, AInitialRep, ATitre, AOptions);
}

bool TKvDialogueFichiers::ChoisirFichierPourSauvegarde(String& ANomFile, const String& AFilter,
                                                       const String& AExtension, const String& AInitialRep,
                                                       const String& ATitre, const String& ALabelButton,
                                                       TOpenOptions AOptions, TWinControl* AOwner) {
  TCustomizeSaveDialog dialogue(AOwner, ALabelButton);
  String extension = AExtension;
  // Only the first dot goes: ".txt" becomes "txt" and ".tar.gz" becomes "tar.gz".
  if (const size_t point = extension.find(u'.'); point != String::npos) extension.erase(point, 1);
  return Executer(dialogue, ANomFile, AFilter, extension, AInitialRep, ATitre, AOptions);
}

bool TKvDialogueFichiers::EnregistrerLeFichierSous(String& ANomRepertoire, String& ANomFichier,
                                                   bool AConfirmationEcrasement, const String& ATypeFichier,
                                                   const String& AExtension) {
  ANomFichier = NomFichierAscii(ANomFichier);
  // Declared outside the try block so that the handler can still remove the created levels.
  std::vector<fs::path> crees;
  try {
    PreparerRepertoire(ANomRepertoire, ATypeFichier, crees);
    const String titre = u"Enregistrer les fichiers *" + AExtension + u" sous :";
    const String filtre = u"Fichiers " + MajusculesAscii(ATypeFichier) + u"|*" + AExtension;
    TOpenOptions options = ofHideReadOnly | ofEnableSizing;
    if (AConfirmationEcrasement) options |= ofOverwritePrompt;
    String chemin = ANomFichier;
    // ATypeFichier serves as the default extension here, while AExtension feeds the title, the
    // filter and the suffix removed below. The added "/" makes the start folder end like the
    // result of DossierDuChemin.
    const bool confirme = ChoisirFichierPourSauvegarde(chemin, filtre, ATypeFichier, ANomRepertoire + u"/", titre,
                                                       String(), options, nullptr);
    String choisi;
    if (confirme) {
      choisi = SansBarreFinale(DossierDuChemin(chemin));
      ANomFichier = NomDuChemin(chemin);
      // The dialog may have added the extension: only a name ending with it loses it.
      String extension = AExtension;
      // ".csv" and "csv" are brought to the same form, so both give the suffix ".csv".
      if (!extension.empty() && extension.front() == u'.') extension.erase(0, 1);
      const String suffixe = u"." + extension;
      // The name must be longer than the suffix, so a file called just ".csv" keeps its name
      // instead of becoming empty. The comparison is case-sensitive: "notes.csv" becomes "notes",
      // "notes.CSV" is left alone.
      if (!extension.empty() && ANomFichier.size() > suffixe.size() &&
          ANomFichier.compare(ANomFichier.size() - suffixe.size(), suffixe.size(), suffixe) == 0)
        ANomFichier.resize(ANomFichier.size() - suffixe.size());
    }
    // After a cancel choisi is empty, so no created level is protected and the empty ones go.
    RetirerDossiersCrees(crees, choisi);
    ANomRepertoire = choisi;
    return confirme;
  } catch (...) {
    // No folder counts as chosen after an exception. The two name parameters keep whatever they
    // held when it was thrown.
    RetirerDossiersCrees(crees, String());
    return false;
  }
}

bool TKvDialogueFichiers::SupprimerFichierExistant(const String& ANomFichier) {
  std::error_code e;
  const fs::path chemin = Natif(ANomFichier);
  // exists follows links, so a link whose target is gone counts as no file and answers false.
  if (!fs::exists(chemin, e)) return false;
  fs::remove(chemin, e);
  // remove takes away a link itself and not its target, so the final check uses symlink_status,
  // which looks at the entry without following it.
  return !e && !fs::exists(fs::symlink_status(chemin, e));
}

void TKvDialogueFichiers::OuvertureExplorateur(const String& ARepertoire) { ExplorerDossier(Natif(ARepertoire)); }
