/*
 * Matches file names against wildcard masks with fnmatch and scans a folder for its first match.
 */
#include "foundation/fichiers/Masque.h"

#include <dirent.h>
#include <fnmatch.h>

#include <string_view>

bool CorrespondAuMasque(const std::string& AMasque, const char* ANom) {
  if (AMasque == "*" || AMasque == "*.*") return true;
  if (fnmatch(AMasque.c_str(), ANom, 0) == 0) return true;
  // "readme.*" is retried as "readme", which takes the name without extension; the size test keeps
  // ".*" from becoming an empty mask.
  return AMasque.size() > 2 && AMasque.compare(AMasque.size() - 2, 2, ".*") == 0 &&
         fnmatch(AMasque.substr(0, AMasque.size() - 2).c_str(), ANom, 0) == 0;
}

bool EstUnMasque(const std::string& ANom) { return ANom.find_first_of("*?") != std::string::npos; }

std::string PremiereEntree(const std::string& ADossier, const std::string& AMasque) {
  DIR* d = opendir(ADossier.c_str());
  if (d == nullptr) return std::string();
  std::string trouve;
  while (dirent* e = readdir(d)) {
    const std::string_view nom(e->d_name);
    if (nom == "." || nom == "..") continue;
    if (CorrespondAuMasque(AMasque, e->d_name)) {
      // Copied before closedir, which ends the life of the entry's own text.
      trouve = e->d_name;
      break;
    }
  }
  closedir(d);
  return trouve;
}
