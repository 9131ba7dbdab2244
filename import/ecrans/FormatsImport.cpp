/*
 * Helpers for the files that hold import formats: they derive a format's name from its path, find
 * the data folder, and run the open or save dialog and the question asked before a file is
 * replaced.
 */
#include "import/ecrans/FormatsImport.h"

#include "application/dossiers/DossierSpecial.h"
#include "application/messages/MessagesSimples.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "import/ecrans/OutilsEcrans.h"
#include "ui/lists/fichiers/KvDialogueSystemeFichiers.h"

RESOURCESTRING(FormatsImport_RS_FiltreFormat, u"%s (*.%s)|*.%s");
RESOURCESTRING(FormatsImport_RS_FichiersFormat, u"Fichiers de format d'import");
RESOURCESTRING(FormatsImport_RS_RemplacerFormat, u"Voulez-vous vraiment remplacer ce fichier par le nouveau format ?");

namespace ecrans_import {

// Cuts at the last dot of the file name only: "a.b.xml" gives "a.b", and a name without a dot
// comes back whole.
String NomSansExtension(const String& AFichier) {
  String nom = NomDuChemin(AFichier);
  const auto point = nom.rfind(u'.');
  if (point != String::npos) nom.erase(point);
  return nom;
}

// Returns an empty string when the folder service isn't available or gives no folder; otherwise
// the result ends with '/', so a file name can be appended directly.
String DossierDonneesApplication() {
  Ref<IDossierSpecial> dossiers;
  if (!EssayerObtenirIDossierSpecial(dossiers)) return String();
  String dossier = dossiers->GetDossierDonnees();
  if (!dossier.empty() && !dossier.ends_with(u'/')) dossier += u'/';
  return dossier;
}

String FiltreFormats() { return Format(FormatsImport_RS_FiltreFormat.Texte(), {FormatsImport_RS_FichiersFormat.Texte(), u"xml", u"xml"}); }

// AFichier is overwritten with the proposed path before the dialog opens, so the caller's earlier
// value is lost even when the result is false.
bool ChoisirFichierFormat(bool ASauvegarde, const String& AFichierCourant, const String& ANomCourant, String& AFichier,
                          TWinControl* AOwner) {
  const String dossier = DossierDuChemin(AFichierCourant);
  AFichier = dossier + ANomCourant;
  return ASauvegarde ? TKvDialogueFichiers::ChoisirFichierPourSauvegarde(AFichier, FiltreFormats(), u".xml", dossier, String(),
                                                                          String(), TOpenOptions{}, AOwner)
                     : TKvDialogueFichiers::ChoisirFichier(AFichier, FiltreFormats(), u".xml", dossier, String(), String(),
                                                           TOpenOptions{}, AOwner);
}

bool ConfirmerRemplacementFormat(const String& AFichier, const String& ANomCourant) {
  // No question is asked when the format keeps its current name, compared without regard to case,
  // or when there is no file to replace. Any answer other than mrYes counts as a refusal.
  if (UpperCase(NomSansExtension(AFichier)) == UpperCase(ANomCourant) || !FichierExiste(AFichier)) return true;
  return DemanderConfirmation(FormatsImport_RS_RemplacerFormat.Texte()) == mrYes;
}

}  // namespace ecrans_import
