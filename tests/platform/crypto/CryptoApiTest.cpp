#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/crypto/CryptoApi.h"

namespace {

class CryptoApi : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CryptAcquireContextW(&FContexte, nullptr, MS_ENH_RSA_AES_PROV, PROV_RSA_AES, CRYPT_VERIFYCONTEXT));
  }
  void TearDown() override { EXPECT_TRUE(CryptReleaseContext(FContexte, 0)); }

  std::string Hacher(ALG_ID AAlgorithme, const std::string& ADonnees) {
    HCRYPTHASH h = 0;
    EXPECT_TRUE(CryptCreateHash(FContexte, AAlgorithme, 0, 0, &h));
    // In two pieces, so the value covers every call.
    const DWORD moitie = static_cast<DWORD>(ADonnees.size() / 2);
    EXPECT_TRUE(CryptHashData(h, reinterpret_cast<const BYTE*>(ADonnees.data()), moitie, 0));
    EXPECT_TRUE(CryptHashData(h, reinterpret_cast<const BYTE*>(ADonnees.data()) + moitie,
                              static_cast<DWORD>(ADonnees.size()) - moitie, 0));
    BYTE valeur[64];
    DWORD taille = sizeof valeur;
    EXPECT_TRUE(CryptGetHashParam(h, HP_HASHVAL, valeur, &taille, 0));
    EXPECT_TRUE(CryptDestroyHash(h));
    std::string hexa;
    char paire[3];
    for (DWORD i = 0; i < taille; ++i) {
      std::snprintf(paire, sizeof paire, "%02x", valeur[i]);
      hexa += paire;
    }
    return hexa;
  }

  HCRYPTPROV FContexte = 0;
};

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
  EXPECT_TRUE(CryptGetHashParam(h, HP_HASHVAL, nullptr, &taille, 0));
  EXPECT_EQ(taille, 32u);
  BYTE petit[16];
  taille = sizeof petit;
  EXPECT_FALSE(CryptGetHashParam(h, HP_HASHVAL, petit, &taille, 0));
  EXPECT_EQ(CryptDerniereErreur(), ERROR_MORE_DATA);
  EXPECT_EQ(taille, 32u);
  // A failed read does not end the hash.
  EXPECT_TRUE(CryptHashData(h, reinterpret_cast<const BYTE*>("abc"), 3, 0));
  BYTE valeur[32];
  taille = sizeof valeur;
  ASSERT_TRUE(CryptGetHashParam(h, HP_HASHVAL, valeur, &taille, 0));
  EXPECT_EQ(valeur[0], 0xBA);
  EXPECT_FALSE(CryptHashData(h, reinterpret_cast<const BYTE*>("x"), 1, 0));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_HASH);
  // The value can be read again.
  BYTE encore[32];
  ASSERT_TRUE(CryptGetHashParam(h, HP_HASHVAL, encore, &taille, 0));
  EXPECT_EQ(std::memcmp(valeur, encore, 32), 0);
  EXPECT_TRUE(CryptDestroyHash(h));
}

TEST_F(CryptoApi, RefusalsCarryTheirCodes) {
  HCRYPTHASH h = 0;
  EXPECT_FALSE(CryptCreateHash(FContexte, 0x6610 /* an AES key id */, 0, 0, &h));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_ALGID);
  EXPECT_FALSE(CryptCreateHash(FContexte + 8, CALG_MD5, 0, 0, &h));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_UID);
  EXPECT_FALSE(CryptDestroyHash(12345));
  EXPECT_EQ(CryptDerniereErreur(), NTE_BAD_HASH);
  EXPECT_FALSE(CryptHashData(12345, reinterpret_cast<const BYTE*>("x"), 1, 0));
  EXPECT_FALSE(CryptTexteErreur(NTE_BAD_HASH).empty());

  HCRYPTPROV autre = 0;
  EXPECT_FALSE(CryptAcquireContextW(&autre, nullptr, u"Fournisseur inconnu", PROV_RSA_AES, CRYPT_VERIFYCONTEXT));
  EXPECT_EQ(CryptDerniereErreur(), NTE_KEYSET_NOT_DEF);
  EXPECT_FALSE(CryptAcquireContextW(&autre, u"Conteneur", nullptr, PROV_RSA_AES, 0));
  EXPECT_EQ(autre, 0u);
  EXPECT_TRUE(CryptAcquireContextW(&autre, nullptr, MS_ENH_RSA_AES_PROV_XP, PROV_RSA_AES, CRYPT_VERIFYCONTEXT));
  EXPECT_TRUE(CryptReleaseContext(autre, 0));
  EXPECT_FALSE(CryptReleaseContext(autre, 0));
}

TEST_F(CryptoApi, RandomBytesVary) {
  BYTE a[32] = {}, b[32] = {};
  ASSERT_TRUE(CryptGenRandom(FContexte, sizeof a, a));
  ASSERT_TRUE(CryptGenRandom(FContexte, sizeof b, b));
  EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
  EXPECT_FALSE(CryptGenRandom(0, sizeof a, a));
}

}  // namespace
