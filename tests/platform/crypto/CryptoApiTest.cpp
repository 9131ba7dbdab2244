/*
 * Drives the CryptoAPI-style calls for hashes, AES keys and random bytes, and checks both their
 * return values and the code that CryptDerniereErreur gives after a refusal. One fixture opens a
 * provider context for each test and releases it afterwards; a second one, derived from it, adds
 * the import of a fixed AES-128 key from a plain-text blob. The tests destroy their own keys and
 * hashes, and several then use dead or invented handles to pin down the refusals. Sizes travel in
 * an in/out argument: capacity or data length goes in, the length produced or needed comes out, so
 * many tests set it again before the next call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/crypto/CryptoApi.h"

namespace {

class CryptoApi : public ::testing::Test {
 protected:
  void SetUp() override {
    // CRYPT_VERIFYCONTEXT asks for a context without a stored key container, hence the null
    // container name. A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(CryptAcquireContextW(&FContexte, nullptr, MS_ENH_RSA_AES_PROV, PROV_RSA_AES, CRYPT_VERIFYCONTEXT));
  }
  void TearDown() override { EXPECT_TRUE(CryptReleaseContext(FContexte, 0)); }

  // Returns the digest as lower-case hexadecimal. The checks are EXPECT and not ASSERT because
  // GoogleTest's fatal assertions can only be used in functions returning void.
  std::string Hacher(ALG_ID AAlgorithme, const std::string& ADonnees) {
    HCRYPTHASH h = 0;
    EXPECT_TRUE(CryptCreateHash(FContexte, AAlgorithme, 0, 0, &h));
    // In two pieces, so the value covers every call.
    const DWORD moitie = static_cast<DWORD>(ADonnees.size() / 2);
    // For "abc" moitie is 3 / 2 = 1: the first call adds "a" and the second "bc".
    EXPECT_TRUE(CryptHashData(h, reinterpret_cast<const BYTE*>(ADonnees.data()), moitie, 0));
    EXPECT_TRUE(CryptHashData(h, reinterpret_cast<const BYTE*>(ADonnees.data()) + moitie,
                              static_cast<DWORD>(ADonnees.size()) - moitie, 0));
    // Large enough for the longest digest asked for here, the 32 bytes of SHA-256. taille goes in
    // as this capacity and comes back as the digest's length, which then bounds the loop.
    BYTE valeur[64];
    DWORD taille = sizeof valeur;
    EXPECT_TRUE(CryptGetHashParam(h, HP_HASHVAL, valeur, &taille, 0));
    EXPECT_TRUE(CryptDestroyHash(h));
    std::string hexa;
    char paire[3];
    for (DWORD i = 0; i < taille; ++i) {
      // The width of two keeps leading zeros, so 0x09 gives "09"; the third char of paire is for
      // the terminator.
      std::snprintf(paire, sizeof paire, "%02x", valeur[i]);
      hexa += paire;
    }
    return hexa;
  }

  HCRYPTPROV FContexte = 0;
};

// These digests are published values, so they check the algorithms themselves and not merely that
// two calls agree.
TEST_F(CryptoApi, DigestsOfKnownTexts) {
  EXPECT_EQ(Hacher(CALG_MD5, ""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Hacher(CALG_MD5, "abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Hacher(CALG_SHA1, "abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Hacher(CALG_SHA_256, "abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(CryptoApi, HashValueSizeAndEndOfHash) {
  HCRYPTHASH h = 0;
  ASSERT_TRUE(CryptCreateHash(FContexte, CALG_SHA_256, 0, 0, &h));
  DWORD taille = 0;
  // A null buffer asks only for the size. It must not finish the hash, since data is still added
  // further down.
  EXPECT_TRUE(CryptGetHashParam(h, HP_HASHVAL, nullptr, &taille, 0));
  EXPECT_EQ(taille, 32u);
  BYTE petit[16];
  taille = sizeof petit;
  // 16 bytes cannot hold the 32 of SHA-256: the call fails and replaces taille with the size
  // needed.
  EXPECT_FALSE(CryptGetHashParam(h, HP_HASHVAL, petit, &taille, 0));
  EXPECT_EQ(CryptDerniereErreur(), ERROR_MORE_DATA);
  EXPECT_EQ(taille, 32u);
  // A failed read does not end the hash.
  EXPECT_TRUE(CryptHashData(h, reinterpret_cast<const BYTE*>("abc"), 3, 0));
  BYTE valeur[32];
  taille = sizeof valeur;
  ASSERT_TRUE(CryptGetHashParam(h, HP_HASHVAL, valeur, &taille, 0));
  // 0xBA is the first byte of the SHA-256 of "abc", so neither the size query nor the refused read
  // disturbed the data being hashed.
  EXPECT_EQ(valeur[0], 0xBA);
  // Once the value has been read successfully the hash is finished, and adding data to it is
  // refused.
  EXPECT_FALSE(CryptHashData(h, reinterpret_cast<const BYTE*>("x"), 1, 0));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_HASH);
  // The value can be read again.
  BYTE encore[32];
  // taille still holds 32 from the previous read, which is exactly the size of encore.
  ASSERT_TRUE(CryptGetHashParam(h, HP_HASHVAL, encore, &taille, 0));
  EXPECT_EQ(std::memcmp(valeur, encore, 32), 0);
  EXPECT_TRUE(CryptDestroyHash(h));
}

// Each refusal is followed by its code where one is checked, because the next call may replace it.
TEST_F(CryptoApi, RefusalsCarryTheirCodes) {
  HCRYPTHASH h = 0;
  EXPECT_FALSE(CryptCreateHash(FContexte, 0x6610 /* an AES key id */, 0, 0, &h));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_ALGID);
  // A number derived from the live context, but never handed out as one, must not pass for it.
  EXPECT_FALSE(CryptCreateHash(FContexte + 8, CALG_MD5, 0, 0, &h));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_UID);
  EXPECT_FALSE(CryptDestroyHash(12345));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_HASH);
  EXPECT_FALSE(CryptHashData(12345, reinterpret_cast<const BYTE*>("x"), 1, 0));
  EXPECT_FALSE(CryptTexteErreur(NTE_BAD_HASH).empty());

  HCRYPTPROV autre = 0;
  EXPECT_FALSE(CryptAcquireContextW(&autre, nullptr, u"Fournisseur inconnu", PROV_RSA_AES, CRYPT_VERIFYCONTEXT));
  EXPECT_EQ(CryptDerniereErreur(), NTE_KEYSET_NOT_DEF);
  // A named container without CRYPT_VERIFYCONTEXT is refused. After both failed calls autre must
  // still be 0, so a caller cannot mistake it for an open context.
  EXPECT_FALSE(CryptAcquireContextW(&autre, u"Conteneur", nullptr, PROV_RSA_AES, 0));
  EXPECT_EQ(autre, 0u);
  EXPECT_TRUE(CryptAcquireContextW(&autre, nullptr, MS_ENH_RSA_AES_PROV_XP, PROV_RSA_AES, CRYPT_VERIFYCONTEXT));
  EXPECT_TRUE(CryptReleaseContext(autre, 0));
  // The second release of the same handle must fail, as the first one ended it.
  EXPECT_FALSE(CryptReleaseContext(autre, 0));
}

// The plain-text blob of an AES-128 key.
std::vector<BYTE> Blob(const BYTE (&ACle)[16]) {
  // 28 bytes: a 12-byte header followed by the 16 bytes of the key.
  std::vector<BYTE> b(28);
  // The header begins with the type, the version and two reserved bytes. The algorithm id follows
  // in little-endian order, 0E 66 00 00 being 0x0000660E, then the key length in bytes, 16, in the
  // same order. The malformed-blob test alters these positions one at a time.
  const BYTE entete[12] = {PLAINTEXTKEYBLOB, CUR_BLOB_VERSION, 0, 0, 0x0E, 0x66, 0, 0, 16, 0, 0, 0};
  std::memcpy(b.data(), entete, sizeof entete);
  std::memcpy(b.data() + 12, ACle, 16);
  return b;
}

// The expected cipher block in the CBC test belongs to this key, so the two must change together.
constexpr BYTE kCle[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                           0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

// Adds to the context of the base fixture a way to obtain a key whose bytes are known, so that
// ciphertexts and exported blobs can be compared with fixed values.
class CleAes : public CryptoApi {
 protected:
  // The caller owns the returned handle and must destroy it. A failed import is reported but does
  // not stop the test, which goes on with whatever cle holds.
  HCRYPTKEY Importer(DWORD AFlags = CRYPT_EXPORTABLE) {
    const std::vector<BYTE> blob = Blob(kCle);
    HCRYPTKEY cle = 0;
    EXPECT_TRUE(CryptImportKey(FContexte, blob.data(), DWORD(blob.size()), 0, AFlags, &cle));
    return cle;
  }
};

TEST_F(CleAes, EncryptsThePublishedCbcBlockAndBack) {
  const HCRYPTKEY cle = Importer();
  BYTE vecteur[16];
  // The vector is the bytes 00 to 0F; the expected block holds only for this vector and this key.
  for (int i = 0; i < 16; ++i) vecteur[i] = BYTE(i);
  ASSERT_TRUE(CryptSetKeyParam(cle, KP_IV, vecteur, 0));
  BYTE tampon[32] = {0x6b, 0xc1, 0xbe, 0xe2, 0x2e, 0x40, 0x9f, 0x96, 0xe9, 0x3d, 0x7e, 0x11, 0x73, 0x93, 0x17, 0x2a};
  const BYTE clair[16] = {0x6b, 0xc1, 0xbe, 0xe2, 0x2e, 0x40, 0x9f, 0x96,
                          0xe9, 0x3d, 0x7e, 0x11, 0x73, 0x93, 0x17, 0x2a};
  const BYTE attendu[16] = {0x76, 0x49, 0xab, 0xac, 0x81, 0x19, 0xb2, 0x46,
                            0xce, 0xe9, 0x8e, 0x9b, 0x12, 0xe9, 0x19, 0x7d};
  // Twice: every call starts from the key's vector.
  for (int passe = 0; passe < 2; ++passe) {
    // Encryption works in place, so the second pass needs the plain text put back.
    std::memcpy(tampon, clair, 16);
    DWORD longueur = 16;
    ASSERT_TRUE(CryptEncrypt(cle, 0, true, 0, tampon, &longueur, sizeof tampon));
    // Padding is added even to a whole block: 16 bytes become 32. Only the first 16 are compared
    // with the published block, the rest being the enciphered padding.
    EXPECT_EQ(longueur, 32u);
    EXPECT_EQ(std::memcmp(tampon, attendu, 16), 0);
  }
  DWORD longueur = 32;
  ASSERT_TRUE(CryptDecrypt(cle, 0, true, 0, tampon, &longueur));
  // Decryption removes the padding, so 32 bytes give back the original 16.
  EXPECT_EQ(longueur, 16u);
  EXPECT_EQ(std::memcmp(tampon, clair, 16), 0);
  EXPECT_TRUE(CryptDestroyKey(cle));
  // The same handle, now destroyed, must be refused for encryption and for a second destruction.
  EXPECT_FALSE(CryptEncrypt(cle, 0, true, 0, tampon, &longueur, sizeof tampon));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_KEY);
  EXPECT_FALSE(CryptDestroyKey(cle));
}

// A destroyed handle stays dead even when new objects take its place: the handles of keys and
// hashes made afterwards never answer to it.
TEST_F(CleAes, DestroyedHandlesStayDeadWhenTheirPlaceIsTaken) {
  std::vector<HCRYPTKEY> morts;
  std::vector<HCRYPTHASH> hachagesMorts;
  // Each round makes one key and one hash and destroys both, giving the next round the occasion to
  // take their places. A new handle is compared with every one that died before it.
  for (int i = 0; i < 20; ++i) {
    const HCRYPTKEY cle = Importer();
    HCRYPTHASH h = 0;
    ASSERT_TRUE(CryptCreateHash(FContexte, CALG_SHA_256, 0, 0, &h));
    for (HCRYPTKEY m : morts) ASSERT_NE(cle, m);
    for (HCRYPTHASH m : hachagesMorts) ASSERT_NE(h, m);
    ASSERT_TRUE(CryptDestroyKey(cle));
    ASSERT_TRUE(CryptDestroyHash(h));
    morts.push_back(cle);
    hachagesMorts.push_back(h);
  }
  const HCRYPTKEY vivante = Importer();
  BYTE tampon[32] = {};
  // vivante is alive during this loop: a dead handle that led to its place would succeed here
  // instead of giving NTE_BAD_KEY.
  for (HCRYPTKEY m : morts) {
    DWORD longueur = 16;
    EXPECT_FALSE(CryptEncrypt(m, 0, true, 0, tampon, &longueur, sizeof tampon));
    EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_KEY);
    EXPECT_FALSE(CryptDestroyKey(m));
  }
  for (HCRYPTHASH m : hachagesMorts) EXPECT_FALSE(CryptHashData(m, tampon, 1, 0));
  // Made-up handles: slot 0, a slot never used, a live slot with another generation.
  for (HCRYPTKEY faux : {HCRYPTKEY(0), HCRYPTKEY(0xFFFFFFu), vivante ^ (HCRYPTKEY(1) << 40)})
    EXPECT_FALSE(CryptDestroyKey(faux));
  DWORD longueur = 16;
  // The live key still encrypts, which shows that none of the refused destructions reached it.
  EXPECT_TRUE(CryptEncrypt(vivante, 0, true, 0, tampon, &longueur, sizeof tampon));
  EXPECT_TRUE(CryptDestroyKey(vivante));
}

// A key destroyed on one thread while another encrypts with it: each call either runs on the
// whole live key or fails cleanly (the sanitiser build checks that nothing freed is reached).
TEST_F(CleAes, DestroyingAKeyWhileAnotherThreadUsesIt) {
  // The moment of destruction varies from one round to the next, so repeating the race covers more
  // interleavings.
  for (int tour = 0; tour < 50; ++tour) {
    const HCRYPTKEY cle = Importer();
    // Holds back the destruction until the other thread is running; otherwise the key could be
    // gone before the first encryption was tried.
    std::atomic<bool> parti{false};
    int reussis = 0, refuses = 0;
    std::thread utilisateur([&] {
      BYTE tampon[64];
      parti = true;
      for (int i = 0; i < 200; ++i) {
        // The buffer is encrypted in place, so it is filled afresh each time. Its 64 bytes leave
        // room for the padded result: 32 bytes of text become 48.
        std::memset(tampon, i, sizeof tampon);
        DWORD longueur = 32;
        if (CryptEncrypt(cle, 0, true, 0, tampon, &longueur, sizeof tampon)) {
          ++reussis;
          EXPECT_EQ(longueur, 48u);
        } else {
          ++refuses;
          // The code is read on the thread that made the failed call, straight after it.
          EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_KEY);
        }
      }
    });
    while (!parti) std::this_thread::yield();
    // This is the only destruction of cle, so it must succeed even if an encryption is under way.
    EXPECT_TRUE(CryptDestroyKey(cle));
    utilisateur.join();
    // The counters can be plain ints: only the other thread writes them, and join orders those
    // writes before this read. A sum of 200 means that every call ended one way or the other.
    EXPECT_EQ(reussis + refuses, 200);
  }
}

// Each case takes a valid blob and changes a single byte, so the code returned can only come from
// that field.
TEST_F(CleAes, MalformedBlobsAreRefused) {
  struct Cas {
    std::size_t Position;
    BYTE Valeur;
    DWORD Code;
  };
  // Position 4 turns the id from 0x660E into 0x6610, and position 8 announces 32 key bytes where
  // an AES-128 key has 16.
  const Cas cas[] = {{0, 7, NTE_BAD_TYPE}, {1, 3, NTE_BAD_VER}, {2, 1, NTE_BAD_DATA},
                     {4, 0x10, NTE_BAD_ALGID}, {8, 32, NTE_BAD_LEN}};
  for (const Cas& c : cas) {
    std::vector<BYTE> blob = Blob(kCle);
    blob[c.Position] = c.Valeur;
    // Starts at 1 so that the check for 0 below proves that a failed import clears the handle.
    HCRYPTKEY cle = 1;
    EXPECT_FALSE(CryptImportKey(FContexte, blob.data(), DWORD(blob.size()), 0, 0, &cle)) << c.Position;
    EXPECT_EQ(CryptDerniereErreur(), c.Code) << c.Position;
    EXPECT_EQ(cle, 0u);
  }
  const std::vector<BYTE> blob = Blob(kCle);
  HCRYPTKEY cle = 0;
  // 27 bytes lack the last byte of the key, and 11 lack the last byte of the header. The same blob
  // with its full 28 bytes is then refused for its flags, and for a null context.
  EXPECT_FALSE(CryptImportKey(FContexte, blob.data(), 27, 0, 0, &cle));
  EXPECT_FALSE(CryptImportKey(FContexte, blob.data(), 11, 0, 0, &cle));
  EXPECT_FALSE(CryptImportKey(FContexte, blob.data(), 28, 0, 0x100, &cle));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_FLAGS);
  EXPECT_FALSE(CryptImportKey(0, blob.data(), 28, 0, 0, &cle));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_UID);
}

TEST_F(CleAes, ExportGivesTheBlobOfAnExportableKeyOnly) {
  const HCRYPTKEY cle = Importer();
  DWORD taille = 0;
  ASSERT_TRUE(CryptExportKey(cle, 0, PLAINTEXTKEYBLOB, 0, nullptr, &taille));
  EXPECT_EQ(taille, 28u);
  // One byte less than the blob needs, to test the limit itself.
  BYTE petit[27];
  taille = sizeof petit;
  EXPECT_FALSE(CryptExportKey(cle, 0, PLAINTEXTKEYBLOB, 0, petit, &taille));
  EXPECT_EQ(CryptDerniereErreur(), ERROR_MORE_DATA);
  EXPECT_EQ(taille, 28u);
  std::vector<BYTE> blob(28);
  // The refused call left 28 in taille, which serves here as the capacity of blob.
  ASSERT_TRUE(CryptExportKey(cle, 0, PLAINTEXTKEYBLOB, 0, blob.data(), &taille));
  EXPECT_EQ(blob, Blob(kCle));
  EXPECT_TRUE(CryptDestroyKey(cle));

  // Imported without CRYPT_EXPORTABLE: the export must fail although the buffer is large enough.
  const HCRYPTKEY fermee = Importer(0);
  taille = 28;
  EXPECT_FALSE(CryptExportKey(fermee, 0, PLAINTEXTKEYBLOB, 0, blob.data(), &taille));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_KEY_STATE);
  EXPECT_TRUE(CryptDestroyKey(fermee));

  HCRYPTKEY a = 0, b = 0;
  // The upper 16 bits of the flags carry the key length in bits. The first key states 128, the
  // second leaves the length to the algorithm; both must give a 28-byte blob.
  ASSERT_TRUE(CryptGenKey(FContexte, CALG_AES_128, CRYPT_EXPORTABLE | (128u << 16), &a));
  ASSERT_TRUE(CryptGenKey(FContexte, CALG_AES_128, CRYPT_EXPORTABLE, &b));
  std::vector<BYTE> blobA(28), blobB(28);
  taille = 28;
  ASSERT_TRUE(CryptExportKey(a, 0, PLAINTEXTKEYBLOB, 0, blobA.data(), &taille));
  taille = 28;
  ASSERT_TRUE(CryptExportKey(b, 0, PLAINTEXTKEYBLOB, 0, blobB.data(), &taille));
  // Both keys have the same algorithm and length, so their headers agree and the difference has to
  // lie in the generated bytes.
  EXPECT_NE(blobA, blobB);
  EXPECT_TRUE(CryptDestroyKey(a));
  EXPECT_TRUE(CryptDestroyKey(b));
  // A length of 256 bits contradicts CALG_AES_128, and a hash algorithm cannot make a key.
  EXPECT_FALSE(CryptGenKey(FContexte, CALG_AES_128, 256u << 16, &a));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_FLAGS);
  EXPECT_FALSE(CryptGenKey(FContexte, CALG_MD5, 0, &a));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_ALGID);
}

TEST_F(CleAes, ParametersAndTheirSizes) {
  const HCRYPTKEY cle = Importer();
  BYTE valeur[16];
  DWORD taille = sizeof valeur;
  // An imported key starts in CBC mode. The mode is a 4-byte value whose low byte comes first, so
  // valeur[0] is enough to tell it.
  ASSERT_TRUE(CryptGetKeyParam(cle, KP_MODE, valeur, &taille, 0));
  EXPECT_EQ(taille, 4u);
  EXPECT_EQ(valeur[0], CRYPT_MODE_CBC);
  taille = 0;
  ASSERT_TRUE(CryptGetKeyParam(cle, KP_IV, nullptr, &taille, 0));
  EXPECT_EQ(taille, 16u);
  ASSERT_TRUE(CryptGetKeyParam(cle, KP_IV, valeur, &taille, 0));
  // Until KP_IV is set, the vector of an imported key is 16 zero bytes.
  EXPECT_EQ(std::count(valeur, valeur + 16, 0), 16);
  const BYTE ecb[4] = {CRYPT_MODE_ECB, 0, 0, 0};
  EXPECT_TRUE(CryptSetKeyParam(cle, KP_MODE, ecb, 0));
  const BYTE inconnu[4] = {3, 0, 0, 0};
  // An unknown mode is refused and must leave the earlier choice in place, which the next read
  // confirms as ECB.
  EXPECT_FALSE(CryptSetKeyParam(cle, KP_MODE, inconnu, 0));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_DATA);
  taille = sizeof valeur;
  ASSERT_TRUE(CryptGetKeyParam(cle, KP_MODE, valeur, &taille, 0));
  EXPECT_EQ(valeur[0], CRYPT_MODE_ECB);
  EXPECT_FALSE(CryptGetKeyParam(cle, 9, valeur, &taille, 0));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_TYPE);
  EXPECT_TRUE(CryptDestroyKey(cle));
}

TEST_F(CleAes, EncryptionSizesAndRefusals) {
  const HCRYPTKEY cle = Importer();
  DWORD longueur = 17;
  // With a null buffer the call only computes the size: 17 bytes fill one block and start a
  // second, giving 32.
  ASSERT_TRUE(CryptEncrypt(cle, 0, true, 0, nullptr, &longueur, 0));
  EXPECT_EQ(longueur, 32u);
  // A buffer too small is left as it was.
  BYTE tampon[32];
  std::memset(tampon, 0x55, sizeof tampon);
  longueur = 17;
  // A capacity of 31 is one byte short of the 32 needed.
  EXPECT_FALSE(CryptEncrypt(cle, 0, true, 0, tampon, &longueur, 31));
  EXPECT_EQ(CryptDerniereErreur(), ERROR_MORE_DATA);
  EXPECT_EQ(longueur, 32u);
  EXPECT_EQ(std::count(tampon, tampon + 32, 0x55), 32);
  longueur = 16;
  // Passing false for the final argument, that is a message given in pieces, is refused as not
  // implemented.
  EXPECT_FALSE(CryptEncrypt(cle, 0, false, 0, tampon, &longueur, 32));
  EXPECT_EQ(CryptDerniereErreur(), ERROR_CALL_NOT_IMPLEMENTED);
  // Decryption wants whole blocks and valid padding, and leaves the buffer alone when refused.
  for (DWORD mauvaise : {0u, 15u, 17u}) {
    // Zero is refused too: even an empty message has a block of padding once encrypted, so no
    // ciphertext is that short.
    longueur = mauvaise;
    EXPECT_FALSE(CryptDecrypt(cle, 0, true, 0, tampon, &longueur)) << mauvaise;
    EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_DATA);
  }
  BYTE bloc[16];
  for (int i = 0; i < 16; ++i) bloc[i] = BYTE(i * 7);
  BYTE copie[16];
  std::memcpy(copie, bloc, 16);
  // A block that was never enciphered under this key: its padding is not valid.
  longueur = 16;
  EXPECT_FALSE(CryptDecrypt(cle, 0, true, 0, bloc, &longueur));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_DATA);
  EXPECT_EQ(std::memcmp(bloc, copie, 16), 0);
  EXPECT_TRUE(CryptDestroyKey(cle));
}

// Messages of several blocks, in both modes, encrypted and decrypted in place: every padding
// length round-trips, and a message whose last block was damaged is refused whole, every byte
// of the buffer as it was.
TEST_F(CleAes, MessagesOfSeveralBlocksRoundTripAndDamagedOnesAreLeftAlone) {
  for (DWORD mode : {DWORD(CRYPT_MODE_CBC), DWORD(CRYPT_MODE_ECB)}) {
    const HCRYPTKEY cle = Importer();
    BYTE valeur[4] = {BYTE(mode), 0, 0, 0};
    ASSERT_TRUE(CryptSetKeyParam(cle, KP_MODE, valeur, 0));
    for (DWORD taille : {0u, 1u, 15u, 16u, 17u, 100u, 4096u}) {
      std::vector<BYTE> clair(taille);
      for (DWORD i = 0; i < taille; ++i) clair[i] = BYTE(i * 31 + 7);
      // Padding adds from 1 to 16 bytes, so 16 spare bytes are enough for every size.
      std::vector<BYTE> tampon(taille + 16);
      std::copy(clair.begin(), clair.end(), tampon.begin());
      DWORD longueur = taille;
      ASSERT_TRUE(CryptEncrypt(cle, 0, true, 0, tampon.data(), &longueur, DWORD(tampon.size()))) << taille;
      // Always at least one byte of padding: 0 and 15 give 16, 16 gives 32, 100 gives 112 and 4096
      // gives 4112.
      ASSERT_EQ(longueur, (taille / 16 + 1) * 16);
      tampon.resize(longueur);
      std::vector<BYTE> abime = tampon;
      // Changing the last cipher block scrambles the last decrypted block, where the padding is.
      // Key, vector and text are fixed, so the outcome is the same on each run.
      abime.back() ^= 0x5A;
      const std::vector<BYTE> copie = abime;
      DWORD longueurAbime = DWORD(abime.size());
      EXPECT_FALSE(CryptDecrypt(cle, 0, true, 0, abime.data(), &longueurAbime)) << taille;
      EXPECT_EQ(abime, copie) << taille;
      // Into a buffer apart: the source stays, a refused message leaves the destination alone.
      std::vector<BYTE> apart(tampon.size(), 0xEE);
      const std::vector<BYTE> chiffre = tampon;
      // Set again because the refused call above received this variable and may have changed it.
      longueurAbime = DWORD(abime.size());
      EXPECT_FALSE(CryptDecryptVers(cle, 0, true, 0, abime.data(), apart.data(), &longueurAbime)) << taille;
      EXPECT_EQ(apart, std::vector<BYTE>(tampon.size(), 0xEE)) << taille;
      DWORD longueurApart = DWORD(tampon.size());
      ASSERT_TRUE(CryptDecryptVers(cle, 0, true, 0, tampon.data(), apart.data(), &longueurApart)) << taille;
      EXPECT_EQ(tampon, chiffre);
      ASSERT_EQ(longueurApart, taille);
      EXPECT_TRUE(std::equal(clair.begin(), clair.end(), apart.begin())) << mode << " " << taille;
      // Decrypting in place comes last, since it overwrites the ciphertext that the calls above
      // used as their source.
      ASSERT_TRUE(CryptDecrypt(cle, 0, true, 0, tampon.data(), &longueur)) << taille;
      ASSERT_EQ(longueur, taille);
      EXPECT_TRUE(std::equal(clair.begin(), clair.end(), tampon.begin())) << mode << " " << taille;
    }
    // Buffers that overlap without being the same are refused, untouched.
    std::vector<BYTE> chevauche(64, 0x11);
    DWORD longueur = 32;
    // The source covers bytes 0 to 31 and the destination 16 to 47, so they share 16 bytes.
    EXPECT_FALSE(CryptDecryptVers(cle, 0, true, 0, chevauche.data(), chevauche.data() + 16, &longueur));
    EXPECT_EQ(CryptDerniereErreur(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(chevauche, std::vector<BYTE>(64, 0x11));
    EXPECT_TRUE(CryptDestroyKey(cle));
  }
}

TEST_F(CryptoApi, RandomBytesVary) {
  BYTE a[32] = {}, b[32] = {};
  ASSERT_TRUE(CryptGenRandom(FContexte, sizeof a, a));
  ASSERT_TRUE(CryptGenRandom(FContexte, sizeof b, b));
  // Two independent draws of 32 bytes agree with a probability of 2^-256, so equality means the
  // generator repeats itself or wrote nothing.
  EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
  EXPECT_FALSE(CryptGenRandom(0, sizeof a, a));
}

}  // namespace
