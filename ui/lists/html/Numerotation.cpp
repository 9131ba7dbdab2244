// The labels of numbered list items.
#include "ui/lists/html/HtmlDocument.h"

namespace {

// Counts A to Z, then AA, with no zero digit, hence the decrement before each division: 28 gives
// B, then A in front, so AB. Zero gives an empty text, and the value is cut to 16 bits.
std::u16string Lettres(int AValue) {
  unsigned n = static_cast<uint16_t>(AValue);
  std::u16string r;
  while (n > 0) {
    --n;
    r.insert(r.begin(), char16_t(u'A' + n % 26));
    n /= 26;
  }
  return r;
}

// One decimal digit with its one, five and ten letters.
void Chiffre(std::u16string& AResultat, unsigned AChiffre, char16_t AUn, char16_t ACinq, char16_t ADix) {
  if (AChiffre == 9) {
    AResultat += AUn;
    AResultat += ADix;
  } else if (AChiffre == 4) {
    AResultat += AUn;
    AResultat += ACinq;
  } else {
    // 7 gives the five letter and two ones; 0 adds nothing.
    if (AChiffre >= 5) AResultat += ACinq;
    AResultat.append(AChiffre % 5, AUn);
  }
}

// Works digit by digit from the thousands, which simply repeat M: 1994 gives M, CM, XC, IV.
std::u16string Romain(int AValue) {
  if (AValue <= 0) return {};
  const unsigned n = static_cast<uint16_t>(AValue);
  std::u16string r(n / 1000, u'M');
  Chiffre(r, n / 100 % 10, u'C', u'D', u'M');
  Chiffre(r, n / 10 % 10, u'X', u'L', u'C');
  Chiffre(r, n % 10, u'I', u'V', u'X');
  return r;
}

}  // namespace

std::u16string TNumerotation::IntToTypeNumerotation(int AValue, TypeNumerotation AFormat) {
  switch (AFormat) {
    case TypeNumerotation::nABC:
      return Lettres(AValue);
    case TypeNumerotation::NRoman:
      return Romain(AValue);
    case TypeNumerotation::n123:
      break;
  }
  const std::string decimal = std::to_string(AValue);
  return std::u16string(decimal.begin(), decimal.end());
}
