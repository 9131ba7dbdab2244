#pragma once
// The cryptographic provider calls the program makes, under their Windows names: a provider
// context acquired in verification mode, hash objects (MD5, SHA-1, SHA-256), AES-128 keys
// (CBC or ECB with PKCS#7 padding) and random bytes.
// Every call answers true on success; on failure it answers false and records a code and a text
// for the calling thread (CryptDerniereErreur, CryptTexteErreur).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/winerror/WinError.h"

using HCRYPTPROV = std::uintptr_t;
using HCRYPTHASH = std::uintptr_t;
using HCRYPTKEY = std::uintptr_t;
using ALG_ID = std::uint32_t;

constexpr ALG_ID CALG_MD5 = 0x8003;
constexpr ALG_ID CALG_SHA1 = 0x8004;
constexpr ALG_ID CALG_SHA_256 = 0x800C;
constexpr ALG_ID CALG_AES_128 = 0x660E;

constexpr DWORD PROV_RSA_AES = 24;
constexpr DWORD CRYPT_VERIFYCONTEXT = 0xF0000000u;

// Hash parameters.
constexpr DWORD HP_ALGID = 0x0001;
constexpr DWORD HP_HASHVAL = 0x0002;
constexpr DWORD HP_HASHSIZE = 0x0004;

// Key blobs: a plain-text blob is the 12-byte header (type, version, reserved word, algorithm,
// key length in bytes, little-endian) followed by the key bytes.
constexpr BYTE PLAINTEXTKEYBLOB = 0x8;
constexpr BYTE CUR_BLOB_VERSION = 2;
constexpr DWORD CRYPT_EXPORTABLE = 0x00000001u;

// Key parameters and block modes.
constexpr DWORD KP_IV = 1;
constexpr DWORD KP_MODE = 4;
constexpr DWORD CRYPT_MODE_CBC = 1;
constexpr DWORD CRYPT_MODE_ECB = 2;

// Error codes, with their Windows values.
constexpr DWORD NTE_BAD_HASH = 0x80090002u;
constexpr DWORD NTE_BAD_KEY = 0x80090003u;
constexpr DWORD NTE_BAD_LEN = 0x80090004u;
constexpr DWORD NTE_BAD_DATA = 0x80090005u;
constexpr DWORD NTE_BAD_VER = 0x80090007u;
constexpr DWORD NTE_BAD_KEY_STATE = 0x8009000Bu;
constexpr DWORD NTE_BAD_TYPE = 0x8009000Au;
constexpr DWORD NTE_BAD_ALGID = 0x80090008u;
constexpr DWORD NTE_BAD_FLAGS = 0x80090009u;
constexpr DWORD NTE_BAD_UID = 0x80090001u;
constexpr DWORD NTE_KEYSET_NOT_DEF = 0x80090019u;
constexpr DWORD NTE_PROV_TYPE_NOT_DEF = 0x80090017u;
constexpr DWORD NTE_FAIL = 0x80090020u;
constexpr DWORD NTE_NO_KEY = 0x8009000Du;

// Key specifications of a provider's keys.
constexpr DWORD AT_KEYEXCHANGE = 1;
constexpr DWORD AT_SIGNATURE = 2;

// The provider names this layer answers to: the enhanced RSA and AES provider and its earlier name.
extern const char16_t* const MS_ENH_RSA_AES_PROV;
extern const char16_t* const MS_ENH_RSA_AES_PROV_XP;

// Only verification contexts exist here (no key container): AConteneur must be empty and
// AFlags CRYPT_VERIFYCONTEXT. A null provider name takes the default provider of the type.
bool CryptAcquireContextW(HCRYPTPROV* AContexte, const char16_t* AConteneur, const char16_t* AFournisseur,
                          DWORD ATypeFournisseur, DWORD AFlags);
bool CryptReleaseContext(HCRYPTPROV AContexte, DWORD AFlags);

// Hash objects belong to their creator; one may be used from any thread, one thread at a time.
bool CryptCreateHash(HCRYPTPROV AContexte, ALG_ID AAlgorithme, HCRYPTKEY ACle, DWORD AFlags, HCRYPTHASH* AHash);
bool CryptHashData(HCRYPTHASH AHash, const BYTE* ADonnees, DWORD ALongueur, DWORD AFlags);
// HP_HASHVAL ends the hash: later CryptHashData calls fail with NTE_BAD_HASH. Without a buffer,
// or with one too small (ERROR_MORE_DATA), ATaille receives the size needed.
bool CryptGetHashParam(HCRYPTHASH AHash, DWORD AParametre, BYTE* ADonnees, DWORD* ATaille, DWORD AFlags);
bool CryptDestroyHash(HCRYPTHASH AHash);

// A context holding one RSA private key, given in DER (PKCS#8 or the traditional form): the
// provider of a certificate's private key. Its hashes can be signed; release it after use.
bool CryptAcquireContextAvecCle(HCRYPTPROV* AContexte, const BYTE* ACleDer, DWORD ALongueur);
// Signs the hash with its provider's key (RSA, PKCS#1 v1.5 over the hash's digest) and ends the
// hash. The signature comes least significant byte first. ADescription must be null. Without a
// buffer ALongueur receives the size needed; with one too small, ERROR_MORE_DATA. A provider
// without a key gives NTE_NO_KEY.
bool CryptSignHashW(HCRYPTHASH AHash, DWORD ATypeCle, const char16_t* ADescription, DWORD AFlags, BYTE* ASignature,
                    DWORD* ALongueur);

// Cryptographically strong random bytes.
bool CryptGenRandom(HCRYPTPROV AContexte, DWORD ALongueur, BYTE* ATampon);

// AES-128 keys. A key starts in CBC mode with a vector of 16 zero bytes. Only the 28-byte
// plain-text blob of an AES-128 key is imported or exported, without a wrapping key; a key is
// exported only when it was made with CRYPT_EXPORTABLE (else NTE_BAD_KEY_STATE). The key bytes
// are wiped when the key is destroyed.
bool CryptImportKey(HCRYPTPROV AContexte, const BYTE* ADonnees, DWORD ALongueur, HCRYPTKEY ACleImport, DWORD AFlags,
                    HCRYPTKEY* ACle);
// Only CALG_AES_128; the upper 16 bits of AFlags may give the key length in bits (0 or 128).
bool CryptGenKey(HCRYPTPROV AContexte, ALG_ID AAlgorithme, DWORD AFlags, HCRYPTKEY* ACle);
// Without a buffer, or with one too small (ERROR_MORE_DATA), ATaille receives the size needed.
bool CryptExportKey(HCRYPTKEY ACle, HCRYPTKEY ACleExport, DWORD ATypeBlob, DWORD AFlags, BYTE* ADonnees,
                    DWORD* ATaille);
// KP_MODE (4 bytes: CRYPT_MODE_CBC or CRYPT_MODE_ECB) and KP_IV (16 bytes).
bool CryptGetKeyParam(HCRYPTKEY ACle, DWORD AParametre, BYTE* ADonnees, DWORD* ATaille, DWORD AFlags);
bool CryptSetKeyParam(HCRYPTKEY ACle, DWORD AParametre, const BYTE* ADonnees, DWORD AFlags);
// One whole message a call, in place: AFinal must be true (chaining across calls is not offered:
// ERROR_CALL_NOT_IMPLEMENTED), the padding is added or checked and removed, and every call starts
// from the key's vector. Encryption: ALongueur holds the plaintext length on entry and the
// ciphertext length on return; with no buffer, or one of ATailleTampon bytes too small
// (ERROR_MORE_DATA), nothing is encrypted and ALongueur receives the size needed. Decryption:
// the length must be a non-zero multiple of 16 and the padding valid, else NTE_BAD_DATA; on
// failure the buffer is left as it was. Hashing alongside (AHash) is not offered.
bool CryptEncrypt(HCRYPTKEY ACle, HCRYPTHASH AHash, bool AFinal, DWORD AFlags, BYTE* ADonnees, DWORD* ALongueur,
                  DWORD ATailleTampon);
bool CryptDecrypt(HCRYPTKEY ACle, HCRYPTHASH AHash, bool AFinal, DWORD AFlags, BYTE* ADonnees, DWORD* ALongueur);
// CryptDecrypt reading the message at ASource and writing the plaintext at ADestination, which has
// room for *ALongueur bytes: the same buffer, or one that does not overlap it
// (ERROR_INVALID_PARAMETER otherwise). On failure the destination is left as it was.
bool CryptDecryptVers(HCRYPTKEY ACle, HCRYPTHASH AHash, bool AFinal, DWORD AFlags, const BYTE* ASource,
                      BYTE* ADestination, DWORD* ALongueur);
bool CryptDestroyKey(HCRYPTKEY ACle);

// Overwrites memory in a way the compiler keeps (key material, plaintexts).
void SecureZeroMemory(void* ADestination, std::size_t ALongueur);

// The code and the text (UTF-8) of the calling thread's last failure of this layer.
DWORD CryptDerniereErreur();
std::string CryptTexteErreur(DWORD ACode);
