#pragma once
// File operations (class operations only) on POSIX paths. Failures show in the results (false,
// 0), never as exceptions.
#include <string_view>

#include "foundation/support/DateTime.h"
#include "foundation/support/Types.h"

class TFile {
 public:
  TFile() = delete;

  // Removes the file; a link is removed itself, never what it points to.
  static bool Delete(std::u16string_view APath);
  // A file (not a folder) exists there, links followed.
  static bool Exists(std::u16string_view APath);
  // The creation time (the last status change where the file system keeps none), local time, of
  // the entry at APath or, when its name is a mask ("*", "?"), of the first entry matching it;
  // 0 when nothing matches. A link answers for itself.
  static TDateTime CreationTime(std::u16string_view APath);
  // The size in bytes of the same entry; 0 when nothing matches.
  static Int64 GetSize(std::u16string_view APath);
  // The path unchanged when it has a folder part, else the name made absolute against the
  // current folder.
  static String ExpandName(std::u16string_view APath);
  // The real write right in a folder: creates there a new empty file named after a new GUID,
  // closes it and removes it; true only when all of that succeeded.
  static bool DroitReelDEcrireDansRepertoire(std::u16string_view APathRep);
};
