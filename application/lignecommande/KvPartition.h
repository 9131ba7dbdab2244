#pragma once
// Queries on the file system that holds a path. A "fixed drive" is a local file system; network
// file systems (NFS, SMB/CIFS, AFS, Ceph, 9P...) and CD file systems are not.
#include <string_view>

#include "foundation/support/Types.h"

class TKvPartition {
 public:
  TKvPartition() = delete;

  // False for an empty path or one that cannot be examined; else whether its file system is not local.
  static bool EstDisqueDistant(std::u16string_view APartition);
  // The identifier of the local file system holding the path (its low 32 bits), else 0.
  static Cardinal GetVolumeInformation(std::u16string_view APartition);
};
