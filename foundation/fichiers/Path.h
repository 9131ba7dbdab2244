#pragma once
// Path operations (class operations only). Paths are POSIX paths with "/" as separator: drive
// letters, UNC shares and the long-path prefix have no counterpart here and change nothing.
// Failures show in the results (false, empty), never as exceptions.
#include <string_view>

#include "foundation/support/Types.h"

class TPath {
 public:
  TPath() = delete;

  // AFileName alone when ADirectory is empty or AFileName is absolute; else ADirectory, a "/"
  // when it does not end with one, and AFileName. AExpand makes the result absolute against the
  // current folder and resolves "." and ".." (without following links).
  static String Make(std::u16string_view ADirectory, std::u16string_view AFileName, bool AExpand);
  // The long-path prefix is not needed here: the path unchanged.
  static String AjouterExtendedPrefix(std::u16string_view AFileName);
  // A file or a folder exists there (links followed).
  static bool Exists(std::u16string_view APath);
  // Replaces each "%NAME%" by the value of the environment variable NAME; names not defined stay
  // as written.
  static String SubstituerVariablesDEnvironnement(std::u16string_view APath);
  // The temporary folder (TMPDIR, else "/tmp"), with its trailing "/".
  static String GetRepertoireTemporaire();
  // The folder of the running executable, with its trailing "/" (the program is one module, so
  // AModulePrincipal changes nothing); a folder named "Win32" or "Win64" (any case) gives its parent.
  static String GetRepertoireApplication(bool AModulePrincipal = true);
};
