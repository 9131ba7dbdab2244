#pragma once
// The main window, centred on a screen of 1024 × 768, shows the connection-address tab first: its
// list of the machine's own addresses differs from one machine to another, so that zone is painted
// over with the list's background before a screen is compared with its reference.
#include <string>

#include "platform/vcl/graphique/Bitmap.h"
#include "tests/e2e/CaptureEcran.h"

namespace e2e {

constexpr int KGaucheAdresses = 160, KHautAdresses = 505;
constexpr TRect KZoneAdresses{KGaucheAdresses, KHautAdresses, KGaucheAdresses + 300, KHautAdresses + 56};

inline TBitmap SansAdressesDuPoste(TBitmap AEcran) {
  if (AEcran.Height() <= KZoneAdresses.Top || AEcran.Width() <= KZoneAdresses.Left) return AEcran;
  const TypeCouleurRGB fond = AEcran.ScanLine(KZoneAdresses.Top)[KZoneAdresses.Left];
  for (int y = KZoneAdresses.Top; y < KZoneAdresses.Bottom && y < AEcran.Height(); ++y)
    for (int x = KZoneAdresses.Left; x < KZoneAdresses.Right && x < AEcran.Width(); ++x) AEcran.ScanLine(y)[x] = fond;
  return AEcran;
}

// ComparerAuxReferences for what the main window shows: on a whole screen the machine's addresses
// are masked first.
inline std::string ComparerEcranPrincipal(const TBitmap& AEcran, const std::string& ANom) {
  const bool ecranEntier = AEcran.Width() == 1024 && AEcran.Height() == 768;
  return ComparerAuxReferences(ecranEntier ? SansAdressesDuPoste(AEcran) : AEcran, ANom);
}

}  // namespace e2e
