/*
 * Draws frames, fitted or shortened text, pictures and debug marks on a TCanvas for reports. A
 * font's Size carries two units: a negative value is a height in pixels, a positive one a size in
 * points, and the fitting code works in pixels through HauteurPixels and FixerHauteur.
 * CalculerTaillePolice finds a height that suits a rectangle, TronquerTexte cuts what is still too
 * wide, and EcrireTexte places the result. Text is measured with the canvas's current font, so the
 * height must be set before any width is asked for.
 */
#include "reports/impression/DessinImp.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/vcl/graphique/Bitmap.h"
#include "reports/impression/ConvertisseurUnitesImp.h"

namespace {

constexpr Integer kResolutionPoints = 96;  // the resolution of a TFont sized in points
constexpr int kOrientationVersLeHaut = 900;

// The minimum of 1 keeps Size negative; a zero would no longer be read as a height in pixels.
void FixerHauteur(TFont& AFont, Integer AHauteur) { AFont.Size = -std::max(1, AHauteur); }

// Puts back only the font's height.
class THauteurSauvegardee {
 public:
  // Keeps a reference to the font, so the font must outlive this object. Size is put back on every
  // way out of the scope, exceptions included.
  explicit THauteurSauvegardee(TFont& AFont) : FFont(AFont), FTaille(AFont.Size) {}
  ~THauteurSauvegardee() { FFont.Size = FTaille; }
  THauteurSauvegardee(const THauteurSauvegardee&) = delete;
  THauteurSauvegardee& operator=(const THauteurSauvegardee&) = delete;

 private:
  TFont& FFont;
  int FTaille;
};

}  // namespace

Integer TDessinImp::HauteurPixels(const TFont& AFont) {
  // Adding 36, half of 72, rounds the integer division to the nearest pixel: 11 points give (1056
  // + 36) / 72 = 15.
  return AFont.Size < 0 ? -AFont.Size : (AFont.Size * kResolutionPoints + 36) / 72;
}

bool TDessinImp::AdapterResolutionFont(Integer APixelsPerInch, TFont& AFont) {
  // A negative Size is already in pixels, so a second call changes nothing. Otherwise 10 points at
  // 600 pixels per inch become a Size of -83. The result tells whether the font was changed.
  if (AFont.Size < 0 || APixelsPerInch == kResolutionPoints) return false;
  FixerHauteur(AFont, ArrondiImp(static_cast<long double>(AFont.Size) * APixelsPerInch / 72));
  return true;
}

void TDessinImp::EncadrerRect(TCanvas& ACanvas, const TRect& ARect, TypeTraitsCellule ATraits) {
  const TRect& r = ARect;
  // The full frame is one closed line of five points, and the flags for single sides are then not
  // looked at.
  if (ATraits & impTraitCadre) {
    ACanvas.Polyline({{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}, {r.Left, r.Top}});
    return;
  }
  if (ATraits & impTraitHaut) TracerTrait(ACanvas, r.Left, r.Top, r.Right, r.Top);
  if (ATraits & impTraitDroite) TracerTrait(ACanvas, r.Right, r.Top, r.Right, r.Bottom);
  if (ATraits & impTraitBas) TracerTrait(ACanvas, r.Right, r.Bottom, r.Left, r.Bottom);
  if (ATraits & impTraitGauche) TracerTrait(ACanvas, r.Left, r.Bottom, r.Left, r.Top);
}

void TDessinImp::TracerTrait(TCanvas& ACanvas, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  ACanvas.MoveTo(X1, Y1);
  ACanvas.LineTo(X2, Y2);
}

TFont TDessinImp::CreerPoliceInclinee(const TFont& AModele, Integer AAngle) {
  TFont police = AModele;
  police.Orientation = AAngle;
  return police;
}

String TDessinImp::TronquerTexte(TCanvas& ACanvas, const String& ATexte, Integer AWidth, const String& ATexteCoupure) {
  // The suffix is added only when the whole text is too wide. If not even one character fits
  // beside it, the suffix is returned alone, whatever its width.
  if (ACanvas.TextWidth(ATexte) <= AWidth) return ATexte;
  // The longest beginning that fits with the suffix, found by halving (widths grow with length).
  std::size_t bas = 0, haut = ATexte.size() - 1;  // bas fits (or is 0), haut + 1 does not
  while (bas < haut) {
    // Rounding up makes the search end: with bas = 2 and haut = 3, rounding down would give 2
    // again and never move. For 5 characters of which 2 fit, it tries 2, then 3, and stops at 2.
    const std::size_t milieu = (bas + haut + 1) / 2;
    if (ACanvas.TextWidth(ATexte.substr(0, milieu) + ATexteCoupure) <= AWidth) bas = milieu;
    else haut = milieu - 1;
  }
  return ATexte.substr(0, bas) + ATexteCoupure;
}

void TDessinImp::EcrireTexte(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, TypeAlignementImp AAlignHoriz,
                             TypeAlignementImp AAlignVert, bool ACouperSiDepasse, const String& ATexteCoupure) {
  const String texte = ACouperSiDepasse ? TronquerTexte(ACanvas, ATexte, ARect.Width(), ATexteCoupure) : ATexte;
  // Measured after the cut, so that alignment uses the text really drawn. For horizontal text 20
  // high centred between 100 and 200, y is (300 - 20) / 2 = 140.
  const int w = ACanvas.TextWidth(texte), h = ACanvas.TextHeight(texte);
  const bool versLeHaut = ACanvas.Font.Orientation == kOrientationVersLeHaut;
  int y = ARect.Top;
  if (AAlignVert == taRightJustifyImp) y = ARect.Bottom - h;
  else if (AAlignVert == taCenterImp) y = (ARect.Top + ARect.Bottom + (versLeHaut ? w : -h)) / 2;
  int x = ARect.Left;
  if (AAlignHoriz == taRightJustifyImp) {
    x = ARect.Right - w;
  } else if (AAlignHoriz == taCenterImp) {
    if (versLeHaut) y = (ARect.Top + ARect.Bottom + h) / 2;
    else x = (ARect.Left + ARect.Right - w) / 2;
  }
  const TBrushStyle style = ACanvas.Brush.Style;
  // A clear brush keeps the text from painting a background over what is already there. The former
  // style is put back on both the normal and the failing path.
  ACanvas.Brush.Style = TBrushStyle::bsClear;
  try {
    ACanvas.TextOut(x, y, texte);
  } catch (...) {
    ACanvas.Brush.Style = style;
    throw;
  }
  ACanvas.Brush.Style = style;
}

// Returns a height in pixels, at most the font's current one, or 0 for an empty rectangle. The
// canvas font is changed only for measuring and gets its Size back on return.
Integer TDessinImp::CalculerTaillePolice(TCanvas& ACanvas, const TRect& ARect, const String& ATexte) {
  if (ARect.Top >= ARect.Bottom || ARect.Left >= ARect.Right) return 0;
  THauteurSauvegardee sauvegarde(ACanvas.Font);
  Integer hauteur = HauteurPixels(ACanvas.Font);
  if (ARect.Height() < hauteur) {
    hauteur = ARect.Height();
    FixerHauteur(ACanvas.Font, hauteur);
  }
  const int largeur = ACanvas.TextWidth(ATexte);
  if (largeur <= ARect.Width()) return hauteur;
  // Width is taken as proportional to height: a height of 30 that measures 150 in a width of 100
  // becomes 20. Real fonts do not scale exactly, so the text is measured again and one pixel is
  // taken off if it is still too wide.
  hauteur = std::max<Integer>(1, static_cast<Integer>(std::floor(static_cast<double>(hauteur) * ARect.Width() / largeur)));
  FixerHauteur(ACanvas.Font, hauteur);
  if (ACanvas.TextWidth(ATexte) <= ARect.Width()) return hauteur;
  return std::max<Integer>(1, hauteur - 1);
}

void TDessinImp::EcrireTexteAjuste(TCanvas& ACanvas, const TRect& ARect, const String& ATexte, Integer ATailleMin,
                                   TypeAlignementImp AAlignHoriz, TypeAlignementImp AAlignVert, bool ACouperSiDepasse,
                                   const String& ATexteCoupure) {
  THauteurSauvegardee sauvegarde(ACanvas.Font);
  // ATailleMin wins over the computed height, so the text may still be too wide; ACouperSiDepasse
  // then decides whether it is cut. With a minimum of 0 or less the font is used as it is.
  if (ATailleMin > 0) FixerHauteur(ACanvas.Font, std::max(ATailleMin, CalculerTaillePolice(ACanvas, ARect, ATexte)));
  EcrireTexte(ACanvas, ARect, ATexte, AAlignHoriz, AAlignVert, ACouperSiDepasse, ATexteCoupure);
}

void TDessinImp::EcrireTextesDroiteEtGaucheAjustes(TCanvas& ACanvas, const TRect& ARect, const String& ATexteDroite,
                                                   const String& ATexteGauche, Integer ATailleMin,
                                                   TypeAlignementImp AAlignVert) {
  if (ARect.Width() <= 0) return;
  // The ratio compares both texts and a separating space with the available width. With 250 pixels
  // needed for 200, r is 1.25 and a height of 40 becomes 32, but never less than the absolute
  // value of ATailleMin.
  const double r = static_cast<double>(ACanvas.TextWidth(ATexteGauche) + ACanvas.TextWidth(ATexteDroite) +
                                       ACanvas.TextWidth(u" ")) /
                   ARect.Width();
  if (r > 0.999)
    FixerHauteur(ACanvas.Font, std::max<Integer>(std::abs(ATailleMin),
                                                 static_cast<Integer>(std::floor(HauteurPixels(ACanvas.Font) / r))));
  if (!ATexteGauche.empty()) {
    TRect gauche = ARect;
    // The right-hand text has priority: the left one gets what remains, measured with the font as
    // just adjusted, and is not drawn when nothing remains.
    gauche.Right -= ACanvas.TextWidth(ATexteDroite) + ACanvas.TextWidth(u" ");
    if (gauche.Right > gauche.Left) EcrireTexte(ACanvas, gauche, ATexteGauche, taLeftJustifyImp, AAlignVert, true, u".");
  }
  if (!ATexteDroite.empty()) EcrireTexte(ACanvas, ARect, ATexteDroite, taRightJustifyImp, AAlignVert, true, u".");
}

void TDessinImp::FixerPolice(TFont& APolice, const String& ANomPolice, TypePica AHauteur) {
  // The height is computed first, so if no converter is installed the exception leaves APolice
  // untouched. At 600 pixels per inch, 12 points give a Size of -100.
  const Integer hauteur = ConvertisseurImp().PicasEnPixelsY(AHauteur);
  APolice.Name = ANomPolice;
  APolice.Size = -hauteur;
}

void TDessinImp::DessinerImageSurCanvas(TCanvas& ACanvas, const TRect& ARect, const TBitmap* AImage,
                                        bool ANiveauDeGris, TColor AColorFondImage) {
  if (AImage == nullptr || AImage->Empty()) return;
  const TColor fond = AColorFondImage == clNone ? ACanvas.Brush.Color : AColorFondImage;
  // The picture over its background colour (its alpha, or its transparent colour, shows it).
  TBitmap travail(AImage->Width(), AImage->Height());
  {
    TCanvas& canvas = travail.Canvas();
    canvas.Brush = TBrush{fond, TBrushStyle::bsSolid};
    canvas.FillRect(Rect(0, 0, travail.Width(), travail.Height()));
    canvas.Draw(0, 0, *AImage);
    travail.LibererCanvas();
  }
  if (ANiveauDeGris) {
    for (int y = 0; y < travail.Height(); ++y) {
      TypeCouleurRGB* ligne = travail.ScanLine(y);
      for (int x = 0; x < travail.Width(); ++x) {
        TypeCouleurRGB& p = ligne[x];
        // The weights add up to 1, so the result stays within 0 to 255: red 200, green 100 and
        // blue 0 give 60 + 59 = 119.
        const auto gris = static_cast<uint8_t>(ArrondiImp(0.3L * p.Rouge + 0.59L * p.Vert + 0.11L * p.Bleu));
        p = TypeCouleurRGB{gris, gris, gris, 0};
      }
    }
  }
  // Stretched with smoothing (the halftone mode of a printer's canvas).
  QPainter* peintre = ACanvas.Painter();
  // The hint belongs to a painter shared with other drawing, so its former value is put back after
  // the stretch.
  const bool lisse = peintre != nullptr && peintre->testRenderHint(QPainter::SmoothPixmapTransform);
  if (peintre != nullptr) peintre->setRenderHint(QPainter::SmoothPixmapTransform, true);
  ACanvas.StretchDraw(ARect, travail);
  if (peintre != nullptr) peintre->setRenderHint(QPainter::SmoothPixmapTransform, lisse);
}

void TracerRectanglePointille(TCanvas& ACanvas, Integer X1, Integer Y1, Integer X2, Integer Y2, TColor AColor) {
  // The pen's style and colour are copied before the changes below, and the destructor restores
  // them even if Rectangle throws.
  struct TPinceauRemis {
    TCanvas& Canvas;
    TPenStyle Style;
    TColor Couleur;
    ~TPinceauRemis() {
      Canvas.Pen.Style = Style;
      Canvas.Pen.Color = Couleur;
    }
  } remis{ACanvas, ACanvas.Pen.Style, ACanvas.Pen.Color};
  ACanvas.Pen.Style = TPenStyle::psDashDot;
  ACanvas.Pen.Color = AColor;
  ACanvas.Rectangle(X1, Y1, X2, Y2);
}

void TTraceDebug::TraceZone(TCanvas& ACanvas, const TRect& ARect, TColor AColor, const String& ATexte) {
  // The outline is drawn first, so the text lies over it.
  TracerRectanglePointille(ACanvas, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom, AColor);
  if (!ATexte.empty()) TraceTexte(ACanvas, ARect, AColor, ATexte);
}

void TTraceDebug::TraceTexte(TCanvas& ACanvas, const TRect& ARect, TColor AColor, const String& ATexte) {
  TFontSauvegarde sauvegarde(ACanvas.Font);
  constexpr TypePica kTaille = 60;
  ACanvas.Font.Color = AColor;
  // 60 points of the device drawn on (of the screen when no report runs).
  const TConvertisseurUnitesImp* convertisseur = ConvertisseurImpCourant();
  // The sign selects the unit: at 600 pixels per inch the Size is -500 pixels, and without a
  // converter it is 60 points. EcrireTexteAjuste then shrinks the text to the zone, down to 5
  // pixels.
  ACanvas.Font.Size = convertisseur != nullptr ? -convertisseur->PicasEnPixelsY(kTaille) : kTaille;
  if (!ATexte.empty()) TDessinImp::EcrireTexteAjuste(ACanvas, ARect, ATexte, 5, taCenterImp, taCenterImp, true, u".");
}
