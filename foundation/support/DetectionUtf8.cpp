#include "foundation/support/DetectionUtf8.h"

#include "foundation/support/Encodage.h"

bool EstUtf8Valide(std::string_view AOctets) {
  const std::size_t n = AOctets.size();
  std::size_t i = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(AOctets[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The length of the sequence and the bounds of its second byte (which rule out the longer
    // forms of shorter code points, the surrogates and what lies above U+10FFFF).
    std::size_t longueur = 0;
    unsigned char min = 0x80, max = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      longueur = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      longueur = 3;
      if (c == 0xE0) min = 0xA0;
      if (c == 0xED) max = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      longueur = 4;
      if (c == 0xF0) min = 0x90;
      if (c == 0xF4) max = 0x8F;
    } else {
      return false;
    }
    if (n - i < longueur) return false;
    const auto second = static_cast<unsigned char>(AOctets[i + 1]);
    if (second < min || second > max) return false;
    for (std::size_t k = 2; k < longueur; ++k)
      if ((static_cast<unsigned char>(AOctets[i + k]) & 0xC0) != 0x80) return false;
    i += longueur;
  }
  return true;
}

const TEncoding* EncodageProbableSansMarque(std::string_view AOctets) {
  return EstUtf8Valide(AOctets) ? TEncoding::UTF8() : TEncoding::ANSI();
}
