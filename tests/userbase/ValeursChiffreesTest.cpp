// Scrambled logins and passwords: the keystream and layout bit for bit, the text form, the
// comparisons by mode, the older fixed forms and the refusal of malformed input.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/support/Hexa.h"
#include "foundation/support/String.h"
#include "userbase/chiffrement/Brouillage.h"
#include "userbase/chiffrement/LoginChiffre.h"
#include "userbase/chiffrement/MotDePasseChiffre.h"

namespace {

const Byte kClefGraine[4] = {1, 2, 3, 4};
// Stored low byte first, this number gives the bytes 01 02 03 04 of kClefGraine, so a value made
// with this seed and one built by ValeurDeCharge share the same four leading bytes and the same
// keystream.
constexpr Cardinal kGraine01020304 = 0x04030201;

// The payload of a scrambled value, descrambled but not checked.
TBytes ChargeBrute(const TBytes& AValeur) {
  // The value needs at least the four seed bytes: with fewer, the unsigned subtraction would wrap
  // to a huge size. Callers check the size first or pass a value just made.
  TBytes d(AValeur.size() - 4);
  // The seed at the head of the value is itself the key, so no other secret is needed to
  // descramble the rest.
  Brouiller(AValeur.data() + 4, d.data(), d.size(), AValeur.data(), 4);
  return d;
}

// A value with the seed 01020304 whose payload (before scrambling) is given.
TBytes ValeurDeCharge(const TBytes& ACharge) {
  // No padding is added here, so the caller decides the last bytes and can build a payload that
  // the normal functions would never produce. The payload length must be even, or Brouiller
  // throws.
  TBytes v = {1, 2, 3, 4};
  v.resize(4 + ACharge.size());
  Brouiller(ACharge.data(), v.data() + 4, ACharge.size(), kClefGraine, 4);
  return v;
}

TEST(BrouillageTest, KeystreamAndSeededValueMatchTheReferenceBytes) {
  const Byte zeros[4] = {};
  TFluxBrouillage flux(zeros, 4);
  const Word attendus[] = {0xB1C8, 0xB387, 0xC7A1, 0xE1A9, 0x6143, 0xA67E, 0x45FD, 0xCEB1};
  // Each call to Suivant advances the stream, so the words must be read in this order from a newly
  // built object.
  for (Word w : attendus) EXPECT_EQ(flux.Suivant(), w);

  // Empty input still yields a full padding block: 4 seed bytes plus 16 bytes of 0x10. For this
  // key the first keystream word is 0xE0CB (see the table in the next test); 0xE0CB xor 0x1010 is
  // 0xF0DB, stored low byte first as the DB F0 that follows the seed.
  const TBytes valeur = ChiffrerOctets({}, kGraine01020304);
  EXPECT_EQ(OctetsVersHexa(valeur), u"01020304DBF0E508F2043F5E4E66EB0897AC6194");
  EXPECT_EQ(ChiffrerTexte(u"", kGraine01020304), valeur);
  EXPECT_EQ(DechiffrerTexteOuErreur(valeur), u"");

  // The same keystream scrambles and descrambles, in place too.
  TBytes tampon = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
  const TBytes origine = tampon;
  Brouiller(tampon.data(), tampon.data(), tampon.size(), kClefGraine, 4);
  // Without this check, a Brouiller that did nothing at all would pass the round trip.
  EXPECT_NE(tampon, origine);
  // Each call restarts the keystream from the key, so the second pass applies the same words and
  // cancels the first.
  Brouiller(tampon.data(), tampon.data(), tampon.size(), kClefGraine, 4);
  EXPECT_EQ(tampon, origine);
}

// Long enough for every word of the table to be replaced several times, for keys of the seed's
// size and of others: the first and the 1000th word and a digest (FNV-1a) of the first 1000.
TEST(BrouillageTest, LongKeystreamsOfKeysOfEverySizeMatchTheReference) {
  struct Cas {
    TBytes Clef;
    Word Premier, Dernier;
    std::uint64_t Empreinte;
  };
  const Cas cas[] = {
      {{0, 0, 0, 0}, 0xB1C8, 0x9B38, 0x6a1a95c5e7c392caULL},
      {{1, 2, 3, 4}, 0xE0CB, 0x0782, 0x924bacea8dcd15d0ULL},
      {{0xFF, 0xFF, 0xFF, 0xFF}, 0x374D, 0x0721, 0x60899c7923c8fc0fULL},
      {{0x9C, 0x3E, 0x51, 0x07}, 0x47A2, 0x3334, 0xd0a59b5e78483be2ULL},
      {{}, 0xDD79, 0xD545, 0x765b2c524801f12eULL},
      {{0x80}, 0x215F, 0xF37D, 0x3692cf3bd8c2e519ULL},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0x46E8, 0xF85A, 0x82d1614373033475ULL},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(Utf8Encode(OctetsVersHexa(c.Clef)));
    TFluxBrouillage flux(c.Clef.data(), c.Clef.size());
    std::uint64_t empreinte = 0xcbf29ce484222325ULL;
    Word premier = 0, dernier = 0;
    for (int i = 0; i < 1000; ++i) {
      dernier = flux.Suivant();
      if (i == 0) premier = dernier;
      // The digest takes in a whole 16-bit word at each step, not one byte as FNV-1a usually does,
      // so feeding it bytes would give other values than those in the table. The 64-bit product is
      // meant to wrap.
      empreinte = (empreinte ^ dernier) * 0x100000001b3ULL;
    }
    EXPECT_EQ(premier, c.Premier);
    EXPECT_EQ(dernier, c.Dernier);
    EXPECT_EQ(empreinte, c.Empreinte);
  }
}

TEST(BrouillageTest, PaddingFillsTheLastBlockWithItsLength) {
  struct Cas {
    std::size_t Longueur;
    std::size_t TailleCharge;
    Byte Bourrage;
  };
  // The padding length is 16 - Longueur % 16. For 17 that is 15, giving a payload of 32; for 16 it
  // is 16, a whole extra block, so that the last byte of a payload is always a padding length.
  for (const Cas& c : {Cas{0, 16, 16}, Cas{1, 16, 15}, Cas{15, 16, 1}, Cas{16, 32, 16}, Cas{17, 32, 15}}) {
    SCOPED_TRACE(c.Longueur);
    const TBytes clair(c.Longueur, 'a');
    // No seed is given, so it changes from call to call; the test can only look at the descrambled
    // payload, not at fixed bytes.
    const TBytes valeur = ChiffrerOctets(clair);
    // A wrong size must stop the test here, because the lines below index the payload up to
    // Longueur.
    ASSERT_EQ(valeur.size(), 4 + c.TailleCharge);
    const TBytes charge = ChargeBrute(valeur);
    EXPECT_EQ(TBytes(charge.begin(), charge.begin() + c.Longueur), clair);
    for (std::size_t i = c.Longueur; i < charge.size(); ++i) EXPECT_EQ(charge[i], c.Bourrage);
    EXPECT_EQ(DechiffrerOctetsOuErreur(valeur), clair);
  }
  // UTF-8 bytes of the text: "é" is two bytes.
  EXPECT_EQ(ChargeBrute(ChiffrerTexte(S("é")))[2], 14);
}

TEST(BrouillageTest, TextsOfEveryLengthAndScriptComeBackWhole) {
  // Around the size unscrambled without an allocation (256 bytes with the padding), ASCII or not,
  // into a text that held a longer one before.
  const String e = S("é");
  // With padding, 239 bytes become 240, 240 and 255 both become 256, and 256 becomes 272, so the
  // lengths fall on both sides of the limit. The 127 "ÿ" take 254 bytes in UTF-8 and also pad to
  // 256. The emoji is a surrogate pair in UTF-16 and four bytes in UTF-8.
  const String cas[] = {String(), u"a", String(239, u'x'), String(240, u'x'), String(255, u'x'), String(256, u'x'),
                        String(1000, u'y'), u"Utilisateur" + e, e + String(300, u'z'), String(200, u'a') + e,
                        String(u"\U0001F600") + u"b", String(127, u'\u00FF')};
  for (const String& texte : cas) {
    SCOPED_TRACE(texte.size());
    // Longer than any text of the table, so characters left over from the old content would show
    // up in the comparison.
    String lu(2000, u'!');
    ASSERT_TRUE(DechiffrerTexte(ChiffrerTexte(texte), lu));
    EXPECT_EQ(lu, texte);
    EXPECT_EQ(DechiffrerTexteOuErreur(ChiffrerTexte(texte)), texte);
  }
}

TEST(BrouillageTest, MalformedValuesAndOddBuffersAreRefused) {
  // Sixteen bytes of 16 are the well-formed payload of an empty text; the next cases spoil only
  // its last byte.
  TBytes charge(16, 16);
  std::vector<std::pair<const char*, TBytes>> cas = {
      {"empty", {}},
      {"seed only", {1, 2, 3, 4}},
      {"payload not a multiple of 16", TBytes(4 + 15, 0)},
  };
  charge[15] = 0;
  cas.push_back({"last byte 0", ValeurDeCharge(charge)});
  charge[15] = 17;
  cas.push_back({"last byte above 16", ValeurDeCharge(charge)});
  charge.assign(16, 3);
  // The last byte announces three padding bytes, at indexes 13 to 15. Changing index 13 checks
  // that all of them are compared, not just the last.
  charge[13] = 4;
  cas.push_back({"differing padding byte", ValeurDeCharge(charge)});
  for (const auto& [nom, valeur] : cas) {
    SCOPED_TRACE(nom);
    // The outputs start non-empty to prove that a refusal clears them instead of leaving old
    // content in place.
    TBytes octets = {9};
    EXPECT_FALSE(DechiffrerOctets(valeur, octets));
    EXPECT_TRUE(octets.empty());
    String texte = u"x";
    EXPECT_FALSE(DechiffrerTexte(valeur, texte));
    EXPECT_TRUE(texte.empty());
    try {
      DechiffrerTexteOuErreur(valeur);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), S("Erreur de déchiffrement."));
    }
    TypeMotDePasseChiffre mdp;
    // Writing the field directly bypasses SetValeur, which would have produced a well-formed
    // value.
    mdp.FValeurChiffree = valeur;
    EXPECT_THROW(mdp.GetValeur(), Exception);
  }
  // Three padding bytes of 3 are well formed.
  charge.assign(16, 3);
  EXPECT_EQ(DechiffrerOctetsOuErreur(ValeurDeCharge(charge)).size(), 13u);

  // Three bytes cannot be cut into 16-bit words. The sevens show that the refusal comes before
  // anything is written.
  Byte source[3] = {1, 2, 3}, destination[3] = {7, 7, 7};
  try {
    Brouiller(source, destination, 3, kClefGraine, 4);
    ADD_FAILURE() << "no exception";
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), S("La mémoire tampon de chiffrement doit être de taille paire"));
  }
  EXPECT_EQ(destination[0], 7);
  EXPECT_EQ(destination[2], 7);
  // Zero is an even size: the call is accepted and writes nothing.
  Brouiller(source, destination, 0, kClefGraine, 4);
  EXPECT_EQ(destination[0], 7);
}

TEST(ValeurChiffreeTest, EmptyTextGivesTwentyBytesAndItsTextForm) {
  TypeMotDePasseChiffre mdp;
  EXPECT_TRUE(mdp.EstVide());
  mdp.SetValeur(u"");
  EXPECT_EQ(mdp.FValeurChiffree.size(), 20u);
  // The text form is 40 digits for the 20 bytes of the value, then 8 for the comparison mode, low
  // byte first: mode 0 gives 00000000 and mode 1 gives 01000000.
  const String hexaMdp = mdp.EnHexa();
  EXPECT_EQ(hexaMdp.size(), 48u);
  EXPECT_EQ(hexaMdp.substr(40), u"00000000");
  EXPECT_EQ(hexaMdp.substr(0, 40), OctetsVersHexa(mdp.FValeurChiffree));
  EXPECT_EQ(mdp.GetValeur(), u"");

  const TypeLoginChiffre login = TypeLoginChiffre::DepuisTexte(u"");
  EXPECT_EQ(login.FModeComparaison, 1u);
  EXPECT_EQ(login.EnHexa().size(), 48u);
  EXPECT_EQ(login.EnHexa().substr(40), u"01000000");

  TypeLoginChiffre relu;
  relu.DepuisHexa(login.EnHexa());
  EXPECT_EQ(relu, login);
  TypeLoginChiffre mode3;
  mode3.DepuisHexa(login.EnHexa().substr(0, 40) + u"03000000");
  EXPECT_EQ(mode3.FModeComparaison, 3u);
}

TEST(ValeurChiffreeTest, MalformedTextFormsRaiseAndLeaveTheValueUnchanged) {
  const TypeMotDePasseChiffre origine = TypeMotDePasseChiffre::DepuisTexte(u"secret");
  const String bon = origine.EnHexa();
  String minuscules = bon;
  for (char16_t& c : minuscules)
    if (c >= u'A' && c <= u'F') c = static_cast<char16_t>(c - u'A' + u'a');
  // If the form held no letter from A to F, the lower-case copy would be identical to the good one
  // and the first case below would prove nothing.
  ASSERT_NE(minuscules, bon);
  // In order: lower-case digits, an odd count of 47, fewer than the eight digits of the mode, a
  // bad digit in the mode, and a bad digit in the value.
  for (const String& texte : {minuscules, bon.substr(1), String(u"0000000"), bon.substr(0, 40) + u"0000000G",
                              String(u"G") + bon.substr(1)}) {
    SCOPED_TRACE(Utf8Encode(texte));
    TypeMotDePasseChiffre mdp = origine;
    try {
      mdp.DepuisHexa(texte);
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), S("Valeur héxadécimale incorrecte"));
    }
    EXPECT_EQ(mdp, origine);
  }
  // Eight digits alone: a value never set.
  TypeMotDePasseChiffre vide = origine;
  // The last eight digits are the mode and nothing precedes them, so the value read is empty and
  // replaces the one copied from origine.
  vide.DepuisHexa(u"01000000");
  EXPECT_TRUE(vide.EstVide());
  EXPECT_EQ(vide.FModeComparaison, 1u);
}

TEST(ValeurChiffreeTest, ComparisonsFollowTheModes) {
  const auto login = [](const char* t) { return TypeLoginChiffre::DepuisTexte(S(t)); };
  const auto mdp = [](const char* t) { return TypeMotDePasseChiffre::DepuisTexte(S(t)); };

  // A fresh seed each time: different bytes, same value.
  const TypeMotDePasseChiffre a = mdp("Secret"), b = mdp("Secret");
  EXPECT_NE(a.FValeurChiffree, b.FValeurChiffree);
  EXPECT_TRUE(a.MemeValeurQue(b));

  EXPECT_TRUE(login("dupont").MemeValeurQue(login("DUPONT")));
  EXPECT_FALSE(mdp("dupont").MemeValeurQue(mdp("DUPONT")));
  EXPECT_FALSE(login("dupont").MemeValeurQue(login("dupónt"))) << "mode 1 keeps accents";
  EXPECT_TRUE(mdp("abc").MemeValeurQue(mdp("  abc \t"))) << "blanks at both ends are not part of the value";
  EXPECT_EQ(mdp("  abc \t").GetValeur(), u"abc");
  // The overload taking clear text ignores outer blanks too, and follows the mode of the object it
  // is called on.
  EXPECT_TRUE(mdp("abc").MemeValeurQue(S(" abc ")));
  EXPECT_FALSE(mdp("abc").MemeValeurQue(S("ABC")));
  EXPECT_TRUE(login("abc").MemeValeurQue(S("ABC")));

  // By raw character codes "B" (0x42) comes before "a" (0x61), so this order holds only if the
  // case is folded before comparing.
  EXPECT_LT(TypeLoginChiffre::Comparer(login("alpha"), login("Beta")), 0);
  EXPECT_GT(TypeLoginChiffre::Comparer(login("beta"), login("ALPHA")), 0);
  // Both logins carry mode 1; the mode passed as third argument decides, and mode 3 drops the
  // accent that mode 1 keeps.
  EXPECT_EQ(TypeLoginChiffre::ComparerPourIndex(login("dupont"), login("DUPÓNT"), 3), 0);
  EXPECT_NE(TypeLoginChiffre::ComparerPourIndex(login("dupont"), login("DUPÓNT"), 1), 0);
  EXPECT_NE(TypeMotDePasseChiffre::ComparerPourIndex(mdp("x"), mdp("X"), 0), 0);

  // Never set: equal to each other, malformed for anything else.
  TypeMotDePasseChiffre vide1, vide2;
  EXPECT_TRUE(vide1.MemeValeurQue(vide2));
  EXPECT_THROW(vide1.MemeValeurQue(a), Exception);

  // Normalisation by mode: 1 lower case, 3 lower case without accents.
  EXPECT_EQ(login("DuPónt").GetValeurNormalisee(), S("dupónt"));
  TypeLoginChiffre l3 = login("DuPónt");
  // The mode is read when normalising, so changing the field takes effect without scrambling the
  // value again.
  l3.FModeComparaison = 3;
  EXPECT_EQ(l3.GetValeurNormalisee(), u"dupont");
  EXPECT_EQ(mdp("DuPónt").GetValeurNormalisee(), S("DuPónt"));
}

// The index keys of many values made at once are those made one by one, in every mode: US-ASCII
// and accented texts, long ones, never set and malformed values.
TEST(ValeurChiffreeTest, IndexKeysMadeTogetherAreThoseMadeAlone) {
  std::vector<TBytes> valeurs;
  for (const char* t : {"dupont", "DUPONT", "Dupónt", "ΣΟΦΙΑ", "a:b", "", "zz"}) {
    // Binding a reference to a member of the temporary keeps the whole object alive to the end of
    // the loop body; the next line then copies the bytes out.
    const auto& v = TypeLoginChiffre::DepuisTexte(S(t)).FValeurChiffree;
    valeurs.emplace_back(v.data(), v.data() + v.size());
  }
  valeurs.push_back(ChiffrerTexte(String(300, u'x')));
  valeurs.push_back({});
  valeurs.push_back({1, 2, 3});
  valeurs.push_back(TBytes(4 + 16, 0));
  for (int i = 0; i < 70; ++i) valeurs.push_back(ChiffrerTexte(u"Utilisateur" + IntToStr(i)));
  // The views point into valeurs, which must not change from here on.
  const std::vector<std::span<const Byte>> vues(valeurs.begin(), valeurs.end());
  for (Cardinal mode : {0u, 1u, 3u}) {
    std::vector<std::string> cles(vues.size());
    // ClesIndex writes one key for each view through a bare pointer, so cles must already have its
    // full size.
    ValeurChiffree::ClesIndex(vues, mode, cles.data());
    for (std::size_t i = 0; i < vues.size(); ++i) {
      std::string seule;
      ValeurChiffree::CleIndex(vues[i], mode, seule);
      EXPECT_EQ(cles[i], seule) << "value " << i << ", mode " << mode;
    }
  }
}

TEST(ValeurChiffreeTest, OldFixedFormsReadBackAndCompareIgnoringCase) {
  const TypeMotDePasseChiffreV1 ancienMdp = TypeMotDePasseChiffreV1::DepuisTexte(u"ABC", 0x12345678);
  // The seed leads the old form, then the scrambled characters.
  EXPECT_EQ(ancienMdp.Valeur[0], 0x12345678u);
  EXPECT_EQ(ancienMdp.Texte(), u"ABC");
  // The conversion sets mode 1, whereas a password made by DepuisTexte respects case; that is why
  // "ABC" matches "abc" below.
  const TypeMotDePasseChiffre converti = TypeMotDePasseChiffre::DepuisAncienFormat(ancienMdp);
  EXPECT_EQ(converti.FModeComparaison, 1u);
  EXPECT_EQ(converti.GetValeur(), u"ABC");
  EXPECT_TRUE(converti.MemeValeurQue(TypeMotDePasseChiffre::DepuisTexte(u"abc")));
  EXPECT_TRUE(converti.MemeValeurQue(S("abc")));

  // Twelve characters fill the 24 bytes: no zero character ends the text.
  EXPECT_EQ(TypeMotDePasseChiffreV1::DepuisTexte(u"ABCDEFGHIJKL", 7).Texte(), u"ABCDEFGHIJKL");
  // The old form keeps the outer blanks, as the raw routine shows below; they disappear on
  // conversion to the new form.
  const TypeLoginChiffreV1 ancienLogin = TypeLoginChiffreV1::DepuisTexte(S(" Dupónt "), 99);
  const TypeLoginChiffre login = TypeLoginChiffre::DepuisAncienFormat(ancienLogin);
  EXPECT_EQ(login.GetValeur(), S("Dupónt"));
  EXPECT_TRUE(login.MemeValeurQue(TypeLoginChiffre::DepuisTexte(S("DUPÓNT"))));

  // The raw routine on bytes, and sizes without room.
  Byte octets[TypeLoginChiffreV1::Taille];
  ancienLogin.Octets(octets);
  EXPECT_EQ(DechiffrerChaineAncienFormat(octets, sizeof octets), S(" Dupónt "));
  // Three bytes cannot even hold the seed and give an empty text. Seven leave three after the
  // seed, an odd count that cannot be made of 16-bit characters, and that throws.
  EXPECT_EQ(DechiffrerChaineAncienFormat(octets, 3), u"");
  EXPECT_THROW(DechiffrerChaineAncienFormat(octets, 7), ERangeError);
}

TEST(ValeurChiffreeTest, TypeDescriptionGivesTheFieldsTheComparerAndTheHexadecimalText) {
  const PTypeInfo info = TypeInfo<TypeLoginChiffre>();
  ASSERT_EQ(info->Kind, tkRecord);
  ASSERT_EQ(info->Champs.size(), 2u);
  EXPECT_EQ(String(info->Champs[0].Nom), u"FValeurChiffree");
  EXPECT_EQ(String(info->Champs[1].Nom), u"FModeComparaison");
  const TypeLoginChiffre a = TypeLoginChiffre::DepuisTexte(u"Martin"), b = TypeLoginChiffre::DepuisTexte(u"MARTIN");
  // The comparer follows the mode of the logins, so two different scrambled values that differ
  // only by case compare as equal.
  EXPECT_EQ(info->DefaultComparer(&a, &b), 0);
  const String texte = ValeurVersTexte(info, &a);
  EXPECT_EQ(texte, a.EnHexa()) << "the text form never shows the clear login";
  TypeLoginChiffre relu;
  EXPECT_TRUE(FromStrinRepr(info->DefaultStringRepr, &relu, texte));
  EXPECT_EQ(relu, a);
  // Here bad text is reported by the return value, not by an exception as with DepuisHexa, and the
  // target keeps its earlier value.
  EXPECT_FALSE(FromStrinRepr(info->DefaultStringRepr, &relu, u"zz"));
  EXPECT_EQ(relu, a);
  // The size covers the four seed bytes and the fixed text area: 4 + 24 for a password of 12
  // characters, 4 + 64 for a login of 32.
  EXPECT_EQ(TypeInfo<TypeMotDePasseChiffreV1>()->Taille, 28);
  EXPECT_EQ(TypeInfo<TypeLoginChiffreV1>()->Taille, 68);
}

}  // namespace
