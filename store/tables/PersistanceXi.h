#pragma once
// The persistence delegate of a table: when a table has one, its guarded operations hand their
// changes to it instead of applying them (the network database records a command, then applies
// the change through the table's plain operations).
#include <vector>

#include "foundation/objets/Interface.h"
#include "foundation/support/Types.h"

struct IPersistanceXi : IInterface {
  DECLARE_IID(IPersistanceXi, "{138BD8AB-C48E-4CFB-A310-A11BED962A40}")
  // The new article number; raises on failure.
  virtual Cardinal Creer(const void* AData) = 0;
  // Success; raise on failure.
  virtual bool Modifier(Cardinal N, const void* AData) = 0;
  virtual bool Supprimer(Cardinal N) = 0;
  // 0 when every number was deleted, else the first one not deleted.
  virtual Cardinal SupprimerPlusieurs(const std::vector<Cardinal>& ANumeros) = 0;
  virtual String GetNom() = 0;
};
