/*
 * Feeds literal strings to the string helpers and compares what comes back: joining and splitting
 * with an escape character, splitting on a separator string, trimming, locale comparison, XML
 * escaping, line breaks and wrapping. Helpers that edit their argument in place are checked on the
 * string they leave and, for the trimming ones, on the count they return. The tests share no
 * state, but inside a test one variable is often carried from call to call, so the order of the
 * statements matters there.
 */
#include <gtest/gtest.h>

#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"

namespace {

TEST(ChainesUtilitaires, EscapeJoinAndSplit) {
  const TArrayString elements = {u"a;b", u"c"};
  // The separator closes each element instead of standing between two: "a;b" becomes a\;b; and "c"
  // becomes c; so the text ends with a separator.
  const String texte = ConcatenerTableauChaines(elements, u';', u'\\');
  EXPECT_EQ(texte, u"a\\;b;c;");
  EXPECT_EQ(DecomposerTableauChaines(texte, u';', u'\\'), elements);

  // The closing separator keeps the empty array, written as an empty text, apart from an array of
  // one empty string, written as ";".
  struct Cas {
    TArrayString tableau;
    const char16_t* texte;
  } cas[] = {{{}, u""}, {{u""}, u";"}, {{u"", u""}, u";;"}, {{u"x\\y", u";"}, u"x\\\\y;\\;;"}};
  for (const Cas& c : cas) {
    EXPECT_EQ(ConcatenerTableauChaines(c.tableau, u';', u'\\'), c.texte);
    EXPECT_EQ(DecomposerTableauChaines(c.texte, u';', u'\\'), c.tableau) << Utf8Encode(c.texte);
  }

  // Each text lacks an unescaped separator at its end. "a\" stops in the middle of an escape, and
  // in "a;\;" the last semicolon is data, so the second element is never closed.
  for (const char16_t* tronque : {u"a", u"a\\", u"a;b", u"a;\\;"}) {
    try {
      DecomposerTableauChaines(tronque, u';', u'\\');
      ADD_FAILURE() << Utf8Encode(tronque);
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), S("Chaîne de caractères tronquée"));
    }
  }
}

TEST(ChainesUtilitaires, DecouperChaine) {
  TArrayString p;
  // A positive limit caps the number of pieces and the last piece keeps the rest uncut; -1 sets no
  // cap. The array is reused, so each call must also replace what the previous one left.
  DecouperChaine(u"a,b,c", u",", 2, p);
  EXPECT_EQ(p, (TArrayString{u"a", u"b,c"}));
  DecouperChaine(u"a,b,c", u",", -1, p);
  EXPECT_EQ(p, (TArrayString{u"a", u"b", u"c"}));
  DecouperChaine(u"a,b,", u",", -1, p);
  EXPECT_EQ(p, (TArrayString{u"a", u"b", u""}));
  DecouperChaine(u"a,b,c", u",", 0, p);
  EXPECT_TRUE(p.empty());
  // An empty text still counts as one empty piece; a limit of 0 is what gives no piece.
  DecouperChaine(u"", u",", 5, p);
  EXPECT_EQ(p, (TArrayString{u""}));
  DecouperChaine(u"a--b--c", u"--", 1, p);
  EXPECT_EQ(p, (TArrayString{u"a--b--c"}));
  DecouperChaine(u"a,b", u"", -1, p);
  EXPECT_EQ(p, (TArrayString{u"a,b"}));
}

TEST(ChainesUtilitaires, BlanksCharactersAndFirstElement) {
  String s = u"  x\t";
  EXPECT_EQ(SupprimerBlancs(s), 3);
  EXPECT_EQ(s, u"x");
  s = u"\t a b ";
  EXPECT_EQ(SupprimerBlancsAGauche(s), 2);
  EXPECT_EQ(SupprimerBlancsADroite(s), 1);
  EXPECT_EQ(s, u"a b");
  s = u"   ";
  EXPECT_EQ(SupprimerBlancs(s), 3);
  EXPECT_EQ(s, u"");

  // Positions count from 1, which leaves 0 free to mean that the character is absent.
  EXPECT_EQ(DernierePositionCaractere(u'/', u"a/b/c"), 4);
  EXPECT_EQ(DernierePositionCaractere(u'/', u"abc"), 0);
  s = u"a-b_c-";
  SupprimerCaracteres(s, u"-_");
  EXPECT_EQ(s, u"abc");
  EXPECT_TRUE(EstChiffre(u'7'));
  EXPECT_FALSE(EstChiffre(u'a'));
  EXPECT_TRUE(CaractereDansChaine(u'b', u"abc"));

  String reste = u"cle=valeur=x", element;
  ExtrairePremierElement(reste, u'=', element);
  EXPECT_EQ(element, u"cle");
  EXPECT_EQ(reste, u"valeur=x");
  // Here the separator is the whole string "=x", not a set of characters: a cut at "=" alone would
  // leave "x" behind.
  ExtrairePremierElementChaine(reste, u"=x", element);
  EXPECT_EQ(element, u"valeur");
  EXPECT_EQ(reste, u"");
  reste = u"seul";
  ExtrairePremierElement(reste, u';', element);
  EXPECT_EQ(element, u"seul");
  EXPECT_EQ(reste, u"");
  // Extracting from an exhausted text gives an empty element and raises nothing.
  ExtrairePremierElement(reste, u';', element);
  EXPECT_EQ(element, u"");
}

TEST(ChainesUtilitaires, LocaleComparisonFlags) {
  EXPECT_EQ(ComparerChainesLocale(u"abc", u"ABC", NORM_IGNORECASE), 0);
  EXPECT_NE(ComparerChainesLocale(u"abc", u"ABC", 0), 0);
  // Ignoring case leaves the accent significant; NORM_IGNORENONSPACE must be added for the two
  // words to be equal.
  EXPECT_NE(ComparerChainesLocale(S("élan"), u"Elan", NORM_IGNORECASE), 0);
  EXPECT_EQ(ComparerChainesLocale(S("élan"), u"Elan", NORM_IGNORECASE | NORM_IGNORENONSPACE), 0);
  EXPECT_EQ(ComparerChainesLocale(S("côte"), u"cote", NORM_IGNORENONSPACE), 0);
  EXPECT_EQ(ComparerChainesLocale(u"a", u"b", 0), -1);
  EXPECT_EQ(ComparerChainesLocale(S("é"), u"f", 0), -1);  // locale order, not code units
}

TEST(ChainesUtilitaires, XmlEscapeAndLineBreaks) {
  EXPECT_EQ(EchapperXml(u"a<b & \"c\"", true), u"a&lt;b &amp; &quot;c&quot;");
  EXPECT_EQ(EchapperXml(u"a>'b' \"c\"", false), u"a&gt;'b' \"c\"");
  EXPECT_EQ(RetoursChariotEnBr(u"a\r\nb\nc"), u"a<br>\r\nb\nc");
  // LF followed by CR counts as one break, as CR LF does, so "d\n\re" gives a single line feed.
  EXPECT_EQ(AjusterRetoursChariot(u"a\rb\nc\r\nd\n\re\r\n\r\nf", tlbsLF), u"a\nb\nc\nd\ne\n\nf");
  EXPECT_EQ(AjusterRetoursChariotParDefaut(u"a\nb\r"), u"a\r\nb\r\n");
}

TEST(ChainesUtilitaires, WordWrap) {
  struct Cas {
    const char16_t* texte;
    Integer largeur;
    const char16_t* attendu;
  } cas[] = {
      {u"aaa bbb ccc", 5, u"aaa \r\nbbb \r\nccc"},
      {u"abcdefghij", 4, u"abcd\r\nefgh\r\nij"},
      {u"court", 10, u"court"},
      {u"aa bb\r\ncc dd ee", 5, u"aa bb\r\ncc \r\ndd ee"},
      {u"aaaaaa\r\nb", 3, u"aaa\r\naaa\r\nb"},
      {u" abcdef", 3, u" \r\nabc\r\ndef"},
      {u"abc def", 0, u"abc def"},
  };
  // Lines break after a space, which stays at the end of its line; a word wider than the limit is
  // cut. A break already in the text restarts the count, and a width of 0 turns wrapping off.
  for (const Cas& c : cas) EXPECT_EQ(CouperLignesParDefaut(c.texte, c.largeur), c.attendu) << Utf8Encode(c.texte);
  EXPECT_EQ(CouperLignesGenre(u"aaa bbb", 4, tlbsLF), u"aaa \nbbb");
  // A long text is no problem for the wrap.
  const String long_(200000, u'x');
  // A width of 1 puts a break between neighbours: 200000 characters plus 199999 line feeds.
  EXPECT_EQ(CouperLignes(long_, u"\n", 1).size(), 399999u);
}

}  // namespace
