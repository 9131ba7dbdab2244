/*
 * Converts between long double and ten stored bytes by computing the significand and exponent
 * arithmetically, never by copying the machine's own representation. Both directions treat
 * infinities, NaN, denormals and zero apart from normal values.
 */
#include "foundation/support/Extended.h"

#include <cmath>
#include <cstdint>
#include <limits>

TOctetsExtended ExtendedVersOctets(long double AValeur) {
  std::uint64_t significande = 0;
  std::uint16_t exposant = 0;
  const bool negatif = std::signbit(AValeur);
  if (std::isnan(AValeur)) {
    exposant = 0x7FFF;
    significande = 0xC000000000000000ull;
  } else if (std::isinf(AValeur)) {
    exposant = 0x7FFF;
    significande = 0x8000000000000000ull;
  } else if (AValeur != 0) {
    int e = 0;
    const long double m = std::frexp(std::fabs(AValeur), &e);  // m in [0.5, 1)
    // frexp gives a fraction in [0.5, 1) while the format counts from 1.0, hence e - 1. For 1.0, m
    // is 0.5 and e is 1, so the field is 16383 and the significand is 0x8000000000000000.
    int biaise = e - 1 + 16383;
    if (biaise >= 0x7FFF) {
      exposant = 0x7FFF;
      significande = 0x8000000000000000ull;
    } else if (biaise <= 0) {
      // Denormal: exponent field 0, value = significand * 2^(1 - 16383 - 63).
      significande = static_cast<std::uint64_t>(std::ldexp(std::fabs(AValeur), 16382 + 63));
    } else {
      exposant = static_cast<std::uint16_t>(biaise);
      significande = static_cast<std::uint64_t>(std::ldexp(m, 64));
    }
  }
  // The sign is taken with signbit, so -0.0 keeps it.
  if (negatif) exposant |= 0x8000;
  TOctetsExtended r{};
  for (int i = 0; i < 8; ++i) r[i] = static_cast<Byte>(significande >> (8 * i));
  r[8] = static_cast<Byte>(exposant & 0xFF);
  r[9] = static_cast<Byte>(exposant >> 8);
  return r;
}

long double OctetsVersExtended(const TOctetsExtended& AOctets) {
  std::uint64_t significande = 0;
  for (int i = 0; i < 8; ++i) significande |= static_cast<std::uint64_t>(AOctets[i]) << (8 * i);
  const std::uint16_t champ = static_cast<std::uint16_t>(AOctets[8] | (AOctets[9] << 8));
  const bool negatif = (champ & 0x8000) != 0;
  const int exposant = champ & 0x7FFF;
  long double v;
  if (exposant == 0x7FFF) {
    // The shift drops the explicit integer bit: only a zero fraction means infinity, and other
    // patterns give NaN.
    v = (significande << 1) == 0 ? std::numeric_limits<long double>::infinity() : std::numeric_limits<long double>::quiet_NaN();
  } else if (exposant == 0) {
    v = std::ldexp(static_cast<long double>(significande), 1 - 16383 - 63);
  } else {
    v = std::ldexp(static_cast<long double>(significande), exposant - 16383 - 63);
  }
  return negatif ? -v : v;
}
