/*
 * Joins and expands path text, and finds the temporary and executable folders. Most of the work is
 * on strings; the system is asked only for existence, environment variables, the current folder
 * and the executable's link. The filesystem calls that can fail take an error code, so a failure
 * gives the unexpanded or an empty path.
 */
#include "foundation/fichiers/Path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "foundation/support/String.h"

String TPath::Make(std::u16string_view ADirectory, std::u16string_view AFileName, bool AExpand) {
  String resultat;
  if (ADirectory.empty() || (!AFileName.empty() && AFileName.front() == u'/')) {
    resultat = String(AFileName);
  } else {
    resultat = String(ADirectory);
    // The folder is known not to be empty here, which back() requires.
    if (resultat.back() != u'/') resultat += u'/';
    resultat += AFileName;
  }
  if (!AExpand) return resultat;
  std::error_code e;
  const std::filesystem::path absolu = std::filesystem::absolute(std::filesystem::path(Utf8Encode(resultat)), e);
  if (e) return resultat;
  // "/a/b" with "../c" is joined as "/a/b/../c" and comes out as "/a/c".
  return Utf8Decode(absolu.lexically_normal().string());
}

String TPath::AjouterExtendedPrefix(std::u16string_view AFileName) { return String(AFileName); }

bool TPath::Exists(std::u16string_view APath) {
  struct stat st{};
  return !APath.empty() && stat(Utf8Encode(APath).c_str(), &st) == 0;
}

String TPath::SubstituerVariablesDEnvironnement(std::u16string_view APath) {
  String resultat;
  std::size_t i = 0;
  while (i < APath.size()) {
    const std::size_t debut = APath.find(u'%', i);
    if (debut == std::u16string_view::npos) break;
    const std::size_t fin = APath.find(u'%', debut + 1);
    // A "%" without a partner ends the search; the final append copies it with the rest of the
    // text.
    if (fin == std::u16string_view::npos) break;
    resultat += APath.substr(i, debut - i);
    const std::u16string_view nom = APath.substr(debut + 1, fin - debut - 1);
    // "%%" holds no name, so nothing is looked up and both signs stay.
    const char* valeur = nom.empty() ? nullptr : std::getenv(Utf8Encode(nom).c_str());
    if (valeur != nullptr) {
      resultat += Utf8Decode(valeur);
      i = fin + 1;
    } else {
      // An unknown name stays; its closing "%" may open the next reference.
      resultat += APath.substr(debut, fin - debut);
      // With only B defined, as "x", "%A%B%" first yields "%A", then the second "%" opens "%B%",
      // giving "%Ax".
      i = fin;
    }
  }
  resultat += APath.substr(i);
  return resultat;
}

String TPath::GetRepertoireTemporaire() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as absent, which also keeps the text non-empty for back().
  String r = Utf8Decode(tmp != nullptr && *tmp != 0 ? tmp : "/tmp");
  if (r.back() != u'/') r += u'/';
  return r;
}

String TPath::GetRepertoireApplication(bool AModulePrincipal) {
  std::error_code e;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", e);
  if (e) return String();
  String dossier = Utf8Decode(exe.parent_path().string());
  if (dossier.empty() || dossier.back() != u'/') dossier += u'/';
  const std::size_t n = dossier.size();
  if (n >= 7) {
    const String fin = UpperCase(std::u16string_view(dossier).substr(n - 7));
    // "/opt/app/Win32/" has 15 characters; keeping 9 leaves "/opt/app/", with the separator before
    // the removed name.
    if (fin == u"/WIN32/" || fin == u"/WIN64/") dossier.resize(n - 6);
  }
  return dossier;
}
