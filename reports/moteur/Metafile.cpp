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
  FTailleMMFixee = true;
}

void TMetafile::SetResolution(TypeResolutionImp AResolution) {
  FResolution = AResolution;
  CalculerTailleMM();
}

void TMetafile::CalculerTailleMM() {
  if (FTailleMMFixee || FResolution.cx <= 0 || FResolution.cy <= 0) return;
  FMMWidth = ArrondiImp(FWidth * 2540.0L / FResolution.cx);
  FMMHeight = ArrondiImp(FHeight * 2540.0L / FResolution.cy);
}

void TMetafile::Dessiner(TCanvas& ACanvas, Integer X, Integer Y) const {
  if (QPainter* peintre = ACanvas.Painter()) peintre->drawPicture(X, Y, *FPicture);
}

void TMetafile::DessinerEtire(TCanvas& ACanvas, const TRect& ARect) const {
  if (QPainter* peintre = ACanvas.Painter()) DessinerEtire(*peintre, ARect);
}

void TMetafile::DessinerEtire(QPainter& APainter, const TRect& ARect) const {
  if (FWidth <= 0 || FHeight <= 0) return;
  APainter.save();
  APainter.translate(ARect.Left, ARect.Top);
  APainter.scale(static_cast<qreal>(ARect.Width()) / FWidth, static_cast<qreal>(ARect.Height()) / FHeight);
  APainter.drawPicture(0, 0, *FPicture);
  APainter.restore();
}

moteur_detail::TPeintreMetafile::TPeintreMetafile(TMetafile& AMetafile)
    : FPeintre(std::make_unique<QPainter>(&AMetafile.Picture())) {}

moteur_detail::TPeintreMetafile::~TPeintreMetafile() {
  if (FPeintre->isActive()) FPeintre->end();
}

TMetafileCanvas::TMetafileCanvas(TMetafile& AMetafile)
    : TPeintreMetafile(AMetafile), TCanvas(FPeintre.get()), FMetafile(AMetafile) {}

TMetafileCanvas::~TMetafileCanvas() = default;
