/*
 * Checks the character filters, most of them used on text bound for a log: each keeps one class of
 * characters and puts the replacement in place of every other code unit. FiltrerURIPourLog also
 * turns each slash into two backslashes.
 */
#include <gtest/gtest.h>

#include "foundation/support/String.h"
#include "web/http/FiltreFailleXSS.h"

namespace {

TEST(FiltreFailleXSS, EachFilterKeepsItsClassAndReplacesTheRest) {
  struct Cas {
    String (*Filtre)(const String&, const String&);
    const char16_t* Entree;
    const char16_t* Attendu;
  } cas[] = {
      {&TFiltreFailleXSS::AutoriserAlphabetique, u"GET", u"GET"},
      {&TFiltreFailleXSS::AutoriserAlphabetique, u"G3T<x>é", u"G?T?x??"},
      {&TFiltreFailleXSS::FiltrerURIPourLog, u"/a<b>", u"\\\\a?b?"},
      {&TFiltreFailleXSS::FiltrerURIPourLog, u"/x/<script>alert(1)</script>.html",
       u"\\\\x\\\\?script?alert?1??\\\\script?.html"},
      {&TFiltreFailleXSS::FiltrerXForwardedForPourLog, u"10.0.0.1, [::1]", u"10.0.0.1? [??1]"},
      {&TFiltreFailleXSS::FiltrerXForwardedForPourLog, u"1.2.3.4\t<x>", u"1.2.3.4\t???"},
      {&TFiltreFailleXSS::FiltrePourParametreSecuriteClientServeur, u"a_b.c;d:e f<g>", u"a_b.c;d:e?f?g?"},
      {&TFiltreFailleXSS::AutoriserAlphabetique, u"", u""},
  };
  for (const Cas& c : cas) EXPECT_EQ(c.Filtre(c.Entree, u"?"), c.Attendu) << Utf8Encode(c.Entree);
}

TEST(FiltreFailleXSS, ReplacementMayBeLongerEmptyOrAnythingLiteral) {
  // "$1" would stand for a group in a regex replacement, but must come out literally here.
  // Neighbouring characters are replaced one by one, not as a run.
  EXPECT_EQ(TFiltreFailleXSS::AutoriserAlphabetique(u"a1b22c", u"[$1]"), u"a[$1]b[$1][$1]c");
  EXPECT_EQ(TFiltreFailleXSS::AutoriserAlphabetique(u"a1b22c", u""), u"abc");
  // A character outside the basic plane is two code units, each replaced.
  EXPECT_EQ(TFiltreFailleXSS::AutoriserAlphabetique(u"a\U0001F600", u"?"), u"a??");
  // The result is four times as long as the input, 400,000 characters.
  const String long_(100000, u'<');
  EXPECT_EQ(TFiltreFailleXSS::FiltrerURIPourLog(long_, u"&lt;"), [] {
    String s;
    for (int i = 0; i < 100000; ++i) s += u"&lt;";
    return s;
  }());
}

}  // namespace
