#pragma once
// The process-wide cryptographic provider: one verification context, acquired at the first use
// (or at start-up) and released when the program ends.
#include "foundation/support/ClasseFinalisable.h"
#include "platform/crypto/CryptoApi.h"

class TSingletonCryptographieMS : public TClasseFinalisable {
 public:
  // Acquires the context when none is held (the enhanced RSA and AES provider, else its earlier
  // name); raises Exception "Le fournisseur cryptographique ... n'a pas pu être chargé." when both fail.
  static void Initialiser();
  static HCRYPTPROV GetContexte();
  // Releases the context; the next use acquires a new one.
  static void Finaliser();
};
