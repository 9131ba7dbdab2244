#pragma once
// TCanvas: the drawing surface of a bitmap, of a control being painted or of a recorded picture,
// over QPainter (kept behind a private implementation). Pen, Brush and Font are applied at each
// call. Coordinates are pixels; rectangles exclude their right and bottom edges. FloodFill works on
// bitmap canvases only and says so otherwise. A canvas made without surface draws nothing: a
// derived canvas that records texts and pictures overrides the five virtual calls (TextOut, both
// TextRect and both Draw forms).
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/graphique/Graphiques.h"

class TBitmap;
class TRegion;
class QPainter;

// DrawText flags, with their usual values.
constexpr unsigned DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
                   DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_NOCLIP = 0x100, DT_CALCRECT = 0x400,
                   DT_NOPREFIX = 0x800, DT_END_ELLIPSIS = 0x8000, DT_EXPANDTABS = 0x40, DT_WORD_ELLIPSIS = 0x40000;
// BitBlt raster operations.
constexpr unsigned SRCCOPY = 0x00CC0020, SRCINVERT = 0x00660046, SRCAND = 0x008800C6, SRCPAINT = 0x00EE0086;

class TCanvas {
 public:
  // A canvas without surface: every drawing call does nothing.
  TCanvas();
  // A canvas drawing on AImage's bitmap; the bitmap must outlive the canvas.
  explicit TCanvas(TBitmap& ABitmap);
  // A canvas over a painter that the caller owns (the paint of a control).
  explicit TCanvas(QPainter* APainter);
  virtual ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;
  TFont Font;

  TPoint PenPos() const { return FPenPos; }
  void MoveTo(int X, int Y);
  // Draws from the pen position to (X, Y), the end point excluded, and moves the pen there.
  void LineTo(int X, int Y);
  void Polyline(const std::vector<TPoint>& APoints);
  void Polygon(const std::vector<TPoint>& APoints);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  void FrameRect(const TRect& R);
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void FillRect(const TRect& R);
  // The dotted frame of the focus, inverted (XOR): drawn a second time it disappears.
  void DrawFocusRect(const TRect& R);
  virtual void TextOut(int X, int Y, const std::u16string& AText);
  virtual void TextRect(const TRect& R, int X, int Y, const std::u16string& AText);
  // The text in R by DT_ flags (as DrawText).
  virtual void TextRect(TRect& R, const std::u16string& AText, unsigned AFormat);
  virtual void Draw(int X, int Y, const TBitmap& ABitmap);
  // With an opacity from 0 (invisible) to 255.
  virtual void Draw(int X, int Y, const TBitmap& ABitmap, uint8_t AOpacite);
  void StretchDraw(const TRect& R, const TBitmap& ABitmap);
  int TextWidth(const std::u16string& AText);
  int TextHeight(const std::u16string& AText);

  TColor Pixel(int X, int Y) const;
  void SetPixel(int X, int Y, TColor C);
  // Fills from (X, Y) with the brush: fsBorder up to pixels of AColor, fsSurface over the pixels
  // of AColor connected to it.
  void FloodFill(int X, int Y, TColor AColor, TFillStyle AStyle);
  // True when some of R lies inside the clipping (the surface, when nothing clips).
  bool RectVisible(const TRect& R) const;
  // Clips further drawing to the region (none: no clipping).
  void SetClipRegion(const TRegion* ARegion);

  // Saved states of the surface (origin, clipping, pen, brush and font), as device contexts keep them: SaveDC
  // gives the level of the state saved (0 on a canvas without surface); RestoreDC goes back to
  // that level (a negative one counts back from the last save), false when there is none.
  int SaveDC();
  bool RestoreDC(int ALevel);
  // Where the logical point (0, 0) falls on the surface; gives the previous origin.
  void SetViewportOrgEx(int X, int Y, TPoint* AAncienne = nullptr);
  TPoint ViewportOrg() const { return FOrigine; }
  // Narrows the clipping to the rectangle (logical coordinates).
  void IntersectClipRect(int X1, int Y1, int X2, int Y2);

  QPainter* Painter() const;
  // The bitmap drawn on, or none.
  TBitmap* Bitmap() const { return FBitmap; }

 private:
  void AppliquerPinceau(bool AAvecBrosse);
  // The tools are applied again after a restore.
  void OublierOutilsAppliques();
  TBitmap* FBitmap = nullptr;
  TPoint FOrigine;
  struct TEtatSauve {
    TPoint Origine;
    TPen Pen;
    TBrush Brush;
    TFont Font;
  };
  std::vector<TEtatSauve> FEtatsSauves;
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  TPoint FPenPos;
};

// Text in a rectangle by DT_ flags; with DT_CALCRECT, only widens or heightens R to the text.
// Returns the height of the text.
int DrawText(TCanvas& ACanvas, const std::u16string& AText, TRect& R, unsigned AFlags);
// A vertical (or horizontal) gradient from AHaut to ABas over R.
void GradientFill(TCanvas& ACanvas, const TRect& R, TColor ADebut, TColor AFin, bool AVertical = true);
// Fills the region with the canvas's brush; FrameRgn paints, with the brush, the band of AW pixels
// across and AH pixels down inside the region's edges.
void FillRgn(TCanvas& ACanvas, const TRegion& ARegion);
void FrameRgn(TCanvas& ACanvas, const TRegion& ARegion, int AW, int AH);
// Copies a W × H block of ASource at (XS, YS) to ADest at (X, Y) with a raster operation.
void BitBlt(TCanvas& ADest, int X, int Y, int W, int H, TCanvas& ASource, int XS, int YS, unsigned ARop);
