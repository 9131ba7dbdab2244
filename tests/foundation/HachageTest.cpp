/*
 * Checks the MD5, SHA-1 and SHA-256 functions over buffers, texts and files. Published digests
 * anchor the typed functions, which then serve as the reference for the calls taking an algorithm
 * identifier and for the threaded and file tests. The rest covers the hexadecimal form of digests,
 * the shared provider context, random bytes, and exceptions built from system error codes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/chiffrement/CryptographieMS.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ExceptionSysteme.h"
#include "foundation/support/FichierPosix.h"
#include "foundation/chiffrement/Hachage.h"
#include "foundation/support/Hexa.h"
#include "foundation/support/String.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

TEST(Hachage, KnownDigests) {
  EXPECT_EQ(EmpreinteMD5EnHexa(CalculerMD5Chaine(u"")), u"D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(EmpreinteMD5EnHexa(CalculerMD5Chaine(u"abc")), u"900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(EmpreinteSha1EnHexa(CalculerSha1Tampon("abc", 3)), u"A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(EmpreinteSha256EnHexa(CalculerSha256Tampon("abc", 3)),
            u"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
  // A text is hashed as its UTF-8 bytes.
  EXPECT_EQ(CalculerSha256Chaine(S("é")), CalculerSha256Tampon("\xC3\xA9", 2));
  EXPECT_EQ(CalculerMD5Flux(std::string_view("abc")), CalculerMD5Chaine(u"abc"));
  Byte md5[16];
  // The size given must be exactly that of the algorithm's digest, 16 bytes for MD5; other sizes
  // raise, as FailuresCarryTheirMessages shows.
  HacherOctets(CALG_MD5, TBytes{'a', 'b', 'c'}, 16, md5);
  EXPECT_EQ(OctetsVersHexa(md5, 16), u"900150983CD24FB0D6963F7D28E17F72");
}

// Each thread keeps a context per algorithm from one hash to the next: hashes of every kind and
// length, interleaved on several threads, give what each gives alone.
TEST(Hachage, InterleavedHashesOnSeveralThreadsGiveTheDigestsOfEachAlone) {
  std::vector<std::string> textes;
  // Lengths go from 0 to 273 bytes in steps of 7, so they include the empty text and fall on both
  // sides of several 64-byte blocks.
  for (int i = 0; i < 40; ++i) textes.push_back(std::string(std::size_t(i * 7), char('a' + i % 26)));
  struct TAttendu {
    TEmpreinteMD5 Md5;
    TEmpreinteSha1 Sha1;
    TEmpreinteSha256 Sha256;
  };
  std::vector<TAttendu> attendus;
  // The references are computed on this thread before the others start and are only read
  // afterwards, so they need no lock.
  for (const std::string& t : textes)
    attendus.push_back({CalculerMD5Tampon(t.data(), t.size()), CalculerSha1Tampon(t.data(), t.size()),
                        CalculerSha256Tampon(t.data(), t.size())});
  // Threads only count differences here, and the single check is made once they have all ended.
  std::atomic<int> differents{0};
  std::vector<std::thread> fils;
  for (int f = 0; f < 4; ++f)
    fils.emplace_back([&, f] {
      for (int tour = 0; tour < 50; ++tour)
        for (std::size_t i = 0; i < textes.size(); ++i) {
          // As 13 and 40 share no factor, each round visits each text exactly once, but in jumps:
          // thread 0 starts its first round with texts 0, 13, 26, 39, 12. Adding f + tour shifts
          // the starting point, so threads and rounds follow different orders.
          const std::string& t = textes[(i * 13 + std::size_t(f + tour)) % textes.size()];
          const TAttendu& a = attendus[(i * 13 + std::size_t(f + tour)) % textes.size()];
          differents += CalculerSha256Tampon(t.data(), t.size()) != a.Sha256;
          differents += CalculerMD5Tampon(t.data(), t.size()) != a.Md5;
          differents += CalculerSha1Tampon(t.data(), t.size()) != a.Sha1;
          // MD5 comes a second time, after SHA-1, so that its context is also reused once other
          // algorithms have run in between.
          differents += CalculerMD5Tampon(t.data(), t.size()) != a.Md5;
        }
    });
  // The threads use locals of this test by reference, so they must end before the count is read
  // and before those locals go.
  for (std::thread& f : fils) f.join();
  EXPECT_EQ(differents, 0);
}

TEST(Hachage, FailuresCarryTheirMessages) {
  // Larger than any size asked for below, so no call can write past it.
  Byte valeur[64];
  try {
    HacherTampon(0x6610, "abc", 3, 16, valeur);
    ADD_FAILURE();
  } catch (const Exception& e) {
    // Only the start of the message is fixed; what follows must exist, but its wording is left
    // open.
    const String attendu = S("Échec de l'opération de hachage (0x80090008) : ");
    EXPECT_EQ(e.Message().substr(0, attendu.size()), attendu);
    EXPECT_GT(e.Message().size(), attendu.size());
  }
  try {
    HacherTampon(CALG_MD5, "abc", 3, 20, valeur);  // more room than the value needs
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"La valeur de hachage n'a pas la taille attendue");
  }
  EXPECT_THROW(HacherTampon(CALG_SHA_256, "abc", 3, 16, valeur), Exception);  // too little room
}

using HachageFichier = DossierTemporaire;

TEST_F(HachageFichier, FileIsHashedWholeAndKeepsItsPosition) {
  std::string contenu(40000, '\0');
  for (size_t i = 0; i < contenu.size(); ++i) contenu[i] = static_cast<char>(i * 7);
  Poser("donnees.bin", contenu);
  {
    TFichierPosix f(Chemin("donnees.bin"), TFichierPosix::foLecture);
    // The hash must cover the file from its first byte, not from here, and then put the position
    // back. Starting at 12345 would give the digest of the tail alone.
    f.Positionner(12345);
    EXPECT_EQ(CalculerMD5Flux(f), CalculerMD5Tampon(contenu.data(), contenu.size()));
    EXPECT_EQ(f.Position(), 12345);
    TEmpreinteSha256 sha{};
    HacherFlux(CALG_SHA_256, f, sha.size(), sha.data());
    EXPECT_EQ(sha, CalculerSha256Tampon(contenu.data(), contenu.size()));
    EXPECT_EQ(f.Position(), 12345);
  }
}

TEST(Hachage, Hexadecimal) {
  const Byte octets[] = {0x00, 0xFF};
  EXPECT_EQ(OctetsVersHexa(octets, 2), u"00FF");
  EXPECT_EQ(OctetsVersHexa(nullptr, 0), u"");
  Byte b = 0;
  // Only upper-case digits are accepted, the same form that OctetsVersHexa writes.
  EXPECT_FALSE(EssayerHexaVersOctets(u"ab", &b, 1));
  EXPECT_TRUE(EssayerHexaVersOctets(u"AB", &b, 1));
  EXPECT_EQ(b, 0xAB);
  // Three digits do not make whole bytes.
  EXPECT_FALSE(EssayerHexaVersOctets(u"ABC", &b, 1));
  EXPECT_TRUE(EssayerHexaVersOctets(u"", nullptr, 0));
  Byte deux[2] = {0, 0};
  // A failure does not undo what was stored: 12 is already in place when G is met, so the buffer
  // means nothing to a caller that gets false.
  EXPECT_FALSE(EssayerHexaVersOctets(u"12G4", deux, 2));
  EXPECT_EQ(deux[0], 0x12);  // written before the bad digit
  try {
    HexaVersOctets(u"0g", &b, 1);
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), S("Valeur héxadécimale incorrecte"));
  }

  const TEmpreinteSha256 sha = CalculerSha256Chaine(u"abc");
  EXPECT_EQ(HexaVersEmpreinteSha256(EmpreinteSha256EnHexa(sha)), sha);
  EXPECT_TRUE(EmpreintesSha256Egales(HexaVersEmpreinteSha256(EmpreinteSha256EnHexa(sha)), sha));
  // The digest of abc contains letters, so its lower-case form really differs and is refused.
  EXPECT_THROW(HexaVersEmpreinteSha256(LowerCase(EmpreinteSha256EnHexa(sha))), EConvertError);
  // Valid digits, but two of them where a SHA-256 digest takes 64.
  EXPECT_THROW(HexaVersEmpreinteSha256(u"00"), EConvertError);
  EXPECT_FALSE(EmpreintesMD5Egales(CalculerMD5Chaine(u"a"), CalculerMD5Chaine(u"b")));
}

TEST(Hachage, ProviderAndRandomBytes) {
  const HCRYPTPROV contexte = TSingletonCryptographieMS::GetContexte();
  EXPECT_NE(contexte, 0u);
  // The same handle comes back as long as Finaliser has not been called.
  EXPECT_EQ(TSingletonCryptographieMS::GetContexte(), contexte);
  TSingletonCryptographieMS::Finaliser();
  // The next use acquires again.
  EXPECT_EQ(EmpreinteMD5EnHexa(CalculerMD5Chaine(u"abc")), u"900150983CD24FB0D6963F7D28E17F72");
  Byte a[16] = {}, b[16] = {};
  GenererOctetsAleatoires(a, sizeof a);
  GenererOctetsAleatoires(b, sizeof b);
  // Two draws of 16 bytes agree by chance once in 2^128, so equality would mean that the generator
  // repeats itself or writes nothing.
  EXPECT_NE(OctetsVersHexa(a, 16), OctetsVersHexa(b, 16));
  GenererOctetsAleatoires(nullptr, 0);
}

TEST(Hachage, SystemExceptions) {
  const Exception e = CreerExceptionSysteme(u"Ouverture impossible (0x%0:.8x) : %1:s", 2);
  // The system's text is asked for rather than written out, so the test does not depend on its
  // wording or language.
  EXPECT_EQ(e.Message(), u"Ouverture impossible (0x00000002) : " + SysErrorMessage(2));
  // Set just before the call that reads it, since library calls made in between could change
  // errno. 13 appears as 0000000D.
  errno = 13;
  EXPECT_EQ(CreerExceptionDerniereErreur(u"[0x%0:.8x] : %1:s").Message(), u"[0x0000000D] : " + SysErrorMessage(13));
}

}  // namespace
