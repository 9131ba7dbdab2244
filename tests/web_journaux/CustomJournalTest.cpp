/*
 * Checks a text formatter against an in-memory stream, and a dated journal against real files in a
 * temporary folder. The journal tests go through a small subclass whose period field chooses the
 * current file, so no clock takes part. A test lays down earlier files, writes lines through
 * Ecrire, then looks at which files remain and at their exact bytes. Period and share of the cap
 * are plain fields, to be set before the first write that depends on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/support/Encodage.h"
#include "foundation/support/Stream.h"
#include "tests/foundation/DossierTemporaire.h"
#include "web/journaux/CustomJournal.h"
#include "web/journaux/FormateurTexte.h"

namespace fs = std::filesystem;

namespace {

// A journal whose current file is the period the test chooses.
class TJournalEssai : public TCustomJournal {
 public:
  TJournalEssai(const String& ANom, const String& ATemplate, Integer ATailleMaxMio, String AEntete = String())
      : TCustomJournal(ANom, ATemplate, true, ATailleMaxMio, true), FEntete(std::move(AEntete)) {}
  String GetEntete() override { return FEntete; }
  void EcrireLigne(const String& ATexte) override { EcrireDansFichier(ATexte); }
  String GetTypeMime() override { return u"text/plain"; }
  // Rebuilt from FPeriode at each call, so assigning another period changes the target: 2024-01-09
  // leads to Journaux/2024-01-09.log.
  String GetNomFichierCourant() override { return GetCheminFichier(FPeriode); }
  // Number of parts the cap is split into: with 5 parts of a 5 MiB cap, PlafondFichier gives
  // 1048576 bytes.
  Integer PartsDuPlafond() override { return FParts; }
  String FPeriode = u"2024-01-04";
  Integer FParts = 1;
  String FEntete;
};

class CustomJournal : public DossierTemporaire {
 protected:
  // The template is a bare extension in the Journaux folder; the period goes in front of it, as in
  // Journaux/2024-01-04.log. ANom is the key under which the registry finds the journal.
  Ref<TJournalEssai> Nouveau(Integer ATailleMaxMio, const String& AEntete = String(), const char* ANom = "Essai") {
    return Ref<TJournalEssai>(
        Creer<TJournalEssai>(Utf8Decode(ANom), Utf8Decode((FDossier / "Journaux" / ".log").string()), ATailleMaxMio, AEntete));
  }
  void PoserMio(const char* ANom) {
    fs::create_directories(FDossier / "Journaux");
    Poser((std::string("Journaux/") + ANom).c_str(), std::string(1048576, 'x'));
  }
  bool Existe(const char* ANom) const { return fs::exists(FDossier / "Journaux" / ANom); }
};

}  // namespace

TEST(FormateurTexte, EachValueIsOneIndentedLineAndTheHeaderGoesFirst) {
  TMemoryStream flux;
  PFormateurTexte f(Creer<TFormateurTexte>(TEncoding::UTF8(), u"  ", u"EN-TETE\r\n", false, &flux));
  // The title is written with the prefix in force, and only then does the prefix grow by one
  // indent; closing the section takes it back, which puts the boolean at column 0.
  f->DebutEcritureSection(u"Section");
  f->EcrireString(u"abc");
  f->EcrireInteger(42);
  f->FinEcritureSection();
  f->EcrireBoolean(true);
  const std::string texte(flux.Bytes().begin(), flux.Bytes().end());
  EXPECT_EQ(texte, "EN-TETE\r\nSection\r\n  abc\r\n  42\r\ntrue\r\n");

  // Reading sections move the prefix the same way, without writing.
  TMemoryStream autre;
  PFormateurTexte g(Creer<TFormateurTexte>(TEncoding::UTF8(), u"  ", String(), false, &autre));
  g->DebutLectureSection(u"x");
  EXPECT_EQ(g->Prefixe(), u"  ");
  g->FinLectureSection();
  g->FinLectureSection();
  EXPECT_EQ(g->Prefixe(), u"");
  EXPECT_EQ(autre.Size(), 0);
}

TEST_F(CustomJournal, PurgeDeletesTheOldestUntilWithinTheCapNeverTheNewFile) {
  for (const char* nom : {"2024-01-01.log", "2024-01-02.log", "2024-01-03.log"}) PoserMio(nom);
  // Its 3 MiB would exceed the cap alone if they were counted, and 2024-01-03.log would go too.
  Poser("Journaux/autre.txt", std::string(3 * 1048576, 'y'));  // not a file of the journal
  Ref<TJournalEssai> j = Nouveau(1);
  // Three files of 1 MiB against a cap of 1 MiB: two go. The third stays beside the 7 bytes of the
  // new file, so the new line is not held against the cap when the purge decides.
  j->Ecrire(u"ligne");
  EXPECT_FALSE(Existe("2024-01-01.log"));
  EXPECT_FALSE(Existe("2024-01-02.log"));
  EXPECT_TRUE(Existe("2024-01-03.log"));
  EXPECT_TRUE(Existe("autre.txt"));
  EXPECT_EQ(Octets("Journaux/2024-01-04.log"), "ligne\r\n");
}

// A cap shared by the days (a fifth of it for each file): a new day's file starts with room for
// its share, the days before it deleted only as far as that needs, the oldest first; and the file
// itself stops at its share.
TEST_F(CustomJournal, ASharedCapKeepsTheNewDaysShareAndTheDaysBeforeIt) {
  struct TCas {
    std::vector<const char*> Avant;
    std::vector<const char*> Supprimes;
  };
  // The cap is 5 MiB and the new day reserves 1, which leaves 4 for the days before: four files
  // all stay, five lose one, six lose two.
  const TCas cas[] = {
      {{"2024-01-01.log", "2024-01-02.log", "2024-01-03.log", "2024-01-04.log"}, {}},
      {{"2024-01-01.log", "2024-01-02.log", "2024-01-03.log", "2024-01-04.log", "2024-01-05.log"}, {"2024-01-01.log"}},
      {{"2024-01-01.log", "2024-01-02.log", "2024-01-03.log", "2024-01-04.log", "2024-01-05.log", "2024-01-06.log"},
       {"2024-01-01.log", "2024-01-02.log"}},
  };
  int numero = 0;
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Avant.size());
    fs::remove_all(FDossier / "Journaux");
    for (const char* nom : c.Avant) PoserMio(nom);
    Ref<TJournalEssai> j = Nouveau(5, String(), ("Partage" + std::to_string(++numero)).c_str());
    j->FParts = 5;
    j->FPeriode = u"2024-01-09";
    EXPECT_EQ(j->PlafondFichier(), 1048576);
    j->Ecrire(u"ligne");
    for (const char* nom : c.Avant)
      EXPECT_EQ(Existe(nom), std::find_if(c.Supprimes.begin(), c.Supprimes.end(), [&](const char* s) {
                               return std::string(s) == nom;
                             }) == c.Supprimes.end())
          << nom;
    const String ligne(1024, u'x');
    // Each line takes 1026 bytes with its CR LF, and 1021 of them after the first 7 bytes make
    // 1047553, so 1100 turns are enough to fill the share and still end the loop if the journal
    // never says it is full.
    for (int i = 0; i < 1100 && !j->PleinDepuis(j->GetNomFichierCourant()); ++i) j->Ecrire(ligne);
    EXPECT_TRUE(j->PleinDepuis(j->GetNomFichierCourant()));
    EXPECT_LE(fs::file_size(FDossier / "Journaux" / "2024-01-09.log"), 1048576u);
    EXPECT_GT(fs::file_size(FDossier / "Journaux" / "2024-01-09.log"), 1048576u - 8192u);
  }
}

TEST_F(CustomJournal, CapZeroDeletesNothing) {
  for (const char* nom : {"2024-01-01.log", "2024-01-02.log", "2024-01-03.log"}) PoserMio(nom);
  Ref<TJournalEssai> j = Nouveau(0);
  j->Ecrire(u"ligne");
  // A cap of 0 means no limit, not an allowance of nothing, so a purge asked for directly deletes
  // nothing either and answers false.
  EXPECT_FALSE(j->Purger());
  for (const char* nom : {"2024-01-01.log", "2024-01-02.log", "2024-01-03.log", "2024-01-04.log"}) EXPECT_TRUE(Existe(nom));
}

TEST_F(CustomJournal, ListOfFilesIsSortedAndKeepsOnlyTheJournalsFiles) {
  fs::create_directories(FDossier / "Journaux" / "dossier.log");
  for (const char* nom : {"2024-02-01.log", "2023-12-31.log", "x.txt", "2024-01-15.log"}) Poser((std::string("Journaux/") + nom).c_str(), "a");
  Ref<TJournalEssai> j = Nouveau(0);
  EXPECT_EQ(j->GetListeFichiers(), (TArrayString{u"2023-12-31.log", u"2024-01-15.log", u"2024-02-01.log"}));
  EXPECT_EQ(j->GetCheminFichier(u"2024-02-01"), Utf8Decode((FDossier / "Journaux" / "2024-02-01.log").string()));
}

TEST_F(CustomJournal, HeaderOnlyInAnEmptyFileAndDeletingTheOpenFileClosesIt) {
  {
    // The inner scope destroys the first journal and with it its hold on the file; the second
    // writer would otherwise be refused.
    Ref<TJournalEssai> j = Nouveau(0, u"ENTETE\r\n");
    j->Ecrire(u"un");
    j->Ecrire(u"deux");
  }
  Ref<TJournalEssai> j = Nouveau(0, u"ENTETE\r\n");
  j->Ecrire(u"trois");
  EXPECT_EQ(Octets("Journaux/2024-01-04.log"), "ENTETE\r\nun\r\ndeux\r\ntrois\r\n");
  j->SupprimerFichier(u"2024-01-04");
  EXPECT_FALSE(Existe("2024-01-04.log"));
  // The deleted file was the open one, so this write has to open a new, empty file, which gets the
  // header again.
  j->Ecrire(u"quatre");
  EXPECT_EQ(Octets("Journaux/2024-01-04.log"), "ENTETE\r\nquatre\r\n");
  // Removed by someone else while open: made again.
  fs::remove(FDossier / "Journaux" / "2024-01-04.log");
  j->Ecrire(u"quatre");
  EXPECT_EQ(Octets("Journaux/2024-01-04.log"), "ENTETE\r\nquatre\r\n");
  // Inactive: nothing.
  j->SetActif(false);
  j->Ecrire(u"cinq");
  j->EcrireFormat(u"%d", {6});
  EXPECT_EQ(Octets("Journaux/2024-01-04.log"), "ENTETE\r\nquatre\r\n");
}

TEST_F(CustomJournal, ASecondWriterOfTheSameFileIsRefused) {
  Ref<TJournalEssai> a = Nouveau(0, String(), "A");
  Ref<TJournalEssai> b = Nouveau(0, String(), "B");
  a->Ecrire(u"a");
  EXPECT_ANY_THROW(b->Ecrire(u"b"));
  a->SupprimerFichier(u"autre");  // another period: the file stays open
  a->Ecrire(u"a2");
  EXPECT_EQ(Octets("Journaux/2024-01-04.log"), "a\r\na2\r\n");
}

TEST_F(CustomJournal, RegistryMapsANameToItsLastJournal) {
  Ref<TJournalEssai> premier = Nouveau(0, String(), "Meme");
  Ref<TJournalEssai> second = Nouveau(0, String(), "Meme");
  EXPECT_EQ(TCustomJournal::Chercher(u"Meme").get(), second.get());
  // Destroying the older journal must not take away the entry that now belongs to the newer one.
  premier = nullptr;
  EXPECT_EQ(TCustomJournal::Chercher(u"Meme").get(), second.get());
  // The registry does not keep a journal alive: once the last outside reference goes, the name
  // finds nothing.
  second = nullptr;
  EXPECT_FALSE(TCustomJournal::Chercher(u"Meme"));
  EXPECT_FALSE(TCustomJournal::Chercher(u"meme"));
}
