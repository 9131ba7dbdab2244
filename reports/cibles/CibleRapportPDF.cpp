/*
 * Runs the PDF file target from the choice of a file to the opening of its folder. Lancer settles
 * the folder and the path without extension, generates the pages if there are none, creates the
 * writer with InitPDF and passes documents to GenererUnDocumentPDF, naming the writer before each
 * one. Once writing has begun, pages and writer are freed on success and on failure alike.
 * FDialogue and FOuverture hold the save dialog and the folder opening as replaceable functions.
 */
#include "reports/cibles/CibleRapportPDF.h"

#include <filesystem>

#include "application/messages/MessagesSimples.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/String.h"
#include "platform/vcl/dialogues/DialogueFichier.h"
#include "platform/vcl/lanceur/Lanceur.h"
#include "reports/impression/ExceptionsImpression.h"
#include "reports/moteur/Documents.h"
#include "reports/moteur/Rapport.h"

namespace {

std::filesystem::path Chemin(const String& S) { return std::filesystem::path(Utf8Encode(S)); }
String Texte(const std::filesystem::path& P) { return Utf8Decode(P.string()); }

// The program's save dialog, for PDF files.
bool DialogueEnregistrement(TDemandeFichierPDF& ADemande) {
  TSaveDialog dialogue;
  dialogue.InitialDir = ADemande.Repertoire;
  dialogue.FileName = ADemande.Nom;
  dialogue.DefaultExt = u"pdf";
  dialogue.Filter = u"pdf|*.pdf";
  if (ADemande.DemanderEcrasement) dialogue.Options |= ofOverwritePrompt;
  if (!dialogue.Execute()) return false;
  std::filesystem::path choisi = Chemin(dialogue.FileName);
  // GenererUnDocumentPDF adds the extension itself: /tmp/Classes.pdf is kept as /tmp/Classes, and
  // a name such as bilan.v2 stays whole.
  if (choisi.extension() == ".pdf") choisi.replace_extension();
  ADemande.RepertoireChoisi = Texte(choisi.parent_path());
  ADemande.CheminSansExtension = Texte(choisi);
  return true;
}

}  // namespace

TCibleRapportPDF::TCibleRapportPDF(TRapport& ARapport)
    : TCibleRapportGenerationPDF(ARapport), FDialogue(DialogueEnregistrement),
      FOuverture([](const String& ADossier) { ExplorerDossier(Utf8Encode(ADossier)); }) {}

void TCibleRapportPDF::InitPDF(bool ASortieFichier) {
  // The base version creates the writer and sets it to memory output, so it must run before the
  // output is switched here.
  TCibleRapportGenerationPDF::InitPDF(ASortieFichier);
  PDFPrinter()->SetSortieFichier(ASortieFichier);
}

bool TCibleRapportPDF::TraiterErreurPDF(const std::exception& E) {
  // False makes GenererUnDocumentPDF rethrow, which ends the loop in Lancer; true, after the
  // message, lets the loop go on to the next document.
  if (dynamic_cast<const EExceptionImpressionInterruption*>(&E) != nullptr) return false;
  const TPDFKelvane* pdf = PDFPrinter();
  const String fichier = pdf != nullptr ? Texte(Chemin(NomFichierPDFSur(pdf->Filename)).filename()) : String();
  AfficherInformationAvecTitre(u"Vérifiez qu'il n'est pas déjà ouvert par un autre programme.",
                               String(u"Création de ") + u" " + u"\"" + fichier + u"\"" + u" " + u"impossible" + u"!");
  return true;
}

bool TCibleRapportPDF::Lancer() {
  TRapport& rapport = Rapport();
  TOptionsCiblePDF& options = OptionsPDF();
  rapport.MasquerProgression();
  String repertoire = options.Repertoire;
  String chemin;
  if (options.ConfirmationRepertoire) {
    TDemandeFichierPDF demande;
    demande.Repertoire = repertoire;
    demande.Nom = rapport.Options().NomDuJob;
    // The overwrite question fits a single file only; with one file per document the names written
    // differ from the one chosen in the dialog.
    demande.DemanderEcrasement = !options.UnDocumentParRessource;
    // A missing dialog counts as a cancelled one, and both leave before any page is generated.
    if (!FDialogue || !FDialogue(demande)) return false;
    repertoire = demande.RepertoireChoisi;
    chemin = demande.CheminSansExtension;
  } else {
    // The job's name, made a file name, in the folder of the options (the current one without).
    const String nom = NomFichierAscii(rapport.Options().NomDuJob);
    chemin = repertoire.empty() ? nom : Texte(Chemin(repertoire) / Chemin(nom));
  }
  rapport.AfficherProgression();
  options.Repertoire = repertoire;
  if (rapport.NumeroDernierePage() == 0) {
    rapport.TitreInfoProgression(u"Génération en cours...");
    rapport.GenererPages();
  }
  rapport.ValiderGenerationPage();
  InitPDF(true);
  try {
    const TListeDocuments& documents = ListeDocuments();
    rapport.InitProgression(static_cast<Cardinal>(documents.NombrePagesTotal()));
    rapport.TitreInfoProgression(String(u"Création des fichiers PDF") + u" ...");
    PDFPrinter()->Filename = chemin;
    if (options.UnDocumentParRessource) {
      for (Integer i = 0; i < documents.Count(); ++i) {
        const TDocument& document = *documents[i];
        // Built from chemin again each time, because the previous document left .pdf at the end of
        // Filename: Classes and 4A give Classes 4A.
        PDFPrinter()->Filename = chemin + u" " + document.NomEnAscii();
        GenererUnDocumentPDF(document, nullptr);
      }
    } else {
      GenererUnDocumentPDF(documents.DocumentUnique(), nullptr);
    }
  } catch (...) {
    rapport.LibererPages();
    LibererPDF();
    throw;
  }
  rapport.LibererPages();
  LibererPDF();
  if (options.OuvertureDossier && FOuverture) {
    try {
      FOuverture(repertoire);
    } catch (const std::exception&) {
      // The files are written: a folder that cannot be shown changes nothing to that.
    }
  }
  return true;
}
