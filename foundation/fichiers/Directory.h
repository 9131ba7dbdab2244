#pragma once
// Folder operations (class operations only) on POSIX paths. Masks are those of the program:
// "*" and "?" wildcards, "*.*" for every entry, a final ".*" also matching names without an
// extension. Failures show in the results (false, empty lists), never as exceptions.
#include <string_view>
#include <vector>

#include "foundation/support/Types.h"

class TDirectory {
 public:
  TDirectory() = delete;

  // Creates the folder and its missing parents; false for an empty path, on failure, or when
  // the folder is not there afterwards.
  static bool CreateDirectory(std::u16string_view APath);
  // Removes the folder, after its content when ARecursive. A link met on the way (APath itself
  // included) is removed as a link: what it points to is never touched.
  static bool Delete(std::u16string_view APath, bool ARecursive);
  // Removes the entries of APath matching AFiltre, sub-folders with their content; stops at the
  // first failure with false. Nothing to remove gives true.
  static bool DeleteContent(std::u16string_view APath, std::u16string_view AFiltre);
  // A folder exists there (links followed).
  static bool Exists(std::u16string_view APath);
  // The names (no folder part) of the files matching AMasque in APath, and, unless
  // AUniquementLesFichiers, of its sub-folders; never "." or "..". In the order the system lists them.
  static std::vector<String> GetFiles(std::u16string_view APath, std::u16string_view AMasque,
                                      bool AUniquementLesFichiers);
  // The full paths of the files named exactly ANameFile below APath (which ends with "/"), depth
  // first in the order the system lists each folder; in a folder, the first match ends the search
  // of that folder. Links to folders are not followed.
  static std::vector<String> SearchFile(std::u16string_view APath, std::u16string_view ANameFile);
};
