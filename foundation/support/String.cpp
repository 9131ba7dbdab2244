/*
 * Converts text between UTF-16, UTF-8 and code pages, changes its case, compares and trims it, and
 * turns integers into text and back. The UTF-8 routines are written by hand and replace malformed
 * input with U+FFFD, while the code page routines go through ICU and raise EConvertError when a
 * converter cannot be opened or fails. Linguistic comparisons and sort keys share per-thread
 * collators, which are rebuilt once DefinirLocaleUtilisateur has advanced a shared generation
 * number. SameText and CompareStr do not use those collators, so the locale set there has no
 * effect on them. Integer parsing rests on TryStrToInt64, whose result TryStrToInt narrows.
 */
#include "foundation/support/String.h"

#include <unicode/ucnv.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(Chaines_RS_EntierInvalide_S, u"'%s' n'est pas une valeur entière correcte");
RESOURCESTRING(Chaines_RS_ConversionImpossible_S, u"Conversion de texte impossible : %s");

// Never fails: a malformed sequence costs one U+FFFD and one byte, then decoding resumes at the
// very next byte. C3 A9 gives U+00E9, whereas C3 41 gives U+FFFD followed by "A".
String Utf8Decode(std::string_view AUtf8) {
  String result;
  const auto* p = reinterpret_cast<const unsigned char*>(AUtf8.data());
  const size_t n = AUtf8.size();
  // Most texts are plain ASCII: widened in one pass.
  size_t i = 0;
  while (i < n && p[i] < 0x80) ++i;
  if (i == n) return String(p, p + n);
  result.reserve(n);
  result.assign(p, p + i);
  while (i < n) {
    unsigned char c = p[i];
    char32_t cp;
    size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      result.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Tested before the continuation bytes are read, so the loop below stays inside the input. E2
    // 82 at the end of a text gives two U+FFFD: one for the cut sequence, one for 82, which cannot
    // start a character.
    if (i + len > n) {
      result.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Refuse overlong forms, surrogates and values beyond U+10FFFF.
    static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by sequence length and holds the smallest value that needs that length.
    // C0 80 decodes to 0, below the 0x80 required of two bytes, and is refused.
    if (!ok || cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      result.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Values above U+FFFF become a surrogate pair. U+1F600 leaves 0xF600 after the subtraction:
    // its high ten bits, 0x3D, give D83D and its low ten, 0x200, give DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      result.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return result;
}

// The result is always well-formed UTF-8: a surrogate without its partner is written as U+FFFD, so
// such a text does not survive a round trip through Utf8Decode.
std::string Utf8Encode(std::u16string_view AText) {
  std::string result;
  const size_t n = AText.size();
  // Most texts are plain ASCII: narrowed in one pass.
  size_t debut = 0;
  while (debut < n && AText[debut] < 0x80) ++debut;
  if (debut == n) return std::string(AText.begin(), AText.end());
  // Only a first guess to limit reallocations; a text of three-byte characters grows past it.
  result.reserve(n + n / 2);
  result.assign(AText.begin(), AText.begin() + std::ptrdiff_t(debut));
  for (size_t i = debut; i < n; ++i) {
    char32_t cp = AText[i];
    // The bound on i + 1 comes before the next unit is read. D83D DE00 gives 0x10000 + 0xF400 +
    // 0x200 = 0x1F600, and the extra increment keeps the low half from being seen again as a lone
    // surrogate.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (AText[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // lone surrogate
    }
    if (cp < 0x80) {
      result.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      result.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      result.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      result.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      result.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      result.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return result;
}

namespace {

// Lets the unique_ptr close the converter on every way out, including the EConvertError thrown
// after a failed conversion.
struct FermeConvertisseur {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Convertisseur = std::unique_ptr<UConverter, FermeConvertisseur>;

// Tries two spellings, such as "windows-1252" then "cp1252", and throws when neither opens, so
// callers never receive a null converter.
Convertisseur OuvrirPageCode(int ACodePage) {
  UErrorCode err = U_ZERO_ERROR;
  std::string nom = "windows-" + std::to_string(ACodePage);
  UConverter* c = ucnv_open(nom.c_str(), &err);
  if (U_FAILURE(err)) {
    // ICU functions return at once when they are handed a failure code, so without this reset the
    // second attempt would do nothing.
    err = U_ZERO_ERROR;
    nom = "cp" + std::to_string(ACodePage);
    c = ucnv_open(nom.c_str(), &err);
  }
  if (U_FAILURE(err) || c == nullptr) {
    throw EConvertError(Chaines_RS_ConversionImpossible_S, {String(u"page de code ") + IntToStr(ACodePage)});
  }
  return Convertisseur(c);
}

}  // namespace

namespace {

bool EstAscii(std::string_view ABytes) {
  return std::all_of(ABytes.begin(), ABytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

String AnsiDecode(std::string_view ABytes, int ACodePage) {
  if (ABytes.empty()) return String();
  // The ANSI code page is ASCII below 0x80: such texts need no converter.
  if (ACodePage == CP_ANSI && EstAscii(ABytes)) return String(ABytes.begin(), ABytes.end());
  Convertisseur conv = OuvrirPageCode(ACodePage);
  // Two UTF-16 units per byte plus one for the terminator; the resize below cuts the string to the
  // length ICU reports.
  String result(ABytes.size() * 2 + 1, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t len = ucnv_toUChars(conv.get(), reinterpret_cast<UChar*>(result.data()), static_cast<int32_t>(result.size()),
                              ABytes.data(), static_cast<int32_t>(ABytes.size()), &err);
  if (U_FAILURE(err)) throw EConvertError(Chaines_RS_ConversionImpossible_S, {Utf8Decode(u_errorName(err))});
  result.resize(len);
  return result;
}

// Characters the code page lacks are written as "?" instead of raising an error, so a successful
// return does not mean that the text can be read back unchanged.
std::string AnsiEncode(std::u16string_view AText, int ACodePage) {
  if (AText.empty()) return std::string();
  Convertisseur conv = OuvrirPageCode(ACodePage);
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setSubstChars(conv.get(), "?", 1, &err);
  // A converter that refuses the "?" keeps its own substitute: the error is cleared so that the
  // conversion still runs.
  err = U_ZERO_ERROR;
  std::string result(AText.size() * 4 + 1, '\0');
  int32_t len = ucnv_fromUChars(conv.get(), result.data(), static_cast<int32_t>(result.size()),
                                reinterpret_cast<const UChar*>(AText.data()), static_cast<int32_t>(AText.size()), &err);
  if (U_FAILURE(err)) throw EConvertError(Chaines_RS_ConversionImpossible_S, {Utf8Decode(u_errorName(err))});
  result.resize(len);
  return result;
}

namespace {

template <typename F>
String ConvertirCasse(std::u16string_view AText, F AFonction) {
  if (AText.empty()) return String();
  // Changing case can lengthen a text ("ß" becomes "SS"), hence the spare units. Twenty "ß" start
  // with 28 units but need 40.
  String result(AText.size() + 8, u'\0');
  for (;;) {
    UErrorCode err = U_ZERO_ERROR;
    int32_t len = AFonction(reinterpret_cast<UChar*>(result.data()), static_cast<int32_t>(result.size()),
                            reinterpret_cast<const UChar*>(AText.data()), static_cast<int32_t>(AText.size()), "", &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
      // On overflow ICU returns the full length needed, so the second pass fits. A buffer filled
      // exactly, with no room for the terminator, is only a warning and not a failure.
      result.assign(len, u'\0');
      continue;
    }
    // Any other ICU error gives the text back unchanged; callers of UpperCase and LowerCase are
    // not told.
    if (U_FAILURE(err)) return String(AText);
    result.resize(len);
    return result;
  }
}

// Guards gLocaleUtilisateur only; the generation number is atomic and is read without it.
std::mutex gMutexLocale;
std::string gLocaleUtilisateur = "fr";
// Counts the locale changes, so that each thread sees when its collators are out of date.
std::atomic<unsigned> gGenerationLocale{1};

struct FermeCollateur {
  void operator()(UCollator* c) const { ucol_close(c); }
};

// The collators of the calling thread, one per strength, rebuilt when the locale changes: a
// comparison takes no lock, and no thread frees a collator another one is using.
UCollator* Collateur(bool AIgnorerCasse) {
  // Generation starts at 0 while the shared number starts at 1, so a thread's first call always
  // builds its collators.
  struct TCollateursThread {
    std::unique_ptr<UCollator, FermeCollateur> Collateurs[2];
    unsigned Generation = 0;
  };
  thread_local TCollateursThread locaux;
  // Read before the locale is copied. If the locale changes in between, the new text is stored
  // under the old number, which merely causes one more rebuild; the reverse order could keep an
  // old locale under the new number.
  const unsigned generation = gGenerationLocale.load(std::memory_order_acquire);
  if (locaux.Generation != generation) {
    std::string locale;
    {
      std::lock_guard<std::mutex> verrou(gMutexLocale);
      locale = gLocaleUtilisateur;
    }
    for (int i = 0; i < 2; ++i) {
      UErrorCode err = U_ZERO_ERROR;
      UCollator* c = ucol_open(locale.c_str(), &err);
      if (U_FAILURE(err)) {
        err = U_ZERO_ERROR;
        c = ucol_open("", &err);
      }
      // Secondary strength ignores case but still tells accents apart; tertiary strength also
      // distinguishes case.
      ucol_setStrength(c, i == 0 ? UCOL_SECONDARY : UCOL_TERTIARY);
      locaux.Collateurs[i].reset(c);
    }
    locaux.Generation = generation;
  }
  // The thread keeps ownership. The pointer must not be stored or passed to another thread, since
  // a later call here may free it on a rebuild.
  return locaux.Collateurs[AIgnorerCasse ? 0 : 1].get();
}

int Comparer(bool AIgnorerCasse, std::u16string_view A, std::u16string_view B) {
  UCollationResult r = ucol_strcoll(Collateur(AIgnorerCasse), reinterpret_cast<const UChar*>(A.data()),
                                    static_cast<int32_t>(A.size()), reinterpret_cast<const UChar*>(B.data()),
                                    static_cast<int32_t>(B.size()));
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

// Control characters such as tab, line ends and U+0000 count as blank; the no-break space U+00A0
// does not.
bool EstBlanc(char16_t c) { return c <= u' '; }

}  // namespace

String UpperCase(std::u16string_view AText) { return ConvertirCasse(AText, u_strToUpper); }
String LowerCase(std::u16string_view AText) { return ConvertirCasse(AText, u_strToLower); }

int AnsiCompareText(std::u16string_view A, std::u16string_view B) { return Comparer(true, A, B); }
int AnsiCompareStr(std::u16string_view A, std::u16string_view B) { return Comparer(false, A, B); }

// Gives the order of AnsiCompareStr for code page bytes. Both texts must be ASCII to take the
// short way, and an ICU error there falls through to the decoded comparison.
int AnsiCompareStrAnsi(std::string_view A, std::string_view B) {
  if (EstAscii(A) && EstAscii(B)) {
    // ASCII is UTF-8 as it stands: compared without decoding.
    UErrorCode err = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(Collateur(false), A.data(), static_cast<int32_t>(A.size()), B.data(),
                                                static_cast<int32_t>(B.size()), &err);
    if (U_SUCCESS(err)) return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
  }
  return AnsiCompareStr(AnsiDecode(A), AnsiDecode(B));
}

namespace {

// The whole sort key of AText (its terminating zero included) through AEcrire(key, size).
template <class F>
void AvecCleTri(bool AIgnorerCasse, std::u16string_view AText, F AEcrire) {
  // The whole key first (a truncated one is not promised to be its prefix).
  uint8_t local[256];
  std::vector<uint8_t> grand;
  uint8_t* cle = local;
  UCollator* collateur = Collateur(AIgnorerCasse);
  const auto* texte = reinterpret_cast<const UChar*>(AText.data());
  const auto longueur = static_cast<int32_t>(AText.size());
  int32_t taille = ucol_getSortKey(collateur, texte, longueur, cle, static_cast<int32_t>(sizeof local));
  // ucol_getSortKey returns the size the whole key needs even when it did not fit. A 300-byte key
  // fails in the 256-byte buffer and is built again on the heap.
  if (taille > static_cast<int32_t>(sizeof local)) {
    grand.resize(static_cast<size_t>(taille));
    cle = grand.data();
    taille = ucol_getSortKey(collateur, texte, longueur, cle, taille);
  }
  // The key lives in this call's buffers, so AEcrire must copy what it wants to keep. The clamp
  // stops a negative size from turning into a huge size_t.
  AEcrire(cle, static_cast<size_t>(std::max<int32_t>(taille, 0)));
}

}  // namespace

// Fills exactly ATaille bytes: a 5-byte key in 8 bytes is followed by three zeros. Differing
// prefixes can be ordered with memcmp, but equal ones may come from different texts, since a
// longer key is cut.
void PrefixeCleTri(bool AIgnorerCasse, std::u16string_view AText, unsigned char* ADest, size_t ATaille) {
  AvecCleTri(AIgnorerCasse, AText, [&](const uint8_t* ACle, size_t ALongueur) {
    const size_t n = std::min(ATaille, ALongueur);
    std::memcpy(ADest, ACle, n);
    std::memset(ADest + n, 0, ATaille - n);
  });
}

// Appends without clearing ACle, so keys of several fields can be chained. The terminating zero
// that comes with each one makes a shorter key sort before a longer one that it begins.
void AjouterCleTri(bool AIgnorerCasse, std::u16string_view AText, std::string& ACle) {
  AvecCleTri(AIgnorerCasse, AText, [&](const uint8_t* ACleTri, size_t ALongueur) {
    ACle.append(reinterpret_cast<const char*>(ACleTri), ALongueur);
  });
}

void PrefixeCleTriAnsi(std::string_view AText, unsigned char* ADest, size_t ATaille) {
  // The limit is the size of the stack array below. ASCII bytes widen to the same UTF-16 values,
  // so both branches produce the same kind of case-sensitive key.
  if (AText.size() <= 256 && EstAscii(AText)) {
    char16_t large[256];
    std::copy(AText.begin(), AText.end(), large);
    PrefixeCleTri(false, std::u16string_view(large, AText.size()), ADest, ATaille);
  } else {
    PrefixeCleTri(false, AnsiDecode(AText), ADest, ATaille);
  }
}

// Sort keys depend on the locale: keys kept from before this number changed must not be compared
// with newer ones.
unsigned GenerationLocale() { return gGenerationLocale.load(std::memory_order_acquire); }

// Compares by Unicode case folding, not by collation, so accents count: "É" equals "é" but not
// "e". An ICU error is reported as different.
bool SameText(std::u16string_view A, std::u16string_view B) {
  UErrorCode err = U_ZERO_ERROR;
  int r = u_strCaseCompare(reinterpret_cast<const UChar*>(A.data()), static_cast<int32_t>(A.size()),
                           reinterpret_cast<const UChar*>(B.data()), static_cast<int32_t>(B.size()),
                           U_FOLD_CASE_DEFAULT, &err);
  return U_SUCCESS(err) && r == 0;
}

// Orders by raw UTF-16 values, so "Z" (5A) comes before "a" (61), unlike the Ansi comparisons.
int CompareStr(std::u16string_view A, std::u16string_view B) {
  int r = A.compare(B);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// The text is stored before the number advances, so a thread that sees the new number also finds
// the new locale. Nothing is rebuilt here: each thread renews its collators at its next comparison
// or sort key.
void DefinirLocaleUtilisateur(const char* ALocale) {
  std::lock_guard<std::mutex> verrou(gMutexLocale);
  gLocaleUtilisateur = ALocale ? ALocale : "";
  gGenerationLocale.fetch_add(1, std::memory_order_release);
}

String TrimLeft(std::u16string_view AText) {
  size_t i = 0;
  while (i < AText.size() && EstBlanc(AText[i])) ++i;
  return String(AText.substr(i));
}

String TrimRight(std::u16string_view AText) {
  size_t n = AText.size();
  while (n > 0 && EstBlanc(AText[n - 1])) --n;
  return String(AText.substr(0, n));
}

// The temporary from TrimRight lives until the end of the expression, which keeps the view given
// to TrimLeft valid.
String Trim(std::u16string_view AText) { return TrimLeft(TrimRight(AText)); }

String StringReplaceAll(std::u16string_view AText, std::u16string_view AOld, std::u16string_view ANew) {
  // An empty pattern would be found at every position without advancing, and the loop would not
  // end.
  if (AOld.empty()) return String(AText);
  String result;
  size_t pos = 0;
  for (;;) {
    size_t found = AText.find(AOld, pos);
    if (found == std::u16string_view::npos) break;
    result.append(AText.substr(pos, found - pos));
    result.append(ANew);
    // The search resumes after the match and never looks at inserted text: replacing "aa" with "b"
    // in "aaa" gives "ba".
    pos = found + AOld.size();
  }
  result.append(AText.substr(pos));
  return result;
}

String IntToStr(Int64 AValue) {
  std::string s = std::to_string(AValue);
  return String(s.begin(), s.end());
}

String UIntToStr(UInt64 AValue) {
  std::string s = std::to_string(AValue);
  return String(s.begin(), s.end());
}

// ADigits is a minimum: 255 with 4 digits gives "00FF", and a longer number is not cut. The do
// loop runs once even for 0, which gives "0".
String IntToHex(UInt64 AValue, int ADigits) {
  static const char16_t chiffres[] = u"0123456789ABCDEF";
  String result;
  do {
    result.insert(result.begin(), chiffres[AValue & 0xF]);
    AValue >>= 4;
  } while (AValue != 0);
  while (static_cast<int>(result.size()) < ADigits) result.insert(result.begin(), u'0');
  return result;
}

// Accepts an optional sign, then decimal digits or "$" or "0x" with hexadecimal ones; the whole
// text must match, so blanks are refused. AValue is left untouched on failure.
bool TryStrToInt64(std::u16string_view AText, Int64& AValue) {
  size_t i = 0;
  const size_t n = AText.size();
  bool negatif = false;
  if (i < n && (AText[i] == u'-' || AText[i] == u'+')) {
    negatif = AText[i] == u'-';
    ++i;
  }
  unsigned base = 10;
  if (i < n && AText[i] == u'$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && AText[i] == u'0' && (AText[i + 1] == u'x' || AText[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  if (i >= n) return false;
  UInt64 v = 0;
  // The largest magnitude allowed: 2^63 after a minus sign, 2^63 - 1 in decimal, and all 64 bits
  // for unsigned hexadecimal, so that "$FFFFFFFFFFFFFFFF" gives -1.
  const UInt64 limite = negatif ? UInt64(1) << 63 : (base == 16 ? ~UInt64(0) : (UInt64(1) << 63) - 1);
  for (; i < n; ++i) {
    char16_t c = AText[i];
    unsigned d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else return false;
    // Checked before multiplying, so v cannot wrap. At v = 922337203685477580 in positive decimal,
    // a next digit 7 passes and 8 is refused.
    if (v > (limite - d) / base) return false;
    v = v * base + d;
  }
  // Negated while still unsigned, which lets 2^63 become the smallest Int64 without a signed
  // overflow.
  AValue = negatif ? static_cast<Int64>(0 - v) : static_cast<Int64>(v);
  return true;
}

// Skips low surrogates, so a pair counts once; a combining accent still counts as a character of
// its own.
std::size_t NombreCaracteres(std::u16string_view AText) {
  return static_cast<std::size_t>(std::count_if(AText.begin(), AText.end(), [](char16_t c) { return c < 0xDC00 || c > 0xDFFF; }));
}

// Numbers are tried first, any non-zero one being true, then "True" and "False" in any case. Other
// texts return false and leave AValue alone.
bool TryStrToBool(std::u16string_view AText, bool& AValue) {
  Integer valeur = 0;
  if (TryStrToInt(AText, valeur)) {
    AValue = valeur != 0;
    return true;
  }
  if (SameText(AText, u"True") || SameText(AText, u"False")) {
    AValue = SameText(AText, u"True");
    return true;
  }
  return false;
}

bool TryStrToInt(std::u16string_view AText, Integer& AValue) {
  Int64 v;
  if (!TryStrToInt64(AText, v)) return false;
  // Hexadecimal forms may name the full unsigned 32-bit range.
  bool hexa = AText.find(u'$') != std::u16string_view::npos || AText.find(u'x') != std::u16string_view::npos ||
              AText.find(u'X') != std::u16string_view::npos;
  // "$FFFFFFFF" is read as 4294967295 and becomes -1, while the same number in decimal fails the
  // range test below. The 64-bit parse has already succeeded, so an "x" or "$" found here can only
  // be a prefix.
  if (hexa && v >= 0 && v <= 0xFFFFFFFFll) {
    AValue = static_cast<Integer>(static_cast<std::uint32_t>(v));
    return true;
  }
  if (v < INT32_MIN || v > INT32_MAX) return false;
  AValue = static_cast<Integer>(v);
  return true;
}

Integer StrToInt(std::u16string_view AText) {
  Integer v;
  if (!TryStrToInt(AText, v)) throw EConvertError(Chaines_RS_EntierInvalide_S, {String(AText)});
  return v;
}

Int64 StrToInt64(std::u16string_view AText) {
  Int64 v;
  if (!TryStrToInt64(AText, v)) throw EConvertError(Chaines_RS_EntierInvalide_S, {String(AText)});
  return v;
}

// Malformed and out-of-range texts both give ADefault, so a caller cannot tell them from a text
// that holds that value.
Integer StrToIntDef(std::u16string_view AText, Integer ADefault) {
  Integer v;
  return TryStrToInt(AText, v) ? v : ADefault;
}
