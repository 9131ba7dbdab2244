#include "import/utilisateurs/ImportAvecRapport.h"

#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(ImportAvecRapport_RS_AucuneDonnee, u"Aucune nouvelle donnée n'a été importée");
RESOURCESTRING(ImportAvecRapport_RS_AutreDonnee, u"Autre donnée créée ou modifiée");
RESOURCESTRING(ImportAvecRapport_RS_AutresDonnees, u"Autres données créées ou modifiées");
RESOURCESTRING(ImportAvecRapport_RS_UneLigneIgnoree, u"Une ligne a été ignorée");
RESOURCESTRING(ImportAvecRapport_RS_LignesIgnorees_D, u"%d lignes ont été ignorées");
RESOURCESTRING(ImportAvecRapport_RS_UneLigneEnErreur, u"Une ligne n'a pas été traitée correctement");
RESOURCESTRING(ImportAvecRapport_RS_LignesEnErreur_D, u"%d lignes n'ont pas étés traitées correctement");

namespace {

constexpr char16_t KSautDeLigneRapport[] = u"\n";

}  // namespace

void TImportAvecRapport::InitialiserImport(TCorrespondanceImport& ACorresp) {
  FRapportFinal.clear();
  FNbLigneIgnoree = 0;
  FCodeErreur = -1;
  FNbLignesErreurs = 0;
}

TEntitePourRapport& TImportAvecRapport::Entite(const String& AEntite, bool AEstPrincipale) {
  for (auto& [nom, entite] : FRapportFinal)
    if (nom == AEntite) return entite;
  FRapportFinal.emplace_back(AEntite, TEntitePourRapport{AEstPrincipale, 0, 0});
  return FRapportFinal.back().second;
}

void TImportAvecRapport::AjouterCreationEntite(const String& AEntite, bool AEstPrincipale, Integer AIncrement) {
  Entite(AEntite, AEstPrincipale).FNbCreation += AIncrement;
}

void TImportAvecRapport::AjouterModificationEntite(const String& AEntite, bool AEstPrincipale, Integer AIncrement) {
  Entite(AEntite, AEstPrincipale).FNbModification += AIncrement;
}

String TImportAvecRapport::Message(const String& AEntite, Integer ANombre, bool ACreation) const {
  if (ANombre < 1) return String();
  for (const TypeMessageRapportImport& m : FListeMessageRapportImport) {
    if (m.Entite != AEntite) continue;
    const TResourceString* un = ACreation ? m.Cree : m.Modif;
    const TResourceString* plusieurs = ACreation ? m.Crees : m.Modifs;
    if (ANombre == 1) return un != nullptr ? un->Texte() : String();
    return plusieurs != nullptr ? Format(plusieurs->Texte(), {ANombre}) : String();
  }
  return String();
}

String TImportAvecRapport::RecupererRapportFinal() const {
  String rapport;
  if (FRapportFinal.empty()) {
    rapport = ImportAvecRapport_RS_AucuneDonnee.Texte();
  } else {
    String autres;
    Integer nbPrincipales = 0, nbAutres = 0;
    for (const auto& [nom, entite] : FRapportFinal) {
      String& cible = entite.FEstEntitePrincipale ? rapport : autres;
      (entite.FEstEntitePrincipale ? nbPrincipales : nbAutres) += 1;
      if (entite.FNbCreation > 0) cible += KSautDeLigneRapport + String(u"- ") + Message(nom, entite.FNbCreation, true);
      if (entite.FNbModification > 0)
        cible += KSautDeLigneRapport + String(u"- ") + Message(nom, entite.FNbModification, false);
    }
    if (!autres.empty()) {
      if (nbPrincipales > 0)
        rapport += String(KSautDeLigneRapport) + KSautDeLigneRapport +
                   (nbAutres == 1 ? ImportAvecRapport_RS_AutreDonnee.Texte() : ImportAvecRapport_RS_AutresDonnees.Texte());
      rapport += KSautDeLigneRapport + autres;
    }
  }
  const auto paragraphe = [&rapport](Integer ANombre, const TResourceString& AUn, const TResourceString& APlusieurs) {
    if (ANombre == 1) rapport += String(KSautDeLigneRapport) + KSautDeLigneRapport + AUn.Texte();
    else if (ANombre > 1) rapport += String(KSautDeLigneRapport) + KSautDeLigneRapport + Format(APlusieurs.Texte(), {ANombre});
  };
  paragraphe(FNbLigneIgnoree, ImportAvecRapport_RS_UneLigneIgnoree, ImportAvecRapport_RS_LignesIgnorees_D);
  paragraphe(FNbLignesErreurs, ImportAvecRapport_RS_UneLigneEnErreur, ImportAvecRapport_RS_LignesEnErreur_D);
  return rapport;
}
