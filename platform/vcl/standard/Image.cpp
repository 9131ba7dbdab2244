/*
 * Draws a bitmap inside the control's client area, with Paint asking DestRect for the target on
 * each repaint. The layout flags are plain fields, so changing one shows only at the next repaint.
 */
#include "platform/vcl/standard/Image.h"

#include <cstdint>

TImage::TImage(TWinControl* AParent) : TWinControl(AParent) {
  SetFocusAuClic(false);
  SetBounds(0, 0, 105, 105);
}

void TImage::SetPicture(const TBitmap& ABitmap) {
  FPicture = ABitmap;
  Invalidate();
}

TRect TImage::DestRect() const {
  const int w = FPicture.Width(), h = FPicture.Height();
  const TRect client = ClientRect();
  if (w == 0 || h == 0) return Rect(0, 0, 0, 0);
  int largeur = w, hauteur = h;
  // Proportional alone only shrinks: a 200 by 100 picture in a 105 by 105 client becomes 105 by
  // 52, while a smaller one keeps its size.
  if (Stretch || (Proportional && (w > client.Width() || h > client.Height()))) {
    largeur = client.Width();
    hauteur = client.Height();
    // 64-bit products keep the comparison from overflowing on large sizes.
    if (Proportional) {
      // The largest size of the picture's proportions that fits.
      if (int64_t(client.Width()) * h > int64_t(client.Height()) * w) largeur = int(int64_t(client.Height()) * w / h);
      else hauteur = int(int64_t(client.Width()) * h / w);
    }
  }
  if (Center) return Bounds((client.Width() - largeur) / 2, (client.Height() - hauteur) / 2, largeur, hauteur);
  return Bounds(0, 0, largeur, hauteur);
}

void TImage::Paint(TCanvas& ACanvas) {
  if (!Transparent) TWinControl::Paint(ACanvas);
  if (FPicture.Empty()) return;
  const TRect r = DestRect();
  if (r.Width() == FPicture.Width() && r.Height() == FPicture.Height()) ACanvas.Draw(r.Left, r.Top, FPicture);
  else ACanvas.StretchDraw(r, FPicture);
}
