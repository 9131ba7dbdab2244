/*
 * Holds the shared descriptions of the simple XML Schema types, converts dateTime values to and
 * from text, and builds blank values and faults. Each simple type is a static object handed out by
 * pointer, so callers may keep the address and never free it. Parse walks the text with one
 * position that Chiffres and Caractere advance only on success, then checks the ranges before it
 * touches the caller's date. ToText is the way back, without any range check.
 */
#include "platform/soap/SoapTypes.h"

#include <cstdio>
#include <limits>

#include "platform/commun/Utf.h"

namespace soap {

namespace {

// The namespace set here is what the writer and the WSDL generator test to recognise a simple
// type.
SoapType Simple(SoapKind AKind, const char16_t* AName, std::int64_t AMin = 0, std::int64_t AMax = 0) {
  SoapType t;
  t.Kind = AKind;
  t.Name = AName;
  t.Namespace = kXsdNamespace;
  t.Min = AMin;
  t.Max = AMax;
  return t;
}

// Reads exactly ANombre digits: from "0830" at 0 with 2 digits, AValeur is 8 and APos becomes 2.
// On failure APos stays put, but AValeur may already be overwritten.
bool Chiffres(std::u16string_view ATexte, std::size_t& APos, std::size_t ANombre, int& AValeur) {
  if (APos + ANombre > ATexte.size()) return false;
  AValeur = 0;
  for (std::size_t i = 0; i < ANombre; ++i) {
    const char16_t c = ATexte[APos + i];
    if (c < u'0' || c > u'9') return false;
    AValeur = AValeur * 10 + (c - u'0');
  }
  APos += ANombre;
  return true;
}

bool Caractere(std::u16string_view ATexte, std::size_t& APos, char16_t AAttendu) {
  if (APos >= ATexte.size() || ATexte[APos] != AAttendu) return false;
  ++APos;
  return true;
}

bool Bissextile(int AAnnee) { return (AAnnee % 4 == 0 && AAnnee % 100 != 0) || AAnnee % 400 == 0; }

// AMois must be 1 to 12, as it indexes the table.
int JoursDuMois(int AAnnee, int AMois) {
  static constexpr int jours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return AMois == 2 && Bissextile(AAnnee) ? 29 : jours[AMois - 1];
}

}  // namespace

const SoapType* StringType() {
  static const SoapType t = Simple(SoapKind::String, u"string");
  return &t;
}
const SoapType* BooleanType() {
  static const SoapType t = Simple(SoapKind::Boolean, u"boolean");
  return &t;
}
const SoapType* DoubleType() {
  static const SoapType t = Simple(SoapKind::Double, u"double");
  return &t;
}
const SoapType* DateTimeType() {
  static const SoapType t = Simple(SoapKind::DateTime, u"dateTime");
  return &t;
}

const SoapType* IntegerType(std::u16string_view AXsdName) {
  static const SoapType types[] = {
      Simple(SoapKind::Integer, u"byte", -128, 127),
      Simple(SoapKind::Integer, u"unsignedByte", 0, 255),
      Simple(SoapKind::Integer, u"short", -32768, 32767),
      Simple(SoapKind::Integer, u"unsignedShort", 0, 65535),
      Simple(SoapKind::Integer, u"int", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()),
      Simple(SoapKind::Integer, u"unsignedInt", 0, std::numeric_limits<std::uint32_t>::max()),
      Simple(SoapKind::Integer, u"long", std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()),
  };
  for (const SoapType& t : types)
    if (t.Name == AXsdName) return &t;
  return nullptr;
}

std::u16string SoapDateTime::ToText() const {
  char tampon[64];
  int n = std::snprintf(tampon, sizeof tampon, "%04d-%02d-%02dT%02d:%02d:%02d", Year, Month, Day, Hour, Minute, Second);
  std::string texte(tampon, static_cast<std::size_t>(n));
  // Three digits with leading zeros: 5 ms gives ".005", since ".5" would read back as 500.
  if (Millisecond != 0) {
    n = std::snprintf(tampon, sizeof tampon, ".%03d", Millisecond);
    texte.append(tampon, static_cast<std::size_t>(n));
  }
  if (HasOffset) {
    if (OffsetMinutes == 0) {
      texte += 'Z';
    } else {
      // The sign is written apart, so -90 gives 90 / 60 and 90 % 60, hence "-01:30".
      const int absolu = OffsetMinutes < 0 ? -OffsetMinutes : OffsetMinutes;
      n = std::snprintf(tampon, sizeof tampon, "%c%02d:%02d", OffsetMinutes < 0 ? '-' : '+', absolu / 60, absolu % 60);
      texte.append(tampon, static_cast<std::size_t>(n));
    }
  }
  return Utf16(texte);
}

bool SoapDateTime::Parse(std::u16string_view AText, SoapDateTime& ADate) {
  // Blanks around the value are not part of it (XML Schema's whitespace collapse).
  while (!AText.empty() && (AText.front() == u' ' || AText.front() == u'\t' || AText.front() == u'\r' || AText.front() == u'\n'))
    AText.remove_prefix(1);
  while (!AText.empty() && (AText.back() == u' ' || AText.back() == u'\t' || AText.back() == u'\r' || AText.back() == u'\n'))
    AText.remove_suffix(1);
  SoapDateTime d;
  std::size_t p = 0;
  // The || chain runs left to right on the shared position, so the first mismatch ends the parse.
  if (!Chiffres(AText, p, 4, d.Year) || !Caractere(AText, p, u'-') || !Chiffres(AText, p, 2, d.Month) ||
      !Caractere(AText, p, u'-') || !Chiffres(AText, p, 2, d.Day) || !Caractere(AText, p, u'T') ||
      !Chiffres(AText, p, 2, d.Hour) || !Caractere(AText, p, u':') || !Chiffres(AText, p, 2, d.Minute) ||
      !Caractere(AText, p, u':') || !Chiffres(AText, p, 2, d.Second))
    return false;
  if (p < AText.size() && AText[p] == u'.') {
    ++p;
    // Fractions beyond the millisecond are dropped.
    int chiffres = 0;
    int ms = 0;
    while (p < AText.size() && AText[p] >= u'0' && AText[p] <= u'9') {
      // Digits past the third are counted but not added, so "1259" gives 125 and a long fraction
      // cannot overflow ms.
      if (chiffres < 3) ms = ms * 10 + (AText[p] - u'0');
      ++chiffres;
      ++p;
    }
    if (chiffres == 0) return false;
    // Short fractions are scaled up: ".5" goes 5, 50, 500.
    for (int i = chiffres; i < 3; ++i) ms *= 10;
    d.Millisecond = ms;
  }
  if (p < AText.size()) {
    if (AText[p] == u'Z') {
      ++p;
      d.HasOffset = true;
    } else if (AText[p] == u'+' || AText[p] == u'-') {
      const int signe = AText[p] == u'-' ? -1 : 1;
      ++p;
      int h = 0, m = 0;
      if (!Chiffres(AText, p, 2, h) || !Caractere(AText, p, u':') || !Chiffres(AText, p, 2, m) || h > 14 || m > 59)
        return false;
      d.HasOffset = true;
      d.OffsetMinutes = signe * (h * 60 + m);
    }
  }
  if (p != AText.size()) return false;
  // The month is tested before JoursDuMois uses it as an index; this order must stay.
  if (d.Year < 1 || d.Month < 1 || d.Month > 12 || d.Day < 1 || d.Day > JoursDuMois(d.Year, d.Month) || d.Hour > 24 ||
      d.Minute > 59 || d.Second > 59)
    return false;
  // 24:00:00 is the end of the day, nothing else at hour 24.
  if (d.Hour == 24 && (d.Minute != 0 || d.Second != 0 || d.Millisecond != 0)) return false;
  ADate = d;
  return true;
}

// Recurses so that Items holds one blank per field, in the order of Fields, which lets the writer
// pair them by index. For an enumeration Integer stays 0, the ordinal of the first name copied to
// Text.
SoapValue SoapValue::Blank(const SoapType& AType) {
  SoapValue v;
  v.Kind = AType.Kind;
  if (AType.Kind == SoapKind::Enumeration && !AType.Values.empty()) v.Text = AType.Values.front();
  if (AType.Kind == SoapKind::Struct)
    for (const SoapField& f : AType.Fields) v.Items.push_back(Blank(*f.Type));
  return v;
}

// FWhat is built from the member FMessage, not from AMessage, which has been moved from by then;
// this relies on FMessage being declared before FWhat.
SoapFault::SoapFault(SoapFaultCode ACode, std::u16string AMessage, std::u16string AClassName)
    : FCode(ACode), FMessage(std::move(AMessage)), FClassName(std::move(AClassName)), FWhat(Utf8(FMessage)) {}

}  // namespace soap
