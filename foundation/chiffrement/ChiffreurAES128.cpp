/*
 * Encrypts and decrypts with a 128-bit AES key held by the Windows cryptographic provider behind
 * the handle FCle. Each constructor imports or generates the key and then sets the cipher mode;
 * the destructor releases the handle. Mode and initialisation vector are state of that key, so
 * they must be set before Chiffrer or TryDechiffrer, and both sides need the same values. Failures
 * raise EExceptionChiffrement, except in TryDechiffrer, which returns false.
 */
#include "foundation/chiffrement/ChiffreurAES128.h"

#include <cstdint>
#include <cstring>

#include "foundation/chiffrement/CryptographieMS.h"
#include "foundation/chiffrement/Hachage.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(Chiffrement_RS_EchecChiffrement_DS, u"Échec de l'opération de chiffrement (0x%0:.8x) : %1:s");
RESOURCESTRING(Chiffrement_RS_EchecChiffrement, u"Échec de l'opération de chiffrement");

namespace {

constexpr Integer kTailleBloc = 16;
constexpr Integer kTailleEnteteBlob = 12;
constexpr Integer kTailleBlob = kTailleEnteteBlob + 16;

// The provider's last failure: its code and its text, never the data involved.
[[noreturn]] void EchecFournisseur() {
  const DWORD code = CryptDerniereErreur();
  throw EExceptionChiffrement(Chiffrement_RS_EchecChiffrement_DS, {code, Utf8Decode(CryptTexteErreur(code))});
}

[[noreturn]] void Echec() { LeverEchecChiffrement(); }

// 16 key bytes wiped when they go out of scope.
struct TOctetsCle {
  Byte Octets[16] = {};
  ~TOctetsCle() { SecureZeroMemory(Octets, sizeof Octets); }
};

}  // namespace

void LeverEchecChiffrement() { throw EExceptionChiffrement(Chiffrement_RS_EchecChiffrement); }

TChiffreurAES128::TChiffreurAES128(const TGUID& ACle, Integer AMode) {
  TOctetsCle cle;
  auto octets = ACle.ToBytes();
  std::memcpy(cle.Octets, octets.data(), sizeof cle.Octets);
  // The key now exists in two local buffers; this one is wiped by hand, the other by the
  // destructor of TOctetsCle, even if Importer raises.
  SecureZeroMemory(octets.data(), octets.size());
  Importer(cle.Octets, AMode);
}

TChiffreurAES128::TChiffreurAES128(std::u16string_view ACle, Integer AMode) {
  TOctetsCle cle;
  // An MD5 digest is 16 bytes long, exactly the key size, so text of any length gives a usable
  // key. The same text must be supplied again to decrypt.
  TEmpreinteMD5 empreinte = CalculerMD5Chaine(ACle);
  std::memcpy(cle.Octets, empreinte.data(), sizeof cle.Octets);
  SecureZeroMemory(empreinte.data(), empreinte.size());
  Importer(cle.Octets, AMode);
}

TChiffreurAES128::TChiffreurAES128(Integer AMode) {
  if (!CryptGenKey(TSingletonCryptographieMS::GetContexte(), CALG_AES_128, CRYPT_EXPORTABLE, &FCle)) {
    EchecFournisseur();
  }
  DefinirMode(AMode);
}

TChiffreurAES128::~TChiffreurAES128() {
  // Destroying a key this object made cannot fail; a destructor must not raise anyway.
  if (FCle != 0) CryptDestroyKey(FCle);
}

void TChiffreurAES128::Importer(const Byte* ACle, Integer AMode) {
  // A 12-byte header precedes the key: blob type, version, two reserved bytes, then the algorithm
  // identifier and the key length (16) as little-endian 32-bit values. With the 16 key bytes the
  // blob is 28 bytes.
  Byte blob[kTailleBlob] = {PLAINTEXTKEYBLOB, CUR_BLOB_VERSION, 0, 0,
                            Byte(CALG_AES_128), Byte(CALG_AES_128 >> 8), 0, 0,
                            16, 0, 0, 0};
  std::memcpy(blob + kTailleEnteteBlob, ACle, 16);
  const bool ok =
      CryptImportKey(TSingletonCryptographieMS::GetContexte(), blob, sizeof blob, 0, CRYPT_EXPORTABLE, &FCle);
  // Wiped before the result is tested, so the key copy is erased on failure as well.
  SecureZeroMemory(blob, sizeof blob);
  if (!ok) EchecFournisseur();
  DefinirMode(AMode);
}

void TChiffreurAES128::DefinirMode(Integer AMode) {
  Byte mode[4];
  // The provider reads the mode as a little-endian 32-bit value: 1 becomes 01 00 00 00.
  for (int i = 0; i < 4; ++i) mode[i] = static_cast<Byte>(static_cast<std::uint32_t>(AMode) >> (8 * i));
  if (!CryptSetKeyParam(FCle, KP_MODE, mode, 0)) {
    // The constructor does not complete: the key goes now.
    const DWORD code = CryptDerniereErreur();
    // Code and text are fetched before CryptDestroyKey, which could replace the last error.
    const String texte = Utf8Decode(CryptTexteErreur(code));
    CryptDestroyKey(FCle);
    FCle = 0;
    throw EExceptionChiffrement(Chiffrement_RS_EchecChiffrement_DS, {code, texte});
  }
}

TGUID TChiffreurAES128::Cle() const {
  // The spare byte lets a blob of unexpected length show up in taille instead of being taken for a
  // valid one. Mode and VecteurInitialisation size their buffers the same way.
  Byte blob[kTailleBlob + 1];
  DWORD taille = sizeof blob;
  if (!CryptExportKey(FCle, 0, PLAINTEXTKEYBLOB, 0, blob, &taille)) EchecFournisseur();
  if (taille != kTailleBlob) {
    SecureZeroMemory(blob, sizeof blob);
    Echec();
  }
  const TGUID cle = TGUID::FromBytes(blob + kTailleEnteteBlob);
  SecureZeroMemory(blob, sizeof blob);
  return cle;
}

Integer TChiffreurAES128::Mode() const {
  Byte mode[5];
  DWORD taille = sizeof mode;
  if (!CryptGetKeyParam(FCle, KP_MODE, mode, &taille, 0)) EchecFournisseur();
  if (taille != 4) Echec();
  std::uint32_t resultat = 0;
  // Reverses DefinirMode by starting from the most significant byte: 02 01 00 00 gives 0x0102,
  // that is 258.
  for (int i = 3; i >= 0; --i) resultat = resultat << 8 | mode[i];
  return static_cast<Integer>(resultat);
}

TGUID TChiffreurAES128::VecteurInitialisation() const {
  Byte vecteur[17];
  DWORD taille = sizeof vecteur;
  if (!CryptGetKeyParam(FCle, KP_IV, vecteur, &taille, 0)) EchecFournisseur();
  if (taille != 16) Echec();
  return TGUID::FromBytes(vecteur);
}

void TChiffreurAES128::SetVecteurInitialisation(const TGUID& AVecteur) {
  const auto octets = AVecteur.ToBytes();
  if (!CryptSetKeyParam(FCle, KP_IV, octets.data(), 0)) EchecFournisseur();
}

// Only draws the 16 random bytes; the vector takes effect once it is passed to
// SetVecteurInitialisation.
TGUID TChiffreurAES128::GenererVecteurInitialisation() {
  Byte octets[16];
  if (!CryptGenRandom(TSingletonCryptographieMS::GetContexte(), sizeof octets, octets)) EchecFournisseur();
  return TGUID::FromBytes(octets);
}

Integer TChiffreurAES128::TailleAvecPadding(Integer ATailleSansPadding) {
  // A negative size, or one whose padded size no longer fits, is no size at all.
  if (ATailleSansPadding < 0 || ATailleSansPadding > INT32_MAX - kTailleBloc) Echec();
  // Padding always adds at least one byte, so a full block grows by another: 0 and 15 give 16,
  // while 16 gives 32.
  return (ATailleSansPadding | (kTailleBloc - 1)) + 1;
}

void TChiffreurAES128::Chiffrer(const void* AAChiffrer, Integer ATailleAChiffrer, void* AChiffre,
                                Integer ATailleChiffre) const {
  // The output size must be exactly the padded size, not merely large enough. A null input is
  // accepted for an empty text, which still produces one block of padding.
  if (ATailleChiffre != TailleAvecPadding(ATailleAChiffrer) || AChiffre == nullptr ||
      (AAChiffrer == nullptr && ATailleAChiffrer > 0)) {
    Echec();
  }
  // The provider works in place: the clear text is copied in unless it is there already.
  if (ATailleAChiffrer > 0 && AChiffre != AAChiffrer)
    std::memmove(AChiffre, AAChiffrer, static_cast<std::size_t>(ATailleAChiffrer));
  // On input taille is the clear length, on output the encrypted length; ATailleChiffre tells the
  // provider how much room there is for padding.
  DWORD taille = static_cast<DWORD>(ATailleAChiffrer);
  if (!CryptEncrypt(FCle, 0, true, 0, static_cast<BYTE*>(AChiffre), &taille, static_cast<DWORD>(ATailleChiffre))) {
    EchecFournisseur();
  }
  if (taille != static_cast<DWORD>(ATailleChiffre)) Echec();
}

TBytes TChiffreurAES128::Chiffrer(const void* ADonnees, Integer ATailleDonnees) const {
  TBytes resultat(static_cast<std::size_t>(TailleAvecPadding(ATailleDonnees)));
  Chiffrer(ADonnees, ATailleDonnees, resultat.data(), static_cast<Integer>(resultat.size()));
  return resultat;
}

TBytes TChiffreurAES128::Chiffrer(const TBytes& ATableau) const {
  // Checked before the cast, which would otherwise turn a larger size into a wrong Integer.
  if (ATableau.size() > static_cast<std::size_t>(INT32_MAX)) Echec();
  return Chiffrer(ATableau.data(), static_cast<Integer>(ATableau.size()));
}

bool TChiffreurAES128::TryDechiffrer(const void* ADechiffrer, void* ADechiffre, Integer ATailleBuffers,
                                     Integer& ATailleDechiffe) const noexcept {
  // Set first, so that every failure leaves a length of zero.
  ATailleDechiffe = 0;
  if (ATailleBuffers <= 0 || ADechiffrer == nullptr || ADechiffre == nullptr) return false;
  try {
    const auto* source = static_cast<const BYTE*>(ADechiffrer);
    auto* cible = static_cast<BYTE*>(ADechiffre);
    const auto n = static_cast<std::size_t>(ATailleBuffers);
    // Buffers apart are decrypted from one into the other; overlapping ones in place.
    if (cible != source && cible < source + n && source < cible + n) {
      // With n = 16 and cible = source + 4 the ranges overlap, and writing would destroy input not
      // yet read. memmove copes with the overlap, after which decryption runs on cible alone; the
      // source buffer is partly overwritten.
      std::memmove(cible, source, n);
      source = cible;
    }
    DWORD taille = static_cast<DWORD>(ATailleBuffers);
    if (!CryptDecryptVers(FCle, 0, true, 0, source, cible, &taille)) return false;
    ATailleDechiffe = static_cast<Integer>(taille);
    return true;
  } catch (...) {
    // Out of memory inside the provider: a failure like any other.
    return false;
  }
}

TBytes TChiffreurAES128::Dechiffrer(const void* ADonnees, Integer ATailleDonnees) const {
  if (ATailleDonnees < 0) Echec();
  // The clear text is never longer than the encrypted one, so this size suffices; the resize below
  // drops the padding.
  TBytes resultat(static_cast<std::size_t>(ATailleDonnees));
  Integer taille = 0;
  // Empty input ends here with an exception, because TryDechiffrer refuses a size of zero: even an
  // empty text encrypts to 16 bytes.
  if (!TryDechiffrer(ADonnees, resultat.data(), ATailleDonnees, taille)) Echec();
  resultat.resize(static_cast<std::size_t>(taille));
  return resultat;
}

TBytes TChiffreurAES128::Dechiffrer(const TBytes& ATableau) const {
  if (ATableau.size() > static_cast<std::size_t>(INT32_MAX)) Echec();
  return Dechiffrer(ATableau.data(), static_cast<Integer>(ATableau.size()));
}
