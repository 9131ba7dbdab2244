#pragma once
// The comparison of a rendered picture with its reference: same size, and each channel within 8
// on all but 0.5 % of the pixels (anti-aliasing and font hinting differ a little between runs).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/vcl/graphique/Bitmap.h"

// Empty when the two pictures match within the tolerance; else what differs.
inline std::string ComparerImages(const TBitmap& AObtenue, const TBitmap& AAttendue) {
  if (AObtenue.Width() != AAttendue.Width() || AObtenue.Height() != AAttendue.Height())
    return "tailles différentes : " + std::to_string(AObtenue.Width()) + "x" + std::to_string(AObtenue.Height()) + " au lieu de " +
           std::to_string(AAttendue.Width()) + "x" + std::to_string(AAttendue.Height());
  long differents = 0;
  for (int y = 0; y < AObtenue.Height(); ++y) {
    const TypeCouleurRGB* a = AObtenue.ScanLine(y);
    const TypeCouleurRGB* b = AAttendue.ScanLine(y);
    for (int x = 0; x < AObtenue.Width(); ++x) {
      auto ecart = [](uint8_t u, uint8_t v) { return std::abs(int(u) - int(v)); };
      const bool alphas = AObtenue.AlphaFormat() && AAttendue.AlphaFormat();
      if (ecart(a[x].Rouge, b[x].Rouge) > 8 || ecart(a[x].Vert, b[x].Vert) > 8 || ecart(a[x].Bleu, b[x].Bleu) > 8 ||
          (alphas && ecart(a[x].Reserved, b[x].Reserved) > 8))
        ++differents;
    }
  }
  const long total = long(AObtenue.Width()) * AObtenue.Height();
  if (differents * 1000 <= total * 5) return "";
  return std::to_string(differents) + " pixels différents sur " + std::to_string(total);
}
