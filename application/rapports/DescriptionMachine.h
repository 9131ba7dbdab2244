#pragma once
// What an error report says of the machine and of the running program.
#include "foundation/support/Types.h"

// The operating system: "<name> (Version <major>.<minor>, Build <patch>, Edition 64 bits)" from the
// system's pretty name (else the kernel's name) and the kernel release; the service-pack form is
// used when one is given (never on this platform).
String DescriptionSystemeExploitation();
String FormaterDescriptionSysteme(const String& ANom, Integer AMajeur, Integer AMineur, Integer ABuild,
                                  Integer AServicePack, bool A64Bits);
// Whether the user is an administrator: root, or a member of the administration group (gid 0).
bool EstAdministrateurSysteme();
// Whether the file lies on a network file system (NFS, SMB/CIFS, 9P, Ceph, AFS, FUSE mounts).
bool FichierSurDisqueDistant(const String& AChemin);
