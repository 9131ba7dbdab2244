/*
 * Moves the settings of an import window between its views, a property tree held in memory, and an
 * XML file. Reading fills the tree from the file, then the views from the tree; writing goes the
 * other way. The views never touch the file, so the tree is the single meeting point, and a failed
 * read still leaves them something to load.
 */
#include "import/utilisateurs/SauvegardeFormat.h"

#include <cstring>

#include "application/messages/MessagesSimples.h"
#include "foundation/parametres/Proprietes.h"
#include "foundation/parametres/SauvegardeurXML.h"
#include "foundation/support/RemplacementFichier.h"
#include "foundation/support/String.h"
#include "import/noyau/DescriptionsTables.h"
#include "import/noyau/ImportSimulation.h"
#include "import/utilisateurs/UtilitaireXML.h"
#include "platform/xml/DomError.h"

namespace {

// Name of the root element, written on export and required on import.
constexpr char16_t KRacine[] = u"IMPORT";
constexpr char16_t KGeneral[] = u"GENERAL";

}  // namespace

TImportExportSauvegardeFormat::TImportExportSauvegardeFormat() : FProprietes(std::make_unique<TProprietes>()) {}

TImportExportSauvegardeFormat::~TImportExportSauvegardeFormat() = default;

// Also replaces a GENERAL that exists but is a plain value, so AsProprietes is only asked of a
// sub-tree. The reference points into FProprietes and ends when that tree is replaced.
const TProprietes& TImportExportSauvegardeFormat::General() {
  if (!FProprietes->ProprieteExiste(KGeneral) ||
      FProprietes->GetAvecException(KGeneral).TypeProp != TProprietes::tvProprietes)
    FProprietes->Affecter(KGeneral, std::make_unique<TProprietes>());
  return FProprietes->GetAvecException(KGeneral).AsProprietes();
}

void TImportExportSauvegardeFormat::LireLesParametresDImport(const String& AFileName, TViewImportBase* AViewBase,
                                                             TViewImportSimulation* AViewSource, TCorrespondanceImport* ACorresp,
                                                             bool AInitialisation) {
  DomDocument document;
  Ref<IResultat> erreur = TUtilitaireXML::ChargerXML(AFileName, document);
  if (!erreur) {
    const DomNode racine = document.documentElement();
    if (!racine.isNull() && racine.nodeName() == KRacine) {
      // Read aside, so that a file refused half-way leaves the tree as it was.
      auto lu = std::make_unique<TProprietes>();
      try {
        // Any exception here drops the partly filled copy; the swap below happens only after a
        // complete read.
        TSauvegardeurXML::LireXML(*lu, racine);
        FProprietes = std::move(lu);
      } catch (const Exception& e) {
        erreur = CreerResultat<TErreurStatut>(e.Message(), KStatutFichierIllisible);
      }
    }
  }
  if (erreur && !AInitialisation) AfficherInformation(erreur->GetMessage());
  // Done even after an error: the views are then set from the previous tree, or from their
  // defaults if it is empty.
  if (AViewSource != nullptr) AViewSource->LireOptions(General());
  LireLaCorrespondance(AViewBase, AViewSource, ACorresp);
}

// Can be called alone, with no file read, when the active table changes and its part of the same
// tree is wanted.
void TImportExportSauvegardeFormat::LireLaCorrespondance(TViewImportBase* AViewBase, TViewImportSimulation* AViewSource,
                                                         TCorrespondanceImport* ACorresp) {
  if (AViewBase == nullptr) return;
  AViewBase->LireOptions(*FProprietes, ACorresp);
  if (AViewSource != nullptr) AViewSource->LireOptionsTable(*FProprietes, AViewBase->GetNomRefTableCourante());
}

bool TImportExportSauvegardeFormat::EcrireLesParametresDImport(const String& AFile, TViewImportBase* AViewBase,
                                                               TViewImportSimulation* AViewSource,
                                                               const TCorrespondanceImport* ACorresp) {
  // Started empty so that keys no view writes any more disappear; with no source view GENERAL is
  // saved empty.
  auto general = std::make_unique<TProprietes>();
  if (AViewSource != nullptr) AViewSource->EcrireOptions(*general);
  FProprietes->Affecter(KGeneral, std::move(general));
  if (AViewBase != nullptr) {
    AViewBase->EcrireOptions(*FProprietes, ACorresp);
    if (AViewSource != nullptr) AViewSource->EcrireOptionsTable(*FProprietes, AViewBase->GetNomRefTableCourante());
  }
  try {
    DomDocument document;
    const DomNode racine = TUtilitaireXML::InitialiserEnteteFichierExport(document, KRacine, u"1.0", u"UTF-8");
    TSauvegardeurXML::EcrireXML(*FProprietes, racine);
    // The whole document is turned into bytes before the file is opened, so an error while
    // building the XML leaves the existing file untouched.
    const std::string octets = document.saveToBytes();
    TRemplacementFichier fichier(AFile);
    // Each step runs only if the one before succeeded, and Valider comes last: a failed write is
    // never validated. The system's error text is joined to the file name in the exception.
    if (!fichier.Creer() || !fichier.Ecrire(octets.data(), static_cast<Int64>(octets.size())) || !fichier.Valider())
      throw Exception(AFile + u" : " + Utf8Decode(std::strerror(fichier.CodeErreur())));
  } catch (const Exception& e) {
    AfficherInformation(e.Message());
    return false;
  } catch (const DomError& e) {
    // DomError carries narrow text, decoded here before it is shown.
    AfficherInformation(Utf8Decode(e.what()));
    return false;
  }
  return true;
}
