#pragma once
// The comparison of a rendered picture with its reference: same size, and each channel within 8
// on all but 0.5 % of the pixels (anti-aliasing and font hinting differ a little between runs).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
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

// True when SOLVARA_GOLDEN is set (`make golden`): the references are written instead of compared.
inline bool ModeGolden() {
  const char* valeur = std::getenv("SOLVARA_GOLDEN");
  return valeur != nullptr && *valeur != 0;
}

// Empty when APicture matches the reference PNG ANom of the folder ADossier (in golden mode, writes
// it there); else what differs, and where the picture obtained was saved.
inline std::string ComparerAReferenceDans(const std::filesystem::path& ADossier, const TBitmap& APicture,
                                          const std::string& ANom) {
  const std::string chemin = (ADossier / ANom).string();
  if (ModeGolden()) {
    APicture.SaveToFile(chemin);
    return "";
  }
  TBitmap reference;
  try {
    reference.LoadFromFile(chemin);
  } catch (const std::exception& e) {
    return std::string("référence absente (make golden) : ") + e.what();
  }
  std::string ecart = ComparerImages(APicture, reference);
  if (!ecart.empty()) {
    const std::string obtenue = (std::filesystem::temp_directory_path() / ("obtenue-" + ANom)).string();
    APicture.SaveToFile(obtenue);
    ecart += " (image obtenue : " + obtenue + ")";
  }
  return ecart;
}
