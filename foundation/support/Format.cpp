/*
 * Expands a Pascal-style format string in one left-to-right pass. Plain characters are copied;
 * each specifier is parsed into index, width, precision and type, takes its argument, is turned
 * into a text field and is padded into the result. The number helpers let snprintf produce the
 * digits, then reshape the exponent, decimal separator and thousands groups. Any mismatch between
 * format and arguments raises EConvertError, so no partial text is returned.
 */
#include "foundation/support/Format.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(Format_RS_FormatInvalide_S, u"Format '%s' incorrect ou incompatible avec l'argument");
RESOURCESTRING(Format_RS_ArgumentManquant_S, u"Aucun argument pour le format '%s'");

namespace {

// Shared by all threads; being atomic, it can be changed while other threads are formatting.
std::atomic<char16_t> gSeparateurDecimal{u','};
constexpr char16_t kSeparateurMilliers = u'\u00A0';

String Ascii(const std::string& s) { return String(s.begin(), s.end()); }

String AvecSeparateur(String s) {
  for (auto& c : s)
    if (c == u'.') c = gSeparateurDecimal.load();
  return s;
}

String Fixe(double v, int precision) {
  // Large enough for the longest result: the greatest double has 309 integer digits, and a sign, a
  // point and 18 decimals make 329 characters.
  char buf[512];
  if (precision > 18) precision = 18;
  if (std::isnan(v)) return u"NAN";
  if (std::isinf(v)) return v > 0 ? u"INF" : u"-INF";
  std::snprintf(buf, sizeof buf, "%.*f", precision, v);
  return AvecSeparateur(Ascii(buf));
}

String Exposant(double v, int precision) {
  if (std::isnan(v)) return u"NAN";
  if (std::isinf(v)) return v > 0 ? u"INF" : u"-INF";
  if (precision < 1) precision = 1;
  if (precision > 18) precision = 18;
  char buf[128];
  // Here precision counts significant digits, while printf counts those after the point, hence the
  // - 1. With precision 3, 1.5 gives "1.50E+00", then "1.50E+000" before the separator is
  // replaced.
  std::snprintf(buf, sizeof buf, "%.*E", precision - 1, v);
  std::string s = buf;
  // The Pascal runtime writes at least three exponent digits: 1.5E+000.
  size_t e = s.find('E');
  std::string mant = s.substr(0, e);
  char sign = s[e + 1];
  std::string digits = s.substr(e + 2);
  while (digits.size() < 3) digits.insert(digits.begin(), '0');
  return AvecSeparateur(Ascii(mant + "E" + sign + digits));
}

String General(double v, int precision, char16_t separateur) {
  if (std::isnan(v)) return u"NAN";
  if (std::isinf(v)) return v > 0 ? u"INF" : u"-INF";
  // An out-of-range precision falls back to 15 here; Fixe and Exposant cap a large one at 18
  // instead.
  if (precision < 1 || precision > 18) precision = 15;
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*G", precision, v);
  std::string s = buf;
  size_t e = s.find('E');
  if (e != std::string::npos) {
    // The Pascal runtime's general form has no '+' and no leading zeros in the exponent: 1E20, 1E-5.
    std::string mant = s.substr(0, e);
    char sign = s[e + 1];
    std::string digits = s.substr(e + 2);
    while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
    s = mant + "E" + (sign == '-' ? "-" : "") + digits;
  }
  String r = Ascii(s);
  for (auto& c : r)
    if (c == u'.') c = separateur;
  return r;
}

String Milliers(double v, int precision) {
  String s = Fixe(v, precision);
  size_t debut = (!s.empty() && s[0] == u'-') ? 1 : 0;
  size_t fin = s.find(gSeparateurDecimal.load());
  if (fin == String::npos) fin = s.size();
  // Goes from right to left, so an insertion does not shift the positions still to come.
  // "1234567,89" has fin at 7 and gets separators at 4 and 1, giving "1 234 567,89". The strict
  // test against debut keeps "-123" from becoming "- 123"; INF and NAN are too short to be split.
  for (long i = static_cast<long>(fin) - 3; i > static_cast<long>(debut); i -= 3) s.insert(s.begin() + i, kSeparateurMilliers);
  return s;
}

}  // namespace

void DefinirSeparateurDecimal(char16_t ASeparateur) { gSeparateurDecimal = ASeparateur; }
char16_t SeparateurDecimal() { return gSeparateurDecimal.load(); }

String FloatToStrGeneral(double AValeur, char16_t ASeparateurDecimal) { return General(AValeur, 15, ASeparateurDecimal); }

String Format(std::u16string_view AFormat, TArgs AArgs) { return Format(AFormat, AArgs.begin(), AArgs.size()); }

String Format(std::u16string_view f, const TVarRec* args, std::size_t count) {
  String out;
  out.reserve(f.size() + 16);
  std::size_t argIndex = 0;
  const std::size_t n = f.size();
  std::size_t i = 0;
  auto invalide = [&]() -> EConvertError { return EConvertError(Format_RS_FormatInvalide_S, {String(f)}); };
  auto argument = [&]() -> const TVarRec& {
    // The index is checked only when an argument is really taken. It then moves on by one, so
    // after "%1:s" a plain "%s" takes argument 2.
    if (argIndex >= count) throw EConvertError(Format_RS_ArgumentManquant_S, {String(f)});
    return args[argIndex++];
  };
  // A number of the format, or '*' taken from the arguments; -1 when none is written.
  auto nombre = [&](bool& present) -> Int64 {
    present = false;
    if (i < n && f[i] == u'*') {
      ++i;
      present = true;
      const TVarRec& a = argument();
      // Only the Entier kind serves as '*', not a 64-bit one, so negating a negative width later
      // cannot overflow Int64.
      if (a.GetGenre() != TVarRec::Genre::Entier) throw invalide();
      return a.Entier();
    }
    Int64 v = 0;
    while (i < n && f[i] >= u'0' && f[i] <= u'9') {
      present = true;
      v = v * 10 + (f[i] - u'0');
      // Checked after each digit, so a long run of digits is refused well before v could overflow.
      if (v > 100000) throw invalide();
      ++i;
    }
    return v;
  };

  while (i < n) {
    char16_t c = f[i];
    if (c != u'%') {
      out.push_back(c);
      ++i;
      continue;
    }
    ++i;
    if (i >= n) throw invalide();
    if (f[i] == u'%') {
      out.push_back(u'%');
      ++i;
      continue;
    }
    bool present;
    Int64 v = nombre(present);
    // The first number is an index or a width, and only the colon tells which. In "%2:8d", 2
    // becomes the index and 8 is then read as the width.
    if (i < n && f[i] == u':') {
      if (!present) throw invalide();
      if (v < 0) throw invalide();
      argIndex = static_cast<std::size_t>(v);
      ++i;
      v = nombre(present);
    }
    bool gauche = false;
    if (!present && i < n && f[i] == u'-') {
      gauche = true;
      ++i;
      v = nombre(present);
    }
    Int64 largeur = present ? v : 0;
    // A negative width taken from '*' means left alignment: -5 acts like "-5" written in the
    // format.
    if (largeur < 0) {
      gauche = true;
      largeur = -largeur;
    }
    // Stays -1 when none is given, which lets each type choose its default. A negative value from
    // '*' has the same effect.
    Int64 precision = -1;
    if (i < n && f[i] == u'.') {
      ++i;
      precision = nombre(present);
      if (!present) throw invalide();
    }
    if (i >= n) throw invalide();
    char16_t type = f[i++];
    if (type >= u'A' && type <= u'Z') type = static_cast<char16_t>(type - u'A' + u'a');
    // Taken after any '*' arguments, so "%*.*f" uses width, precision and value in that order.
    const TVarRec& a = argument();
    String champ;
    using G = TVarRec::Genre;
    auto entier = [&]() {
      if (a.GetGenre() != G::Entier && a.GetGenre() != G::Entier64 && a.GetGenre() != G::Cardinal64) throw invalide();
    };
    switch (type) {
      case u'd': {
        entier();
        bool negatif = a.GetGenre() != G::Cardinal64 && a.Entier() < 0;
        // Negated as unsigned, since the lowest Int64 has no positive counterpart and negating it
        // as signed would overflow.
        UInt64 absolu = negatif ? 0 - static_cast<UInt64>(a.Entier()) : static_cast<UInt64>(a.Entier());
        champ = UIntToStr(absolu);
        // Zeros are added before the sign, so precision counts digits alone: "%.5d" with -42 gives
        // "-00042".
        if (precision >= 0)
          while (static_cast<Int64>(champ.size()) < precision) champ.insert(champ.begin(), u'0');
        if (negatif) champ.insert(champ.begin(), u'-');
        break;
      }
      case u'u':
      case u'x': {
        entier();
        UInt64 val = static_cast<UInt64>(a.Entier());
        // Under x, -1 of kind Entier gives FFFFFFFF, while the same value of kind Entier64 keeps
        // its 64 bits.
        if (a.GetGenre() == G::Entier) val &= 0xFFFFFFFFull;  // a 32-bit integer prints as its unsigned form
        champ = type == u'u' ? UIntToStr(val) : IntToHex(val, 0);
        if (precision >= 0)
          while (static_cast<Int64>(champ.size()) < precision) champ.insert(champ.begin(), u'0');
        break;
      }
      case u'e':
      case u'f':
      case u'g':
      case u'n':
      case u'm': {
        double r;
        // Integers are not converted: the argument 3 for "%f" raises, while 3.0 is accepted.
        if (a.GetGenre() == G::Reel) r = a.Reel();
        else throw invalide();
        if (type == u'e') champ = Exposant(r, precision < 0 ? 15 : static_cast<int>(precision));
        else if (type == u'f') champ = Fixe(r, precision < 0 ? 2 : static_cast<int>(precision));
        else if (type == u'g') champ = General(r, precision < 0 ? 15 : static_cast<int>(precision), gSeparateurDecimal.load());
        else if (type == u'n') champ = Milliers(r, precision < 0 ? 2 : static_cast<int>(precision));
        else champ = Milliers(r, precision < 0 ? 2 : static_cast<int>(precision)) + u" \u20AC";
        break;
      }
      case u'p': {
        if (a.GetGenre() != G::Pointeur) throw invalide();
        champ = IntToHex(reinterpret_cast<std::uintptr_t>(a.Pointeur()), 16);
        break;
      }
      case u's': {
        if (a.GetGenre() == G::Chaine) champ = String(a.Chaine());
        else if (a.GetGenre() == G::Caractere) champ = String(1, static_cast<char16_t>(a.Entier()));
        else throw invalide();
        // For text, precision is a maximum length in UTF-16 units: "%.3s" with "abcdef" gives
        // "abc".
        if (precision >= 0 && static_cast<Int64>(champ.size()) > precision) champ.resize(static_cast<std::size_t>(precision));
        break;
      }
      default:
        throw invalide();
    }
    // Width is only a minimum: a longer field goes out whole. "%5d" with 42 gets three blanks in
    // front, "%-5d" three behind.
    if (static_cast<Int64>(champ.size()) < largeur) {
      String blancs(static_cast<std::size_t>(largeur) - champ.size(), u' ');
      champ = gauche ? champ + blancs : blancs + champ;
    }
    out += champ;
  }
  return out;
}
