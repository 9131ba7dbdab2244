// The journal's header names the file it follows by its digest: a large file's digest, made on a
// thread of its own while the base's load goes on, heads the same journal as one made at once, and
// a follow given up before its digest is needed (another file followed, the journal destroyed)
// neither waits for the whole file nor leaves a wrong digest behind; one begun before the file's read
// serves only the follow of the bytes it was begun for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>

#include "foundation/support/EcritureSiDifferente.h"
#include "store/fichier/JournalNetBase.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

class JournalNetBase : public DossierTemporaire {
 protected:
  // A base file past the size from which its digest is made aside, of random bytes.
  std::string PoserGrandeBase(std::size_t ADePlus, unsigned AGraine) {
    std::string octets(TJournalNetBase::KTailleEmpreinteDifferee + ADePlus, '\0');
    std::mt19937 alea(AGraine);
    for (char& c : octets) c = char(alea());
    Poser("base", octets);
    return octets;
  }
};

TEST_F(JournalNetBase, ALargeFilesDigestMadeAsideHeadsTheJournalAsOneMadeAtOnce) {
  const std::string octets = PoserGrandeBase(12345, 3);
  const std::string enregistrement = "CMD une commande";
  const auto suivre = [&](TJournalNetBase& AJournal) {
    const int fd = ::open((FDossier / "base").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
      const TContenuFichierProjete contenu(fd);
      AJournal.SuivreFichier(Chemin("base"), contenu.Octets(), &contenu, fd);
    }
    // The mapping and the descriptor the caller read are gone: the digest is made from its own.
    ::close(fd);
    EXPECT_TRUE(AJournal.Utilisable());
  };
  {
    TJournalNetBase journal;
    suivre(journal);
    journal.Ajouter(std::span(reinterpret_cast<const Byte*>(enregistrement.data()), enregistrement.size()));
  }
  // Read back by a journal that hashed the file at once.
  {
    TJournalNetBase lecteur;
    lecteur.SuivreFichier(Chemin("base"), std::span(reinterpret_cast<const Byte*>(octets.data()), octets.size()));
    const auto lus = lecteur.Lire(false);
    ASSERT_EQ(lus.size(), 1u);
    EXPECT_EQ(std::string(lus[0].begin(), lus[0].end()), enregistrement);
  }
  // And by one whose digest is made aside too, the other way round.
  {
    TJournalNetBase lecteur;
    suivre(lecteur);
    EXPECT_EQ(lecteur.Lire(false).size(), 1u);
  }
  // Given up before it is needed: by another follow, then by the journal's end.
  {
    TJournalNetBase journal;
    suivre(journal);
    journal.SuivreFichier(Chemin("base"), std::span(reinterpret_cast<const Byte*>(octets.data()), octets.size()));
    EXPECT_EQ(journal.Lire(false).size(), 1u);
    suivre(journal);
  }
}

// Begun before the read of the whole file, a digest serves the follow of those bytes and no other:
// a follow that leaves a torn end out has the digest of what it keeps.
TEST_F(JournalNetBase, ADigestBegunBeforeTheReadServesTheFollowOfThoseBytesOnly) {
  const std::string octets = PoserGrandeBase(777, 5);
  const std::string enregistrement = "CMD une commande";
  for (const std::size_t suivis : {octets.size(), octets.size() - 5}) {
    {
      TJournalNetBase ecrivain;
      ecrivain.SuivreFichier(Chemin("base"), std::span(reinterpret_cast<const Byte*>(octets.data()), suivis));
      ecrivain.Ajouter(std::span(reinterpret_cast<const Byte*>(enregistrement.data()), enregistrement.size()));
    }
    TJournalNetBase lecteur;
    const int fd = ::open((FDossier / "base").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    lecteur.AnticiperEmpreinte(fd, octets.size());
    {
      const TContenuFichierProjete contenu(fd);
      lecteur.SuivreFichier(Chemin("base"), contenu.Octets().first(suivis), &contenu, fd);
    }
    ::close(fd);
    EXPECT_EQ(lecteur.Lire(false).size(), 1u) << suivis << " bytes followed";
  }
  // A read that fails lets its digest go: nothing followed.
  TJournalNetBase journal;
  const int fd = ::open((FDossier / "base").c_str(), O_RDONLY | O_CLOEXEC);
  journal.AnticiperEmpreinte(fd, octets.size());
  journal.OublierEmpreinteAnticipee();
  ::close(fd);
  EXPECT_FALSE(journal.Utilisable());
}

}  // namespace
