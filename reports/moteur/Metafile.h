#pragma once
// A page of a report kept as a recording (TMetafile, a recorded picture with its size in pixels of
// the device it was laid out for, its physical size in hundredths of a millimetre and that
// device's resolution) and the canvas that records it (TMetafileCanvas). Fonts are recorded sized
// in pixels, so a page replays at any scale: on an image, a printer or a PDF writer. A page is
// playable once its canvas is freed.
#include <memory>

#include "foundation/support/Types.h"
#include "platform/vcl/graphique/Canvas.h"
#include "reports/impression/ConvertisseurUnitesImp.h"

class QPicture;
class QPainter;

class TMetafile {
 public:
  TMetafile();
  ~TMetafile();
  TMetafile(const TMetafile&) = delete;
  TMetafile& operator=(const TMetafile&) = delete;

  // The size in pixels of the reference device.
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  void SetTaille(Integer AWidth, Integer AHeight);
  // In hundredths of a millimetre; follows SetTaille and the resolution unless set.
  Integer MMWidth() const { return FMMWidth; }
  Integer MMHeight() const { return FMMHeight; }
  void SetTailleMM(Integer AMMWidth, Integer AMMHeight);
  TypeResolutionImp Resolution() const { return FResolution; }
  void SetResolution(TypeResolutionImp AResolution);

  QPicture& Picture() const { return *FPicture; }
  // The page replayed at (X, Y), at its own scale.
  void Dessiner(TCanvas& ACanvas, Integer X, Integer Y) const;
  // The page stretched over the rectangle.
  void DessinerEtire(TCanvas& ACanvas, const TRect& ARect) const;
  void DessinerEtire(QPainter& APainter, const TRect& ARect) const;

 private:
  void CalculerTailleMM();
  std::unique_ptr<QPicture> FPicture;
  Integer FWidth = 0;
  Integer FHeight = 0;
  Integer FMMWidth = 0;
  Integer FMMHeight = 0;
  bool FTailleMMFixee = false;
  TypeResolutionImp FResolution{96, 96};
};

namespace moteur_detail {
// Opens the painter before the canvas is built over it, closes it after the canvas is gone.
class TPeintreMetafile {
 protected:
  explicit TPeintreMetafile(TMetafile& AMetafile);
  ~TPeintreMetafile();
  std::unique_ptr<QPainter> FPeintre;
};
}  // namespace moteur_detail

// Records on the metafile until it is freed.
class TMetafileCanvas : private moteur_detail::TPeintreMetafile, public TCanvas {
 public:
  explicit TMetafileCanvas(TMetafile& AMetafile);
  ~TMetafileCanvas() override;
  TMetafile& Metafile() const { return FMetafile; }

 private:
  TMetafile& FMetafile;
};
