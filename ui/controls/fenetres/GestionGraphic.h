#pragma once
// The two kinds of picture a flat button accepts, each with its way of making and filling the
// picture of one state: TGestionBitmap (a bitmap drawn with a transparent colour) and
// TGestionPngImage (a PNG, whose alpha channel every state picture keeps). One instance each,
// without state.
#include <string>

#include "platform/vcl/graphique/Bitmap.h"

class TGestionGraphic {
 public:
  virtual ~TGestionGraphic() = default;
  // A new empty picture of the kind.
  virtual TBitmap Instancier() const = 0;
  // A new picture for one state.
  virtual TBitmap InstancierGraphicEtat(int AWidth, int AHeight, TColor ATransparentColor, bool ATransparent) const = 0;
  // Copies state picture number AIndexImage (0 to 5, side by side) out of the full picture.
  virtual void CopierGraphicEtatDepuisGraphicComplet(TBitmap& AGraphicEtat, const TBitmap& AGraphicComplet, int AIndexImage,
                                                     int AHeight, int AWidth) const = 0;
  // Writes ATexte centred on one line in ARect, on a transparent background, "&" as such.
  void EcrireTexte(TBitmap& AGraphicEtat, const TFont& AFont, const std::u16string& ATexte, const TRect& ARect) const;
};

class TGestionBitmap : public TGestionGraphic {
 public:
  static const TGestionBitmap& Instance();
  TBitmap Instancier() const override { return TBitmap(); }
  TBitmap InstancierGraphicEtat(int AWidth, int AHeight, TColor ATransparentColor, bool ATransparent) const override;
  // A plain copy of (AIndexImage × W, 0, (AIndexImage + 1) × W, H), W × H the state picture's size.
  void CopierGraphicEtatDepuisGraphicComplet(TBitmap& AGraphicEtat, const TBitmap& AGraphicComplet, int AIndexImage, int AHeight,
                                             int AWidth) const override;
};

class TGestionPngImage : public TGestionGraphic {
 public:
  static const TGestionPngImage& Instance();
  TBitmap Instancier() const override { return TBitmap(); }
  // Size and transparency are those the copy gives.
  TBitmap InstancierGraphicEtat(int, int, TColor, bool) const override { return TBitmap(); }
  // Nothing when AWidth < 1 or AHeight <= 0; otherwise the colours, and the alpha channel when the
  // full picture has one, of the columns of that state.
  void CopierGraphicEtatDepuisGraphicComplet(TBitmap& AGraphicEtat, const TBitmap& AGraphicComplet, int AIndexImage, int AHeight,
                                             int AWidth) const override;
};
