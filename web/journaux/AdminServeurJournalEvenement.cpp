#include "web/journaux/AdminServeurJournalEvenement.h"

#include <cmath>

#include "foundation/parametres/FichierAtomique.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "web/journaux/FichiersJournal.h"

RESOURCESTRING(ImplAdminServeur_JournalEvenement_RS_Redemarrage, u"Redémarrage du serveur");

namespace fj = fichiers_journal;

namespace {

constexpr const char16_t* kRoot = u"ROOT";
constexpr const char16_t* kEvents = u"EVENTS";
constexpr const char16_t* kEvent = u"EVENT";
constexpr const char16_t* kNbEvents = u"NBEVENTS";
constexpr const char16_t* kJournauxPrecedents = u"JOURNAUXPRECEDENTS";
constexpr const char16_t* kJournal = u"JOURNAL";
constexpr const char16_t* kCategorie = u"CATEGORIE";
constexpr const char16_t* kDeclaration = u"version=\"1.0\" encoding=\"UTF-8\"";

DomNode AjouterTexte(const DomDocument& ADoc, const DomNode& AParent, const String& ANom, const String& ATexte) {
  DomNode e = ADoc.createElement(ANom);
  e.appendChild(ADoc.createTextNode(ATexte));
  AParent.appendChild(e);
  return e;
}

// Only a plain file name of the journal's folder may name an archive.
bool NomArchiveSur(const String& ANom) {
  return !ANom.empty() && ANom.find(u'/') == String::npos && ANom.find(u'\\') == String::npos && ANom != u"." &&
         ANom != u"..";
}

}  // namespace

TAdminServeurJournalEvenement::TAdminServeurJournalEvenement(const String& ADirectory,
                                                             std::function<TDateTime()> AHorloge)
    : TObjetInterfacable(true), FHorloge(AHorloge ? std::move(AHorloge) : std::function<TDateTime()>(&Now)) {
  FRepertoire = fj::AvecSeparateur(fj::CheminAbsolu(fj::AvecSeparateur(fj::NormaliserChemin(ADirectory)) + u"JournauxAdmin"));
  FFichierCourant = FRepertoire + u"JournalAdmin.xml";
  try {
    ChargerOuCreer();
  } catch (...) {
    // Tried again at the next addition.
  }
  AjouterEvenement(u"HIST", 0, ImplAdminServeur_JournalEvenement_RS_Redemarrage);
}

String TAdminServeurJournalEvenement::FormaterDate(TDateTime AMoment) { return FormaterDateIso8601(AMoment); }

void TAdminServeurJournalEvenement::ChargerOuCreer() {
  FDocument = DomDocument::Create();
  FNoeudEvenements = DomNode();
  FNoeudNombre = DomNode();
  bool charge = false;
  if (fj::FichierExiste(FFichierCourant)) {
    try {
      if (FDocument.load(FFichierCourant) && FDocument.documentElement() &&
          FDocument.documentElement().nodeName() == kRoot) {
        FNoeudEvenements = FDocument.selectSingleNode(Format(u"/%s/%s", {kRoot, kEvents}));
        FNoeudNombre = FDocument.selectSingleNode(Format(u"/%s/%s/text ()", {kRoot, kNbEvents}));
        charge = FNoeudEvenements && FNoeudNombre;
      }
    } catch (...) {
      charge = false;
    }
    // Kept for whoever wants to look at it; a new journal starts in its place.
    if (!charge) MettreFichierDeCote(FFichierCourant);
  }
  if (charge) return;
  FDocument = DomDocument::Create();
  FDocument.node().appendChild(FDocument.createProcessingInstruction(u"xml", kDeclaration));
  DomNode racine = FDocument.createElement(kRoot);
  FDocument.node().appendChild(racine);
  FNoeudNombre = AjouterTexte(FDocument, racine, kNbEvents, u"0").firstChild();
  racine.appendChild(FDocument.createElement(kJournauxPrecedents));
  FNoeudEvenements = FDocument.createElement(kEvents);
  racine.appendChild(FNoeudEvenements);
  Sauvegarder();
}

void TAdminServeurJournalEvenement::Sauvegarder() {
  fj::ForcerDossier(FRepertoire);
  EcrireFichierAtomique(FFichierCourant, FDocument.saveToBytes());
}

void TAdminServeurJournalEvenement::AjouterEvenement(const String& ACategorie, Integer AStatut, const String& AMessage) {
  Ajouter(ACategorie, AStatut, AMessage, nullptr);
}

void TAdminServeurJournalEvenement::AjouterEvenementObjet(const String& ACategorie, Integer AStatut,
                                                          IEvenementJournal* AEvenement) {
  try {
    Ajouter(ACategorie, AStatut, AEvenement != nullptr ? AEvenement->GetMessage() : String(), AEvenement);
  } catch (...) {
    // The event is lost.
  }
}

void TAdminServeurJournalEvenement::Ajouter(const String& ACategorie, Integer AStatut, const String& AMessage,
                                            IEvenementJournal* AObjet) {
  try {
    if (!FDocument || !FNoeudEvenements || !FNoeudNombre) ChargerOuCreer();
    DomNode evenement = FDocument.createElement(kEvent);
    if (AObjet != nullptr) TFSSerialisationXml::SerialiserDansXml(evenement, AObjet);
    AjouterTexte(FDocument, evenement, kCategorie, ACategorie);
    AjouterTexte(FDocument, evenement, u"STATUT", IntToStr(AStatut));
    AjouterTexte(FDocument, evenement, u"MESSAGE", AMessage);
    AjouterTexte(FDocument, evenement, u"DATE", FormaterDate(FHorloge()));
    FNoeudEvenements.appendChild(evenement);
    Archiver();
    Sauvegarder();
  } catch (...) {
    // The event may be lost; the journal goes on.
  }
}

void TAdminServeurJournalEvenement::Archiver() {
  const Integer n = StrToIntDef(FNoeudNombre.nodeValue(), 0) + 1;
  if (n < kEvenementsMax) {
    FNoeudNombre.setNodeValue(IntToStr(n));
    return;
  }
  // The first free number; past the numbers taken, never none.
  Integer numero = 1;
  while (fj::FichierExiste(FRepertoire + Format(FPatternArchive, {numero}))) ++numero;
  const String nomArchive = Format(FPatternArchive, {numero});

  DomDocument archive = DomDocument::Create();
  archive.node().appendChild(archive.createProcessingInstruction(u"xml", kDeclaration));
  DomNode copie = archive.importNode(FDocument.documentElement(), true);
  archive.node().appendChild(copie);
  const DomNodeList evenementsCopies = copie.selectNodes(Format(u"%s/%s", {kEvents, kEvent}));
  for (int i = kEvenementsArchives; i < evenementsCopies.length(); ++i) {
    DomNode e = evenementsCopies.item(i);
    e.parentNode().removeChild(e);
  }
  for (const DomNode& inutile : copie.selectNodes(Format(u"%s|%s", {kNbEvents, kJournauxPrecedents})))
    copie.removeChild(inutile);
  fj::ForcerDossier(FRepertoire);
  EcrireFichierAtomique(FRepertoire + nomArchive, archive.saveToBytes());

  const DomNodeList evenements = FNoeudEvenements.selectNodes(kEvent);
  for (int i = 0; i < kEvenementsArchives && i < evenements.length(); ++i) FNoeudEvenements.removeChild(evenements.item(i));
  FNoeudNombre.setNodeValue(IntToStr(FNoeudEvenements.selectNodes(kEvent).length()));

  DomNode precedents = FDocument.selectSingleNode(Format(u"/%s/%s", {kRoot, kJournauxPrecedents}));
  if (!precedents) {
    precedents = FDocument.createElement(kJournauxPrecedents);
    FDocument.documentElement().insertBefore(precedents, FNoeudEvenements);
  }
  DomNode journal = FDocument.createElement(kJournal);
  journal.appendChild(FDocument.createTextNode(nomArchive));
  precedents.insertBefore(journal, precedents.firstChild());
}

TArrayString TAdminServeurJournalEvenement::Archives() const {
  TArrayString noms;
  for (const DomNode& j : FDocument.selectNodes(Format(u"/%s/%s/%s", {kRoot, kJournauxPrecedents, kJournal})))
    noms.push_back(j.text());
  return noms;
}

bool TAdminServeurJournalEvenement::PageExiste(const TArrayString& AArchives, Integer APage) const {
  if (APage == 0) return true;
  if (APage < 0 || APage > static_cast<Integer>(AArchives.size())) return false;
  const String& nom = AArchives[static_cast<std::size_t>(APage - 1)];
  return NomArchiveSur(nom) && fj::FichierExiste(FRepertoire + nom);
}

DomNode TAdminServeurJournalEvenement::GetPage(const TArrayString& ACategories, Integer APage) {
  try {
    if (!FDocument || !FNoeudEvenements || !FNoeudNombre) ChargerOuCreer();
    if (!FDocument.selectSingleNode(Format(u"/%s/%s", {kRoot, kJournauxPrecedents}))) return DomNode();
    const TArrayString archives = Archives();
    bool precedent = false;
    bool suivant = false;
    if (APage == 0) {
      FDocumentLecture = FDocument;
      suivant = PageExiste(archives, 1);
    } else {
      if (!PageExiste(archives, APage)) return DomNode();
      precedent = PageExiste(archives, APage - 1);
      suivant = PageExiste(archives, APage + 1);
      DomDocument lecture = DomDocument::Create();
      if (!lecture.load(FRepertoire + archives[static_cast<std::size_t>(APage - 1)])) return DomNode();
      FDocumentLecture = lecture;
    }
    String filtre;
    if (!ACategories.empty()) {
      String termes;
      for (const String& categorie : ACategories) {
        String texte = categorie;
        SupprimerCaracteres(texte, u"/.\"");
        if (!termes.empty()) termes += u" or ";
        termes += u".=\"" + texte + u"\"";
      }
      filtre = Format(u"/%s[%s]/..", {kCategorie, termes});
    }
    const DomNodeList selection =
        FDocumentLecture.selectNodes(Format(u"/%s/%s/%s%s", {kRoot, kEvents, kEvent, filtre}));

    DomDocument page = DomDocument::Create();
    DomNode racine = page.createElement(kRoot);
    page.node().appendChild(racine);
    AjouterTexte(page, racine, u"JOURNALPRECEDENT", precedent ? u"true" : u"false");
    AjouterTexte(page, racine, u"JOURNALSUIVANT", suivant ? u"true" : u"false");
    DomNode evenements = page.createElement(kEvents);
    racine.appendChild(evenements);
    for (const DomNode& e : selection) evenements.appendChild(page.importNode(e, true));
    return racine;
  } catch (...) {
    return DomNode();
  }
}

String TAdminServeurJournalEvenement::GetPageXml(const TArrayString& ACategories, Integer APage) {
  try {
    const DomNode page = GetPage(ACategories, APage);
    return page ? String(page.xml()) : String();
  } catch (...) {
    return String();
  }
}
