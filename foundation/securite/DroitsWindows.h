#pragma once
// IDroitsWindows: the security attributes of a descriptor written in SDDL, as the program passes
// them when it creates named objects and sets on key containers. The descriptor lives as long as
// the interface: keep it while the object is created.
#include <string_view>

#include "foundation/objets/Interface.h"
#include "platform/security/SecurityDescriptor.h"

struct IDroitsWindows : IInterface {
  DECLARE_IID(IDroitsWindows, "{0E8C3D57-6A0B-4F6E-9B0A-52F3C1A7D9E4}")
  virtual SECURITY_ATTRIBUTES* GetAttributsSecurite() = 0;
  virtual PSECURITY_DESCRIPTOR GetDescripteurSecurite() = 0;
};

// "D:NO_ACCESS_CONTROL" gives a fresh descriptor with a present but null DACL (every access);
// any other text is converted. AHeritable sets the inherit-handle flag. Raises Exception "Le
// descripteur de sécurité n'a pas pu être créé [0x...] : ..." with the system error.
Ref<IDroitsWindows> CreerDroitsWindows(std::u16string_view ASddl, bool AHeritable);
