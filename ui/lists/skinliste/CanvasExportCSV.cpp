/*
 * Turns drawing calls into stored text and a picture pointer, ignoring positions, until ViderInfos
 * starts a new capture.
 */
#include "ui/lists/skinliste/CanvasExportCSV.h"

void TCanvasExportCSV::ViderInfos() {
  FTextes.clear();
  FGraphic = nullptr;
}

void TCanvasExportCSV::AjouterTexte(const std::u16string& ATexte) {
  if (!FTextes.empty()) FTextes += u' ';
  FTextes += ATexte;
}

void TCanvasExportCSV::TextOut(int, int, const std::u16string& AText) { AjouterTexte(AText); }

void TCanvasExportCSV::TextRect(const TRect&, int, int, const std::u16string& AText) { AjouterTexte(AText); }

void TCanvasExportCSV::TextRect(TRect&, const std::u16string& AText, unsigned) { AjouterTexte(AText); }

// Only the address is kept, so the bitmap must still exist when GetGraphic's result is used.
void TCanvasExportCSV::Draw(int, int, const TBitmap& ABitmap) { FGraphic = &ABitmap; }

void TCanvasExportCSV::Draw(int, int, const TBitmap& ABitmap, uint8_t) { FGraphic = &ABitmap; }
