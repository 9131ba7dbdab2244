/*
 * Checks the AES-128 cipher class against two outside references, the openssl command and a
 * published CBC example, then checks its own rules on keys, vectors, padding, buffer sizes and
 * refused input. The fixture writes the plaintext to a temporary file, runs openssl on it and
 * turns the output into hexadecimal, the form in which results are compared. Keys and vectors
 * travel as GUIDs whose sixteen bytes in memory are the key material, so byte order matters
 * throughout. The openssl command must be available for the tests that call it.
 */
#include "foundation/chiffrement/ChiffreurAES128.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/support/String.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/commun/ProgrammeExterne.h"

namespace {

// Key bytes 00 01 ... 0F: the GUID whose memory image they are.
constexpr TGUID kCleSuite = TGUID::Parse("{03020100-0504-0706-0809-0A0B0C0D0E0F}");
constexpr const char* kCleSuiteHexa = "000102030405060708090a0b0c0d0e0f";
// The first three fields lie in memory lowest byte first, so A1B2C3D4 becomes d4 c3 b2 a1, while
// the last eight bytes keep their written order.
constexpr TGUID kVecteur = TGUID::Parse("{A1B2C3D4-E5F6-0718-293A-4B5C6D7E8F90}");
// The same vector, byte by byte in memory order.
constexpr const char* kVecteurHexa = "d4c3b2a1f6e51807293a4b5c6d7e8f90";

// Gives two lowercase digits for each byte, the form of the constants above and of the digests
// openssl prints. The three characters of the buffer are the two digits and the final zero.
std::string Hexa(const Byte* AOctets, std::size_t ATaille) {
  std::string s;
  char paire[3];
  for (std::size_t i = 0; i < ATaille; ++i) {
    std::snprintf(paire, sizeof paire, "%02x", AOctets[i]);
    s += paire;
  }
  return s;
}
std::string Hexa(const TBytes& AOctets) { return Hexa(AOctets.data(), AOctets.size()); }

TBytes EnOctets(const std::string& ATexte) { return TBytes(ATexte.begin(), ATexte.end()); }

std::string Message(const Exception& E) { return Utf8Encode(E.Message()); }

// A fresh folder where the reference command reads its input.
class ChiffreurAES128 : public DossierTemporaire {
 protected:
  // The output of a command reading the file "entree" as its input, which must exit with 0.
  std::string Executer(const std::string& ACommande, const std::string& AEntree) {
    // Going through a file lets the plaintext hold zero bytes, quotes or line breaks without the
    // shell touching them.
    Poser("entree", AEntree);
    const std::string commande = ACommande + " < '" + (FDossier / "entree").string() + "'";
    essai::TResultatProgramme r = essai::ExecuterCommande(commande, std::chrono::seconds(60));
    // The ASSERT macros need a function returning void, so a failed command is recorded here and
    // its output is still returned.
    EXPECT_TRUE(r.Reussi()) << commande;
    return std::move(r.Sortie);
  }

  // The reference encryption by the openssl command.
  std::string ReferenceChiffrement(const char* AAlgorithme, const char* ACle, const char* AVecteur,
                                   const std::string& AClair) {
    // The command adds PKCS#7 padding by default, so its output can be compared whole, last block
    // included.
    std::string commande = std::string("openssl enc -") + AAlgorithme + " -K " + ACle;
    if (AVecteur != nullptr) commande += std::string(" -iv ") + AVecteur;
    return Hexa(EnOctets(Executer(commande, AClair)));
  }
};

// A fixed text of any length, every byte value present.
std::string Clair(std::size_t ATaille) {
  // 37 is odd, so the first 256 positions give 256 different bytes, beginning with 11 and 48.
  // Shorter texts hold just the start of that sequence.
  std::string s;
  for (std::size_t i = 0; i < ATaille; ++i) s += static_cast<char>((i * 37 + 11) & 0xFF);
  return s;
}

TEST_F(ChiffreurAES128, CiphertextMatchesTheOpensslCommand) {
  struct Cas {
    Integer Mode;
    bool AvecVecteur;
    std::size_t Taille;
  };
  // The sizes sit on both sides of a block edge: 15 bytes are padded to 16, while 16 bytes already
  // need a second block.
  const Cas cas[] = {
      {CRYPT_MODE_CBC, false, 0}, {CRYPT_MODE_CBC, false, 16}, {CRYPT_MODE_CBC, true, 0},
      {CRYPT_MODE_CBC, true, 1},  {CRYPT_MODE_CBC, true, 15},  {CRYPT_MODE_CBC, true, 16},
      {CRYPT_MODE_CBC, true, 17}, {CRYPT_MODE_CBC, true, 1000}, {CRYPT_MODE_ECB, false, 33},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.Mode << ", vector " << c.AvecVecteur << ", " << c.Taille);
    TChiffreurAES128 chiffreur(kCleSuite, c.Mode);
    if (c.AvecVecteur) chiffreur.SetVecteurInitialisation(kVecteur);
    const std::string clair = Clair(c.Taille);
    const TBytes chiffre = chiffreur.Chiffrer(EnOctets(clair));
    const char* algorithme = c.Mode == CRYPT_MODE_ECB ? "aes-128-ecb" : "aes-128-cbc";
    // ECB takes no vector, so null leaves the option out of the command. CBC needs one on the
    // command line even when the cipher object was given none.
    const char* vecteur =
        c.Mode == CRYPT_MODE_ECB ? nullptr : c.AvecVecteur ? kVecteurHexa : "00000000000000000000000000000000";
    EXPECT_EQ(Hexa(chiffre), ReferenceChiffrement(algorithme, kCleSuiteHexa, vecteur, clair));
    EXPECT_EQ(chiffre.size(), static_cast<std::size_t>(TChiffreurAES128::TailleAvecPadding(Integer(c.Taille))));
    EXPECT_EQ(chiffreur.Dechiffrer(chiffre), EnOctets(clair));
  }
}

TEST_F(ChiffreurAES128, PublishedCbcVector) {
  // The first four blocks of the CBC-AES128 example of the block-cipher modes recommendation.
  const Byte cle[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                        0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
  TChiffreurAES128 chiffreur(TGUID::FromBytes(cle), CRYPT_MODE_CBC);
  // The vector of the example is the byte sequence 00 to 0f, which is also the memory image of
  // this GUID.
  chiffreur.SetVecteurInitialisation(kCleSuite);
  const Byte clair[64] = {
      0x6b, 0xc1, 0xbe, 0xe2, 0x2e, 0x40, 0x9f, 0x96, 0xe9, 0x3d, 0x7e, 0x11, 0x73, 0x93, 0x17, 0x2a,
      0xae, 0x2d, 0x8a, 0x57, 0x1e, 0x03, 0xac, 0x9c, 0x9e, 0xb7, 0x6f, 0xac, 0x45, 0xaf, 0x8e, 0x51,
      0x30, 0xc8, 0x1c, 0x46, 0xa3, 0x5c, 0xe4, 0x11, 0xe5, 0xfb, 0xc1, 0x19, 0x1a, 0x0a, 0x52, 0xef,
      0xf6, 0x9f, 0x24, 0x45, 0xdf, 0x4f, 0x9b, 0x17, 0xad, 0x2b, 0x41, 0x7b, 0xe6, 0x6c, 0x37, 0x10};
  const TBytes chiffre = chiffreur.Chiffrer(clair, sizeof clair);
  // The text is four whole blocks, so padding adds a fifth: 64 + 16 = 80.
  ASSERT_EQ(chiffre.size(), 80u);
  // The published example has no padding, so the comparison stops before the fifth block.
  EXPECT_EQ(Hexa(chiffre.data(), 64),
            "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
            "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
}

TEST_F(ChiffreurAES128, GuidKeyIsItsMemoryImage) {
  TChiffreurAES128 chiffreur(kCleSuite, CRYPT_MODE_CBC);
  EXPECT_EQ(chiffreur.Cle(), kCleSuite);
  const auto octets = chiffreur.Cle().ToBytes();
  // Data1 = 0x03020100 gives the first four key bytes from its lowest byte up.
  EXPECT_EQ(Hexa(octets.data(), octets.size()), kCleSuiteHexa);
  EXPECT_EQ(chiffreur.Mode(), Integer(CRYPT_MODE_CBC));
}

TEST_F(ChiffreurAES128, TextKeyIsTheMd5OfItsUtf8Bytes) {
  const String texte = u"Clé partagée d'été ✓";
  // With -r the digest comes first on the line, before the file name; its 16 bytes are the first
  // 32 characters.
  const std::string md5 = Executer("openssl dgst -md5 -r", Utf8Encode(texte)).substr(0, 32);
  TChiffreurAES128 chiffreur(texte, CRYPT_MODE_CBC);
  const auto octets = chiffreur.Cle().ToBytes();
  EXPECT_EQ(Hexa(octets.data(), octets.size()), md5);
  // The other end, given the same text, deciphers.
  TChiffreurAES128 pair(String(texte), CRYPT_MODE_CBC);
  EXPECT_EQ(pair.Dechiffrer(chiffreur.Chiffrer(EnOctets("bonjour"))), EnOctets("bonjour"));
}

TEST_F(ChiffreurAES128, CallsDoNotChainAndTheVectorIsTheKeys) {
  TChiffreurAES128 chiffreur(kCleSuite, CRYPT_MODE_CBC);
  EXPECT_TRUE(chiffreur.VecteurInitialisation().IsEmpty());
  const TBytes clair = EnOctets(Clair(40));
  const TBytes premier = chiffreur.Chiffrer(clair);
  // An equal result shows that each call starts again from the vector. If the last ciphertext
  // block were carried over, the second call would differ.
  EXPECT_EQ(chiffreur.Chiffrer(clair), premier);
  chiffreur.SetVecteurInitialisation(kVecteur);
  EXPECT_EQ(chiffreur.VecteurInitialisation(), kVecteur);
  const TBytes avecVecteur = chiffreur.Chiffrer(clair);
  EXPECT_NE(avecVecteur, premier);
  EXPECT_EQ(chiffreur.Chiffrer(clair), avecVecteur);
  EXPECT_EQ(chiffreur.Dechiffrer(avecVecteur), clair);
  // The repeat shows that deciphering keeps no chaining state between calls either.
  EXPECT_EQ(chiffreur.Dechiffrer(avecVecteur), clair);
}

TEST_F(ChiffreurAES128, EmptyBufferIsOneBlock) {
  TChiffreurAES128 chiffreur(u"cle", CRYPT_MODE_CBC);
  const TBytes chiffre = chiffreur.Chiffrer(TBytes{});
  // Padding adds at least one byte, so an empty message still fills a block.
  EXPECT_EQ(chiffre.size(), 16u);
  EXPECT_TRUE(chiffreur.Dechiffrer(chiffre).empty());
  // Starting at -1 proves that the 0 expected below was written by the call.
  Integer taille = -1;
  Byte dechiffre[16];
  // The ciphertext size is passed as the length, and the destination has room for all of it,
  // padding included, though the plaintext is shorter.
  EXPECT_TRUE(chiffreur.TryDechiffrer(chiffre.data(), dechiffre, 16, taille));
  EXPECT_EQ(taille, 0);
}

TEST_F(ChiffreurAES128, RandomKeyTravelsThroughItsExport) {
  TChiffreurAES128 premier(CRYPT_MODE_CBC);
  TChiffreurAES128 second(CRYPT_MODE_CBC);
  EXPECT_NE(premier.Cle(), second.Cle());
  EXPECT_FALSE(premier.Cle().IsEmpty());
  EXPECT_EQ(premier.Mode(), Integer(CRYPT_MODE_CBC));
  const TBytes clair = EnOctets(Clair(77));
  // The copy is built from the exported key alone. No vector is set on either side, so both work
  // with the same default.
  TChiffreurAES128 copie(premier.Cle(), CRYPT_MODE_CBC);
  EXPECT_EQ(copie.Dechiffrer(premier.Chiffrer(clair)), clair);
}

TEST_F(ChiffreurAES128, PaddedSizes) {
  // The size is the next multiple of 16 strictly above the input: 1000 bytes hold 62 whole blocks,
  // or 992, and the 63rd ends at 1008.
  const std::pair<Integer, Integer> cas[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {1000, 1008}};
  for (const auto& [sansPadding, avecPadding] : cas) {
    EXPECT_EQ(TChiffreurAES128::TailleAvecPadding(sansPadding), avecPadding) << sansPadding;
  }
  EXPECT_THROW(TChiffreurAES128::TailleAvecPadding(-1), EExceptionChiffrement);
  // The next multiple of 16 above this value is 2147483648, one more than INT32_MAX, so the size
  // has to be refused instead of wrapping to a negative number.
  EXPECT_THROW(TChiffreurAES128::TailleAvecPadding(INT32_MAX - 3), EExceptionChiffrement);
}

TEST_F(ChiffreurAES128, CallerBufferOfTheWrongSizeIsRefusedUntouched) {
  TChiffreurAES128 chiffreur(kCleSuite, CRYPT_MODE_CBC);
  const TBytes clair = EnOctets(Clair(20));
  // 20 bytes need exactly 32. The three sizes are one byte short, one byte over and a whole block
  // short; a larger buffer is refused too.
  for (Integer taille : {31, 33, 16}) {
    // The 0xAA filling makes a partial write visible after the refusal.
    TBytes destination(static_cast<std::size_t>(taille), 0xAA);
    try {
      chiffreur.Chiffrer(clair.data(), 20, destination.data(), taille);
      ADD_FAILURE() << taille << " bytes accepted";
    } catch (const EExceptionChiffrement& e) {
      EXPECT_EQ(Message(e), "Échec de l'opération de chiffrement");
    }
    EXPECT_EQ(destination, TBytes(static_cast<std::size_t>(taille), 0xAA)) << taille;
  }
  TBytes destination(32);
  chiffreur.Chiffrer(clair.data(), 20, destination.data(), 32);
  EXPECT_EQ(destination, chiffreur.Chiffrer(clair));
}

TEST_F(ChiffreurAES128, BadCiphertextIsRefused) {
  TChiffreurAES128 chiffreur(u"première clé", CRYPT_MODE_CBC);
  TChiffreurAES128 autre(u"seconde clé", CRYPT_MODE_CBC);
  // This block has a valid length, so what gives it away is the padding found after deciphering
  // with the other key. A wrong key can produce valid padding by chance, about once in 256; the
  // fixed keys and text keep the outcome the same on every run.
  const TBytes bloc = autre.Chiffrer(EnOctets("0123456789"));
  ASSERT_EQ(bloc.size(), 16u);
  // 17 bytes are not a whole number of blocks.
  const TBytes dixSept = EnOctets(Clair(17));
  const TBytes* cas[] = {&dixSept, &bloc};
  for (const TBytes* donnees : cas) {
    SCOPED_TRACE(donnees->size());
    TBytes destination(donnees->size());
    Integer taille = -1;
    // The same bad input goes through both forms: this one reports it by returning false,
    // Dechiffrer by raising.
    EXPECT_FALSE(chiffreur.TryDechiffrer(donnees->data(), destination.data(), Integer(donnees->size()), taille));
    try {
      chiffreur.Dechiffrer(*donnees);
      ADD_FAILURE() << "deciphered";
    } catch (const EExceptionChiffrement& e) {
      EXPECT_EQ(Message(e), "Échec de l'opération de chiffrement");
    }
  }
  Integer taille = -1;
  Byte un = 0;
  // Even an empty message is enciphered as one block, so a length of 0 cannot be a ciphertext.
  EXPECT_FALSE(chiffreur.TryDechiffrer(&un, &un, 0, taille));
  // Buffers that overlap: the message is read whole before the plaintext lands.
  const TBytes clair = EnOctets(Clair(40));
  const TBytes chiffre = chiffreur.Chiffrer(clair);
  // The ciphertext lies this many bytes after the place where the plaintext is written: the same
  // address, an overlap within a block, and one whole block apart.
  for (std::size_t decalage : {std::size_t(0), std::size_t(5), std::size_t(16)}) {
    TBytes tampon(chiffre.size() + decalage);
    std::copy(chiffre.begin(), chiffre.end(), tampon.begin() + std::ptrdiff_t(decalage));
    ASSERT_TRUE(chiffreur.TryDechiffrer(tampon.data() + decalage, tampon.data(), Integer(chiffre.size()), taille)) << decalage;
    EXPECT_EQ(TBytes(tampon.begin(), tampon.begin() + taille), clair) << decalage;
  }
  // -16 is a multiple of the block size, so a test on the remainder alone would let it through.
  EXPECT_FALSE(chiffreur.TryDechiffrer(&un, &un, -16, taille));
  EXPECT_THROW(chiffreur.Dechiffrer(TBytes{}), EExceptionChiffrement);
}

TEST_F(ChiffreurAES128, ProviderFailureGivesItsCodeAndNoKey) {
  try {
    TChiffreurAES128 chiffreur(u"mot-de-passe-secret", 7);
    ADD_FAILURE() << "mode 7 accepted";
  } catch (const EExceptionChiffrement& e) {
    const std::string message = Message(e);
    // Searching backwards from position 0 can match just at the start, which makes this a prefix
    // test. What follows the colon is left unchecked.
    EXPECT_EQ(message.rfind("Échec de l'opération de chiffrement (0x80090005) : ", 0), 0u) << message;
    // The key text contains this word, so finding it would mean that the message repeats the key.
    EXPECT_EQ(message.find("secret"), std::string::npos);
  }
}

TEST_F(ChiffreurAES128, GeneratedVectorsDiffer) {
  const TGUID a = TChiffreurAES128::GenererVecteurInitialisation();
  const TGUID b = TChiffreurAES128::GenererVecteurInitialisation();
  EXPECT_NE(a, b);
  EXPECT_FALSE(a.IsEmpty());
}

}  // namespace
