/*
 * Collects what happens during a run and writes it up as text. InitialiserImport clears the
 * previous run, then PreparerTuple has to be called before each line, because the handler from
 * GestionnaireLignesRejetees relies on the per-line state it resets. The handler turns validation
 * codes into numbered rejections, while the Ajouter methods accumulate creations and modifications
 * per entity. RecupererRapportFinal only reads this state and can be called repeatedly;
 * JournaliserRapport flattens its result for the journal.
 */
#include "import/utilisateurs/ImportAvecRapport.h"

#include <algorithm>

#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "import/noyau/ExceptionsImport.h"
#include "import/noyau/SourceImport.h"
#include "web/journaux/fenetre/JournalisationFenetre.h"

RESOURCESTRING(ImportAvecRapport_RS_AucuneDonnee, u"Aucune nouvelle donnée n'a été importée");
RESOURCESTRING(ImportAvecRapport_RS_AutreDonnee, u"Autre donnée créée ou modifiée");
RESOURCESTRING(ImportAvecRapport_RS_AutresDonnees, u"Autres données créées ou modifiées");
RESOURCESTRING(ImportAvecRapport_RS_UneLigneIgnoree, u"Une ligne a été ignorée");
RESOURCESTRING(ImportAvecRapport_RS_LignesIgnorees_D, u"%d lignes ont été ignorées");
RESOURCESTRING(ImportAvecRapport_RS_UneLigneEnErreur, u"Une ligne n'a pas été traitée correctement");
RESOURCESTRING(ImportAvecRapport_RS_LignesEnErreur_D, u"%d lignes n'ont pas étés traitées correctement");
RESOURCESTRING(ImportAvecRapport_RS_LignesRejetees, u"Lignes rejetées :");
RESOURCESTRING(ImportAvecRapport_RS_LigneRejetee, u"Ligne %d : %s");
RESOURCESTRING(ImportAvecRapport_RS_AutresLignesRejetees_D, u"... et %d autres lignes rejetées");
RESOURCESTRING(ImportAvecRapport_RS_ValeursManquantes, u"valeur obligatoire manquante (%s)");
RESOURCESTRING(ImportAvecRapport_RS_ValeursManquantesSansNom, u"valeur obligatoire manquante");
RESOURCESTRING(ImportAvecRapport_RS_LigneRefusee, u"ligne refusée");
RESOURCESTRING(ImportAvecRapport_RS_JImport, u"Import des utilisateurs depuis %s :%s");
RESOURCESTRING(ImportAvecRapport_RS_Interrompu_D,
               u"Import interrompu par l'arrêt de l'application : les lignes jusqu'à la ligne %d sont enregistrées, les suivantes n'ont pas été lues");

namespace {

constexpr char16_t KSautDeLigneRapport[] = u"\n";
// The refused lines the report names one by one; the others are only counted.
constexpr std::size_t KLignesRejeteesListees = 50;

}  // namespace

// The message table is not touched here, so messages given earlier remain until
// InitialiserTexteRapport replaces them.
void TImportAvecRapport::InitialiserImport(TCorrespondanceImport& ACorresp) {
  FRapportFinal.clear();
  FNbLigneIgnoree = 0;
  FCodeErreur = -1;
  FNbLignesErreurs = 0;
  FLignesRejetees.clear();
  FSourceCourante = nullptr;
  FChampsManquants.clear();
}

void TImportAvecRapport::PreparerTuple(Integer ANumeroTuple, TSourceImport& ASource, TCorrespondanceImport& ACorresp) {
  FSourceCourante = &ASource;
  // Snapshot compared when a tuple is refused: a higher count by then means that this line was
  // ignored.
  FIgnoreesAvantLigne = FNbLigneIgnoree;
  FRaisonRefus.clear();
  FChampsManquants.clear();
}

void TImportAvecRapport::RejeterLigne(const String& ARaison) {
  ++FNbLignesErreurs;
  // The number is taken at once, while the source is still on the refused line; it is 0 when no
  // tuple has been prepared.
  FLignesRejetees.push_back({FSourceCourante != nullptr ? FSourceCourante->GetNumeroEntreeCourante() : 0, ARaison});
}

TypeHandlerImportExport TImportAvecRapport::GestionnaireLignesRejetees(TypeLibelleChamp ALibelle) {
  // The handler captures this object by pointer, so it must not be called after the importer is
  // destroyed. The label function is moved into it and lives as long as it does.
  return [this, ALibelle = std::move(ALibelle)](TypeCodeValidationImportExport ACode, TObject* ASender, const Exception* AExcept, Integer,
                const std::vector<String>&) {
    switch (ACode) {
      // These codes reject nothing by themselves. They gather the field names that
      // CVIE_ValeursObligatoiresManquantes later puts into a single rejection.
      case CVIE_ChampObligatoire:
      case CVIE_ChampsComplementaires:
      case CVIE_ChampRequisVide:
        if (const auto* champ = dynamic_cast<const TChampImportExport*>(ASender)) {
          String nom = ALibelle ? ALibelle(champ) : String();
          if (nom.empty()) nom = champ->FNom;
          // The same field can be reported under several of these codes, so a name already present
          // is not added again.
          if (std::find(FChampsManquants.begin(), FChampsManquants.end(), nom) == FChampsManquants.end())
            FChampsManquants.push_back(nom);
        }
        break;
      case CVIE_ErreurLecture:
        RejeterLigne(AExcept != nullptr ? AExcept->Message() : ImportAvecRapport_RS_LigneRefusee.Texte());
        break;
      // With "Nom" and "Code" gathered, the reason reads "valeur obligatoire manquante (Nom,
      // Code)"; with no name, the text without parentheses is used.
      case CVIE_ValeursObligatoiresManquantes: {
        String noms;
        for (const String& nom : FChampsManquants) noms += (noms.empty() ? String() : String(u", ")) + nom;
        RejeterLigne(noms.empty() ? ImportAvecRapport_RS_ValeursManquantesSansNom.Texte()
                                  : Format(ImportAvecRapport_RS_ValeursManquantes.Texte(), {noms}));
        break;
      }
      // The reason left by the subclass is used when there is one, otherwise the general text.
      // PreparerTuple clears it, so a reason cannot pass from one line to the next.
      case CVIE_TupleRefuse:
        // A line of the supervisor or of the guest is ignored, not refused.
        if (FNbLigneIgnoree == FIgnoreesAvantLigne)
          RejeterLigne(!FRaisonRefus.empty() ? FRaisonRefus : ImportAvecRapport_RS_LigneRefusee.Texte());
        break;
      default:
        break;
    }
  };
}

// Finds the entity or appends it, by a linear search that keeps the order of first use for the
// report. The reference is valid only until another entity is appended, since the vector may then
// move its elements; the callers use it immediately.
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

// The first entry with the entity's name decides, even when the text it holds for this case is
// null, which gives an empty message. The singular text is returned as it stands; only the plural
// one receives the number.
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
  // Only the opening sentence depends on this: the paragraphs on interruption, ignored lines and
  // errors follow in both cases.
  if (FRapportFinal.empty()) {
    rapport = ImportAvecRapport_RS_AucuneDonnee.Texte();
  } else {
    String autres;
    Integer nbPrincipales = 0, nbAutres = 0;
    for (const auto& [nom, entite] : FRapportFinal) {
      // Main entities are written straight into the report and the others set aside, so the main
      // ones come first whatever the order in which they were counted.
      String& cible = entite.FEstEntitePrincipale ? rapport : autres;
      (entite.FEstEntitePrincipale ? nbPrincipales : nbAutres) += 1;
      if (entite.FNbCreation > 0) cible += KSautDeLigneRapport + String(u"- ") + Message(nom, entite.FNbCreation, true);
      if (entite.FNbModification > 0)
        cible += KSautDeLigneRapport + String(u"- ") + Message(nom, entite.FNbModification, false);
    }
    if (!autres.empty()) {
      // The heading separates the two groups, so it is left out when there is no main entity
      // before it.
      if (nbPrincipales > 0)
        rapport += String(KSautDeLigneRapport) + KSautDeLigneRapport +
                   (nbAutres == 1 ? ImportAvecRapport_RS_AutreDonnee.Texte() : ImportAvecRapport_RS_AutresDonnees.Texte());
      rapport += KSautDeLigneRapport + autres;
    }
  }
  // Adds a paragraph after a blank line: nothing for 0, the fixed text for 1, the numbered text
  // above that.
  const auto paragraphe = [&rapport](Integer ANombre, const TResourceString& AUn, const TResourceString& APlusieurs) {
    if (ANombre == 1) rapport += String(KSautDeLigneRapport) + KSautDeLigneRapport + AUn.Texte();
    else if (ANombre > 1) rapport += String(KSautDeLigneRapport) + KSautDeLigneRapport + Format(APlusieurs.Texte(), {ANombre});
  };
  // Placed before the line counts, so the reader knows first that they cover only part of the
  // source.
  if (FInterrompu)
    rapport += String(KSautDeLigneRapport) + KSautDeLigneRapport + Format(ImportAvecRapport_RS_Interrompu_D.Texte(), {FEntreeInterrompue});
  paragraphe(FNbLigneIgnoree, ImportAvecRapport_RS_UneLigneIgnoree, ImportAvecRapport_RS_LignesIgnorees_D);
  paragraphe(FNbLignesErreurs, ImportAvecRapport_RS_UneLigneEnErreur, ImportAvecRapport_RS_LignesEnErreur_D);
  if (!FLignesRejetees.empty()) {
    rapport += String(KSautDeLigneRapport) + KSautDeLigneRapport + ImportAvecRapport_RS_LignesRejetees.Texte();
    for (std::size_t i = 0; i < FLignesRejetees.size() && i < KLignesRejeteesListees; ++i)
      rapport += KSautDeLigneRapport + String(u"- ") +
                 Format(ImportAvecRapport_RS_LigneRejetee.Texte(), {FLignesRejetees[i].Numero, FLignesRejetees[i].Raison});
    // With 53 refused lines, 50 are listed and this one announces the 3 others.
    if (FLignesRejetees.size() > KLignesRejeteesListees)
      rapport += KSautDeLigneRapport + Format(ImportAvecRapport_RS_AutresLignesRejetees_D.Texte(),
                                              {Integer(FLignesRejetees.size() - KLignesRejeteesListees)});
  }
  return rapport;
}

void TImportAvecRapport::JournaliserRapport(const String& ASource) const {
  String rapport;
  // Each run of line breaks becomes one space, and none is added after an existing space: "\n-
  // A\n\nB" becomes "- A B".
  for (char16_t c : RecupererRapportFinal()) {
    if (c == u'\n' || c == u'\r') {
      if (!rapport.empty() && rapport.back() != u' ') rapport += u' ';
    } else {
      rapport += c;
    }
  }
  // The journal text has no space between its colon and the report, so one is put in front here.
  // Breaks at the start of the report were dropped by the loop and cannot supply it.
  if (rapport.empty() || rapport.front() != u' ') rapport.insert(rapport.begin(), u' ');
  JournaliserActionFenetre(true, Format(ImportAvecRapport_RS_JImport.Texte(), {ASource, rapport}));
}
