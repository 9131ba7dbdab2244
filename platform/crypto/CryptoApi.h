#pragma once
// The cryptographic provider calls the program makes, under their Windows names: a provider
// context acquired in verification mode, hash objects (MD5, SHA-1, SHA-256) and random bytes.
// Every call answers true on success; on failure it answers false and records a code and a text
// for the calling thread (CryptDerniereErreur, CryptTexteErreur).
#include <cstdint>
#include <string>

using HCRYPTPROV = std::uintptr_t;
using HCRYPTHASH = std::uintptr_t;
using HCRYPTKEY = std::uintptr_t;
using ALG_ID = std::uint32_t;
using DWORD = std::uint32_t;
using BYTE = std::uint8_t;

constexpr ALG_ID CALG_MD5 = 0x8003;
constexpr ALG_ID CALG_SHA1 = 0x8004;
constexpr ALG_ID CALG_SHA_256 = 0x800C;

constexpr DWORD PROV_RSA_AES = 24;
constexpr DWORD CRYPT_VERIFYCONTEXT = 0xF0000000u;

// Hash parameters.
constexpr DWORD HP_ALGID = 0x0001;
constexpr DWORD HP_HASHVAL = 0x0002;
constexpr DWORD HP_HASHSIZE = 0x0004;

// Error codes, with their Windows values.
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD NTE_BAD_HASH = 0x80090002u;
constexpr DWORD NTE_BAD_TYPE = 0x8009000Au;
constexpr DWORD NTE_BAD_ALGID = 0x80090008u;
constexpr DWORD NTE_BAD_FLAGS = 0x80090009u;
constexpr DWORD NTE_BAD_UID = 0x80090001u;
constexpr DWORD NTE_KEYSET_NOT_DEF = 0x80090019u;
constexpr DWORD NTE_PROV_TYPE_NOT_DEF = 0x80090017u;
constexpr DWORD NTE_FAIL = 0x80090020u;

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

// Cryptographically strong random bytes.
bool CryptGenRandom(HCRYPTPROV AContexte, DWORD ALongueur, BYTE* ATampon);

// The code and the text (UTF-8) of the calling thread's last failure of this layer.
DWORD CryptDerniereErreur();
std::string CryptTexteErreur(DWORD ACode);
