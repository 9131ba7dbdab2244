#pragma once
// TAdminServeurJournalEvenement: the administration journal, published as IAdminJournalEvenement.
// Events (category "HIST" for actions, "TRACE" for traces, a status, a message, the moment, and
// the serialised object they came from) are kept in "JournauxAdmin/JournalAdmin.xml":
//   <ROOT><NBEVENTS>n</NBEVENTS><JOURNAUXPRECEDENTS><JOURNAL>JournalAdmin_2.xml</JOURNAL>...
//   </JOURNAUXPRECEDENTS><EVENTS><EVENT>...<CATEGORIE/><STATUT/><MESSAGE/><DATE/></EVENT>...</EVENTS></ROOT>
// When the live file reaches 1000 events its 500 oldest move to the next free archive
// "JournalAdmin_<i>.xml" (newest archive listed first). Pages are served from the live file
// (page 0) and the archives (page k: the k-th listed). The live file is replaced atomically at
// every addition; one that cannot be read is renamed aside and a new one started. Additions and
// pages never raise. Main thread only.
#include <functional>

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
  explicit TAdminServeurJournalEvenement(const String& ADirectory, std::function<TDateTime()> AHorloge = nullptr);

  void AjouterEvenement(const String& ACategorie, Integer AStatut, const String& AMessage) override;
  void AjouterEvenementObjet(const String& ACategorie, Integer AStatut, IEvenementJournal* AEvenement) override;
  String GetPageXml(const TArrayString& ACategories, Integer APage) override;
  DomNode GetPage(const TArrayString& ACategories, Integer APage) override;
  String MarquerTexte(const String& ATexte) override { return u"<*" + ATexte + u"*>"; }

  const String& Repertoire() const { return FRepertoire; }
  const String& FichierCourant() const { return FFichierCourant; }
  // The moment in the form of the DATE elements: local time with milliseconds, then the offset
  // from UTC ("+01:00") or "Z".
  static String FormaterDate(TDateTime AMoment);

 public:
  ~TAdminServeurJournalEvenement() override = default;

 private:
  void ChargerOuCreer();
  void Ajouter(const String& ACategorie, Integer AStatut, const String& AMessage, IEvenementJournal* AObjet);
  void Archiver();
  void Sauvegarder();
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
};
