/*
 * Tests a journal of administration events kept as XML: a live file, JournalAdmin.xml, with
 * numbered archives beside it. Opening the journal already writes, since it creates, repairs or
 * sets aside the live file and then adds a restart event, so the counts expected below include one
 * event per opening. On reaching 1000 events the 500 oldest move into a new archive, which goes to
 * the head of the live file's list. The fixture's tests lay files in a temporary folder, open the
 * journal, and read the XML back from disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <ctime>
#include <filesystem>

#include "foundation/support/DateTime.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "foundation/serialisation/ObjetSerialisable.h"
#include "foundation/xml/RoutinesXml.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/web_journaux/JournalAdminEssai.h"
#include "web/journaux/AdminServeurJournalEvenement.h"

namespace fs = std::filesystem;

namespace {

// An event object: its message, and a detail written as a child element.
class TEvenementEssai : public TObjetSerialisable, public IEvenementJournal {
  DECLARE_CLASS(TEvenementEssai, TObjetSerialisable)
  INTERFACES(TEvenementEssai, TObjetSerialisable, IFSSerialisableXml, IEvenementJournal)

 public:
  explicit TEvenementEssai(bool ADetruireAZero = true) : TObjetSerialisable(ADetruireAZero) {}
  Ref<IMetaInfoClasse> GetMetaInfoClasse() override { return TObjetSerialisable::GetMetaInfoClasse(); }
  // The text holds markup characters and an accent, so reading it back shows that it was escaped
  // and encoded.
  void SerialiserDansXml(const DomNode& AElement) override { AjouterElementTexte(AElement, u"DETAIL", u"<détail & co>"); }
  void DeserialiserDepuisXml(const DomNode& AElement) override {}
  String GetMessage() override { return u"Utilisateur modifié"; }
};
ENREGISTRER_CLASSE_SERIALISABLE(TEvenementEssai)

class JournalAdmin : public DossierTemporaire {
 protected:
  Ref<TAdminServeurJournalEvenement> Ouvrir() {
    return Ref<TAdminServeurJournalEvenement>(Creer<TAdminServeurJournalEvenement>(Utf8Decode(FDossier.string() + "/")));
  }
  // Reads the file again at each call, so the checks see what is on disk and not what the journal
  // holds in memory. A file that is missing or malformed fails the check but does not stop the
  // test.
  DomDocument Lire(const char* ANom) const {
    DomDocument d = DomDocument::Create();
    EXPECT_TRUE(d.load(Utf8Decode((FDossier / "JournauxAdmin" / ANom).string()))) << ANom;
    return d;
  }
  static std::vector<String> Messages(const DomNode& ANoeud, const String& AXPath) {
    std::vector<String> r;
    for (const DomNode& m : ANoeud.selectNodes(AXPath)) r.push_back(m.text());
    return r;
  }
  // Lays a live file with events e1 to eN, odd ones HIST and even ones TRACE; AArchives is put as
  // it stands into the list of earlier journals, newest first.
  void PoserJournal(int ANombre, const std::string& AArchives = std::string()) {
    essai::PoserJournalAdmin(FDossier, ANombre, AArchives);
  }
};

}  // namespace

TEST_F(JournalAdmin, AFreshFolderGetsTheLiveFileWithTheRestartEvent) {
  Ref<TAdminServeurJournalEvenement> j = Ouvrir();
  const DomDocument d = Lire("JournalAdmin.xml");
  EXPECT_EQ(LireTexteNoeud(d.node(), u"/ROOT/NBEVENTS", u""), u"1");
  EXPECT_EQ(Messages(d.node(), u"/ROOT/EVENTS/EVENT/MESSAGE"), (std::vector<String>{u"Redémarrage du serveur"}));
  EXPECT_EQ(LireTexteNoeud(d.node(), u"/ROOT/EVENTS/EVENT/CATEGORIE", u""), u"HIST");
  EXPECT_EQ(LireTexteNoeud(d.node(), u"/ROOT/EVENTS/EVENT/STATUT", u""), u"0");
  // Children in their order.
  EXPECT_EQ(d.documentElement().firstChild().nodeName(), u"NBEVENTS");
  EXPECT_EQ(d.documentElement().firstChild().nextSibling().nodeName(), u"JOURNAUXPRECEDENTS");
  EXPECT_EQ(d.documentElement().lastChild().nodeName(), u"EVENTS");
  EXPECT_EQ(Octets("JournauxAdmin/JournalAdmin.xml").substr(0, 38), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  EXPECT_EQ(j->MarquerTexte(u"x"), u"<*x*>");
}

TEST_F(JournalAdmin, TheThousandthEventArchivesTheFiveHundredOldest) {
  // 998 laid, then the restart event and mille make 1000. The archive takes e1 to e500; e501 to
  // e998, the restart event and mille remain, which is 500 again.
  PoserJournal(998);
  Ref<TAdminServeurJournalEvenement> j = Ouvrir();  // the restart event is the 999th
  EXPECT_FALSE(fs::exists(FDossier / "JournauxAdmin" / "JournalAdmin_1.xml"));
  j->AjouterEvenement(u"HIST", 1, u"mille");
  const DomDocument archive = Lire("JournalAdmin_1.xml");
  const auto archives = Messages(archive.node(), u"/ROOT/EVENTS/EVENT/MESSAGE");
  ASSERT_EQ(archives.size(), 500u);
  EXPECT_EQ(archives.front(), u"e1");
  EXPECT_EQ(archives.back(), u"e500");
  EXPECT_FALSE(ExisteNoeud(archive.node(), u"/ROOT/NBEVENTS"));
  EXPECT_FALSE(ExisteNoeud(archive.node(), u"/ROOT/JOURNAUXPRECEDENTS"));

  const DomDocument live = Lire("JournalAdmin.xml");
  const auto restants = Messages(live.node(), u"/ROOT/EVENTS/EVENT/MESSAGE");
  ASSERT_EQ(restants.size(), 500u);
  EXPECT_EQ(restants.front(), u"e501");
  EXPECT_EQ(restants.back(), u"mille");
  EXPECT_EQ(LireTexteNoeud(live.node(), u"/ROOT/NBEVENTS", u""), u"500");
  EXPECT_EQ(Messages(live.node(), u"/ROOT/JOURNAUXPRECEDENTS/JOURNAL"), (std::vector<String>{u"JournalAdmin_1.xml"}));

  // Page 1 is the archive: previous is the live file, no next; page 2 does not exist.
  const DomNode page1 = j->GetPage({}, 1);
  ASSERT_TRUE(page1);
  EXPECT_EQ(LireTexteNoeud(page1, u"JOURNALPRECEDENT", u""), u"true");
  EXPECT_EQ(LireTexteNoeud(page1, u"JOURNALSUIVANT", u""), u"false");
  EXPECT_EQ(page1.selectNodes(u"EVENTS/EVENT").length(), 500);
  EXPECT_FALSE(j->GetPage({}, 2));
  EXPECT_EQ(j->GetPageXml({}, 2), u"");
  // Page 0 is the live file and higher numbers go back in time, so next means older.
  const DomNode page0 = j->GetPage({}, 0);
  EXPECT_EQ(LireTexteNoeud(page0, u"JOURNALPRECEDENT", u""), u"false");
  EXPECT_EQ(LireTexteNoeud(page0, u"JOURNALSUIVANT", u""), u"true");
}

TEST_F(JournalAdmin, ArchivesTakeTheNextFreeNumberAndAreListedNewestFirst) {
  // 999 and the restart event make 1000, so the opening itself archives. Number 2 is on disk
  // though not in the list, so it is passed over and not overwritten: the new archive is 3, and
  // the list reads 3, 1.
  PoserJournal(999, "<JOURNAL>JournalAdmin_1.xml</JOURNAL>");
  Poser("JournauxAdmin/JournalAdmin_1.xml", "<?xml version=\"1.0\"?><ROOT><EVENTS/></ROOT>");
  Poser("JournauxAdmin/JournalAdmin_2.xml", "left from an earlier journal");
  Ref<TAdminServeurJournalEvenement> j = Ouvrir();
  EXPECT_TRUE(fs::exists(FDossier / "JournauxAdmin" / "JournalAdmin_3.xml"));
  EXPECT_EQ(Messages(Lire("JournalAdmin.xml").node(), u"/ROOT/JOURNAUXPRECEDENTS/JOURNAL"),
            (std::vector<String>{u"JournalAdmin_3.xml", u"JournalAdmin_1.xml"}));
}

TEST_F(JournalAdmin, WithTenThousandArchivesTheNextIsTenThousandAndOne) {
  fs::create_directories(FDossier / "JournauxAdmin");
  // As text, JournalAdmin_9999 sorts after JournalAdmin_10000, so the highest number has to be
  // found by value. The files are empty and unlisted: their names alone count.
  for (int i = 1; i <= 10000; ++i) Poser(("JournauxAdmin/JournalAdmin_" + std::to_string(i) + ".xml").c_str(), "");
  PoserJournal(999);
  Ref<TAdminServeurJournalEvenement> j = Ouvrir();
  EXPECT_TRUE(fs::exists(FDossier / "JournauxAdmin" / "JournalAdmin_10001.xml"));
  const DomDocument live = Lire("JournalAdmin.xml");
  EXPECT_EQ(LireTexteNoeud(live.node(), u"/ROOT/NBEVENTS", u""), u"500");
  EXPECT_EQ(live.selectNodes(u"/ROOT/EVENTS/EVENT").length(), 500);
}

TEST_F(JournalAdmin, PagesFilterByCategory) {
  PoserJournal(6);
  Ref<TAdminServeurJournalEvenement> j = Ouvrir();
  // Characters that do not belong in a category name are dropped before the filter is built: HI"ST
  // and /H.IST both act as HIST. The last case has nothing left after that and matches no event,
  // whereas an empty list of categories sets no filter and returns all seven.
  const struct {
    TArrayString Categories;
    std::vector<String> Attendus;
  } cas[] = {
      {{u"HIST"}, {u"e1", u"e3", u"e5", u"Redémarrage du serveur"}},
      {{u"TRACE"}, {u"e2", u"e4", u"e6"}},
      {{}, {u"e1", u"e2", u"e3", u"e4", u"e5", u"e6", u"Redémarrage du serveur"}},
      {{u"HI\"ST"}, {u"e1", u"e3", u"e5", u"Redémarrage du serveur"}},
      {{u"TRACE", u"/H.IST"}, {u"e1", u"e2", u"e3", u"e4", u"e5", u"e6", u"Redémarrage du serveur"}},
      {{u"\"] | //*[\""}, {}},
  };
  for (const auto& c : cas) {
    const DomNode page = j->GetPage(c.Categories, 0);
    ASSERT_TRUE(page);
    EXPECT_EQ(Messages(page, u"EVENTS/EVENT/MESSAGE"), c.Attendus);
  }
  EXPECT_EQ(j->GetPageXml({u"HIST"}, 0).find(u"TRACE"), String::npos);
}

TEST_F(JournalAdmin, AnUnreadableLiveFileIsSetAsideAndANewOneStarted) {
  fs::create_directories(FDossier / "JournauxAdmin");
  // No whole event comes before the break, unlike in the journal cut short further down, so there
  // is nothing to close the file after and it is moved aside.
  Poser("JournauxAdmin/JournalAdmin.xml", "<ROOT><EVENTS>pas fini");
  Ref<TAdminServeurJournalEvenement> j = Ouvrir();
  EXPECT_EQ(LireTexteNoeud(Lire("JournalAdmin.xml").node(), u"/ROOT/NBEVENTS", u""), u"1");
  int misDeCote = 0;
  for (const auto& e : fs::directory_iterator(FDossier / "JournauxAdmin"))
    if (e.path().filename().string().find("illisible") != std::string::npos) {
      ++misDeCote;
      std::ifstream f(e.path());
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "<ROOT><EVENTS>pas fini");
    }
  EXPECT_EQ(misDeCote, 1);
}

TEST_F(JournalAdmin, AnArchiveNamedOutsideTheFolderIsNoPage) {
  PoserJournal(2, "<JOURNAL>../secret.xml</JOURNAL>");
  // The file the list points to exists and is well formed, so only its place outside the folder
  // can explain the missing page.
  Poser("secret.xml", "<?xml version=\"1.0\"?><ROOT><EVENTS><EVENT/></EVENTS></ROOT>");
  Ref<TAdminServeurJournalEvenement> j = Ouvrir();
  EXPECT_FALSE(j->GetPage({}, 1));
  EXPECT_EQ(LireTexteNoeud(j->GetPage({}, 0), u"JOURNALSUIVANT", u""), u"false");
}

TEST(JournalAdminDate, DatesCarryTheOffsetOfLocalTime) {
  const char* ancien = std::getenv("TZ");
  // Copied, since a later setenv may invalidate the pointer that getenv returned.
  const std::string sauve = ancien ? ancien : "";
  // A date is a number of days and a time a fraction of one, so they add up. The 7 milliseconds
  // check the padding to 007.
  const TDateTime hiver = EncodeDate(2024, 1, 15) + EncodeTime(10, 20, 30, 7);
  const TDateTime ete = EncodeDate(2024, 7, 15) + EncodeTime(10, 20, 30, 7);
  const struct {
    const char* Tz;
    TDateTime Moment;
    const char16_t* Attendu;
  } cas[] = {
      {"UTC", hiver, u"2024-01-15T10:20:30.007Z"},
      {"Europe/Paris", hiver, u"2024-01-15T10:20:30.007+01:00"},
      {"Europe/Paris", ete, u"2024-07-15T10:20:30.007+02:00"},
      {"America/St_Johns", hiver, u"2024-01-15T10:20:30.007-03:30"},
  };
  for (const auto& c : cas) {
    setenv("TZ", c.Tz, 1);
    tzset();
    EXPECT_EQ(TAdminServeurJournalEvenement::FormaterDate(c.Moment), c.Attendu) << c.Tz;
  }
  // A variable that was absent is removed again: an empty TZ would not mean local time.
  if (ancien) setenv("TZ", sauve.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST_F(JournalAdmin, AnEventObjectIsWrittenFirstIntoItsElement) {
  Ref<TAdminServeurJournalEvenement> j = Ouvrir();
  Ref<IEvenementJournal> e(static_cast<IEvenementJournal*>(Creer<TEvenementEssai>()));
  // The object's class goes into the metainfo attribute and its own elements come before the
  // journal's, so DETAIL is the first child.
  j->AjouterEvenementObjet(u"HIST", 2, e.get());
  // A null object still adds an event: with the restart event and the one above, the count reaches
  // 3.
  j->AjouterEvenementObjet(u"HIST", 2, nullptr);
  const DomDocument d = Lire("JournalAdmin.xml");
  const DomNode evenement = d.selectSingleNode(u"/ROOT/EVENTS/EVENT[2]");
  ASSERT_TRUE(evenement);
  EXPECT_EQ(evenement.getAttribute(u"metainfo"), u"TEVENEMENTESSAI");
  EXPECT_EQ(evenement.firstChild().nodeName(), u"DETAIL");
  EXPECT_EQ(evenement.firstChild().text(), u"<détail & co>");
  EXPECT_EQ(LireTexteNoeud(evenement, u"MESSAGE", u""), u"Utilisateur modifié");
  EXPECT_EQ(LireTexteNoeud(evenement, u"STATUT", u""), u"2");
  EXPECT_EQ(LireTexteNoeud(d.node(), u"/ROOT/NBEVENTS", u""), u"3");
}

// Events are appended to the live file where it lies, which stays a whole document with its
// count after each of them; the file is not replaced for each.
TEST_F(JournalAdmin, EventsAreAppendedToTheLiveFileInPlace) {
  PoserJournal(10);
  Ref<TAdminServeurJournalEvenement> j = Ouvrir();
  const fs::path fichier = FDossier / "JournauxAdmin" / "JournalAdmin.xml";
  struct stat avant {};
  // The inode is noted because writing a new file and renaming it over the old one would change
  // it.
  ASSERT_EQ(::stat(fichier.c_str(), &avant), 0);
  for (int i = 0; i < 20; ++i) {
    j->AjouterEvenement(u"HIST", 2, u"refus <" + IntToStr(i) + u"> & co");
    const DomDocument d = Lire("JournalAdmin.xml");
    // 10 laid and the restart event make 11, so the event of turn i is number 12 + i. The count in
    // the file must follow at each turn, not only when the journal is closed.
    ASSERT_EQ(LireTexteNoeud(d.node(), u"/ROOT/NBEVENTS", u""), IntToStr(12 + i));
    ASSERT_EQ(d.selectNodes(u"/ROOT/EVENTS/EVENT").length(), 12 + i);
    EXPECT_EQ(Messages(d.node(), u"/ROOT/EVENTS/EVENT[last()]/MESSAGE").front(), u"refus <" + IntToStr(i) + u"> & co");
  }
  struct stat apres {};
  ASSERT_EQ(::stat(fichier.c_str(), &apres), 0);
  EXPECT_EQ(apres.st_ino, avant.st_ino);
  // What is read back at the next start is what was written.
  j = nullptr;
  Ref<TAdminServeurJournalEvenement> relu = Ouvrir();
  // 31 events written, and the restart event of this second opening makes 32.
  EXPECT_EQ(relu->GetPage({}, 0).selectNodes(u"EVENTS/EVENT").length(), 32);
}

// A write cut short (the machine stopped within an event) leaves the events before it: the file is
// closed again after its last whole event at the next start, not set aside.
TEST_F(JournalAdmin, AnEventCutShortIsDroppedAndTheOthersKept) {
  PoserJournal(5);
  {
    Ref<TAdminServeurJournalEvenement> j = Ouvrir();
    j->AjouterEvenement(u"HIST", 0, u"entier");
    j->AjouterEvenement(u"HIST", 0, u"coupé");
  }
  const fs::path fichier = FDossier / "JournauxAdmin" / "JournalAdmin.xml";
  const std::string octets = Octets("JournauxAdmin/JournalAdmin.xml");
  // Cuts at the start of the last event's message text, leaving its element and those around it
  // open.
  fs::resize_file(fichier, octets.rfind("coupé"));
  Ref<TAdminServeurJournalEvenement> j = Ouvrir();
  const DomDocument d = Lire("JournalAdmin.xml");
  EXPECT_EQ(Messages(d.node(), u"/ROOT/EVENTS/EVENT/MESSAGE"),
            (std::vector<String>{u"e1", u"e2", u"e3", u"e4", u"e5", u"Redémarrage du serveur", u"entier", u"Redémarrage du serveur"}));
  // Before the cut there were 8 too, so the count alone proves little: coupé is gone (7) and the
  // second restart event is added (8).
  EXPECT_EQ(LireTexteNoeud(d.node(), u"/ROOT/NBEVENTS", u""), u"8");
  for (const auto& e : fs::directory_iterator(FDossier / "JournauxAdmin"))
    EXPECT_EQ(e.path().filename().string().find("illisible"), std::string::npos) << e.path();
}

// Past the archives kept, the oldest goes: its file is deleted and it leaves the list.
TEST_F(JournalAdmin, OnlyTheArchivesKeptRemain) {
  PoserJournal(999, "<JOURNAL>JournalAdmin_2.xml</JOURNAL><JOURNAL>JournalAdmin_1.xml</JOURNAL>");
  Poser("JournauxAdmin/JournalAdmin_1.xml", "<?xml version=\"1.0\"?><ROOT><EVENTS/></ROOT>");
  Poser("JournauxAdmin/JournalAdmin_2.xml", "<?xml version=\"1.0\"?><ROOT><EVENTS/></ROOT>");
  // The last argument is the number of archives kept. The opening makes number 3, the list becomes
  // 3, 2, 1, and 1 goes as the third.
  Ref<TAdminServeurJournalEvenement> j(
      Creer<TAdminServeurJournalEvenement>(Utf8Decode(FDossier.string() + "/"), nullptr, 2));
  EXPECT_EQ(Messages(Lire("JournalAdmin.xml").node(), u"/ROOT/JOURNAUXPRECEDENTS/JOURNAL"),
            (std::vector<String>{u"JournalAdmin_3.xml", u"JournalAdmin_2.xml"}));
  EXPECT_TRUE(fs::exists(FDossier / "JournauxAdmin" / "JournalAdmin_3.xml"));
  EXPECT_TRUE(fs::exists(FDossier / "JournauxAdmin" / "JournalAdmin_2.xml"));
  EXPECT_FALSE(fs::exists(FDossier / "JournauxAdmin" / "JournalAdmin_1.xml"));
  EXPECT_TRUE(j->GetPage({}, 2));
  EXPECT_FALSE(j->GetPage({}, 3));
}

// Events of a kind that comes in floods (a category and the start of a message) keep to their
// number in the live file: the oldest of them goes before each new one, the other events stay in
// their order and nothing is archived for them; a journal read back after a restart knows them
// again by their message, a TRACE of the same words or a HIST of other words being no part of it.
TEST_F(JournalAdmin, AFloodOfOneKindKeepsToItsNumberAndPushesNoOtherEventOut) {
  PoserJournal(990);
  const String debut = u"Accès refusé";
  {
    Ref<TAdminServeurJournalEvenement> j = Ouvrir();  // the restart event is the 991st
    j->AjouterEvenement(u"TRACE", 0, u"Accès refusé, trace");
    j->AjouterEvenement(u"HIST", 0, u"Accès accordé");
    // The limit is 3, so of these five events 3, 4 and 5 remain. The journal then holds 990 + 1 +
    // 2 + 3 + 1 = 997 events when it closes.
    for (int i = 1; i <= 5; ++i) j->AjouterEvenementPlafonne(u"HIST", 2, u"Accès refusé " + IntToStr(i), debut, 3);
    j->AjouterEvenement(u"HIST", 0, u"action");
  }
  Ref<TAdminServeurJournalEvenement> j = Ouvrir();
  // The second restart makes 998. Event 6 pushes out event 3, written before the restart, and so
  // on up to 60, so the total stays at 998 and does not reach the 1000 that archives.
  for (int i = 6; i <= 60; ++i) j->AjouterEvenementPlafonne(u"HIST", 2, u"Accès refusé " + IntToStr(i), debut, 3);
  EXPECT_FALSE(fs::exists(FDossier / "JournauxAdmin" / "JournalAdmin_1.xml"));
  const DomDocument d = Lire("JournalAdmin.xml");
  const auto messages = Messages(d.node(), u"/ROOT/EVENTS/EVENT/MESSAGE");
  ASSERT_EQ(messages.size(), 998u);
  EXPECT_EQ(LireTexteNoeud(d.node(), u"/ROOT/NBEVENTS", u""), u"998");
  EXPECT_EQ(messages.front(), u"e1");
  EXPECT_EQ(messages[989], u"e990");
  EXPECT_EQ(std::vector<String>(messages.begin() + 990, messages.end()),
            (std::vector<String>{u"Redémarrage du serveur", u"Accès refusé, trace", u"Accès accordé", u"action",
                                 u"Redémarrage du serveur", u"Accès refusé 58", u"Accès refusé 59", u"Accès refusé 60"}));
  // The other events archive as ever, the kind's never more than its number among them.
  for (int i = 0; i < 3; ++i) j->AjouterEvenement(u"HIST", 0, u"après " + IntToStr(i));
  // The first of the three makes 999, the second 1000, which archives 500, and the third leaves
  // 501 in the live file.
  EXPECT_TRUE(fs::exists(FDossier / "JournauxAdmin" / "JournalAdmin_1.xml"));
  EXPECT_EQ(Messages(Lire("JournalAdmin.xml").node(), u"/ROOT/EVENTS/EVENT[last()]/MESSAGE").front(), u"après 2");
  // No start of message names no kind: nothing goes.
  j->AjouterEvenementPlafonne(u"HIST", 0, u"sans sorte", u"", 1);
  // 501 and this one. Taken as a prefix, an empty start would match every message, and a limit of
  // 1 would then empty the journal of its HIST events.
  EXPECT_EQ(Lire("JournalAdmin.xml").selectNodes(u"/ROOT/EVENTS/EVENT").length(), 502);
}
