/*
 * Tests the file and folder helpers against real entries in a temporary folder supplied by the
 * base fixture. Each case builds a small tree, calls the helper, and checks both its answer and
 * what is left on disk. The cases settle what counts as a file or a folder, how masks match, how
 * links are treated when a tree is deleted, and what a missing path gives. Listing order depends
 * on the system, so results are sorted or the expectation is derived from that order.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "foundation/fichiers/Directory.h"
#include "foundation/fichiers/File.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"
#include "tests/commun/SansPrivileges.h"
#include "tests/foundation/DossierTemporaire.h"

namespace fs = std::filesystem;

namespace {

// Adds to the temporary folder a path conversion, a file maker and a sorted copy of a list of
// names.
class Fichiers : public DossierTemporaire {
 protected:
  String U(const fs::path& AChemin) const { return Utf8Decode(AChemin.string()); }
  // Creates the missing parent folders first, as opening an output stream does not, so one call
  // can set up a file deep in a tree.
  void Fichier(const fs::path& AChemin, const std::string& AContenu = "x") const {
    fs::create_directories(AChemin.parent_path());
    std::ofstream(AChemin, std::ios::binary) << AContenu;
  }
  std::vector<String> Trie(std::vector<String> ANoms) const {
    std::sort(ANoms.begin(), ANoms.end());
    return ANoms;
  }
};

// The probe really tries to write, so the folder must be empty again afterwards, and a missing
// folder answers false.
TEST_F(Fichiers, TheWriteProbeLeavesNothingBehindAndAnswersFalseOnAReadOnlyFolder) {
  EXPECT_TRUE(TFile::DroitReelDEcrireDansRepertoire(U(FDossier)));
  EXPECT_TRUE(fs::is_empty(FDossier));
  EXPECT_FALSE(TFile::DroitReelDEcrireDansRepertoire(U(FDossier / "absent")));

  const fs::path lectureSeule = FDossier / "lecture";
  fs::create_directory(lectureSeule);
  // The unprivileged account must be able to pass through the parent folder; otherwise the probe
  // would fail for that reason and not for the missing write permission on the folder inside it.
  chmod(FDossier.c_str(), 0755);
  chmod(lectureSeule.c_str(), 0555);
  const String chemin = U(lectureSeule);
  // As root every folder is writable: the probe runs under an unprivileged account.
  EXPECT_EQ(SansPrivileges([&] { return TFile::DroitReelDEcrireDansRepertoire(chemin) ? 1 : 0; }), 0);
  EXPECT_TRUE(fs::is_empty(lectureSeule));
  chmod(lectureSeule.c_str(), 0755);
}

TEST_F(Fichiers, FileQueriesAnswerForFilesOnly) {
  Fichier(FDossier / "f.txt", "12345");
  fs::create_directory(FDossier / "d");
  EXPECT_TRUE(TFile::Exists(U(FDossier / "f.txt")));
  EXPECT_FALSE(TFile::Exists(U(FDossier / "d")));
  EXPECT_FALSE(TFile::Exists(U(FDossier / "absent")));
  EXPECT_EQ(TFile::GetSize(U(FDossier / "f.txt")), 5);
  // A missing file gives size 0, the same as an empty one: callers who need the difference must
  // ask Exists.
  EXPECT_EQ(TFile::GetSize(U(FDossier / "absent")), 0);
  // A mask answers for the first entry that matches it.
  EXPECT_EQ(TFile::GetSize(U(FDossier / "*.txt")), 5);
  EXPECT_EQ(TFile::GetSize(U(FDossier / "?.t*")), 5);
  EXPECT_EQ(TFile::GetSize(U(FDossier / "*.log")), 0);
  EXPECT_EQ(TFile::CreationTime(U(FDossier / "*.log")), 0);
  EXPECT_GT(TFile::CreationTime(U(FDossier / "f.*")), 0);
  EXPECT_EQ(TFile::CreationTime(U(FDossier / "absent")), 0);
  EXPECT_LT(std::fabs(TFile::CreationTime(U(FDossier / "f.txt")) - Now()), 1.0);
  // A name that already has a folder part is left as it is, even when relative. A bare name gets
  // the current folder in front.
  EXPECT_EQ(TFile::ExpandName(u"a/b.txt"), u"a/b.txt");
  EXPECT_EQ(TFile::ExpandName(u"b.txt"), Utf8Decode(fs::current_path().string()) + u"/b.txt");
  EXPECT_TRUE(TFile::Delete(U(FDossier / "f.txt")));
  EXPECT_FALSE(TFile::Delete(U(FDossier / "f.txt")));
  // The file deletion refuses a folder, and the second deletion of the same file above answers
  // false since nothing is left to delete.
  EXPECT_FALSE(TFile::Delete(U(FDossier / "d")));
}

TEST_F(Fichiers, RecursiveDeleteRemovesTheTreeButNothingALinkPointsTo) {
  const fs::path dehors = FDossier / "dehors";
  Fichier(dehors / "garde.txt");
  const fs::path arbre = FDossier / "arbre";
  Fichier(arbre / "a.txt");
  Fichier(arbre / "sous" / "b.txt");
  Fichier(arbre / "sous" / "plus" / "c.txt");
  // Two links lead out of the tree, one to a folder and one to a file. The deletion must remove
  // the links themselves: following the first would empty the folder outside.
  fs::create_directory_symlink(dehors, arbre / "sous" / "lien");
  fs::create_symlink(dehors / "garde.txt", arbre / "lienfichier");

  // Without the recursive flag a folder that is not empty is refused and its content stays. The
  // next call also shows that a trailing separator is accepted.
  EXPECT_FALSE(TDirectory::Delete(U(arbre), false));
  EXPECT_TRUE(fs::exists(arbre / "a.txt"));
  EXPECT_TRUE(TDirectory::Delete(U(arbre) + u"/", true));
  EXPECT_FALSE(fs::exists(arbre));
  EXPECT_TRUE(fs::exists(dehors / "garde.txt"));

  // A link named as the folder to delete goes, its target stays.
  fs::create_directory_symlink(dehors, FDossier / "lien");
  EXPECT_TRUE(TDirectory::Delete(U(FDossier / "lien"), true));
  EXPECT_FALSE(fs::is_symlink(FDossier / "lien"));
  EXPECT_TRUE(fs::exists(dehors / "garde.txt"));
  EXPECT_FALSE(TDirectory::Delete(U(FDossier / "absent"), true));
}

TEST_F(Fichiers, DeleteContentTakesTheMatchingEntriesOnly) {
  Fichier(FDossier / "a.txt");
  Fichier(FDossier / "b.log");
  // A folder whose own name matches the mask, with a file inside: it must go together with its
  // content.
  Fichier(FDossier / "sous.txt" / "c.txt");
  EXPECT_TRUE(TDirectory::DeleteContent(U(FDossier), u"*.txt"));
  EXPECT_EQ(Trie(TDirectory::GetFiles(U(FDossier), u"*.*", false)), std::vector<String>{u"b.log"});
  // Nothing matches any more, and that still counts as success.
  EXPECT_TRUE(TDirectory::DeleteContent(U(FDossier), u"*.txt"));
}

TEST_F(Fichiers, GetFilesListsFilesAndOptionallyFoldersButNeverDots) {
  Fichier(FDossier / "a.txt");
  Fichier(FDossier / "b");
  Fichier(FDossier / ".cache");
  fs::create_directory(FDossier / "sous");
  // With the last argument true folders are left out; with false they are listed too. The mask *.*
  // also takes names without a dot, such as b, and hidden files are included.
  EXPECT_EQ(Trie(TDirectory::GetFiles(U(FDossier), u"*.*", true)), (std::vector<String>{u".cache", u"a.txt", u"b"}));
  EXPECT_EQ(Trie(TDirectory::GetFiles(U(FDossier), u"*", false)),
            (std::vector<String>{u".cache", u"a.txt", u"b", u"sous"}));
  EXPECT_EQ(Trie(TDirectory::GetFiles(U(FDossier), u"*.txt", false)), std::vector<String>{u"a.txt"});
  // "name.*" also takes the name without an extension.
  EXPECT_EQ(Trie(TDirectory::GetFiles(U(FDossier), u"b.*", false)), std::vector<String>{u"b"});
  EXPECT_EQ(Trie(TDirectory::GetFiles(U(FDossier / "sous"), u"*.*", false)), std::vector<String>{});
  EXPECT_TRUE(TDirectory::GetFiles(U(FDossier / "absent"), u"*.*", false).empty());
}

TEST_F(Fichiers, SearchFileGoesDepthFirstAndStopsAFolderAtItsMatch) {
  Fichier(FDossier / "a.txt");
  Fichier(FDossier / "sous" / "a.txt");
  Fichier(FDossier / "sous" / "A.TXT");
  Fichier(FDossier / "autre" / "b.txt");
  // The expectation follows the order in which the system lists the top folder.
  std::vector<std::string> ordre;
  DIR* d = opendir(FDossier.c_str());
  while (dirent* e = readdir(d)) ordre.emplace_back(e->d_name);
  closedir(d);
  // If sous is listed before a.txt, its match is found first and both paths are expected, in that
  // order. If a.txt comes first, the top folder stops there and sous is not entered, so one path
  // is expected. A.TXT is never in the result, as the case differs.
  const bool sousAvant = std::find(ordre.begin(), ordre.end(), "sous") < std::find(ordre.begin(), ordre.end(), "a.txt");
  const String racine = U(FDossier) + u"/";
  std::vector<String> attendu;
  if (sousAvant) attendu.push_back(racine + u"sous/a.txt");
  attendu.push_back(racine + u"a.txt");
  EXPECT_EQ(TDirectory::SearchFile(racine, u"a.txt"), attendu);
  EXPECT_TRUE(TDirectory::SearchFile(racine + u"absent/", u"a.txt").empty());
}

TEST_F(Fichiers, CreateDirectoryMakesEveryMissingParent) {
  EXPECT_TRUE(TDirectory::CreateDirectory(U(FDossier / "a" / "b" / "c")));
  EXPECT_TRUE(TDirectory::Exists(U(FDossier / "a" / "b" / "c")));
  // A folder that already exists counts as success, unlike an empty path.
  EXPECT_TRUE(TDirectory::CreateDirectory(U(FDossier / "a")));
  EXPECT_FALSE(TDirectory::CreateDirectory(u""));
  Fichier(FDossier / "f");
  // A regular file stands where a parent folder is needed, so the creation must fail. The file is
  // not taken for a folder either.
  EXPECT_FALSE(TDirectory::CreateDirectory(U(FDossier / "f" / "g")));
  EXPECT_FALSE(TDirectory::Exists(U(FDossier / "f")));
}

}  // namespace
