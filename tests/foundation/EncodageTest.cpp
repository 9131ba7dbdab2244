#include <gtest/gtest.h>

#include "foundation/support/DetectionUtf8.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"

namespace {

TEST(Encodage, DetectsTheByteOrderMarks) {
  struct Cas {
    std::string octets;
    const TEncoding* attendu;
    Integer longueur;
  } cas[] = {{"\xEF\xBB\xBFx", TEncoding::UTF8(), 3},
             {"\xFF\xFEx\0", TEncoding::Unicode(), 2},
             {"\xFE\xFF\0x", TEncoding::BigEndianUnicode(), 2},
             {"\xEF\xBBx", TEncoding::ANSI(), 0},
             {"", TEncoding::ANSI(), 0},
             {"\xFF", TEncoding::ANSI(), 0}};
  for (const Cas& c : cas) {
    const TEncoding* e = nullptr;
    EXPECT_EQ(DetecterEncodage(c.octets, e, TEncoding::ANSI()), c.longueur);
    EXPECT_EQ(e, c.attendu);
  }
}

TEST(Encodage, WellFormedUtf8IsToldFromOtherBytes) {
  struct Cas {
    const char* nom;
    std::string octets;
    bool valide;
  } cas[] = {{"empty", "", true},
             {"ASCII", "Dupont;Paul", true},
             {"two, three and four bytes", "M\xC3\xA9lanie \xE2\x82\xAC \xF0\x9F\x98\x80", true},
             {"last code point", "\xF4\x8F\xBF\xBF", true},
             {"cp1252 accent", "M\xE9lanie", false},
             {"cut at the end", "caf\xC3", false},
             {"lone continuation", "\x80", false},
             {"overlong slash", "\xC0\xAF", false},
             {"overlong three bytes", "\xE0\x80\xAF", false},
             {"surrogate", "\xED\xA0\x80", false},
             {"above U+10FFFF", "\xF4\x90\x80\x80", false},
             {"bad third byte", "\xE2\x82" "A", false}};
  for (const Cas& c : cas) {
    EXPECT_EQ(EstUtf8Valide(c.octets), c.valide) << c.nom;
    EXPECT_EQ(EncodageProbableSansMarque(c.octets), c.valide ? TEncoding::UTF8() : TEncoding::ANSI()) << c.nom;
  }
}

TEST(Encodage, RoundTripsAndReplacements) {
  const String texte = S("Noël à 5 € 😀");
  for (const TEncoding* e : {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUnicode()}) {
    EXPECT_EQ(e->GetString(e->GetBytes(texte)), texte) << e->CodePage();
  }
  EXPECT_EQ(TEncoding::Unicode()->GetBytes(u"A"), std::string("A\0", 2));
  EXPECT_EQ(TEncoding::BigEndianUnicode()->GetBytes(u"A"), std::string("\0A", 2));
  EXPECT_EQ(TEncoding::Unicode()->GetString(std::string("A\0B", 3)), u"A\uFFFD");
  EXPECT_EQ(TEncoding::ANSI()->GetBytes(S("é€")), "\xE9\x80");
  EXPECT_EQ(ConvertirParEncodage(S("Noël € 😀"), TEncoding::ANSI()), S("Noël € ?"));
  EXPECT_EQ(ConvertirParEncodage(S("Élève « œuvre » ’x’ – 😀"), TEncoding::ASCII()), S("Eleve ? ?uvre ? 'x' - ?"));
  EXPECT_EQ(TEncoding::ASCII()->GetString("a\xE9"), u"a?");
  EXPECT_TRUE(ContientCaracteresNonAscii(S("café")));
  EXPECT_FALSE(ContientCaracteresNonAscii(u"cafe\x7F"));
}

TEST(Encodage, OwnedEncodingsAreFreedSharedOnesKept) {
  const TEncoding* e = TEncoding::GetEncoding(1252);
  EXPECT_FALSE(TEncoding::IsStandardEncoding(e));
  EXPECT_EQ(e->GetString("\xE9"), S("é"));
  LibererEncodage(e);
  EXPECT_EQ(e, nullptr);
  const TEncoding* partage = TEncoding::UTF8();
  LibererEncodage(partage);
  EXPECT_EQ(partage, nullptr);
  EXPECT_EQ(TEncoding::UTF8()->GetPreamble(), "\xEF\xBB\xBF");
  const TEncoding* cyrillique = TEncoding::GetEncoding(1251);
  EXPECT_EQ(cyrillique->GetString("\xC0"), S("А"));
  EXPECT_EQ(cyrillique->EncodingName(), u"windows-1251");
  EXPECT_EQ(TEncoding::UTF8()->EncodingName(), u"utf-8");
  EXPECT_EQ(TEncoding::BigEndianUnicode()->EncodingName(), u"utf-16BE");
  LibererEncodage(cyrillique);
  EXPECT_THROW(TEncoding::GetEncoding(99999), EConvertError);
}

TEST(Encodage, AsciiFileNamesAndComparisonModes) {
  struct Cas {
    const char* texte;
    const char* attendu;
  } cas[] = {{"Plan 2024: bilan?", "Plan_2024_bilan"},
             {"a*b,c\"d~e/f\\g<h>i|j", "abcdefghij"},
             {"Été 2024", "Ete_2024"},
             {"日本", ""},
             {"", ""}};
  for (const Cas& c : cas) EXPECT_EQ(NomFichierAscii(S(c.texte)), S(c.attendu)) << c.texte;

  EXPECT_EQ(NormaliserSelonModeComparaison(S("ÉLodie"), 1), S("élodie"));
  EXPECT_EQ(NormaliserSelonModeComparaison(S("ÉLodie"), 3), u"elodie");
  EXPECT_EQ(NormaliserSelonModeComparaison(S("ÉLodie"), 0), S("ÉLodie"));
  EXPECT_EQ(NormaliserSelonModeComparaison(S("ÉLodie"), 2), S("ÉLodie"));
}

}  // namespace
