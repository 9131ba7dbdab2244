#pragma once
// The harness of the report engine's tests: the offscreen platform at 96 dpi with a GUI application
// made before the first test and no printer (CUPS_SERVER names a server that does not exist);
// pictures at a set resolution drawn through a canvas; the reference PNGs of references/.
#include <QImage>
#include <QPainter>

#include <string>

#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

// A white picture of that many pixels per inch, with a canvas over its painter.
class TSurfaceEssai {
 public:
  TSurfaceEssai(int ALargeur, int AHauteur, int APixelsPerInch);
  QImage Image;
  QPainter Peintre;
  TCanvas Canvas;
  // Ends the drawing and gives the picture as a bitmap.
  TBitmap Terminer();
};

// Empty when APicture matches the reference ANom of references/; written by `make golden`.
std::string ComparerAReference(const TBitmap& APicture, const std::string& ANom);
