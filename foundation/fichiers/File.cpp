/*
 * Answers questions about single files and deletes them through POSIX calls on the UTF-8 form of
 * each UTF-16 path. Time and size queries first go through a mask resolver, so they accept a
 * wildcard name, while deletion and existence take the path literally. A failed system call
 * becomes false, 0 or the unchanged path.
 */
#include "foundation/fichiers/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/fichiers/KvFactoryGUID.h"
#include "foundation/fichiers/Masque.h"
#include "foundation/fichiers/Path.h"
#include "foundation/support/String.h"

bool TFile::Delete(std::u16string_view APath) { return !APath.empty() && unlink(Utf8Encode(APath).c_str()) == 0; }

bool TFile::Exists(std::u16string_view APath) {
  struct stat st{};
  return !APath.empty() && stat(Utf8Encode(APath).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

namespace {

// The path itself, or, when its name is a mask, its first matching entry; empty when none.
std::string PremiereCorrespondance(std::u16string_view APath) {
  std::string chemin = Utf8Encode(APath);
  const std::size_t p = chemin.rfind('/');
  const std::string nom = chemin.substr(p == std::string::npos ? 0 : p + 1);
  // A plain name comes back without a check that it exists; the caller's statx or lstat finds that
  // out.
  if (!EstUnMasque(nom)) return chemin;
  const std::string dossier = p == std::string::npos ? "." : p == 0 ? "/" : chemin.substr(0, p);
  const std::string trouve = PremiereEntree(dossier, nom);
  return trouve.empty() ? std::string() : dossier + "/" + trouve;
}

}  // namespace

TDateTime TFile::CreationTime(std::u16string_view APath) {
  const std::string chemin = PremiereCorrespondance(APath);
  struct statx st{};
  if (chemin.empty() || statx(AT_FDCWD, chemin.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_CTIME, &st) != 0) {
    return 0;
  }
  // statx can succeed on a file system that keeps no birth time, so the returned mask decides
  // which field holds a value, not the requested one.
  const statx_timestamp& t = (st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_ctime;
  return UnixVersDateTimeLocal(t.tv_sec, static_cast<Integer>(t.tv_nsec));
}

Int64 TFile::GetSize(std::u16string_view APath) {
  const std::string chemin = PremiereCorrespondance(APath);
  struct stat st{};
  if (chemin.empty() || lstat(chemin.c_str(), &st) != 0) return 0;
  return static_cast<Int64>(st.st_size);
}

String TFile::ExpandName(std::u16string_view APath) {
  if (APath.find(u'/') != std::u16string_view::npos) return String(APath);
  // With a null buffer getcwd allocates the text itself, hence the free once it is decoded.
  char* courant = getcwd(nullptr, 0);
  if (courant == nullptr) return String(APath);
  const String dossier = Utf8Decode(courant);
  free(courant);
  return TPath::Make(dossier, APath, false);
}

bool TFile::DroitReelDEcrireDansRepertoire(std::u16string_view APathRep) {
  try {
    const std::string chemin = Utf8Encode(TPath::Make(APathRep, TKvFactoryGUID::CreateGUID(), false));
    // O_EXCL refuses a name already present, so the unlink below can only remove the file created
    // here.
    const int fd = open(chemin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ferme = close(fd) == 0;
    // unlink stands first in the condition so that the file is removed even when close reported an
    // error.
    return unlink(chemin.c_str()) == 0 && ferme;
  } catch (...) {
    return false;
  }
}
