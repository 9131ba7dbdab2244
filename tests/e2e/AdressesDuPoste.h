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

// What of the main window's screens is compared: on a whole screen the machine's addresses are
// masked.
inline TBitmap EcranPrincipalComparable(const TBitmap& AEcran) {
  const bool ecranEntier = AEcran.Width() == 1024 && AEcran.Height() == 768;
  return ecranEntier ? SansAdressesDuPoste(AEcran) : AEcran;
}


}  // namespace e2e
