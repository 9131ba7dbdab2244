/*
 * Converts text to and from bytes for UTF-8, UTF-16 in both byte orders, and 8-bit code pages.
 * Three private classes implement the abstract interface, and callers reach them only through the
 * static functions. The five standard encodings are function-local statics, built on first use and
 * compared by address. A code page outside those five gets a fresh object on each request, so
 * ownership depends on which page was asked for.
 */
#include "foundation/Encoding.h"

#include "foundation/String.h"

namespace {

class TEncodingUtf8 final : public TEncoding {
 public:
  TBytes GetBytes(std::u16string_view AText) const override {
    std::string s = Utf8Encode(AText);
    return TBytes(s.begin(), s.end());
  }
  String GetString(const Byte* AOctets, std::size_t ACount) const override {
    return Utf8Decode(std::string_view(reinterpret_cast<const char*>(AOctets), ACount));
  }
  TBytes GetPreamble() const override { return {0xEF, 0xBB, 0xBF}; }
  Integer CodePage() const override { return 65001; }
  String EncodingName() const override { return u"utf-8"; }
};

class TEncodingUtf16 final : public TEncoding {
 public:
  explicit TEncodingUtf16(bool AGrosBoutiste) : FGrosBoutiste(AGrosBoutiste) {}
  // Works on code units, not characters, so surrogate pairs pass through as two units. U+20AC
  // becomes AC 20 in little-endian order and 20 AC in big-endian order.
  TBytes GetBytes(std::u16string_view AText) const override {
    TBytes r;
    r.reserve(AText.size() * 2);
    for (char16_t c : AText) {
      const Byte bas = static_cast<Byte>(c & 0xFF), haut = static_cast<Byte>(c >> 8);
      r.push_back(FGrosBoutiste ? haut : bas);
      r.push_back(FGrosBoutiste ? bas : haut);
    }
    return r;
  }
  String GetString(const Byte* AOctets, std::size_t ACount) const override {
    String r;
    r.reserve(ACount / 2 + 1);
    // The bound i + 1 < ACount keeps the second byte of each pair inside the input. With 3 bytes
    // only the pair at 0 is read, and the last byte becomes U+FFFD below.
    for (std::size_t i = 0; i + 1 < ACount; i += 2)
      r.push_back(FGrosBoutiste ? static_cast<char16_t>((AOctets[i] << 8) | AOctets[i + 1])
                                : static_cast<char16_t>(AOctets[i] | (AOctets[i + 1] << 8)));
    if (ACount % 2 != 0) r.push_back(u'\uFFFD');  // a lone trailing byte
    return r;
  }
  TBytes GetPreamble() const override { return FGrosBoutiste ? TBytes{0xFE, 0xFF} : TBytes{0xFF, 0xFE}; }
  Integer CodePage() const override { return FGrosBoutiste ? 1201 : 1200; }
  String EncodingName() const override { return FGrosBoutiste ? u"utf-16BE" : u"utf-16"; }

 private:
  bool FGrosBoutiste;
};

// Has no GetPreamble of its own, so it inherits the empty one and no mark is written before the
// text.
class TEncodingPageCode final : public TEncoding {
 public:
  explicit TEncodingPageCode(Integer APage) : FPage(APage) {}
  TBytes GetBytes(std::u16string_view AText) const override {
    std::string s = AnsiEncode(AText, FPage);
    return TBytes(s.begin(), s.end());
  }
  String GetString(const Byte* AOctets, std::size_t ACount) const override {
    return AnsiDecode(std::string_view(reinterpret_cast<const char*>(AOctets), ACount), FPage);
  }
  Integer CodePage() const override { return FPage; }
  String EncodingName() const override { return u"windows-" + IntToStr(FPage); }

 private:
  Integer FPage;
};

}  // namespace

const TEncoding* TEncoding::UTF8() {
  static const TEncodingUtf8 e;
  return &e;
}
const TEncoding* TEncoding::Unicode() {
  static const TEncodingUtf16 e(false);
  return &e;
}
const TEncoding* TEncoding::BigEndianUnicode() {
  static const TEncodingUtf16 e(true);
  return &e;
}
const TEncoding* TEncoding::ANSI() {
  static const TEncodingPageCode e(CP_ANSI);
  return &e;
}
const TEncoding* TEncoding::ASCII() {
  static const TEncodingPageCode e(20127);
  return &e;
}

// Compares addresses, not code pages. An owner can use it to decide whether to delete: the shared
// statics must never be freed.
bool TEncoding::EstStandard() const {
  return this == UTF8() || this == Unicode() || this == BigEndianUnicode() || this == ANSI() || this == ASCII();
}

const TEncoding* TEncoding::GetEncoding(Integer ACodePage) {
  switch (ACodePage) {
    case 65001: return UTF8();
    case 1200: return Unicode();
    case 1201: return BigEndianUnicode();
    case CP_ANSI: return ANSI();
    case 20127: return ASCII();
    // Nothing is cached here: two calls with the same page return two distinct objects, each to be
    // freed by its caller.
    default: return new TEncodingPageCode(ACodePage);
  }
}
