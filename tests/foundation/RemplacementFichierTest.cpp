// Replacing a file whole: the file changes only when the new content is complete, keeps its
// permissions, and no temporary file outlives a replacement given up or failed.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/support/RemplacementFichier.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

class RemplacementFichier : public DossierTemporaire {
 protected:
  std::vector<std::string> Fichiers() const {
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(FDossier)) noms.push_back(e.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
  }
};

TEST_F(RemplacementFichier, LeFichierNeChangeQuALaValidationEtGardeSesDroits) {
  Poser("f.dat", "ancien");
  std::filesystem::permissions(FDossier / "f.dat", std::filesystem::perms(0640));
  // More than the stream's buffer and the step at which the disk is asked to write.
  std::string contenu(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < contenu.size(); ++i) contenu[i] = char('a' + i % 23);
  std::vector<Integer> etapes;
  {
    TRemplacementFichier r(Chemin("f.dat"));
    ASSERT_TRUE(r.Creer());
    for (std::size_t i = 0; i < contenu.size(); i += 1000)
      r.Flux().WriteBuffer(contenu.data() + i, Int64(std::min<std::size_t>(1000, contenu.size() - i)));
    EXPECT_EQ(Octets("f.dat"), "ancien");
    EXPECT_EQ(Fichiers().size(), 2u);
    ASSERT_TRUE(r.Valider([&](Integer AEtape) {
      etapes.push_back(AEtape);
      if (AEtape < 3) {
        EXPECT_EQ(Octets("f.dat"), "ancien") << AEtape;
      }
    }));
    EXPECT_TRUE(r.Remplace());
  }
  EXPECT_EQ(etapes, (std::vector<Integer>{1, 2, 3}));
  EXPECT_EQ(Octets("f.dat"), contenu);
  EXPECT_EQ(Fichiers(), std::vector<std::string>{"f.dat"});
  EXPECT_EQ(std::filesystem::status(FDossier / "f.dat").permissions(), std::filesystem::perms(0640));
}

TEST_F(RemplacementFichier, UnRemplacementAbandonneOuEchoueNeLaisseQueLAncienFichier) {
  Poser("f.dat", "ancien");
  {
    TRemplacementFichier r(Chemin("f.dat"));
    ASSERT_TRUE(r.Creer());
    EXPECT_TRUE(r.Ecrire("nouveau", 7));
  }
  EXPECT_EQ(Octets("f.dat"), "ancien");
  EXPECT_EQ(Fichiers(), std::vector<std::string>{"f.dat"});

  // The disk refusing the rest (the size limit standing in for a full disk).
  rlimit limite{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limite), 0);
  const rlimit reduite{100'000, limite.rlim_max};
  const auto signal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &reduite), 0);
  bool valide = true;
  int code = 0;
  {
    TRemplacementFichier r(Chemin("f.dat"));
    ASSERT_TRUE(r.Creer());
    const std::string bloc(50'000, 'x');
    // A write caught on the way still fails the whole.
    try {
      for (int i = 0; i < 4; ++i) r.Flux().WriteBuffer(bloc.data(), Int64(bloc.size()));
    } catch (const EWriteError&) {
    }
    valide = r.Valider();
    code = r.CodeErreur();
  }
  setrlimit(RLIMIT_FSIZE, &limite);
  std::signal(SIGXFSZ, signal);
  EXPECT_FALSE(valide);
  EXPECT_EQ(code, EFBIG);
  EXPECT_EQ(Octets("f.dat"), "ancien");
  EXPECT_EQ(Fichiers(), std::vector<std::string>{"f.dat"});
}

TEST_F(RemplacementFichier, LeTemporaireNommeNEcraseNiNeSupprimeUnFichierExistant) {
  Poser("f.dat", "ancien");
  Poser("tmp.dat", "pas a nous");
  {
    TRemplacementFichier r(Chemin("f.dat"), Chemin("tmp.dat"));
    EXPECT_FALSE(r.Creer());
    EXPECT_EQ(r.CodeErreur(), EEXIST);
    EXPECT_FALSE(r.Valider());
  }
  EXPECT_EQ(Octets("tmp.dat"), "pas a nous");
  EXPECT_EQ(Octets("f.dat"), "ancien");

  // A new file: created with 0644, through the given temporary name.
  {
    TRemplacementFichier r(Chemin("neuf.dat"), Chemin("autre.tmp"));
    ASSERT_TRUE(r.Creer());
    EXPECT_TRUE(r.Ecrire("abc", 3));
    EXPECT_TRUE(std::filesystem::exists(FDossier / "autre.tmp"));
    EXPECT_TRUE(r.Valider());
  }
  EXPECT_EQ(Octets("neuf.dat"), "abc");
  EXPECT_FALSE(std::filesystem::exists(FDossier / "autre.tmp"));
  EXPECT_EQ(std::filesystem::status(FDossier / "neuf.dat").permissions(), std::filesystem::perms(0644));
}

// A rename the system refuses (the name is a folder that holds something) fails the whole and
// leaves no temporary file; a missing folder fails at creation.
TEST_F(RemplacementFichier, UnRenommageRefuseOuUnDossierAbsentEchouentSansRienLaisser) {
  std::filesystem::create_directories(FDossier / "f.dat" / "dedans");
  {
    TRemplacementFichier r(Chemin("f.dat"));
    ASSERT_TRUE(r.Creer());
    EXPECT_TRUE(r.Ecrire("abc", 3));
    EXPECT_FALSE(r.Valider());
    EXPECT_FALSE(r.Remplace());
    EXPECT_EQ(r.CodeErreur(), EISDIR);
  }
  EXPECT_EQ(Fichiers(), std::vector<std::string>{"f.dat"});
  EXPECT_TRUE(std::filesystem::is_directory(FDossier / "f.dat" / "dedans"));

  TRemplacementFichier r(Chemin("absent/g.dat"));
  EXPECT_FALSE(r.Creer());
  EXPECT_EQ(r.CodeErreur(), ENOENT);
  EXPECT_FALSE(r.Valider());
}

// A new file gets the permissions the process's file mask leaves of 0644, with either kind of
// temporary name.
TEST_F(RemplacementFichier, UnNouveauFichierSuitLeMasqueDuProcessus) {
  const struct {
    mode_t Masque;
    unsigned Droits;
  } cas[] = {{022, 0644}, {077, 0600}, {027, 0640}};
  for (const auto& c : cas) {
    for (const bool nomDonne : {false, true}) {
      const mode_t avant = ::umask(c.Masque);
      bool valide = false;
      {
        TRemplacementFichier r(Chemin("neuf.dat"), nomDonne ? Chemin("neuf.tmp") : String());
        valide = r.Creer() && r.Ecrire("abc", 3) && r.Valider();
      }
      ::umask(avant);
      ASSERT_TRUE(valide) << c.Masque;
      EXPECT_EQ(std::filesystem::status(FDossier / "neuf.dat").permissions(), std::filesystem::perms(c.Droits))
          << std::oct << c.Masque << " " << nomDonne;
      std::filesystem::remove(FDossier / "neuf.dat");
    }
  }
}

}  // namespace
