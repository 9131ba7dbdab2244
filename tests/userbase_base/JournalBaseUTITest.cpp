// The journal of the user base: a commit is one record appended beside the file and replayed
// after it; a process stopped at any point of an append leaves the commits acknowledged before,
// nothing of the one cut short; the whole file is written past the threshold, at the start after a
// stop and when a commit's changes are not all described, and a journal left behind then is
// ignored; a full disk refuses a commit and loses nothing; texts longer than the services accept
// are read and written as they are.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

#include "foundation/serialisation/EResultat.h"
#include "foundation/support/Exception.h"
#include "tests/commun/Requis.h"
#include "tests/userbase_base/ArticlesEssai.h"
#include "tests/userbase_base/GestionBaseEssai.h"

using namespace essai;

namespace {

constexpr const char* kBase = "SrvLicSV.profils";
constexpr const char* kJournal = "SrvLicSV.profils.journal";

class JournalBaseUTI : public GestionBaseEssai {
 protected:
  bool JournalPresent() const { return std::filesystem::exists(FDossier / kJournal); }
  // The content of the base as a new pair reads it from the folder (with write access: a torn
  // end is cut off).
  std::vector<TBytes> Relu() {
    Paire p(*FInstanciateur);
    p.Net->LireBaseDepuisFichiers(Chemin(kBase), {GOF_LectureEcriture});
    return Contenu(*p.Base);
  }
  static std::vector<TBytes> Etat(TBaseXiUTI& ABase) {
    ToutSynchroniser(ABase);
    return Contenu(ABase);
  }
  void Renommer(TBaseXiUTI& ABase, const char* ALogin, const char* ANom) {
    TXiUtilisateur* t = ABase.XiUtilisateurs();
    const Cardinal n = t->ChercherParLogin(S(ALogin));
    TypeUtilisateur u = t->LireArticle(n);
    u.Nom = S(ANom);
    t->ModifierArticle(n, u);
  }
};

}  // namespace

TEST_F(JournalBaseUTI, ACommitIsOneAppendReplayedAfterTheFile) {
  Paire p(*FInstanciateur);
  p.Net->CreerBase(Chemin(kBase), {GOF_LectureEcriture});
  const std::string fichier = Octets(kBase);
  Utilisateur(*p.Base, "alice", "Alice");
  const std::size_t unEnregistrement = Octets(kJournal).size();
  {
    // Two changes in one transaction: one record.
    Ref<ITransactionBase> t = p.Base->CreerTransaction(false);
    Utilisateur(*p.Base, "bob", "Bob");
    Renommer(*p.Base, "alice", "Alice B.");
    t->Valider();
  }
  const std::string journal = Octets(kJournal);
  EXPECT_EQ(Octets(kBase), fichier);  // the file is not written again
  EXPECT_GT(journal.size(), unEnregistrement);
  std::size_t enregistrements = 0;
  for (std::size_t p = journal.find("ENRG"); p != std::string::npos; p = journal.find("ENRG", p + 1)) ++enregistrements;
  EXPECT_EQ(enregistrements, 2u);
  // A change that leaves the stored records as they are appends nothing.
  Renommer(*p.Base, "bob", "Bob");
  EXPECT_EQ(Octets(kJournal), journal);
  // The file closed and opened again (a write's retry): the next record follows the others.
  p.Net->GetFichierNetBase()->Fermer();
  p.Net->GetFichierNetBase()->VerifierFichierOuvert(true);
  Utilisateur(*p.Base, "carl", "Carl");
  EXPECT_EQ(Octets(kJournal).substr(0, journal.size()), journal);
  const std::vector<TBytes> attendu = Etat(*p.Base);
  p.Net->FermerBase();
  EXPECT_EQ(Relu(), attendu);
}

// The journal as a process killed during the append of its second record leaves it, byte by
// byte: only whole records count, and the torn end is cut off.
TEST_F(JournalBaseUTI, AKillAtAnyPointOfAnAppendLeavesTheCommitsBeforeIt) {
  std::string fichier, journal1, journal2;
  std::vector<TBytes> avant, apres1, apres2;
  {
    Paire p(*FInstanciateur);
    p.Net->CreerBase(Chemin(kBase), {GOF_LectureEcriture});
    // The content as the writer holds it (every article made synchronised, as a read gives it).
    fichier = Octets(kBase);
    avant = Contenu(*p.Base);
    Utilisateur(*p.Base, "alice", "Alice");
    journal1 = Octets(kJournal);
    apres1 = Contenu(*p.Base);
    Renommer(*p.Base, "alice", "Alice B.");
    journal2 = Octets(kJournal);
    apres2 = Contenu(*p.Base);
  }
  ASSERT_GT(journal2.size(), journal1.size() + TJournalNetBase::kTailleEnteteEnregistrement);
  const std::size_t debut = journal1.size();
  std::string altere = journal2;
  altere.back() = static_cast<char>(altere.back() ^ 0x5A);
  const struct {
    const char* Cas;
    std::optional<std::string> Journal;  // none: not made yet
    const std::vector<TBytes>* Attendu;
    std::optional<std::size_t> Reste;     // the journal's size after the read; none: removed
  } cas[] = {
      {"first record not renamed into place", std::nullopt, &avant, std::nullopt},
      {"header cut short", journal1.substr(0, 20), &avant, std::nullopt},
      {"second record not begun", journal1, &apres1, debut},
      {"in the record's marker", journal2.substr(0, debut + 2), &apres1, debut},
      {"in the record's digest", journal2.substr(0, debut + 12), &apres1, debut},
      {"record header whole", journal2.substr(0, debut + TJournalNetBase::kTailleEnteteEnregistrement), &apres1, debut},
      {"half the commands", journal2.substr(0, (debut + journal2.size() + TJournalNetBase::kTailleEnteteEnregistrement) / 2),
       &apres1, debut},
      {"one byte short", journal2.substr(0, journal2.size() - 1), &apres1, debut},
      {"last bytes never written", altere, &apres1, debut},
      {"whole", journal2, &apres2, journal2.size()},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    Poser(kBase, fichier);
    std::filesystem::remove(FDossier / kJournal);
    if (c.Journal) Poser(kJournal, *c.Journal);
    EXPECT_EQ(Relu(), *c.Attendu);
    if (c.Reste)
      EXPECT_EQ(Octets(kJournal).size(), *c.Reste);
    else
      EXPECT_FALSE(JournalPresent());
  }
  // After a torn end was cut off, the next commit follows the sound records.
  Poser(kBase, fichier);
  Poser(kJournal, journal2.substr(0, journal2.size() - 3));
  {
    Paire p(*FInstanciateur);
    p.Net->LireBaseDepuisFichiers(Chemin(kBase), {GOF_LectureEcriture});
    Utilisateur(*p.Base, "bob", "Bob");
  }
  Paire relue(*FInstanciateur);
  relue.Net->LireBaseDepuisFichiers(Chemin(kBase), {GOF_LectureSeule});
  EXPECT_NE(relue.Base->XiUtilisateurs()->ChercherParLogin(u"alice"), 0u);
  EXPECT_NE(relue.Base->XiUtilisateurs()->ChercherParLogin(u"bob"), 0u);
}

TEST_F(JournalBaseUTI, PastItsThresholdTheFileIsWrittenWholeAndAJournalLeftBehindIsIgnored) {
  std::string ancienJournal;
  std::vector<TBytes> attendu;
  {
    Paire p(*FInstanciateur);
    p.Net->CreerBase(Chemin(kBase), {GOF_LectureEcriture});
    p.Net->DefinirSeuilJournal(0);
    const Int64 seuil = p.Net->GetFichierNetBase()->GetTaille() / 4;
    Utilisateur(*p.Base, "alice", "Alice");
    ancienJournal = Octets(kJournal);
    const std::string fichier = Octets(kBase);
    int ecrituresEntieres = 0;
    for (int i = 0; i < 40; ++i) {
      const Int64 avant = p.Net->TailleJournal();
      Renommer(*p.Base, "alice", ("Alice " + std::to_string(i)).c_str());
      EXPECT_LE(p.Net->TailleJournal(), seuil);
      if (p.Net->TailleJournal() < avant) {
        ++ecrituresEntieres;
        EXPECT_FALSE(JournalPresent());
      }
    }
    EXPECT_GT(ecrituresEntieres, 0);
    EXPECT_NE(Octets(kBase), fichier);
    // Written whole now: the journal is gone and the file alone holds the base.
    p.Net->Enregistrer();
    EXPECT_FALSE(JournalPresent());
    EXPECT_EQ(p.Net->TailleJournal(), 0);
    attendu = Etat(*p.Base);
  }
  EXPECT_EQ(Relu(), attendu);
  // A process stopped between the file's replacement and the journal's removal: the journal
  // follows an older file, its records are not replayed twice.
  Poser(kJournal, ancienJournal);
  EXPECT_EQ(Relu(), attendu);
  EXPECT_FALSE(JournalPresent());
}

TEST_F(JournalBaseUTI, ACommitWhoseChangesAreNotAllDescribedWritesTheWholeFile) {
  Paire p(*FInstanciateur);
  p.Net->CreerBase(Chemin(kBase), {GOF_LectureEcriture});
  Utilisateur(*p.Base, "alice", "Alice");
  ASSERT_TRUE(JournalPresent());
  const std::string fichier = Octets(kBase);
  {
    // An inner transaction rolled back: its changes are undone in the tables, not described.
    Ref<ITransactionBase> t = p.Base->CreerTransaction(false);
    Ref<ITransactionBase> interne = p.Base->CreerTransaction(false);
    Utilisateur(*p.Base, "carl", "Carl");
    interne->Annuler();
    Utilisateur(*p.Base, "dora", "Dora");
    t->Valider();
  }
  EXPECT_NE(Octets(kBase), fichier);
  EXPECT_FALSE(JournalPresent());
  const std::vector<TBytes> attendu = Etat(*p.Base);
  p.Net->FermerBase();
  EXPECT_EQ(Relu(), attendu);
}

TEST_F(JournalBaseUTI, TheFileHandedOutHoldsTheWholeBaseAStopLeavesTheJournalTheNextStartFoldsIn) {
  Ref<TGestionBaseUtilisateurs> g = Gestion();
  ASSERT_EQ(g->Charger(true), RCB_Cree);
  Utilisateur(*g->BaseXiUTI(), "alice", "Alice");
  ASSERT_TRUE(JournalPresent());
  // The file sent to a peer is the whole base.
  TStream* flux = g->FluxFichier();
  ASSERT_NE(flux, nullptr);
  EXPECT_FALSE(JournalPresent());
  Utilisateur(*g->BaseXiUTI(), "bob", "Bob");
  ASSERT_TRUE(JournalPresent());
  const std::string fichier = Octets(kBase);
  const std::string journal = Octets(kJournal);
  const std::vector<TBytes> attendu = Etat(*g->BaseXiUTI());
  // A stop closes the two as they are (a large base is not written whole then): the journal's
  // commit is replayed after the file.
  g->Liberer();
  EXPECT_EQ(Octets(kBase), fichier);
  EXPECT_EQ(Octets(kJournal), journal);
  EXPECT_EQ(Relu(), attendu);
  // The next start writes the file whole after its load: the file alone holds the base again.
  g->Instancier();
  ASSERT_EQ(g->Charger(true), RCB_Charge);
  EXPECT_FALSE(JournalPresent());
  g->Liberer();
  EXPECT_EQ(Relu(), attendu);
}

// A text longer than the services accept, as an older version stored it, is read back as it is
// from the journal and from the whole file, which keeps it when it is written again.
TEST_F(JournalBaseUTI, ATextOverTheServicesBoundsIsReadAndWrittenAsItIs) {
  const String nomLong(300000, 'n');
  Ref<TGestionBaseUtilisateurs> g = Gestion();
  ASSERT_EQ(g->Charger(true), RCB_Cree);
  TBaseXiUTI& b = *g->BaseXiUTI();
  const Cardinal n = Utilisateur(b, "alice", "Alice");
  TypeUtilisateur u = b.XiUtilisateurs()->LireArticle(n);
  u.Nom = nomLong;
  // The table's guarded write without the bounds of the typed table: journaled as any commit.
  b.XiUtilisateurs()->TXiClientServeur_::ModifierArticle(n, &u);
  ASSERT_TRUE(JournalPresent());
  const std::string fichier = Octets(kBase);
  const std::string journal = Octets(kJournal);
  const std::vector<TBytes> attendu = Etat(b);
  g->Liberer();
  EXPECT_TRUE(Relu() == attendu);  // compared whole, never printed
  // Written whole as the next start does.
  g->Instancier();
  ASSERT_EQ(g->Charger(true), RCB_Charge);
  g->Liberer();
  EXPECT_FALSE(JournalPresent());
  EXPECT_TRUE(Relu() == attendu);
  {
    Paire p(*FInstanciateur);
    p.Net->LireBaseDepuisFichiers(Chemin(kBase), {GOF_LectureSeule});
    TXiUtilisateur* t = p.Base->XiUtilisateurs();
    EXPECT_TRUE(t->LireArticle(t->ChercherParLogin(u"alice")).Nom == nomLong);
  }
  Poser(kBase, fichier);
  Poser(kJournal, journal);
  EXPECT_TRUE(Relu() == attendu);
}

// A small file system of the test's own, filled to its last byte: the commit is refused with the
// system's reason and rolled back, the journal keeps what it held, and once there is room again
// the base is as acknowledged and takes commits.
TEST_F(JournalBaseUTI, OnAFullDiskACommitIsRefusedAndNothingAcknowledgedIsLost) {
  EXIGER(::geteuid() == 0, "root's rights (to mount a tmpfs)");
  const std::filesystem::path monture = FDossier / "disque";
  std::filesystem::create_directories(monture);
  ASSERT_EQ(::mount("tmpfs", monture.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700"), 0) << std::strerror(errno);
  struct Demonter {
    std::filesystem::path Chemin;
    ~Demonter() { ::umount2(Chemin.c_str(), MNT_DETACH); }
  } demonter{monture};
  const String base = Utf8Decode((monture / kBase).string());
  const std::filesystem::path remplissage = monture / "remplissage";
  Paire p(*FInstanciateur);
  p.Net->CreerBase(base, {GOF_LectureEcriture});
  Utilisateur(*p.Base, "alice", "Alice");
  const std::vector<TBytes> acquitte = Etat(*p.Base);
  const auto journal = [&] {
    std::ifstream f(monture / kJournal, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  const std::string avant = journal();
  {
    std::ofstream f(remplissage, std::ios::binary);
    const std::string bloc(4096, 'x');
    while (f.write(bloc.data(), bloc.size())) {
    }
  }
  {
    const int f = ::open(remplissage.c_str(), O_WRONLY | O_APPEND);
    while (::write(f, "x", 1) == 1) {
    }
    ::close(f);
  }
  try {
    Utilisateur(*p.Base, "bob", "Bob");
    ADD_FAILURE() << "the commit was accepted on a full disk";
  } catch (const Exception& e) {
    EXPECT_NE(MessageComplet(e).find(SysErrorMessage(ENOSPC)), String::npos) << Utf8Encode(MessageComplet(e));
  }
  EXPECT_EQ(p.Base->XiUtilisateurs()->ChercherParLogin(u"bob"), 0u);
  EXPECT_TRUE(p.Net->EchecEnregistrement());
  EXPECT_EQ(journal(), avant);
  std::filesystem::remove(remplissage);
  {
    Paire relue(*FInstanciateur);
    relue.Net->LireBaseDepuisFichiers(base, {GOF_LectureSeule});
    EXPECT_EQ(Contenu(*relue.Base), acquitte);
  }
  Utilisateur(*p.Base, "bob", "Bob");
  EXPECT_FALSE(p.Net->EchecEnregistrement());
  p.Net->FermerBase();
  Paire relue(*FInstanciateur);
  relue.Net->LireBaseDepuisFichiers(base, {GOF_LectureSeule});
  EXPECT_NE(relue.Base->XiUtilisateurs()->ChercherParLogin(u"bob"), 0u);
}
