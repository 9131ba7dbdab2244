/*
 * Tests the HTML event journal, the group of journals that also feeds the system log, and the
 * adapter through which lower layers write. An event passes a category and level filter before it
 * becomes one script line in Journal.log, and a datagram when the system journal is active. The
 * tests compare the bytes of the page, the datagrams received, or the page as a browser builds it.
 * In the fixture the clock reads a field, so dates, times and backup names are exact. A local
 * socket replaces the system log and has to exist before the first event is written.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"
#include "platform/eventlog/EventLog.h"
#include "tests/foundation/DossierTemporaire.h"
#include "web/journaux/EcritureJournaux.h"
#include "web/journaux/EnteteJournalHTML.h"
#include "web/journaux/JournalEvenementsHTML.h"
#include "web/journaux/Journaux.h"
#include "web/journaux/OuvertureDocument.h"
#include "tests/commun/Chromium.h"

namespace fs = std::filesystem;

namespace {

// 5 March 2024, 09:07:03 and 45 ms. The page writes the milliseconds unpadded, "09:07:03:45",
// while a backup's name pads them to three digits, "045".
const TDateTime kMoment = EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 3, 45);

std::string Entete() { return Utf8Encode(EnteteJournalHTML()); }

// ACorps is the quoted argument list, already escaped the way the journal escapes it; nothing is
// escaped here.
std::string Ligne(const std::string& ACorps) { return "<SCRIPT>AjouterEvenement (" + ACorps + ");</SCRIPT>\r\n"; }

std::string Pid() { return std::to_string(getpid()); }

class JournalHTML : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    FJournal = Ref<TJournalEvenementsHTML>(Creer<TJournalEvenementsHTML>(Utf8Decode(FDossier.string()), String(), String()));
    // The clock reads FMaintenant at each call, so a test moves time on by assigning the field.
    // The lambda captures this, hence the journal must not outlive the fixture.
    FJournal->SetHorloge([this] { return FMaintenant; });
    FJournal->DeclarerCategorie(u"Application", u"Application", String(), 10, true, 1, 1);
  }
  void TearDown() override {
    FJournal = nullptr;
    DossierTemporaire::TearDown();
  }
  std::string Journal() const { return Octets("JournalEvenements/Journal.log"); }

  Ref<TJournalEvenementsHTML> FJournal;
  TDateTime FMaintenant = kMoment;
};

// A datagram socket in the test's folder standing for the system log.
class JournalSysteme {
 public:
  explicit JournalSysteme(const fs::path& ADossier) : FChemin((ADossier / "log").string()) {
    FSocket = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, FChemin.c_str());
    EXPECT_EQ(bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // From here on the event log sends to this socket; it is bound first, so a datagram sent
    // straight away has somewhere to arrive.
    SetLogSocketPath(FChemin);
  }
  ~JournalSysteme() {
    SetLogSocketPath("");
    close(FSocket);
  }
  std::string Recevoir() {
    std::string tampon(70000, '\0');
    // Takes one datagram a call and does not wait: an empty result means that none is pending,
    // which lets a test show that an event was not sent. What is not read stays queued for the
    // next call.
    const ssize_t n = recv(FSocket, tampon.data(), tampon.size(), MSG_DONTWAIT);
    return n < 0 ? std::string() : tampon.substr(0, static_cast<std::size_t>(n));
  }

 private:
  std::string FChemin;
  int FSocket = -1;
};

}  // namespace

TEST_F(JournalHTML, TheStartEventIsOneScriptLineBelowTheHeader) {
  FJournal->Ecrire(u"Application", u"Informations", u"Lancement application", u"Lancement de l'application", 1);
  EXPECT_EQ(Journal(), Entete() + Ligne("\"" + Pid() +
                                        "\", \"Application\", \"Informations\", \"Lancement application\", "
                                        "\"Lancement de l\\'application\", \"05/03/2024\", \"09:07:03:45\""));
  EXPECT_EQ(Journal().substr(0, 3), "\xEF\xBB\xBF");
}

TEST_F(JournalHTML, UndeclaredCategoryOrHigherLevelWritesNothing) {
  FJournal->Ecrire(u"Inconnue", u"Informations", u"a", u"b", 1);
  // Level 2 is above the 1 the category was declared with. Neither refusal may even create the
  // file.
  FJournal->Ecrire(u"Application", u"Informations", u"a", u"b", 2);
  EXPECT_FALSE(fs::exists(FDossier / "JournalEvenements" / "Journal.log"));
  // A second declaration replaces the first.
  FJournal->DeclarerCategorie(u"Application", u"Appli", String(), 10, true, 2, 2);
  FJournal->Ecrire(u"Application", u"Anomalie", u"a", u"b", 2);
  EXPECT_NE(Journal().find("\"Appli\", \"Anomalie\""), std::string::npos);
  EXPECT_EQ(FJournal->SetNiveauActivation(u"Inconnue", 3), nullptr);
}

TEST(JournalHTMLEchappement, ValuesCannotLeaveTheirScriptString) {
  // Each value ends up between quotes inside a SCRIPT element, read first as HTML and then as
  // script. The less-than sign becomes \x3C because a closing tag would end the element even
  // within a string; quotes, backslashes and line ends would end or alter the string itself. CR LF
  // counts as one line end and gives a single \n, while a lone CR keeps its own \r.
  const struct {
    const char16_t* Valeur;
    const char16_t* Attendu;
  } cas[] = {
      {u"simple", u"simple"},
      {u"a\\b", u"a\\\\b"},
      {u"l1\r\nl2", u"l1\\nl2"},
      {u"l1\nl2\rl3", u"l1\\nl2\\rl3"},
      {u"\"q\" 'p'", u"\\\"q\\\" \\'p\\'"},
      {u"</SCRIPT><SCRIPT>x()", u"\\x3C/SCRIPT>\\x3CSCRIPT>x()"},
      {u"\\\r\n", u"\\\\\\n"},
      {u"\t\u2028", u"\\x09\\u2028"},
  };
  for (const auto& c : cas) EXPECT_EQ(TJournalEvenementsHTML::EchapperScript(c.Valeur), c.Attendu) << Utf8Encode(c.Valeur);
}

TEST_F(JournalHTML, PastTheSizeTheNextEventRotatesIntoABackup) {
  // Three such events come to 900,000 characters and a fourth is sure to pass the limit. The loop
  // has to test for existence too: file_size with an error code gives the greatest value for a
  // missing file, which would look like a full one and stop the loop before its first write.
  const String gros(300000, u'x');
  // The event that takes the file past 1,000,000 bytes is still written into it.
  while (fs::file_size(FDossier / "JournalEvenements" / "Journal.log", *std::make_unique<std::error_code>()) <= 1000000 ||
         !fs::exists(FDossier / "JournalEvenements" / "Journal.log"))
    FJournal->Ecrire(u"Application", u"Informations", u"gros", gros, 1);
  const std::string avant = Journal();
  // One second later, to show that the backup is named after the moment of rotation and not after
  // the last event it holds.
  FMaintenant = kMoment + EncodeTime(0, 0, 1, 0);
  FJournal->Ecrire(u"Application", u"Informations", u"suivant", u"d", 1);
  const fs::path sauvegarde = FDossier / "JournalEvenements" / "Backup_05_03_24__09_07_04_045.log";
  ASSERT_TRUE(fs::exists(sauvegarde));
  EXPECT_EQ(Octets("JournalEvenements/Backup_05_03_24__09_07_04_045.log"), avant);
  // The new page opens with an internal event naming the backup, then the event that caused the
  // rotation. The path is compared unescaped, so the temporary folder's path must hold nothing
  // that the script escaping changes.
  EXPECT_EQ(Journal(), Entete() +
                           Ligne("\"" + Pid() + "\", \"Interne\", \"Informations\", \"Taille maximale atteinte\", " +
                                 "\"Sauvegarde dans le fichier : " + sauvegarde.string() + "\", \"05/03/2024\", \"09:07:04:45\"") +
                           Ligne("\"" + Pid() + "\", \"Application\", \"Informations\", \"suivant\", \"d\", \"05/03/2024\", \"09:07:04:45\""));
}

TEST_F(JournalHTML, ElevenBackupsLeaveTenTheOldestByCreationGoing) {
  fs::create_directories(FDossier / "JournalEvenements");
  // Created first, so the oldest, whatever their names say.
  for (int i = 0; i < 10; ++i) Poser(("JournalEvenements/backup_z" + std::to_string(i) + ".log").c_str(), "ancien");
  // Already past 1,000,000 bytes, so the first write rotates it: ten old backups and the new one
  // make eleven, and one has to go.
  Poser("JournalEvenements/Journal.log", Entete() + std::string(1000001, ' '));
  FJournal->Ecrire(u"Application", u"Informations", u"a", u"b", 1);
  int n = 0;
  for (const auto& e : fs::directory_iterator(FDossier / "JournalEvenements"))
    if (e.path().filename().string().rfind("Backup", 0) == 0 || e.path().filename().string().rfind("backup", 0) == 0) ++n;
  EXPECT_EQ(n, 10);
  EXPECT_FALSE(fs::exists(FDossier / "JournalEvenements" / "backup_z0.log"));
  EXPECT_TRUE(fs::exists(FDossier / "JournalEvenements" / "backup_z1.log"));
  EXPECT_TRUE(fs::exists(FDossier / "JournalEvenements" / "Backup_05_03_24__09_07_03_045.log"));
}

TEST_F(JournalHTML, AFileRemovedUnderTheJournalStartsAgainWithItsHeader) {
  FJournal->Ecrire(u"Application", u"Informations", u"a", u"b", 1);
  fs::remove(FDossier / "JournalEvenements" / "Journal.log");
  FJournal->Ecrire(u"Application", u"Informations", u"c", u"d", 1);
  EXPECT_EQ(Journal(), Entete() + Ligne("\"" + Pid() +
                                        "\", \"Application\", \"Informations\", \"c\", \"d\", \"05/03/2024\", \"09:07:03:45\""));
}

// The copy shown in a browser: values as text, nothing run, the time as a person reads it.
TEST_F(JournalHTML, TheShownCopyDisplaysValuesAsTextInABrowserAndRunsNothing) {
  const String detail = u"ligne 1\r\nligne \"2\" 'b' \\ </SCRIPT><SCRIPT>document.title='PIRATE';</SCRIPT> & <b>fin</b>";
  FJournal->Ecrire(u"Application", u"Anomalie", u"</SCRIPT><img src=x onerror=document.title='PIRATE2'>", detail, 1);
  FJournal->Ecrire(u"Application", u"Informations", u"second", u"ok", 1);
  String ouvert;
  // The opener only records the path. The former one is put back as soon as Afficher returns,
  // because the lambda refers to a local of this test.
  TOuvreurDocument ancien = DefinirOuvreurDocument([&](const String& AChemin) {
    ouvert = AChemin;
    return true;
  });
  FJournal->Afficher();
  DefinirOuvreurDocument(ancien);
  ASSERT_EQ(ouvert, FJournal->CheminCopieAffichage());
  EXPECT_EQ(Octets("JournalEvenements/Journal.log"), [&] {
    std::ifstream f(Utf8Encode(ouvert), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }());

  // The rows exist only once the page's scripts have run, so the check is on the DOM the browser
  // ends up with, not on the text of the file.
  const std::string dom = essai::DomChromium("file://" + Utf8Encode(ouvert));
  ASSERT_FALSE(dom.empty()) << "chromium failed";
  // Both events are rows; the detail shows as it was written (its CR LF as a line break).
  EXPECT_NE(dom.find("<td>ligne 1\nligne \"2\" 'b' \\ &lt;/SCRIPT&gt;&lt;SCRIPT&gt;document.title='PIRATE';&lt;/SCRIPT&gt; "
                     "&amp; &lt;b&gt;fin&lt;/b&gt;</td>"),
            std::string::npos)
      << dom;
  EXPECT_NE(dom.find("<td>&lt;/SCRIPT&gt;&lt;img src=x onerror=document.title='PIRATE2'&gt;</td>"), std::string::npos);
  EXPECT_NE(dom.find("<td>second</td>"), std::string::npos);
  EXPECT_NE(dom.find("2 évènement(s) affiché(s) sur 2"), std::string::npos);
  // The time written "09:07:03:45" reads with its milliseconds on three digits.
  EXPECT_NE(dom.find("<td>09:07:03.045</td>"), std::string::npos) << dom;
  EXPECT_EQ(dom.find("<td>09:07:03:45</td>"), std::string::npos);
  // Either payload, had it run, would have changed the title to something beginning with PIRATE.
  EXPECT_EQ(dom.find("<title>PIRATE"), std::string::npos);
  EXPECT_EQ(dom.find("<img"), std::string::npos);
}

TEST_F(DossierTemporaire, EventsGoToEachEnabledJournalAndTheSystemLogWithoutThePage) {
  JournalSysteme log(FDossier);
  Ref<TJournaux> journaux(Creer<TJournaux>(Utf8Decode(FDossier.string())));
  journaux->CreerJournaux();
  journaux->DeclarerCategorie(u"Application", u"Application", String(), 10, true, 1, 1);
  journaux->SetJournalActif(GJE_HTML, false);
  journaux->Ecrire(u"Application", u"Informations", u"Lancement application", u"Lancement de l'application", 1);
  const std::string d = log.Recevoir();
  // A syslog priority is facility times 8 plus severity: 30 is daemon (3) with informational (6),
  // the 27 below is daemon with error (3), and the 84 at the end is authpriv (10) with warning
  // (4).
  EXPECT_EQ(d.substr(0, 4), "<30>") << d;
  EXPECT_NE(d.find("]: [evenement@32473 id=\"10\" categorie=\"0\"] Application\r\nLancement application\r\nLancement de "
                   "l'application"),
            std::string::npos)
      << d;
  EXPECT_FALSE(fs::exists(FDossier / "JournalEvenements" / "Journal.log"));

  journaux->SetJournalActif(GJE_HTML, true);
  journaux->Ecrire(u"Application", u"Anomalie", u"x", u"y", 1);
  EXPECT_EQ(log.Recevoir().substr(0, 4), "<27>");
  EXPECT_TRUE(fs::exists(FDossier / "JournalEvenements" / "Journal.log"));
  EXPECT_EQ(journaux->GetNomFichier(GJE_HTML), Utf8Decode((FDossier / "JournalEvenements" / "Journal.log").string()));
  EXPECT_EQ(journaux->GetNomFichier(GJE_Windows), u"");
  EXPECT_EQ(journaux->GetFlux(GJE_Windows), nullptr);
  EXPECT_NE(journaux->GetFlux(GJE_HTML), nullptr);

  // Undeclared, or above the category's level: neither journal.
  journaux->Ecrire(u"Base", u"Anomalie", u"x", u"y", 1);
  journaux->Ecrire(u"Application", u"Anomalie", u"x", u"y", 2);
  // Empty only because each earlier datagram has been read; one left behind would show up here.
  EXPECT_EQ(log.Recevoir(), "");
  // Audit priorities.
  journaux->Ecrire(u"Application", u"EchecSecurite", u"x", u"y", 1);
  EXPECT_EQ(log.Recevoir().substr(0, 4), "<84>");
}

TEST_F(DossierTemporaire, AJournalThatCannotMakeItsFolderLosesTheEventQuietly) {
  Poser("JournalEvenements", "a file where the folder should be");
  Ref<TJournalEvenementsHTML> j(Creer<TJournalEvenementsHTML>(Utf8Decode(FDossier.string()), String(), String()));
  j->DeclarerCategorie(u"Application", u"Application", String(), 10, true, 1, 1);
  EXPECT_NO_THROW(j->Ecrire(u"Application", u"Informations", u"a", u"b", 1));
  EXPECT_EQ(Octets("JournalEvenements"), "a file where the folder should be");
}

// The layers below the journals write through IEcritureJournalEvenements, found in the locator.
TEST_F(DossierTemporaire, TheLowerLayersWriteThroughThePublishedAdapter) {
  Ref<TJournaux> journaux(Creer<TJournaux>(Utf8Decode(FDossier.string())));
  journaux->CreerJournaux();
  // No socket stands in for the system log in this test, so that journal is switched off before
  // anything is written.
  journaux->SetJournalActif(GJE_Windows, false);
  journaux->DeclarerCategorie(u"Base", u"Base de données", String(), 2, true, 1, 1);
  Ref<TEcritureJournaux> ecriture(Creer<TEcritureJournaux>(Ref<IJournauxEvenements>(journaux.get())));
  TSingletonDictionnaireExtensions::AjouterExtension(IEcritureJournalEvenements::iid,
                                                     static_cast<IEcritureJournalEvenements*>(ecriture.get()));
  Ref<IEcritureJournalEvenements> publiee;
  ASSERT_TRUE(EssayerObtenirIEcritureJournalEvenements(publiee));
  publiee->Ecrire(u"Base", u"Anomalie", u"Erreur écriture article mode client/serveur", u"disque plein", 1);
  // The locator outlives the test; the entry is withdrawn while the adapter still exists, so no
  // later test finds it.
  TSingletonDictionnaireExtensions::SupprimerExtension(IEcritureJournalEvenements::iid);
  std::ifstream f(FDossier / "JournalEvenements" / "Journal.log", std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(f)), {});
  EXPECT_NE(page.find("\"Base de données\", \"Anomalie\", \"Erreur écriture article mode client/serveur\", \"disque plein\""),
            std::string::npos);
}
