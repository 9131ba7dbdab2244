/*
 * Creates, deletes, lists and searches folders through the POSIX calls, converting between the
 * program's UTF-16 paths and UTF-8 at the public methods. Listing, deletion and search share one
 * folder walk that hands each matching name to a callback, which returns false to stop. Deletion
 * and search inspect entries without following symbolic links, so they stay inside the given tree,
 * whereas the existence test and the listing follow them.
 */
#include "foundation/fichiers/Directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/fichiers/Masque.h"
#include "foundation/fichiers/Path.h"
#include "foundation/support/String.h"

namespace {

// Lists the entries of the folder of AChemin (a folder and a mask) except "." and "..", in the
// system's order; false when the folder cannot be read.
template <class F>
bool Parcourir(const std::string& ADossier, const std::string& AMasque, F&& AVisiter) {
  // A callback that recurses keeps this folder open meanwhile, so one handle is held per level of
  // depth.
  DIR* d = opendir(ADossier.c_str());
  if (d == nullptr) return false;
  bool continuer = true;
  while (continuer) {
    dirent* e = readdir(d);
    if (e == nullptr) break;
    if (std::string_view(e->d_name) == "." || std::string_view(e->d_name) == "..") continue;
    if (!CorrespondAuMasque(AMasque, e->d_name)) continue;
    // Stopping early still gives true: the result only tells whether the folder could be opened.
    continuer = AVisiter(std::string(e->d_name));
  }
  closedir(d);
  return true;
}

// A folder and a mask, from Make(APath, AMasque, true).
void Separer(std::u16string_view APath, std::u16string_view AMasque, std::string& ADossier, std::string& AMasqueUtf8) {
  const std::string complet = Utf8Encode(TPath::Make(APath, AMasque, true));
  const std::size_t p = complet.rfind('/');
  ADossier = p == 0 ? "/" : complet.substr(0, p);
  AMasqueUtf8 = complet.substr(p + 1);
}

bool Supprimer(const std::string& AChemin, bool ARecursive);

// The mask applies to this level only: a matching subfolder is removed with its whole content. The
// first failure ends the walk.
bool SupprimerContenu(const std::string& ADossier, const std::string& AMasque) {
  bool ok = true;
  Parcourir(ADossier, AMasque, [&](const std::string& ANom) {
    const std::string chemin = ADossier + "/" + ANom;
    struct stat st{};
    if (lstat(chemin.c_str(), &st) != 0) {
      ok = false;
    } else if (S_ISDIR(st.st_mode)) {
      ok = Supprimer(chemin, true);
    } else {
      ok = unlink(chemin.c_str()) == 0;
    }
    return ok;
  });
  return ok;
}

bool Supprimer(const std::string& AChemin, bool ARecursive) {
  struct stat st{};
  if (lstat(AChemin.c_str(), &st) != 0) return false;
  // A link is removed itself, even when it points to a folder; its target is untouched.
  if (S_ISLNK(st.st_mode)) return unlink(AChemin.c_str()) == 0;
  // Without ARecursive nothing is emptied, and rmdir then refuses a folder that still has entries.
  const bool contenu = !ARecursive || SupprimerContenu(AChemin, "*");
  return rmdir(AChemin.c_str()) == 0 && contenu;
}

// ADossier must end with a slash, since names are appended directly: "/a/" and "b" give "/a/b".
// Folders are descended into but not reported, even when their name matches.
void Chercher(const std::string& ADossier, const std::string& ANom, std::vector<String>& AResultat) {
  Parcourir(ADossier, "*", [&](const std::string& AEntree) {
    const std::string chemin = ADossier + AEntree;
    struct stat st{};
    if (lstat(chemin.c_str(), &st) != 0) return true;
    if (S_ISDIR(st.st_mode)) {
      Chercher(chemin + "/", ANom, AResultat);
      return true;
    }
    if (AEntree == ANom) {
      AResultat.push_back(Utf8Decode(chemin));
      return false;
    }
    return true;
  });
}

}  // namespace

bool TDirectory::CreateDirectory(std::u16string_view APath) {
  if (APath.empty()) return false;
  std::error_code e;
  // The returned flag is ignored because it is false for a folder that already exists, which
  // counts as success here.
  std::filesystem::create_directories(std::filesystem::path(Utf8Encode(APath)), e);
  return !e && Exists(APath);
}

bool TDirectory::Delete(std::u16string_view APath, bool ARecursive) {
  if (APath.empty()) return false;
  // Trailing slashes are removed because lstat on "link/" would follow the link, and the target's
  // content would be deleted instead of the link.
  std::string chemin = Utf8Encode(APath);
  while (chemin.size() > 1 && chemin.back() == '/') chemin.pop_back();
  return Supprimer(chemin, ARecursive);
}

bool TDirectory::DeleteContent(std::u16string_view APath, std::u16string_view AFiltre) {
  std::string dossier;
  std::string masque;
  Separer(APath, AFiltre, dossier, masque);
  return SupprimerContenu(dossier, masque);
}

bool TDirectory::Exists(std::u16string_view APath) {
  struct stat st{};
  return !APath.empty() && stat(Utf8Encode(APath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<String> TDirectory::GetFiles(std::u16string_view APath, std::u16string_view AMasque,
                                         bool AUniquementLesFichiers) {
  std::vector<String> resultat;
  std::string dossier;
  std::string masque;
  Separer(APath, AMasque, dossier, masque);
  Parcourir(dossier, masque, [&](const std::string& ANom) {
    struct stat st{};
    // A link to a folder counts as a folder. An entry whose stat fails, such as a broken link, is
    // listed as a file.
    const bool estDossier = stat((dossier + "/" + ANom).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!estDossier || !AUniquementLesFichiers) resultat.push_back(Utf8Decode(ANom));
    return true;
  });
  return resultat;
}

std::vector<String> TDirectory::SearchFile(std::u16string_view APath, std::u16string_view ANameFile) {
  std::vector<String> resultat;
  Chercher(Utf8Encode(APath), Utf8Encode(ANameFile), resultat);
  return resultat;
}
