/*
 * Seals plaintexts into envelopes and opens them again, comparing each side with a second codec
 * kept by the tests, so an error shared by sealing and opening cannot hide. An envelope is a
 * 16-byte vector, the 16-byte MD5 of the plaintext, two 32-bit sizes and then the ciphertext. The
 * two helpers that seal and open under a text key build a new cipher on each call, so nothing but
 * the key and the bytes passes between them. The last tests tie the login and credential key texts
 * to the keys derived from them. Wrong content gives a false result, while inconsistent sizes
 * raise.
 */
#include "comm/chiffrement/ChiffreurClientServeur.h"

#include <gtest/gtest.h>

#include "foundation/chiffrement/Hachage.h"
#include "foundation/support/String.h"
#include "tests/comm/CodecEssai.h"
#include "userbase/chiffrement/LoginChiffre.h"
#include "userbase/chiffrement/MotDePasseChiffre.h"

namespace {

using essai::Octets;

// The byte pattern is repeatable: it starts 7, 38, 69 and, 31 being odd, repeats only after 256
// bytes, so blocks swapped or dropped within that span would show.
Octets Clair(std::size_t N) {
  Octets o(N);
  for (std::size_t i = 0; i < N; ++i) o[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return o;
}

Octets Envelopper(const String& ACle, const Octets& AClair) {
  TChiffreurClientServeur c(ACle);
  // The output must have exactly the computed size: Chiffrer raises on a buffer one byte short.
  Octets e(static_cast<std::size_t>(TChiffreurClientServeur::TailleApresChiffrement(static_cast<Integer>(AClair.size()))));
  c.Chiffrer(AClair.data(), static_cast<Integer>(AClair.size()), e.data(), static_cast<Integer>(e.size()));
  return e;
}

// Gives nothing when the content does not authenticate under the key. Inconsistent sizes raise
// from TailleApresDechiffrement instead, before any decryption, and that exception goes through to
// the caller.
std::optional<Octets> Ouvrir(const String& ACle, const Octets& AEnveloppe) {
  TChiffreurClientServeur c(ACle);
  const Integer n = TChiffreurClientServeur::TailleApresDechiffrement(AEnveloppe.data(), static_cast<Integer>(AEnveloppe.size()));
  // The 0xEE filling makes a partial write visible: a refused envelope must leave the caller's
  // buffer as it was, which the comparison with the copy checks on every failure.
  Octets clair(static_cast<std::size_t>(n), 0xEE);
  const Octets avant = clair;
  if (!c.TryDechiffrer(AEnveloppe.data(), static_cast<Integer>(AEnveloppe.size()), clair.data(), n)) {
    EXPECT_EQ(clair, avant) << "destination touched by a failed opening";
    return std::nullopt;
  }
  return clair;
}

TEST(ChiffreurClientServeur, SizesAndLayoutAgreeWithAnIndependentCodec) {
  // The size is 40 bytes of header plus the plaintext padded to the next multiple of 16, with a
  // full block added when it is already one: 15 gives 40 + 16 = 56, 16 gives 40 + 32 = 72.
  const struct {
    std::size_t Clair;
    std::size_t Enveloppe;
  } cas[] = {{0, 56}, {1, 56}, {15, 56}, {16, 72}, {17, 72}, {48, 104}, {1000, 1048}};
  for (const auto& c : cas) {
    const Octets clair = Clair(c.Clair);
    const Octets e = Envelopper(u"clé de session", clair);
    // Fatal on a mismatch, since the checks below read at fixed offsets in the envelope.
    ASSERT_EQ(e.size(), c.Enveloppe) << c.Clair;
    EXPECT_EQ(essai::LireU32(e, 32), c.Enveloppe);
    EXPECT_EQ(essai::LireU32(e, 36), c.Clair);
    EXPECT_EQ(Octets(e.begin() + 16, e.begin() + 32), essai::Md5(clair));
    // Both directions are crossed: the other codec opens what the cipher sealed, then the cipher
    // opens what the other codec sealed.
    EXPECT_EQ(essai::OuvrirEnveloppe(u"clé de session", e), clair);
    EXPECT_EQ(Ouvrir(u"clé de session", essai::Enveloppe(u"clé de session", clair)), clair);
  }
}

TEST(ChiffreurClientServeur, SamePlaintextTwiceGivesTwoEnvelopesThatBothOpen) {
  const Octets clair = Clair(33);
  const Octets a = Envelopper(u"k", clair), b = Envelopper(u"k", clair);
  EXPECT_NE(a, b);
  // The first 16 bytes, the vector, must themselves differ from one sealing to the next; the
  // vector travels in the envelope, so both still open.
  EXPECT_NE(Octets(a.begin(), a.begin() + 16), Octets(b.begin(), b.begin() + 16));
  EXPECT_EQ(Ouvrir(u"k", a), clair);
  EXPECT_EQ(Ouvrir(u"k", b), clair);
}

TEST(ChiffreurClientServeur, AlteredVectorDigestOrCiphertextOrOtherKeyIsRefused) {
  const Octets clair = Clair(40);
  const Octets e = Envelopper(u"Session", clair);
  // For 40 bytes of plaintext the envelope has 40 + 48 = 88 bytes, and a single flipped bit in any
  // of the 80 outside the sizes must be refused.
  for (std::size_t i = 0; i < e.size(); ++i) {
    if (i >= 32 && i < 40) continue;  // the sizes, below
    Octets f = e;
    f[i] ^= 0x01;
    EXPECT_FALSE(Ouvrir(u"Session", f).has_value()) << "byte " << i;
  }
  // The text key keeps its letter case.
  EXPECT_FALSE(Ouvrir(u"session", e).has_value());
}

TEST(ChiffreurClientServeur, SizesThatDoNotMatchRaise) {
  const Octets e = Envelopper(u"k", Clair(20));
  // 32 and 33 fall in the envelope size, 36 and 39 in the plaintext size, so each field is altered
  // at two different bytes.
  for (std::size_t position : {32u, 33u, 36u, 39u}) {
    Octets f = e;
    f[position] ^= 0x10;
    try {
      Ouvrir(u"k", f);
      // Reached only when nothing was raised; it records the failure and leaves the test.
      FAIL() << position;
    } catch (const EExceptionChiffrement& x) {
      EXPECT_EQ(x.Message(), S("Échec de l'opération de chiffrement"));
    }
  }
  // 39 is one byte less than the header, so the sizes cannot be read whole; the next call has a
  // whole header but one byte less than the size it states.
  EXPECT_THROW(TChiffreurClientServeur::TailleApresDechiffrement(e.data(), 39), EExceptionChiffrement);
  EXPECT_THROW(TChiffreurClientServeur::TailleApresDechiffrement(e.data(), static_cast<Integer>(e.size()) - 1),
               EExceptionChiffrement);
  TChiffreurClientServeur c(u"k");
  // 20 bytes need 40 + 32 = 72, so 71 is one short.
  Octets court(71), clair(20);
  EXPECT_THROW(c.Chiffrer(clair.data(), 20, court.data(), 71), EExceptionChiffrement);
  // A destination too large is refused as well: the envelope holds 20 bytes, and 21 is an error of
  // the caller, not a failed opening.
  Octets sortie(21);
  EXPECT_THROW(c.TryDechiffrer(e.data(), static_cast<Integer>(e.size()), sortie.data(), 21), EExceptionChiffrement);
  EXPECT_THROW(TChiffreurClientServeur::TailleApresChiffrement(-1), EExceptionChiffrement);
  // INT32_MAX - 40 is padded by 9 bytes, and the 40 of the header then bring it to INT32_MAX + 9,
  // past what an Integer can hold.
  EXPECT_THROW(TChiffreurClientServeur::TailleApresChiffrement(INT32_MAX - 40), EExceptionChiffrement);
}

TEST(ChiffreurClientServeur, CredentialKeyTexts) {
  // The colon stays even when the extended login is empty.
  EXPECT_EQ(TChiffreurClientServeur::CleTexteLogins(u"SPR", u""), u"$spr:$");
  EXPECT_EQ(EmpreinteMD5EnHexa(CalculerMD5Chaine(TChiffreurClientServeur::CleTexteLogins(u"SPR", u""))),
            u"69EA60C201A73FD5B06C32B574B0CDFA");
  // The joined text is folded as a whole: case and accents of both logins.
  EXPECT_EQ(TChiffreurClientServeur::CleTexteLogins(S("Élodie"), S("MÜLLER")), u"$elodie:muller$");
  EXPECT_EQ(TChiffreurClientServeur::CleTexteIdentifiants(u"", 0, u"", 0, u"", 0, u"", 0), u"$-:-$");
  // Each part by its own mode: 0 unchanged, 1 lower case, 3 lower case in US-ASCII, others unchanged.
  EXPECT_EQ(TChiffreurClientServeur::CleTexteIdentifiants(u"Dupont", 1, S("MdP-É"), 0, S("Rémi"), 3, u"XY", 7),
            S("$dupont-MdP-É:remi-XY$"));
  // Envelopes under credential keys open when the folded texts agree.
  const Octets clair = Clair(16);
  const Octets e = Envelopper(TChiffreurClientServeur::CleTexteLogins(u"Spr", u""), clair);
  EXPECT_EQ(Ouvrir(TChiffreurClientServeur::CleTexteLogins(u"sPR", u""), e), clair);
}

// Takes a cipher already built, for keys that come from scrambled credentials and not from a text.
Octets EnvelopperAvec(TChiffreurClientServeur& AChiffreur, const Octets& AClair) {
  Octets e(static_cast<std::size_t>(TChiffreurClientServeur::TailleApresChiffrement(static_cast<Integer>(AClair.size()))));
  AChiffreur.Chiffrer(AClair.data(), static_cast<Integer>(AClair.size()), e.data(), static_cast<Integer>(e.size()));
  return e;
}

TEST(ChiffreurClientServeur, LoginPairKeysAreTheDigestsOfTheirKeyTexts) {
  // Logins of US-ASCII characters are folded without their wide text: the same bytes as the
  // digest of the key text, whatever the case, the separators, a nul, the length.
  const struct {
    // The pairs aim at the edges of the folding: @ [ ` { are the neighbours of the letter ranges
    // and must stay unchanged, 0x7F is the last US-ASCII character, and 130 letters before an
    // accent bring the first wide character late.
    String Login, LoginEtendu;
  } cas[] = {
      {u"", u""},
      {u"SPR", u""},
      {u"INV", u"Dupont"},
      {u"a:B", u"C:d"},
      {u"@[`{ AZaz09~", u"\x7f"},
      {String(1, u'\0') + u"X", u""},
      {String(200, u'Q'), u"inv"},
      {S("Rémi"), u""},
      {u"INV", S("ÉLÈVE")},
      {S("ΣΑΣ"), u""},
      {String(130, u'a') + S("é"), u"x"},
  };
  for (const auto& c : cas) {
    const TEmpreinteMD5 attendu = CalculerMD5Chaine(TChiffreurClientServeur::CleTexteLogins(c.Login, c.LoginEtendu));
    EXPECT_EQ(TChiffreurClientServeur::CleLoginsEnClair(c.Login, c.LoginEtendu).ToBytes(), attendu)
        << Utf8Encode(c.Login) << " / " << Utf8Encode(c.LoginEtendu);
  }
  // The narrow-character form must give the same key, with the case differing on both logins.
  EXPECT_EQ(TChiffreurClientServeur::CleLoginsAscii("INV", "Dupont"), TChiffreurClientServeur::CleLoginsEnClair(u"inv", u"DUPONT"));
}

TEST(ChiffreurClientServeur, KeysFromScrambledCredentials) {
  const Octets clair = Clair(24);
  // The login pair ("SPR", ""): the key is MD5("$spr:$").
  TChiffreurClientServeur paire(TypeLoginChiffre::DepuisTexte(u"SPR"), TypeLoginChiffre());
  // Opened by the other codec from the plain key text, which proves the key itself and not just
  // that the cipher agrees with itself.
  EXPECT_EQ(essai::OuvrirEnveloppe(u"$spr:$", EnvelopperAvec(paire, clair)), clair);

  // Full credentials: the logins fold case (mode 1), the passwords keep it (mode 0).
  TChiffreurClientServeur complet(TypeLoginChiffre::DepuisTexte(u"Dupont"), TypeMotDePasseChiffre::DepuisTexte(u"Secret"),
                                  TypeLoginChiffre::DepuisTexte(u"Ext"), TypeMotDePasseChiffre());
  const Octets e = EnvelopperAvec(complet, clair);
  EXPECT_EQ(essai::OuvrirEnveloppe(u"$dupont-Secret:ext-$", e), clair);
  // Only the case of the two logins changes, so the key is the same and the envelope opens.
  TChiffreurClientServeur autreCasse(TypeLoginChiffre::DepuisTexte(u"DUPONT"), TypeMotDePasseChiffre::DepuisTexte(u"Secret"),
                                     TypeLoginChiffre::DepuisTexte(u"EXT"), TypeMotDePasseChiffre());
  Octets sortie(24);
  EXPECT_TRUE(autreCasse.TryDechiffrer(e.data(), static_cast<Integer>(e.size()), sortie.data(), 24));
  TChiffreurClientServeur autreMotDePasse(TypeLoginChiffre::DepuisTexte(u"Dupont"),
                                          TypeMotDePasseChiffre::DepuisTexte(u"secret"),
                                          TypeLoginChiffre::DepuisTexte(u"Ext"), TypeMotDePasseChiffre());
  // One letter of the password in another case gives another key; the sizes still match, so the
  // result is false and nothing is raised.
  EXPECT_FALSE(autreMotDePasse.TryDechiffrer(e.data(), static_cast<Integer>(e.size()), sortie.data(), 24));
}

}  // namespace
