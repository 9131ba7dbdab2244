#pragma once
// The status of the drive that holds a path, checked before a copy of a base or a file beside it
// is written. Here the "drive" of a path is the folder that holds it (a folder given as the drive
// itself); listing it, and the state of the file system under it, give the status.
#include "foundation/support/Types.h"

enum EDiskStatus : Byte {
  DS_UnKnown = 0,
  DS_Success = 1,
  DS_FileNotFound = 2,
  DS_PathNotFound = 3,
  DS_DriveIsInvalid = 4,
  DS_DiskHasFiles = 5,
  DS_DiskIsEmpty = 6,
  DS_NoDiskInDrive = 7,
  DS_DiskIsUnAccessible = 8,
  DS_DiskIsFull = 9,
  DS_DiskIsCorrupted = 10,
  DS_DiskIsUnFormatted = 11,
  DS_DiskIsWriteProtected = 12,
  DS_NetworkUnReachable = 13,
};

class TDisqueInfos {
 public:
  TDisqueInfos() = delete;

  // The status of the drive of APath (APath itself with AEstLecteur). With a failure, AMessage
  // is the status's text, or the system's text of the failure, then " (<drive>/)".
  static EDiskStatus GetStatutDisque(const String& APath, String* AMessage, bool AEstLecteur);
  // The drive can be written: success, files or none, even full; not for a missing, unreadable
  // or read-only drive.
  static bool LeDisqueEstPret(const String& APath, String* AMessage, bool AEstLecteur);
  // The status of a system error code (errno) met while listing a drive.
  static EDiskStatus StatutDeCode(int ACode);
  static bool EstPret(EDiskStatus AStatut);
};
