/*
 * Turns UTF-16 text into the bytes of an encoding and back, behind one interface, for UTF-8,
 * UTF-16 in both byte orders, US-ASCII and the 8-bit code pages. The shared objects are constants
 * recognised by their address, while GetEncoding allocates a new one; that address test is how
 * LibererEncodage knows what to free. The functions at the end build on these objects: a round
 * trip through US-ASCII gives the plain forms used for file names and for comparison without
 * accents.
 */
#include "foundation/support/Encodage.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(Encodage_RS_PageCodeInconnue_D, u"La page de code %d n'est pas disponible");

namespace {

class TEncodageUtf8 : public TEncoding {
 public:
  std::string GetBytes(std::u16string_view ATexte) const override { return Utf8Encode(ATexte); }
  String GetString(std::string_view AOctets) const override { return Utf8Decode(AOctets); }
  std::string GetPreamble() const override { return "\xEF\xBB\xBF"; }
  int CodePage() const override { return 65001; }
};

// Works on code units, not characters, so a surrogate pair passes through as its two units and
// nothing is checked. U+00E9 becomes E9 00 in little-endian order and 00 E9 in big-endian.
class TEncodageUtf16 : public TEncoding {
 public:
  constexpr explicit TEncodageUtf16(bool AGrosBoutiste) : FGrosBoutiste(AGrosBoutiste) {}
  std::string GetBytes(std::u16string_view ATexte) const override {
    std::string r;
    r.reserve(ATexte.size() * 2);
    for (char16_t c : ATexte) {
      const char fort = static_cast<char>(c >> 8), faible = static_cast<char>(c & 0xFF);
      r.push_back(FGrosBoutiste ? fort : faible);
      r.push_back(FGrosBoutiste ? faible : fort);
    }
    return r;
  }
  String GetString(std::string_view AOctets) const override {
    String r;
    r.reserve(AOctets.size() / 2 + 1);
    // Read as unsigned, or a byte from 0x80 up could be sign-extended and spoil the other half of
    // the unit.
    const auto* p = reinterpret_cast<const unsigned char*>(AOctets.data());
    // The test on i + 1 keeps the pair inside the buffer: the bytes 41 00 42 give 'A' in
    // little-endian order, and the 42 is left for the line after the loop.
    for (size_t i = 0; i + 1 < AOctets.size(); i += 2) {
      r.push_back(FGrosBoutiste ? static_cast<char16_t>(p[i] << 8 | p[i + 1])
                                : static_cast<char16_t>(p[i + 1] << 8 | p[i]));
    }
    if (AOctets.size() % 2 != 0) r.push_back(0xFFFD);  // a lone last byte
    return r;
  }
  std::string GetPreamble() const override { return FGrosBoutiste ? "\xFE\xFF" : "\xFF\xFE"; }
  int CodePage() const override { return FGrosBoutiste ? 1201 : 1200; }

 private:
  bool FGrosBoutiste;
};

// Typographic marks that have a plain ASCII look-alike.
char AsciiProche(char32_t c) {
  switch (c) {
    case 0x2018: case 0x2019: case 0x201A: case 0x2032: return '\'';
    case 0x201C: case 0x201D: case 0x201E: case 0x2033: return '"';
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212: return '-';
    default: return 0;
  }
}

class TEncodageAscii : public TEncoding {
 public:
  std::string GetBytes(std::u16string_view ATexte) const override {
    UErrorCode err = U_ZERO_ERROR;
    const UNormalizer2* nfkd = unorm2_getNFKDInstance(&err);
    std::string r;
    r.reserve(ATexte.size());
    const int32_t n = static_cast<int32_t>(ATexte.size());
    for (int32_t i = 0; i < n;) {
      UChar32 c;
      // Moves i past one or two units, so a surrogate pair gives one byte rather than two.
      U16_NEXT(ATexte.data(), i, n, c);
      if (c < 0x80) {
        r.push_back(static_cast<char>(c));
        continue;
      }
      // Comes before the decomposition because marks such as U+2019 have none and would end as
      // '?'.
      if (char proche = AsciiProche(static_cast<char32_t>(c))) {
        r.push_back(proche);
        continue;
      }
      // Best fit: the compatibility decomposition, when it is ASCII once its marks are dropped.
      std::string base;
      bool ok = false;
      UChar decomposition[32];
      // ICU functions return at once when the code passed in already holds a failure, so one bad
      // character would spoil the following ones.
      err = U_ZERO_ERROR;
      int32_t len = nfkd ? unorm2_getDecomposition(nfkd, c, decomposition, 32, &err) : -1;
      if (U_SUCCESS(err) && len > 0) {
        ok = true;
        // 'é' decomposes to 'e' and U+0301: the letter is kept and the mark dropped. The fraction
        // slash in the decomposition of '½' is neither ASCII nor a mark, so that character is
        // refused.
        for (int32_t k = 0; k < len && ok;) {
          UChar32 d;
          U16_NEXT(decomposition, k, len, d);
          if (d < 0x80) base.push_back(static_cast<char>(d));
          else if (u_charType(d) != U_NON_SPACING_MARK) ok = false;
        }
      }
      // Exactly one ASCII character is accepted, so the text never widens: the ligature U+FB01
      // decomposes to "fi" and still becomes '?'.
      if (ok && base.size() == 1) r += base;
      else r.push_back('?');
    }
    return r;
  }
  String GetString(std::string_view AOctets) const override {
    String r;
    r.reserve(AOctets.size());
    for (char c : AOctets) r.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'?');
    return r;
  }
  int CodePage() const override { return 20127; }
};

class TEncodagePageCode : public TEncoding {
 public:
  constexpr explicit TEncodagePageCode(int ACodePage) : FCodePage(ACodePage) {}
  std::string GetBytes(std::u16string_view ATexte) const override { return AnsiEncode(ATexte, FCodePage); }
  String GetString(std::string_view AOctets) const override { return AnsiDecode(AOctets, FCodePage); }
  int CodePage() const override { return FCodePage; }

 private:
  int FCodePage;
};

// Constant-initialised, so they serve static initialisers of other modules too.
constinit const TEncodageUtf8 gUtf8;
constinit const TEncodageUtf16 gUtf16Le(false);
constinit const TEncodageUtf16 gUtf16Be(true);
constinit const TEncodageAscii gAscii;
constinit const TEncodagePageCode gAnsi(CP_ANSI);

}  // namespace

const TEncoding* TEncoding::UTF8() { return &gUtf8; }
const TEncoding* TEncoding::Unicode() { return &gUtf16Le; }
const TEncoding* TEncoding::BigEndianUnicode() { return &gUtf16Be; }
const TEncoding* TEncoding::ASCII() { return &gAscii; }
const TEncoding* TEncoding::ANSI() { return &gAnsi; }

// Compares addresses, not code pages: an object from GetEncoding(65001) is not standard, although
// its CodePage() equals that of UTF8().
bool TEncoding::IsStandardEncoding(const TEncoding* AEncodage) {
  return AEncodage == &gUtf8 || AEncodage == &gUtf16Le || AEncodage == &gUtf16Be || AEncodage == &gAscii ||
         AEncodage == &gAnsi;
}

String TEncoding::EncodingName() const {
  switch (CodePage()) {
    case 65001: return u"utf-8";
    case 1200: return u"utf-16";
    case 1201: return u"utf-16BE";
    case 20127: return u"us-ascii";
    default: return u"windows-" + IntToStr(CodePage());
  }
}

TEncoding* TEncoding::GetEncoding(int ACodePage) {
  switch (ACodePage) {
    case 65001: return new TEncodageUtf8;
    case 1200: return new TEncodageUtf16(false);
    case 1201: return new TEncodageUtf16(true);
    case 20127: return new TEncodageAscii;
    default:
      break;
  }
  if (ACodePage <= 0) throw EConvertError(Encodage_RS_PageCodeInconnue_D, {ACodePage});
  try {
    AnsiEncode(u"a", ACodePage);  // refuses an unknown code page
  } catch (const EConvertError&) {
    throw EConvertError(Encodage_RS_PageCodeInconnue_D, {ACodePage});
  }
  return new TEncodagePageCode(ACodePage);
}

void LibererEncodage(const TEncoding*& AEncodage) {
  if (AEncodage != nullptr && !TEncoding::IsStandardEncoding(AEncodage)) delete AEncodage;
  AEncodage = nullptr;
}

Integer DetecterEncodage(std::string_view ABuffer, const TEncoding*& AEncodage, const TEncoding* AEncodageParDefaut) {
  // The three marks start with different bytes, so at most one matches. A match returns its
  // length, for instance 3 for EF BB BF, which is where the text begins.
  for (const TEncoding* e : {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUnicode()}) {
    const std::string marque = e->GetPreamble();
    // substr stops at the buffer's end, so a buffer shorter than the mark, even an empty one, just
    // compares unequal.
    if (ABuffer.substr(0, marque.size()) == marque) {
      AEncodage = e;
      return static_cast<Integer>(marque.size());
    }
  }
  AEncodage = AEncodageParDefaut;
  return 0;
}

String ConvertirParEncodage(std::u16string_view S, const TEncoding* AEncodage) {
  return AEncodage->GetString(AEncodage->GetBytes(S));
}

bool ContientCaracteresNonAscii(std::u16string_view S) {
  for (char16_t c : S)
    if (c > 127) return true;
  return false;
}

String NomFichierAscii(std::u16string_view S) {
  // With "Été: n°1.txt" the round trip gives "Ete: n?1.txt" and the loop then "Ete_n1.txt". A text
  // made only of refused characters gives an empty name.
  String r = ConvertirParEncodage(S, TEncoding::ASCII());
  String resultat;
  resultat.reserve(r.size());
  for (char16_t c : r) {
    if (c == u' ') resultat.push_back(u'_');
    else if (std::u16string_view(u"?*,\"~/\\<>:|").find(c) == std::u16string_view::npos) resultat.push_back(c);
  }
  return resultat;
}

String NormaliserSelonModeComparaison(std::u16string_view S, Integer AMode) {
  // NORM_IGNORENONSPACE alone (2) falls in the default case; it counts only together with
  // NORM_IGNORECASE (3), where 'É' and 'e' both give 'e'.
  switch (AMode) {
    case NORM_IGNORECASE: return LowerCase(S);
    case NORM_IGNORECASE | NORM_IGNORENONSPACE: return ConvertirParEncodage(LowerCase(S), TEncoding::ASCII());
    default: return String(S);
  }
}
