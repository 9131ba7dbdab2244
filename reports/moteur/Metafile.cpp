/*
 * Records a page through a Qt painter and replays it at its own scale or stretched to a rectangle.
 * The pixel size and the resolution yield the physical size until one is set by hand. The canvas
 * opens a painter on the recording and ends it on destruction, which must happen before the page
 * is replayed. Both ways of replaying go through one helper that cancels Qt's resolution scaling.
 */
#include "reports/moteur/Metafile.h"

#include <QPainter>
#include <QPicture>

TMetafile::TMetafile() : FPicture(std::make_unique<QPicture>()) {}
TMetafile::~TMetafile() = default;

void TMetafile::SetTaille(Integer AWidth, Integer AHeight) {
  FWidth = AWidth;
  FHeight = AHeight;
  CalculerTailleMM();
}

void TMetafile::SetTailleMM(Integer AMMWidth, Integer AMMHeight) {
  FMMWidth = AMMWidth;
  FMMHeight = AMMHeight;
  // From here on, SetTaille and SetResolution leave the physical size alone.
  FTailleMMFixee = true;
}

void TMetafile::SetResolution(TypeResolutionImp AResolution) {
  FResolution = AResolution;
  CalculerTailleMM();
}

void TMetafile::CalculerTailleMM() {
  if (FTailleMMFixee || FResolution.cx <= 0 || FResolution.cy <= 0) return;
  // 2540 hundredths of a millimetre make an inch: 1200 pixels at 600 per inch give 5080, that is
  // 50.8 mm.
  FMMWidth = ArrondiImp(FWidth * 2540.0L / FResolution.cx);
  FMMHeight = ArrondiImp(FHeight * 2540.0L / FResolution.cy);
}

namespace {

// A recording replays scaled by the ratio of the device's logical resolution to its own: undone
// so that its coordinates stay device pixels on a printer or a PDF writer as on a picture.
void RejouerEnPixels(QPainter& APainter, const QPicture& APicture) {
  const QPaintDevice* peripherique = APainter.device();
  if (peripherique != nullptr && peripherique->logicalDpiX() > 0 && peripherique->logicalDpiY() > 0 &&
      (peripherique->logicalDpiX() != APicture.logicalDpiX() || peripherique->logicalDpiY() != APicture.logicalDpiY())) {
    APainter.save();
    // For a recording at 96 dpi on a 600 dpi device, Qt would enlarge by 6.25; scaling by 0.16
    // first brings the product back to 1.
    APainter.scale(static_cast<qreal>(APicture.logicalDpiX()) / peripherique->logicalDpiX(),
                   static_cast<qreal>(APicture.logicalDpiY()) / peripherique->logicalDpiY());
    APainter.drawPicture(0, 0, APicture);
    APainter.restore();
    return;
  }
  APainter.drawPicture(0, 0, APicture);
}

}  // namespace

void TMetafile::Dessiner(TCanvas& ACanvas, Integer X, Integer Y) const {
  QPainter* peintre = ACanvas.Painter();
  if (peintre == nullptr) return;
  peintre->save();
  peintre->translate(X, Y);
  RejouerEnPixels(*peintre, *FPicture);
  peintre->restore();
}

void TMetafile::DessinerEtire(TCanvas& ACanvas, const TRect& ARect) const {
  if (QPainter* peintre = ACanvas.Painter()) DessinerEtire(*peintre, ARect);
}

void TMetafile::DessinerEtire(QPainter& APainter, const TRect& ARect) const {
  // A recording without a size would divide by zero below.
  if (FWidth <= 0 || FHeight <= 0) return;
  APainter.save();
  APainter.translate(ARect.Left, ARect.Top);
  APainter.scale(static_cast<qreal>(ARect.Width()) / FWidth, static_cast<qreal>(ARect.Height()) / FHeight);
  RejouerEnPixels(APainter, *FPicture);
  APainter.restore();
}

moteur_detail::TPeintreMetafile::TPeintreMetafile(TMetafile& AMetafile)
    : FPeintre(std::make_unique<QPainter>(&AMetafile.Picture())) {}

moteur_detail::TPeintreMetafile::~TPeintreMetafile() {
  if (FPeintre->isActive()) FPeintre->end();
}

// The painter base is listed before TCanvas, so FPeintre exists when its pointer is passed on;
// swapping the bases would read a member not yet built.
TMetafileCanvas::TMetafileCanvas(TMetafile& AMetafile)
    : TPeintreMetafile(AMetafile), TCanvas(FPeintre.get()), FMetafile(AMetafile) {}

TMetafileCanvas::~TMetafileCanvas() = default;
