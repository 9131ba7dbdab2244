#pragma once
// What the file format asks of the user base: the product kinds its file may carry and the
// version it writes (its own stored version, not the running program's).
#include "foundation/objets/Interface.h"
#include "foundation/support/Types.h"
#include "foundation/serialisation/Version.h"

struct INetBaseUtilisateurs : IInterface {
  DECLARE_IID(INetBaseUtilisateurs, "{8E2F4C61-0A7B-4D39-B5C8-3F1E6A2D9B47}")
  // True for the user base's own product kind, or for a kind 0..15 whose bit is set in the base's
  // 16-bit set of accepted kinds; false for any other kind.
  virtual bool EstGenreAutorise(Byte AGenre) = 0;
  virtual TypeVersion GetVersionApplication() = 0;
};

// The rule of EstGenreAutorise, shared by every implementation.
inline bool GenreProduitAutorise(Byte AGenre, Byte AGenrePropre, Word AGenresAcceptes) {
  if (AGenre == AGenrePropre) return true;
  return AGenre < 16 && (AGenresAcceptes & (1u << AGenre)) != 0;
}
