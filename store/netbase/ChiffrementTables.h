#pragma once
// The encryption of table data in the base file: off, and nothing in the program turns it on. The
// key is never part of the program: whoever switches encryption on also gives the key, from the
// program's settings. The initialisation vector is no secret.
#include <optional>

#include "foundation/support/Guid.h"

struct TypeParametresChiffrementTables {
  bool Actif = false;
  std::optional<TGUID> Cle;
  TGUID VecteurInitialisation = TGUID::Parse("{D17C49E0-6A25-4B8D-8E3F-F05B2A97C613}");
};

// The process-wide settings.
TypeParametresChiffrementTables& ParametresChiffrementTables();
