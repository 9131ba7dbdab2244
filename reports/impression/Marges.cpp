/*
 * Converts one margin of a set from its unit to device pixels or to millimetres, using the
 * process-wide converter where a resolution is needed. The position picks the axis, so the same
 * number can give different pixels across and down.
 */
#include "reports/impression/Marges.h"

#include <cmath>

#include "reports/impression/ConvertisseurUnitesImp.h"

namespace {
bool Horizontal(Integer APosition) { return APosition % 2 == 0; }
}  // namespace

Integer TMargesBase::EnPixels(Integer APosition) const {
  const long double valeur = Valeur(APosition);
  switch (FUnite) {
    // Rounds to the nearest pixel, halves upwards: 2.5 gives 3 and -2.5 gives -2.
    case impPixel: return static_cast<Integer>(std::floor(valeur + 0.5L));
    case impInch: {
      const TConvertisseurUnitesImp& c = ConvertisseurImp();
      return Horizontal(APosition) ? c.InchesEnPixelsX(valeur) : c.InchesEnPixelsY(valeur);
    }
    default: {
      const TConvertisseurUnitesImp& c = ConvertisseurImp();
      return Horizontal(APosition) ? c.CentimetresEnPixelsX(valeur) : c.CentimetresEnPixelsY(valeur);
    }
  }
}

long double TMargesBase::EnMillimetres(Integer APosition) const {
  const long double valeur = Valeur(APosition);
  switch (FUnite) {
    case impPixel: {
      // Device pixels turned into screen pixels, then into millimetres.
      const TConvertisseurUnitesImp& c = ConvertisseurImp();
      return Horizontal(APosition) ? c.PixelsEcranXEnMillimetres(c.PixelsEnPixelsEcranX(valeur))
                                   : c.PixelsEcranYEnMillimetres(c.PixelsEnPixelsEcranY(valeur));
    }
    // 0.3937007874 is the number of inches in a centimetre: 1 inch gives 2.54 cm, then 25.4 mm.
    case impInch: return valeur / 0.3937007874L * 10;
    default: return valeur * 10;
  }
}

void TMargesBase::SetEnPixels(Integer APosition, Integer APixels) {
  FUnite = impPixel;
  SetValeur(APosition, APixels);
}
