/*
 * Asks the system, through statfs, which file system holds a path, and sorts it into local or not
 * by its type number. Both queries share these two steps, and a path that cannot be examined gives
 * false or 0 instead of an error.
 */
#include "application/lignecommande/KvPartition.h"

#include <sys/statfs.h>

#include <cstring>
#include <string>

#include "foundation/support/String.h"

namespace {

bool LireSysteme(std::u16string_view AChemin, struct statfs& AInfo) {
  if (AChemin.empty()) return false;
  const std::string chemin = Utf8Encode(AChemin);
  return ::statfs(chemin.c_str(), &AInfo) == 0;
}

bool EstLocal(const struct statfs& AInfo) {
  switch (static_cast<unsigned long>(AInfo.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x5346414FUL:  // AFS
    case 0x00C36400UL:  // Ceph
    case 0x01021997UL:  // 9P
    case 0x564CUL:      // NCP
    case 0x73757245UL:  // Coda
    case 0x9660UL:      // ISO 9660
    case 0x15013346UL:  // UDF
      return false;
    // A type that is not listed counts as local, so a new network file system must be added above.
    default:
      return true;
  }
}

}  // namespace

bool TKvPartition::EstDisqueDistant(std::u16string_view APartition) {
  struct statfs info;
  if (!LireSysteme(APartition, info)) return false;
  return !EstLocal(info);
}

Cardinal TKvPartition::GetVolumeInformation(std::u16string_view APartition) {
  struct statfs info;
  if (!LireSysteme(APartition, info) || !EstLocal(info)) return 0;
  int valeurs[2];
  static_assert(sizeof(valeurs) == sizeof(info.f_fsid));
  std::memcpy(valeurs, &info.f_fsid, sizeof(valeurs));
  // Both halves of the identifier are folded together by exclusive or: 0x12 and 0x30 give 0x22.
  return static_cast<Cardinal>(valeurs[0]) ^ static_cast<Cardinal>(valeurs[1]);
}
