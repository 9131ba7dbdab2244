/*
 * Runs the formatter over tables of formats and arguments, first those with a known result, then
 * those that must raise EConvertError. The expected texts use a decimal comma and no-break spaces
 * between thousands, so they hold only with those separators. Error cases reuse the same structure
 * with a null expected text, as only the exception's message is looked at.
 */
#include <gtest/gtest.h>

#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"

namespace {

struct CasFormat {
  const char16_t* format;
  std::vector<TVarRec> args;
  const char16_t* attendu;
};

TEST(Format, TableOfFormats) {
  // Arguments refer to their strings, as an array of const does: the strings outlive the table.
  const String texte = u"texte";
  const String refus = u"Accès refusé";
  // An explicit index also moves the implicit one: in "%1:s %0:s %s" the last item follows
  // argument 0 and takes argument 1, giving "b a b". A precision pads an integer's digits without
  // counting the sign, so -42 with %.5d gives -00042. A star takes the width from the arguments:
  // {4, 7} prints 7 in four columns.
  const CasFormat cas[] = {
      {u"(0x%0:.8x) : %1:s", {5, refus}, u"(0x00000005) : Accès refusé"},
      {u"[0x%0:.8x] : %1:s", {static_cast<Integer>(0x80004002u), texte}, u"[0x80004002] : texte"},
      {u"%s et %s", {u"a", u"b"}, u"a et b"},
      {u"%1:s %0:s %s", {u"a", u"b"}, u"b a b"},
      {u"%d", {-42}, u"-42"},
      {u"%.5d", {-42}, u"-00042"},
      {u"%5d|%-5d|", {42, 42}, u"   42|42   |"},
      {u"%*d", {4, 7}, u"   7"},
      {u"%x", {255}, u"FF"},
      {u"%x", {-1}, u"FFFFFFFF"},
      {u"%u", {-1}, u"4294967295"},
      {u"%d", {Int64(1) << 40}, u"1099511627776"},
      {u"%d", {4000000000u}, u"4000000000"},
      {u"%.3s", {u"abcdef"}, u"abc"},
      {u"%s", {u'X'}, u"X"},
      {u"100%%", {}, u"100%"},
      {u"%.2f", {3.14159}, u"3,14"},
      {u"%f", {2.0}, u"2,00"},
      {u"%e", {1.5}, u"1,50000000000000E+000"},
      {u"%g", {0.5}, u"0,5"},
      {u"%g", {1e20}, u"1E20"},
      {u"%n", {1234567.891}, u"1\u00A0234\u00A0567,89"},
      {u"%D", {3}, u"3"},
  };
  for (const CasFormat& c : cas)
    EXPECT_EQ(Format(c.format, c.args.data(), c.args.size()), c.attendu) << Utf8Encode(c.format);
}

TEST(Format, MalformedOrIncompatibleRaises) {
  // Arguments are not converted from one kind to another: %f refuses the integer 1 just as %s
  // does.
  const CasFormat cas[] = {
      {u"%", {1}, nullptr},          {u"%d", {u"a"}, nullptr},  {u"%s", {1}, nullptr},
      {u"%q", {1}, nullptr},         {u"%.d", {1}, nullptr},    {u"%f", {1}, nullptr},
      {u"%0:", {1}, nullptr},        {u"%*d", {u"x", 1}, nullptr},
  };
  for (const CasFormat& c : cas) {
    try {
      Format(c.format, c.args.data(), c.args.size());
      ADD_FAILURE() << "no error for " << Utf8Encode(c.format);
    } catch (const EConvertError& e) {
      EXPECT_NE(e.Message().find(c.format), String::npos) << "the message names the format";
    }
  }
}

TEST(Format, MissingArgumentRaisesWithoutReadingPastTheArguments) {
  // Indexes start at zero, so %2:s asks for a third argument when there are two. With %*d the only
  // argument is spent on the width and none is left for the value.
  const CasFormat cas[] = {{u"%s %s", {u"a"}, nullptr}, {u"%2:s", {u"a", u"b"}, nullptr}, {u"%d", {}, nullptr},
                           {u"%*d", {3}, nullptr}};
  for (const CasFormat& c : cas) {
    try {
      Format(c.format, c.args.data(), c.args.size());
      ADD_FAILURE() << "no error for " << Utf8Encode(c.format);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), String(u"Aucun argument pour le format '") + c.format + u"'");
    }
  }
}

}  // namespace
