/*
 * Keeps a journal of events as an XML tree in memory, mirrored in a live file whose oldest half
 * moves to archives as it grows. Additions end in Ajouter, which builds the event, has Archiver
 * update the count or archive, then patches the file through AjouterEnPlace or rewrites it through
 * Sauvegarder. FNoeudEvenements and FNoeudNombre point into FDocument and must change together
 * with it. Sauvegarder records the byte positions AjouterEnPlace depends on; an empty FFermeture
 * means they are unknown. GetPage reads back the live tree or an archive as copies.
 */
#include "web/journaux/AdminServeurJournalEvenement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>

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

// At least one archive is kept, so that OublierArchivesEnTrop cannot delete the one Archiver has
// just written. The paths must be set before ChargerOuCreer uses them.
TAdminServeurJournalEvenement::TAdminServeurJournalEvenement(const String& ADirectory,
                                                             std::function<TDateTime()> AHorloge, Integer AArchivesMax)
    : TObjetInterfacable(true),
      FHorloge(AHorloge ? std::move(AHorloge) : std::function<TDateTime()>(&Now)),
      FArchivesMax(std::max<Integer>(AArchivesMax, 1)) {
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
  // The node handles are emptied first: if something raises before they are set again, Ajouter and
  // GetPage see them empty and call this once more.
  FDocument = DomDocument::Create();
  FNoeudEvenements = DomNode();
  FNoeudNombre = DomNode();
  bool charge = false;
  if (fj::FichierExiste(FFichierCourant)) {
    try {
      if (FDocument.load(FFichierCourant) && FDocument.documentElement() &&
          FDocument.documentElement().nodeName() == kRoot) {
        FNoeudEvenements = FDocument.selectSingleNode(Format(u"/%s/%s", {kRoot, kEvents}));
        // Selects the text node itself, whose value is changed directly later; an NBEVENTS without
        // text gives none, and the file then counts as not loaded.
        FNoeudNombre = FDocument.selectSingleNode(Format(u"/%s/%s/text ()", {kRoot, kNbEvents}));
        charge = FNoeudEvenements && FNoeudNombre;
      }
    } catch (...) {
      charge = false;
    }
    // A write cut short is mended; otherwise the file is kept for whoever wants to look at it and
    // a new journal starts in its place.
    if (!charge && Reparer()) return;
    if (!charge) MettreFichierDeCote(FFichierCourant);
  }
  if (charge) return;
  FDocument = DomDocument::Create();
  FDocument.node().appendChild(FDocument.createProcessingInstruction(u"xml", kDeclaration));
  DomNode racine = FDocument.createElement(kRoot);
  FDocument.node().appendChild(racine);
  FNoeudNombre = AjouterTexte(FDocument, racine, kNbEvents, u"0").firstChild();
  // The count and the archive list stand before EVENTS: an event added at the end does not move
  // the count's digits, and Reparer, which drops whatever follows the last event, keeps both.
  racine.appendChild(FDocument.createElement(kJournauxPrecedents));
  FNoeudEvenements = FDocument.createElement(kEvents);
  racine.appendChild(FNoeudEvenements);
  Sauvegarder();
}

void TAdminServeurJournalEvenement::Sauvegarder() {
  // Cleared before writing: if the write raises or the tags are not found, AjouterEnPlace declines
  // and the next addition saves whole.
  FFermeture.clear();
  fj::ForcerDossier(FRepertoire);
  const std::string octets = FDocument.saveToBytes();
  EcrireFichierAtomique(FFichierCourant, octets);
  // Where the next events go: after the last one, before the closing tags; until there is one,
  // every addition saves whole.
  const std::size_t nombre = octets.find("<NBEVENTS>");
  // This does not match "</EVENTS>", whose S stands where the search text has its ">".
  const std::size_t dernier = octets.rfind("</EVENT>");
  if (nombre == std::string::npos || dernier == std::string::npos || dernier < nombre) return;
  const std::size_t chiffres = nombre + std::char_traits<char>::length("<NBEVENTS>");
  const std::size_t finNombre = octets.find('<', chiffres);
  const std::string fermeture = octets.substr(dernier + std::char_traits<char>::length("</EVENT>"));
  if (finNombre == std::string::npos || fermeture.find("</EVENTS>") == std::string::npos) return;
  FPositionNombre = static_cast<Int64>(chiffres);
  FChiffresNombre = finNombre - chiffres;
  FTailleFichier = static_cast<Int64>(octets.size());
  // Set last, since a filled FFermeture vouches for the three values above.
  FFermeture = fermeture;
}

// Archiver must have raised the count in FNoeudNombre beforehand, as that value is what gets
// written. False makes Ajouter call Sauvegarder, which also replaces a half-done write.
bool TAdminServeurJournalEvenement::AjouterEnPlace(const DomNode& AEvenement) {
  if (FFermeture.empty()) return false;
  const std::string chiffres = Utf8Encode(FNoeudNombre.nodeValue());
  // Going from 99 to 100 needs a third digit, which would overwrite the "<" that follows.
  if (chiffres.size() != FChiffresNombre) return false;
  const std::string ajout = Utf8Encode(AEvenement.xml()) + FFermeture;
  // Without O_CREAT a deleted file is not made again as a mere fragment, and O_NOFOLLOW refuses a
  // symbolic link; both cases end in a whole save.
  const int fd = ::open(Utf8Encode(FFichierCourant).c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // pwrite may write less than asked, so the loop goes on from what is done; an interrupted call
  // is retried, and 0 bytes counts as a failure rather than looping forever.
  const auto ecrire = [fd](const std::string& AOctets, Int64 APosition) {
    std::size_t fait = 0;
    while (fait < AOctets.size()) {
      const ssize_t n = ::pwrite(fd, AOctets.data() + fait, AOctets.size() - fait, static_cast<off_t>(APosition) + static_cast<off_t>(fait));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      fait += static_cast<std::size_t>(n);
    }
    return true;
  };
  struct stat etat {};
  // Only a file as this journal left it; the event first, then its count.
  bool reussi = ::fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode) && etat.st_size == FTailleFichier &&
                ecrire(ajout, FTailleFichier - static_cast<Int64>(FFermeture.size())) && ecrire(chiffres, FPositionNombre);
  ::close(fd);
  // With closing tags of 16 bytes in a file of 1000, an event of 200 bytes is written at 984 as
  // 216 bytes, and the size becomes 1200.
  if (reussi) FTailleFichier += static_cast<Int64>(ajout.size() - FFermeture.size());
  else FFermeture.clear();
  return reussi;
}

bool TAdminServeurJournalEvenement::Reparer() {
  std::ifstream fichier(Utf8Encode(FFichierCourant), std::ios::binary);
  const std::string octets((std::istreambuf_iterator<char>(fichier)), {});
  const std::size_t dernier = octets.rfind("</EVENT>");
  // A missing "<EVENTS>" gives npos, which is also greater than dernier, so one comparison covers
  // both cases.
  if (dernier == std::string::npos || octets.find("<EVENTS>") > dernier) return false;
  const std::string mende = octets.substr(0, dernier + std::char_traits<char>::length("</EVENT>")) + "</EVENTS></ROOT>";
  DomDocument document = DomDocument::Create();
  try {
    if (!document.loadBytes(mende) || !document.documentElement() || document.documentElement().nodeName() != kRoot)
      return false;
    DomNode evenements = document.selectSingleNode(Format(u"/%s/%s", {kRoot, kEvents}));
    DomNode nombre = document.selectSingleNode(Format(u"/%s/%s/text ()", {kRoot, kNbEvents}));
    if (!evenements || !nombre) return false;
    // Counted afresh, because an event is written before its count and a cut may fall between the
    // two.
    nombre.setNodeValue(IntToStr(evenements.selectNodes(kEvent).length()));
    FDocument = document;
    FNoeudEvenements = evenements;
    FNoeudNombre = nombre;
    Sauvegarder();
    return true;
  } catch (...) {
    return false;
  }
}

void TAdminServeurJournalEvenement::AjouterEvenement(const String& ACategorie, Integer AStatut, const String& AMessage) {
  Ajouter(ACategorie, AStatut, AMessage, nullptr);
}

// GetMessage runs before Ajouter is entered, outside its own try, hence the catch here. A null
// AEvenement gives an event with an empty message and no serialised object.
void TAdminServeurJournalEvenement::AjouterEvenementObjet(const String& ACategorie, Integer AStatut,
                                                          IEvenementJournal* AEvenement) {
  try {
    Ajouter(ACategorie, AStatut, AEvenement != nullptr ? AEvenement->GetMessage() : String(), AEvenement);
  } catch (...) {
    // The event is lost.
  }
}

void TAdminServeurJournalEvenement::AjouterEvenementPlafonne(const String& ACategorie, Integer AStatut,
                                                             const String& AMessage, const String& ADebutMessage,
                                                             Integer AMax) {
  // No start of message names no kind: an event like any other.
  if (ADebutMessage.empty()) {
    Ajouter(ACategorie, AStatut, AMessage, nullptr);
    return;
  }
  try {
    if (!FDocument || !FNoeudEvenements || !FNoeudNombre) ChargerOuCreer();
    // The events of that kind in the live file, oldest first; as many go as leave room for this one.
    std::vector<DomNode> memes;
    for (DomNode e = FNoeudEvenements.firstChild(); e; e = e.nextSibling()) {
      if (e.nodeName() != kEvent) continue;
      bool categorie = false, message = false;
      for (DomNode enfant = e.firstChild(); enfant; enfant = enfant.nextSibling()) {
        const std::u16string nom = enfant.nodeName();
        if (nom == kCategorie) categorie = enfant.text() == ACategorie;
        else if (nom == u"MESSAGE") message = enfant.text().starts_with(ADebutMessage);
      }
      if (categorie && message) memes.push_back(e);
    }
    // An AMax below 1 counts as 1. With AMax 5 and 7 such events, garder is 4 and the 3 oldest
    // stay in memes to be removed; the new one makes 5 again.
    const std::size_t garder = static_cast<std::size_t>(std::max<Integer>(AMax, 1) - 1);
    if (memes.size() > garder) memes.resize(memes.size() - garder);
    else memes.clear();
    Ajouter(ACategorie, AStatut, AMessage, nullptr, memes);
  } catch (...) {
    // The event is lost.
  }
}

void TAdminServeurJournalEvenement::Ajouter(const String& ACategorie, Integer AStatut, const String& AMessage,
                                            IEvenementJournal* AObjet, const std::vector<DomNode>& AOublier) {
  try {
    if (!FDocument || !FNoeudEvenements || !FNoeudNombre) ChargerOuCreer();
    for (const DomNode& e : AOublier) FNoeudEvenements.removeChild(e);
    if (!AOublier.empty()) FNoeudNombre.setNodeValue(IntToStr(FNoeudEvenements.selectNodes(kEvent).length()));
    DomNode evenement = FDocument.createElement(kEvent);
    if (AObjet != nullptr) TFSSerialisationXml::SerialiserDansXml(evenement, AObjet);
    AjouterTexte(FDocument, evenement, kCategorie, ACategorie);
    AjouterTexte(FDocument, evenement, u"STATUT", IntToStr(AStatut));
    AjouterTexte(FDocument, evenement, u"MESSAGE", AMessage);
    AjouterTexte(FDocument, evenement, u"DATE", FormaterDate(FHorloge()));
    // Archiver expects the event in the tree but not yet in the count. Standing first in the
    // condition below, it runs in both cases, so the count is right before the live file is
    // written.
    FNoeudEvenements.appendChild(evenement);
    // Events let go: the file is written whole.
    if (Archiver() || !AOublier.empty() || !AjouterEnPlace(evenement)) Sauvegarder();
  } catch (...) {
    // The event may be lost; the journal goes on.
  }
}

bool TAdminServeurJournalEvenement::Archiver() {
  // A count of 998 becomes 999 and nothing else happens; 999 would become 1000, so the 500 oldest
  // are archived and 500 stay, the new event among them.
  const Integer n = StrToIntDef(FNoeudNombre.nodeValue(), 0) + 1;
  if (n < kEvenementsMax) {
    FNoeudNombre.setNodeValue(IntToStr(n));
    return false;
  }
  // The first free number; past the numbers taken, never none.
  Integer numero = 1;
  while (fj::FichierExiste(FRepertoire + Format(FPatternArchive, {numero}))) ++numero;
  // A number freed by a deletion is used again: with archives 1 to 10 kept, 11 is made and 1
  // deleted, then the next is 1. The list tells their age, not the number.
  const String nomArchive = Format(FPatternArchive, {numero});

  DomDocument archive = DomDocument::Create();
  archive.node().appendChild(archive.createProcessingInstruction(u"xml", kDeclaration));
  DomNode copie = archive.importNode(FDocument.documentElement(), true);
  archive.node().appendChild(copie);
  const DomNodeList evenementsCopies = copie.selectNodes(Format(u"%s/%s", {kEvents, kEvent}));
  // Leaves the 500 oldest in the copy. The loop relies on the list holding its nodes while they
  // leave the tree; a shrinking list would make it skip some.
  for (int i = kEvenementsArchives; i < evenementsCopies.length(); ++i) {
    DomNode e = evenementsCopies.item(i);
    e.parentNode().removeChild(e);
  }
  for (const DomNode& inutile : copie.selectNodes(Format(u"%s|%s", {kNbEvents, kJournauxPrecedents})))
    copie.removeChild(inutile);
  fj::ForcerDossier(FRepertoire);
  // Written before the live tree loses these events. If it raises, the count is unchanged and the
  // next addition tries again; a stop before the live file is saved leaves the events in both
  // files rather than in none.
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
  OublierArchivesEnTrop(precedents);
  return true;
}

// Goes from the end, where the oldest are: with 11 names and 10 kept, only index 10 goes. An entry
// that is not a plain file name leaves the list without any file being deleted.
void TAdminServeurJournalEvenement::OublierArchivesEnTrop(const DomNode& APrecedents) {
  DomNodeList journaux = APrecedents.selectNodes(kJournal);
  for (int i = journaux.length() - 1; i >= FArchivesMax; --i) {
    const DomNode ancien = journaux.item(i);
    const String nom = ancien.text();
    if (NomArchiveSur(nom)) fj::Supprimer(FRepertoire + nom);
    APrecedents.removeChild(ancien);
  }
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
  // A listed file may be gone from the folder, so the list alone does not prove the page.
  return NomArchiveSur(nom) && fj::FichierExiste(FRepertoire + nom);
}

DomNode TAdminServeurJournalEvenement::GetPage(const TArrayString& ACategories, Integer APage) {
  try {
    if (!FDocument || !FNoeudEvenements || !FNoeudNombre) ChargerOuCreer();
    if (!FDocument.selectSingleNode(Format(u"/%s/%s", {kRoot, kJournauxPrecedents}))) return DomNode();
    const TArrayString archives = Archives();
    // Page 0 is the newest, so "precedent" leads to newer events and "suivant" to older ones: page
    // 2 looks for pages 1 and 3.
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
        // Dropping the double quote keeps a category from ending the XPath string early and
        // changing the expression.
        SupprimerCaracteres(texte, u"/.\"");
        if (!termes.empty()) termes += u" or ";
        termes += u".=\"" + texte + u"\"";
      }
      // For HIST and TRACE this gives /CATEGORIE[.="HIST" or .="TRACE"]/.. whose last step climbs
      // back from the category to its EVENT.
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
    // Deep copies, so what the caller does to the page leaves the journal's tree alone.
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
