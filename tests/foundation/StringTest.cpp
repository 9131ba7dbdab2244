/*
 * Checks the text routines: conversions between UTF-16, UTF-8 and the ANSI code page, case
 * mapping, comparisons, sort keys, and the parsing of numbers, booleans and GUIDs. Locale
 * comparisons, sort keys and the locale generation depend on one user locale shared by the
 * process, which two of the tests set again. Several tests check one routine against another, such
 * as an ANSI comparison against the comparison of the decoded texts, so those routines must change
 * together.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/support/Guid.h"
#include "foundation/support/String.h"

namespace {

TEST(String, Utf8RoundTripAndInvalidInput) {
  // The last character lies beyond U+FFFF: a surrogate pair in UTF-16, four bytes in UTF-8.
  const String texte = u"Contrôleur € \U0001F600";
  EXPECT_EQ(Utf8Decode(Utf8Encode(texte)), texte);
  EXPECT_EQ(Utf8Encode(u"é"), "\xC3\xA9");
  // Each byte that cannot be decoded gives one U+FFFD and reading resumes at the next byte. The
  // literal is split because the b would otherwise be taken as part of the hexadecimal escape.
  EXPECT_EQ(Utf8Decode("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(Utf8Decode("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong
  EXPECT_EQ(Utf8Decode("\xE2\x82"), u"\uFFFD\uFFFD");  // truncated
  // ASCII runs before, between and after other characters.
  EXPECT_EQ(Utf8Encode(u"abc"), "abc");
  EXPECT_EQ(Utf8Encode(u"abcé"), "abc\xC3\xA9");
  EXPECT_EQ(Utf8Encode(u"ab\xE9" u"cd"), "ab\xC3\xA9" "cd");
  EXPECT_EQ(Utf8Decode("abc\xC3\xA9" "d"), u"abcéd");
  EXPECT_EQ(Utf8Decode("abc\xFF"), u"abc\uFFFD");
  EXPECT_EQ(Utf8Decode(""), u"");
}

TEST(String, AnsiCodePage) {
  EXPECT_EQ(AnsiEncode(u"coût €"), "co\xFBt \x80");
  EXPECT_EQ(AnsiDecode("co\xFBt \x80"), u"coût €");
  // A character the code page lacks becomes one question mark, so this direction loses text
  // without raising.
  EXPECT_EQ(AnsiEncode(u"日本"), "??");
}

TEST(String, CaseMappingAndComparisons) {
  // Upper case may lengthen a text: ß becomes SS, so 12 code units give 13.
  EXPECT_EQ(UpperCase(u"élève straße"), u"ÉLÈVE STRASSE");
  EXPECT_EQ(LowerCase(u"ÉLÈVE"), u"élève");
  EXPECT_TRUE(SameText(u"Élève", u"éLÈVE"));
  EXPECT_FALSE(SameText(u"eleve", u"élève"));
  EXPECT_EQ(AnsiCompareText(u"abc", u"ABC"), 0);
  EXPECT_LT(AnsiCompareText(u"élève", u"entrée"), 0);  // locale order, not code units
  // Compared by code units, é (U+00E9) comes after e (U+0065); the locale instead ranks the two
  // words by l before n.
  EXPECT_GT(CompareStr(u"élève", u"entrée"), 0);
  EXPECT_NE(AnsiCompareStr(u"abc", u"ABC"), 0);
}

// Threads compare while the locale is set again and again: each keeps its own collators, none is
// freed under another's feet, and every comparison keeps the locale's order.
TEST(String, ComparisonsFromSeveralThreadsWhileTheLocaleChanges) {
  std::atomic<bool> fin{false};
  // Workers only count mismatches; the main thread checks the total once they have ended.
  std::atomic<int> fautes{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i)
        if (AnsiCompareText(u"élève", u"entrée") >= 0 || AnsiCompareText(u"abc", u"ABC") != 0 ||
            AnsiCompareStr(u"abc", u"ABC") == 0)
          ++fautes;
      // The first worker to finish stops the locale changes; the others complete their rounds
      // under the last one set.
      fin = true;
    });
  while (!fin) DefinirLocaleUtilisateur("fr");
  // All threads must be joined before the vector is destroyed, or the program would terminate.
  for (std::thread& t : threads) t.join();
  DefinirLocaleUtilisateur("fr");
  EXPECT_EQ(fautes, 0);
}

// Texts of the ANSI code page compare as their decoded forms, ASCII or not, and ASCII decodes
// to the same code points.
TEST(String, AnsiTextsCompareAsTheirDecodedForms) {
  // Every text meets every other in both orders, and itself. The raw results are compared, so both
  // functions must return the same number, not merely the same sign.
  const char* textes[] = {"", "abc", "ABC", "abd", "ab", "a-b", "ab c", "Z", "\xE9l\xE8" "ve", "entr\xE9" "e", "\xC9" "cole", "ecole", "10", "9"};
  for (const char* a : textes)
    for (const char* b : textes)
      EXPECT_EQ(AnsiCompareStrAnsi(a, b), AnsiCompareStr(AnsiDecode(a), AnsiDecode(b))) << a << " / " << b;
  EXPECT_EQ(AnsiDecode("login42"), u"login42");
  EXPECT_EQ(AnsiDecode("\xE9t\xE9"), u"été");
}

// A sort-key prefix that differs orders two texts as the comparison does, whatever its length;
// a prefix long enough differs whenever the texts compare unequal.
TEST(String, SortKeyPrefixesOrderAsTheComparisons) {
  const char* textes[] = {"", "a", "abc", "ABC", "Abc", "abd", "ab", "a-b", "ab c", "Z", "\xE9l\xE8" "ve", "eleve",
                          "\xC9" "cole", "ecole", "10", "9", "utilisateur-principal-0001", "utilisateur-principal-0002",
                          "Utilisateur-principal-0001", "utilisateur-principal-0001x", "\xC9" "COLE"};
  // memcmp promises only a sign, while the comparisons are expected to give exactly -1, 0 or 1.
  const auto signe = [](int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); };
  for (std::size_t taille : {std::size_t(3), std::size_t(12), std::size_t(200)})
    for (const char* a : textes)
      for (const char* b : textes) {
        // Sized for the longest prefix tried, 200 bytes.
        unsigned char pa[200], pb[200];
        PrefixeCleTriAnsi(a, pa, taille);
        PrefixeCleTriAnsi(b, pb, taille);
        const int p = signe(std::memcmp(pa, pb, taille));
        const int c = AnsiCompareStrAnsi(a, b);
        // Equal short prefixes decide nothing: texts with a long common beginning may still differ
        // further on, and a full comparison is then needed. At 200 bytes equality has to mean that
        // the texts compare equal.
        if (p != 0 || taille == 200) {
          EXPECT_EQ(p, c) << a << " / " << b << " " << taille;
        }
        const String ua = AnsiDecode(a), ub = AnsiDecode(b);
        // With true the prefix follows AnsiCompareText, which ignores case, so abc and ABC must
        // give the same bytes.
        PrefixeCleTri(true, ua, pa, taille);
        PrefixeCleTri(true, ub, pb, taille);
        const int pt = signe(std::memcmp(pa, pb, taille));
        if (pt != 0 || taille == 200) {
          EXPECT_EQ(pt, AnsiCompareText(ua, ub)) << a << " / " << b << " " << taille;
        }
      }
  // Zeros past the end of a short key.
  unsigned char p[40];
  // Filled with 0xFF first, so that a zero in the last byte can only come from the function.
  std::memset(p, 0xFF, sizeof p);
  PrefixeCleTriAnsi("a", p, sizeof p);
  EXPECT_EQ(p[39], 0);
  // The number changes when the locale is set, so a caller keeping prefixes can tell that they
  // were built before the change.
  const unsigned generation = GenerationLocale();
  DefinirLocaleUtilisateur("fr");
  EXPECT_NE(GenerationLocale(), generation);
}

TEST(String, IntegerConversions) {
  Integer v;
  EXPECT_TRUE(TryStrToInt(u"-2147483648", v));
  EXPECT_EQ(v, INT32_MIN);
  EXPECT_FALSE(TryStrToInt(u"2147483648", v));
  EXPECT_TRUE(TryStrToInt(u"$FF", v));
  EXPECT_EQ(v, 255);
  // Hexadecimal covers all 32 bits, so 0xFFFFFFFF is read as -1, whereas decimal 2147483648 is
  // refused as too large.
  EXPECT_TRUE(TryStrToInt(u"0xFFFFFFFF", v));
  EXPECT_EQ(v, -1);
  for (const char16_t* mauvais : {u"", u"-", u"12a", u" 12", u"$", u"1e3"}) EXPECT_FALSE(TryStrToInt(mauvais, v));
  EXPECT_THROW(StrToInt(u"12a"), EConvertError);
  EXPECT_EQ(StrToIntDef(u"12a", 9), 9);
  EXPECT_EQ(IntToHex(0xABC, 6), u"000ABC");
  EXPECT_EQ(Trim(u"  a b \t"), u"a b");
  // Inserted text is not searched again; otherwise replacing a dash by two would never end.
  EXPECT_EQ(StringReplaceAll(u"a-b-c", u"-", u"--"), u"a--b--c");
}

TEST(Guid, TextFormsAndMemoryLayout) {
  // Being constexpr, this also requires Parse to work at compile time.
  constexpr TGUID g = TGUID::Parse("{9F05F894-1D75-4419-9290-49726A62FAA8}");
  EXPECT_EQ(g.ToString(), u"{9F05F894-1D75-4419-9290-49726A62FAA8}");
  EXPECT_EQ(TGUID::FromString(u"{9f05f894-1d75-4419-9290-49726a62faa8}"), g);
  auto b = g.ToBytes();
  // The first three groups are stored with their low byte first, so 9F05F894 becomes 94 F8 05 9F;
  // the last eight bytes keep the order of the text.
  const std::uint8_t attendu[16] = {0x94, 0xF8, 0x05, 0x9F, 0x75, 0x1D, 0x19, 0x44,
                                    0x92, 0x90, 0x49, 0x72, 0x6A, 0x62, 0xFA, 0xA8};
  EXPECT_EQ(0, std::memcmp(b.data(), attendu, 16));
  EXPECT_EQ(TGUID::FromBytes(attendu), g);
  // Refused in turn: missing braces, a G that is no hexadecimal digit, a plus sign in place of a
  // dash, an empty text.
  for (const char16_t* mauvais : {u"9F05F894-1D75-4419-9290-49726A62FAA8", u"{9F05F894-1D75-4419-9290-49726A62FAAG}",
                                  u"{9F05F894+1D75-4419-9290-49726A62FAA8}", u""})
    EXPECT_THROW(TGUID::FromString(mauvais), EConvertError);
  TGUID n = TGUID::NewGuid();
  EXPECT_NE(n, TGUID::NewGuid());
  // The top four bits of D3 hold the version; 4 marks a random GUID.
  EXPECT_EQ((n.D3 >> 12), 4);
}

TEST(StringConversions, BooleansAsThePascalRuntimeWritesThem) {
  const struct {
    const char16_t* Texte;
    bool Lu;
    bool Attendu;
  } cas[] = {{u"-1", true, true}, {u"0", true, false}, {u"1", true, true},  {u"TRUE", true, true},
             {u"false", true, false}, {u"", false, false}, {u"oui", false, false}, {u" 1", false, false}};
  for (const auto& c : cas) {
    // Starts at the opposite of the expected value, so a conversion that reports success without
    // writing its result is caught.
    bool v = !c.Attendu;
    EXPECT_EQ(TryStrToBool(c.Texte, v), c.Lu) << Utf8Encode(c.Texte);
    if (c.Lu) {
      EXPECT_EQ(v, c.Attendu) << Utf8Encode(c.Texte);
    }
  }
}

TEST(StringConversions, CharactersCountASurrogatePairOnce) {
  EXPECT_EQ(NombreCaracteres(u""), 0u);
  EXPECT_EQ(NombreCaracteres(u"mot\u00e9\u20ac"), 5u);
  EXPECT_EQ(NombreCaracteres(u"a\U0001F600b"), 3u);  // one pair
  // A lone high surrogate counts as one and a lone low one as zero, as when every unit but the low
  // surrogates is counted. The pair between a and b thus makes 3 characters out of 4 units.
  EXPECT_EQ(NombreCaracteres(std::u16string(1, char16_t(0xD83D))), 1u);
  EXPECT_EQ(NombreCaracteres(std::u16string(1, char16_t(0xDE00))), 0u);
}

}  // namespace
