#pragma once
// TCanvasExportCSV: a canvas without surface that only remembers what drawing code writes into
// it: the texts, joined by one space, and the last picture drawn. Every other drawing call does
// nothing. The list's text captures draw each cell into one.
#include <string>

#include "platform/vcl/graphique/Canvas.h"

class TCanvasExportCSV : public TCanvas {
 public:
  void ViderInfos();
  // " " then ATexte when something was written since the last clearing (an empty text still adds
  // the space), else ATexte.
  void AjouterTexte(const std::u16string& ATexte);
  const std::u16string& GetTexte() const { return FTextes; }
  // The last picture drawn since the last clearing (not owned), none otherwise.
  const TBitmap* GetGraphic() const { return FGraphic; }

  void TextOut(int X, int Y, const std::u16string& AText) override;
  void TextRect(const TRect& R, int X, int Y, const std::u16string& AText) override;
  void TextRect(TRect& R, const std::u16string& AText, unsigned AFormat) override;
  void Draw(int X, int Y, const TBitmap& ABitmap) override;
  void Draw(int X, int Y, const TBitmap& ABitmap, uint8_t AOpacite) override;

 private:
  std::u16string FTextes;
  const TBitmap* FGraphic = nullptr;
};
