#pragma once
// TAdminServeurJournalEvenement: the administration journal, published as IAdminJournalEvenement.
// Events (category "HIST" for actions, "TRACE" for traces, a status, a message, the moment, and
// the serialised object they came from) are kept in "JournauxAdmin/JournalAdmin.xml":
//   <ROOT><NBEVENTS>n</NBEVENTS><JOURNAUXPRECEDENTS><JOURNAL>JournalAdmin_2.xml</JOURNAL>...
//   </JOURNAUXPRECEDENTS><EVENTS><EVENT>...<CATEGORIE/><STATUT/><MESSAGE/><DATE/></EVENT>...</EVENTS></ROOT>
// When the live file reaches 1000 events its 500 oldest move to the next free archive
// "JournalAdmin_<i>.xml" (newest archive listed first); beyond the archives kept (10 unless told
// otherwise), the oldest are deleted and leave the list. Pages are served from the live file
// (page 0) and the archives (page k: the k-th listed). An addition appends its event to the live
// file in place (the event and the closing tags written over the old closing tags, the count
// rewritten in place): the file stays a whole document after each write. The live file is
// replaced atomically (written aside, then renamed) when it starts, when its count takes one more
// digit, at an archiving, or when it is not as this journal last wrote it. A file that cannot be
// read is first mended by cutting it after its last whole event (a write cut short); failing
// that, it is renamed aside and a new one started. Additions and pages never raise. Main thread
// only.
#include <functional>
#include <vector>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/xml/FSSerialisationXml.h"
#include "platform/xml/DomDocument.h"

// An event object that can be written to XML and gives its message.
struct IEvenementJournal : IFSSerialisableXml {
  DECLARE_IID(IEvenementJournal, "{F31F45F0-DE67-4F49-BD61-6D4B84B04619}")
  virtual String GetMessage() = 0;
};

struct IAdminJournalEvenement : IInterface {
  DECLARE_IID(IAdminJournalEvenement, "{24A6FF4A-5EB8-4B68-8A9A-7972CABB2CAF}")
  // AStatut: 0 information, 1 warning, 2 error.
  virtual void AjouterEvenement(const String& ACategorie, Integer AStatut, const String& AMessage) = 0;
  virtual void AjouterEvenementObjet(const String& ACategorie, Integer AStatut, IEvenementJournal* AEvenement) = 0;
  // The XML text of GetPage; empty when there is no page.
  virtual String GetPageXml(const TArrayString& ACategories, Integer APage) = 0;
  // <ROOT><JOURNALPRECEDENT/><JOURNALSUIVANT/><EVENTS>copies</EVENTS></ROOT>, or none. No
  // category: every event.
  virtual DomNode GetPage(const TArrayString& ACategories, Integer APage) = 0;
  // "<*" + text + "*>".
  virtual String MarquerTexte(const String& ATexte) = 0;
  // An event of a kind that may come in floods (its category and the start of its message tell
  // it): the live file keeps only its AMax most recent, the oldest going before a new one is
  // added, so that such events never push the others out to the archives.
  virtual void AjouterEvenementPlafonne(const String& ACategorie, Integer AStatut, const String& AMessage,
                                        const String& ADebutMessage, Integer AMax) = 0;
};

DECLARE_OBTENIR(IAdminJournalEvenement)

class TAdminServeurJournalEvenement : public TObjetInterfacable, public IAdminJournalEvenement {
  DECLARE_CLASS(TAdminServeurJournalEvenement, TObjetInterfacable)
  INTERFACES(TAdminServeurJournalEvenement, TObjetInterfacable, IAdminJournalEvenement)

 public:
  static constexpr Integer kEvenementsMax = 1000;
  static constexpr Integer kEvenementsArchives = 500;

  // The folder is ADirectory + "JournauxAdmin"; loads or starts the live file, then adds the
  // event "HIST", 0, "Redémarrage du serveur". AHorloge gives the moment of the events (Now
  // when none).
  static constexpr Integer kArchivesParDefaut = 10;
  explicit TAdminServeurJournalEvenement(const String& ADirectory, std::function<TDateTime()> AHorloge = nullptr,
                                         Integer AArchivesMax = kArchivesParDefaut);

  void AjouterEvenement(const String& ACategorie, Integer AStatut, const String& AMessage) override;
  void AjouterEvenementObjet(const String& ACategorie, Integer AStatut, IEvenementJournal* AEvenement) override;
  String GetPageXml(const TArrayString& ACategories, Integer APage) override;
  DomNode GetPage(const TArrayString& ACategories, Integer APage) override;
  String MarquerTexte(const String& ATexte) override { return u"<*" + ATexte + u"*>"; }
  void AjouterEvenementPlafonne(const String& ACategorie, Integer AStatut, const String& AMessage,
                                const String& ADebutMessage, Integer AMax) override;

  const String& Repertoire() const { return FRepertoire; }
  const String& FichierCourant() const { return FFichierCourant; }
  // The moment in the form of the DATE elements: local time with milliseconds, then the offset
  // from UTC ("+01:00") or "Z".
  static String FormaterDate(TDateTime AMoment);

 public:
  ~TAdminServeurJournalEvenement() override = default;

 private:
  void ChargerOuCreer();
  // AOublier: the events of the live file to let go first (none: the file is appended to).
  void Ajouter(const String& ACategorie, Integer AStatut, const String& AMessage, IEvenementJournal* AObjet,
               const std::vector<DomNode>& AOublier = {});
  // True when the live file was archived (it is then saved whole).
  bool Archiver();
  void Sauvegarder();
  // Writes AEvenement at the end of the live file in place; false when the file is not as this
  // journal left it or the count takes one more digit (then saved whole).
  bool AjouterEnPlace(const DomNode& AEvenement);
  // A live file cut short after a whole event, closed again; false when it cannot be.
  bool Reparer();
  void OublierArchivesEnTrop(const DomNode& APrecedents);
  // The archive names listed in the live file, newest first.
  TArrayString Archives() const;
  bool PageExiste(const TArrayString& AArchives, Integer APage) const;

  String FPatternArchive = u"JournalAdmin_%d.xml";
  DomDocument FDocument;
  DomNode FNoeudEvenements;
  DomNode FNoeudNombre;
  String FFichierCourant;
  String FRepertoire;
  DomDocument FDocumentLecture;
  std::function<TDateTime()> FHorloge;
  Integer FArchivesMax;
  // The live file as last written whole or in place: its size, where the count's digits lie and
  // how many they are, and the closing tags after the last event (empty: not known, save whole).
  Int64 FTailleFichier = -1;
  Int64 FPositionNombre = -1;
  std::size_t FChiffresNombre = 0;
  std::string FFermeture;
};
