/*
 * Cuts a strip bitmap into pictures of equal size and draws them by index, as they are or greyed.
 * AddMasked copies pixels through ImageDe and appends to the list. Draw fetches its picture
 * through Image, so a bad index throws before anything is drawn.
 */
#include "platform/vcl/graphique/ImageList.h"

#include <stdexcept>

#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/GraphiquesQt.h"

int TImageList::AddMasked(const TBitmap& ABitmap, TColor ATransparente) {
  const int premier = Count();
  const QImage& source = ImageDe(ABitmap);
  // At width 16, a 40-pixel strip gives pictures at 0 and 16 and drops the last 8 columns; a
  // 10-pixel one still gives one, its missing columns transparent.
  for (int x = 0; x + FWidth <= ABitmap.Width() || (x == 0 && ABitmap.Width() > 0); x += FWidth) {
    TBitmap image(FWidth, FHeight);
    image.SetAlphaFormat(true);
    QImage& cible = ImageDe(image);
    cible.fill(Qt::transparent);
    for (int y = 0; y < FHeight && y < source.height(); ++y)
      for (int i = 0; i < FWidth && x + i < source.width(); ++i) {
        const QRgb pixel = source.pixel(x + i, y);
        // Without the clNone test, white would vanish: clNone masked to 24 bits is 0xFFFFFF.
        if (ATransparente != clNone && DeQRgb(pixel) == (ATransparente & 0xFFFFFF)) continue;
        cible.setPixel(i, y, pixel);
      }
    FImages.push_back(std::move(image));
  }
  return premier;
}

int TImageList::Add(const TBitmap& ABitmap) { return AddMasked(ABitmap, clNone); }

void TImageList::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) throw std::out_of_range("Index d'image hors limites");
  FImages.erase(FImages.begin() + AIndex);
}

const TBitmap& TImageList::Image(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw std::out_of_range("Index d'image hors limites");
  return FImages[size_t(AIndex)];
}

void TImageList::Draw(TCanvas& ACanvas, int X, int Y, int AIndex, bool AEnabled) const {
  if (AEnabled) {
    ACanvas.Draw(X, Y, Image(AIndex));
    return;
  }
  // Greyed: each pixel becomes its grey level, lightened by half.
  TBitmap grise = Image(AIndex);
  QImage& image = ImageDe(grise);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Black (0) gives 127, white stays 255.
      const int gris = (qGray(p) + 255) / 2;
      image.setPixel(x, y, qRgba(gris, gris, gris, qAlpha(p)));
    }
  ACanvas.Draw(X, Y, grise);
}
