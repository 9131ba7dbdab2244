#pragma once
// AES-128 over the process-wide cryptographic provider. Every call is one whole message: padded,
// enciphered in the key's block mode from the key's initialisation vector, so calls do not chain.
// A 16-byte key or vector travels as a TGUID in its memory order (D1 from its lowest byte up).
// A cipher belongs to one owner and is used on one thread at a time.
#include <concepts>
#include <string_view>

#include "foundation/support/Exception.h"
#include "foundation/support/Guid.h"
#include "foundation/support/Types.h"
#include "platform/crypto/CryptoApi.h"

DECLARE_EXCEPTION(EExceptionChiffrement, Exception)

// Raises EExceptionChiffrement "Échec de l'opération de chiffrement" (a size that does not match).
[[noreturn]] void LeverEchecChiffrement();

class TChiffreurAES128 : public TObject {
  DECLARE_CLASS(TChiffreurAES128, TObject)

 public:
  // Imports the key (exportable), then sets the block mode (CRYPT_MODE_CBC for every user).
  TChiffreurAES128(const TGUID& ACle, Integer AMode);
  // The key is the MD5 digest of the text's UTF-8 bytes, in digest order: the same text gives the
  // same key whatever the code pages of the two ends.
  TChiffreurAES128(std::u16string_view ACle, Integer AMode);
  // A fresh random key (exportable).
  explicit TChiffreurAES128(Integer AMode);
  // No cipher from a bare Boolean (nor through the class's virtual constructor).
  template <class T>
    requires std::same_as<T, bool>
  TChiffreurAES128(T) = delete;
  ~TChiffreurAES128() override;
  TChiffreurAES128(const TChiffreurAES128&) = delete;
  TChiffreurAES128& operator=(const TChiffreurAES128&) = delete;

  // The key, exported (a new cipher made from it deciphers what this one enciphers).
  TGUID Cle() const;
  Integer Mode() const;
  // 16 zero bytes until one is set.
  TGUID VecteurInitialisation() const;
  void SetVecteurInitialisation(const TGUID& AVecteur);
  // 16 random bytes; no key is involved.
  static TGUID GenererVecteurInitialisation();
  // The enciphered size of ATailleSansPadding bytes: (n OR 15) + 1, 1 to 16 bytes more.
  static Integer TailleAvecPadding(Integer ATailleSansPadding);

  // Enciphers into the caller's buffer, which must be exactly TailleAvecPadding(ATailleAChiffrer)
  // bytes long (checked before anything is written).
  void Chiffrer(const void* AAChiffrer, Integer ATailleAChiffrer, void* AChiffre, Integer ATailleChiffre) const;
  TBytes Chiffrer(const void* ADonnees, Integer ATailleDonnees) const;
  TBytes Chiffrer(const TBytes& ATableau) const;

  // Deciphers ATailleBuffers bytes of ADechiffrer into ADechiffre (as large) and gives the plaintext
  // length. False, never an exception, for any failure: a length that is not a non-zero multiple of
  // 16, or padding not valid once deciphered (the usual outcome of a wrong key).
  bool TryDechiffrer(const void* ADechiffrer, void* ADechiffre, Integer ATailleBuffers,
                     Integer& ATailleDechiffe) const noexcept;
  TBytes Dechiffrer(const void* ADonnees, Integer ATailleDonnees) const;
  TBytes Dechiffrer(const TBytes& ATableau) const;

 private:
  void Importer(const Byte* ACle, Integer AMode);
  void DefinirMode(Integer AMode);

  HCRYPTKEY FCle = 0;
};
