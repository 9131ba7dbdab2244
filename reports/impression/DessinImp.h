#pragma once
// The canvas operations of printables and of the report (TDessinImp): fitting a text into a
// rectangle by shrinking its font, truncating it, aligning it, framing rectangles, drawing lines
// and pictures; TFontSauvegarde, which puts a canvas font back; TTraceDebug, the debugging frames
// and captions. Fonts are sized in pixels of the device drawn on (a negative TFont::Size is a
// character height in pixels), so a text measured for a device's resolution fits there.
#include <memory>

#include "platform/vcl/graphique/Canvas.h"
#include "foundation/support/Types.h"

class TBitmap;

// A size in points (1/72 inch).
using TypePica = Integer;

// The sides of a cell: a set of bits.
using TypeTraitsCellule = Byte;
constexpr TypeTraitsCellule impTraitHaut = 1, impTraitBas = 2, impTraitGauche = 4, impTraitDroite = 8,
                            impTraitCadre = 16;

// Alignment of a text (TAlignment values): horizontally 0 left, 1 right, 2 centre; vertically
// 0 top, 1 bottom, 2 centre.
using TypeAlignementImp = Byte;
constexpr TypeAlignementImp taLeftJustifyImp = 0, taRightJustifyImp = 1, taCenterImp = 2;

class TDessinImp {
 public:
  TDessinImp() = delete;

  // The height of the font in pixels (its character height; a size in points counts at 96 dpi).
  static Integer HauteurPixels(const TFont& AFont);
  // A font in points takes the resolution: its character height in pixels follows (true). False
  // when it is already sized in pixels or the resolution is the one of its points (96).
  static bool AdapterResolutionFont(Integer APixelsPerInch, TFont& AFont);
  // impTraitCadre: the closed outline only; otherwise top, right, bottom, left as asked.
  static void EncadrerRect(TCanvas& ACanvas, const TRect& ARect, TypeTraitsCellule ATraits);
  static void TracerTrait(TCanvas& ACanvas, Integer X1, Integer Y1, Integer X2, Integer Y2);
  // A new font like the model, turned by AAngle tenths of a degree (900: text running upwards).
  static TFont CreerPoliceInclinee(const TFont& AModele, Integer AAngle);
  // The text, or its longest beginning followed by ATexteCoupure that fits AWidth (the suffix alone
  // when not even one character fits).
  static String TronquerTexte(TCanvas& ACanvas, const String& ATexte, Integer AWidth, const String& ATexteCoupure);
  // One line of text in the rectangle, with a clear brush. A font turned by 900 writes upwards: centred
  // vertically on its width, and centred horizontally it keeps to the left, centred on its height.
  static void EcrireTexte(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, TypeAlignementImp AAlignHoriz,
                          TypeAlignementImp AAlignVert, bool ACouperSiDepasse = false,
                          const String& ATexteCoupure = u"...");
  // The same, the font shrunk to the rectangle but never below ATailleMin pixels (0 or less: the
  // font as it is).
  static void EcrireTexteAjuste(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, Integer ATailleMin,
                                TypeAlignementImp AAlignHoriz, TypeAlignementImp AAlignVert,
                                bool ACouperSiDepasse = false, const String& ATexteCoupure = u"...");
  // The largest font height in pixels, up to the current one, at which the text fits (0 for an
  // empty rectangle).
  static Integer CalculerTaillePolice(TCanvas& ACanvas, const TRect& ARect, const String& ATexte);
  // A text at the left and one at the right of the rectangle, on one line; the font shrunk when
  // both do not fit stays on the canvas.
  static void EcrireTextesDroiteEtGaucheAjustes(TCanvas& ACanvas, const TRect& ARect, const String& ATexteDroite,
                                                const String& ATexteGauche, Integer ATailleMin,
                                                TypeAlignementImp AAlignVert);
  // The font takes the name and the character height of AHauteur points on the current device
  // (through the process-wide converter).
  static void FixerPolice(TFont& APolice, const String& ANomPolice, TypePica AHauteur);
  // The picture stretched into the rectangle over AColorFondImage (clNone: the brush colour),
  // greyed with ANiveauDeGris; nothing without picture.
  static void DessinerImageSurCanvas(TCanvas& ACanvas, const TRect& ARect, const TBitmap* AImage, bool ANiveauDeGris,
                                     TColor AColorFondImage);
};

// Puts the font back as it was when the object was made.
class TFontSauvegarde {
 public:
  explicit TFontSauvegarde(TFont& AFont) : FFontSauvegarde(AFont), FFontReference(AFont) {}
  ~TFontSauvegarde() { FFontReference = FFontSauvegarde; }
  TFontSauvegarde(const TFontSauvegarde&) = delete;
  TFontSauvegarde& operator=(const TFontSauvegarde&) = delete;

 private:
  TFont FFontSauvegarde;
  TFont& FFontReference;
};

// The frames and captions of the report option DebugTrace.
class TTraceDebug {
 public:
  TTraceDebug() = delete;
  // A dash-dot rectangle of the colour (with the current brush), then the caption when given; the
  // pen is put back even when drawing fails.
  static void TraceZone(TCanvas& ACanvas, const TRect& ARect, TColor AColor, const String& ATexte);
  // The caption centred both ways at 60 points, fitted down to 5 pixels and cut with "."; the
  // font is put back.
  static void TraceTexte(TCanvas& ACanvas, const TRect& ARect, TColor AColor, const String& ATexte);
};

// The same dash-dot rectangle as TraceZone, without caption.
void TracerRectanglePointille(TCanvas& ACanvas, Integer X1, Integer Y1, Integer X2, Integer Y2, TColor AColor);
