/*
 * Stretches a rectangle of one bitmap onto a rectangle of another, either whole or cut into a grid
 * whose outer spans keep their size. DessinerEntree reads the picture, mode and corner points of a
 * skin entry and passes them to DessinerSelonMode, which turns the points into cap widths. Every
 * mode ends in CopierEtire, the one place where pixels are written and where empty or out-of-range
 * rectangles are dealt with.
 */
#include "platform/skinpack/SkinImage.h"

#include <algorithm>

namespace {

// Rectangles that do not meet give a zero or negative width or height, which callers must test
// before use.
TRect Intersection(const TRect& A, const TRect& B) {
  return Rect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom));
}

// The three spans of a length cut by two caps (source side): caps clamped into the length.
struct TCoupe {
  int Debut, Fin;  // cap widths
};

TCoupe CouperSource(int ALongueur, int ADebut, int AFin) {
  const int debut = std::clamp(ADebut, 0, ALongueur);
  // The first cap is served first and the second gets what is left: caps of 7 and 6 in a length of
  // 10 become 7 and 3.
  const int fin = std::clamp(AFin, 0, ALongueur - debut);
  return {debut, fin};
}

// Caps on the destination: kept as they are when they fit, shared in proportion otherwise.
TCoupe CouperDestination(int ALongueur, const TCoupe& ASource) {
  const int caps = ASource.Debut + ASource.Fin;
  if (caps <= ALongueur) return ASource;
  // Caps of 10 and 30 squeezed into 20 become 5 and 15, leaving no middle. The second cap is taken
  // as the remainder so that rounding loses no pixel.
  const int debut = caps == 0 ? 0 : int(int64_t(ALongueur) * ASource.Debut / caps);
  return {debut, ALongueur - debut};
}

// Lays a grid of spans (columns and rows of the source and the destination).
void DessinerGrille(TBitmap& ADest, const TRect& ADst, const TBitmap& ASource, const TRect& ASrc, const TCoupe& AColonnesS,
                    const TCoupe& ALignesS) {
  const TCoupe colonnesD = CouperDestination(ADst.Width(), AColonnesS);
  const TCoupe lignesD = CouperDestination(ADst.Height(), ALignesS);
  const int xs[4] = {ASrc.Left, ASrc.Left + AColonnesS.Debut, ASrc.Right - AColonnesS.Fin, ASrc.Right};
  const int ys[4] = {ASrc.Top, ASrc.Top + ALignesS.Debut, ASrc.Bottom - ALignesS.Fin, ASrc.Bottom};
  const int xd[4] = {ADst.Left, ADst.Left + colonnesD.Debut, ADst.Right - colonnesD.Fin, ADst.Right};
  const int yd[4] = {ADst.Top, ADst.Top + lignesD.Debut, ADst.Bottom - lignesD.Fin, ADst.Bottom};
  // Neighbouring cells share their edges, so no gap or overlap appears. Spans without width or
  // height, such as those of zero caps, are skipped by CopierEtire.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      CopierEtire(ADest, Rect(xd[i], yd[j], xd[i + 1], yd[j + 1]), ASource, Rect(xs[i], ys[j], xs[i + 1], ys[j + 1]));
}

}  // namespace

void CopierEtire(TBitmap& ADest, const TRect& ADst, const TBitmap& ASource, const TRect& ASrc) {
  if (ADst.Width() <= 0 || ADst.Height() <= 0 || ASrc.Width() <= 0 || ASrc.Height() <= 0) return;
  const TRect source = Intersection(ASrc, Rect(0, 0, ASource.Width(), ASource.Height()));
  if (source != ASrc) return;  // a picture rectangle outside its picture draws nothing
  const TRect visible = Intersection(ADst, Rect(0, 0, ADest.Width(), ADest.Height()));
  if (visible.Width() <= 0 || visible.Height() <= 0) return;
  ADest.LibererCanvas();
  for (int y = visible.Top; y < visible.Bottom; ++y) {
    // The scale comes from the full ADst, not from its visible part, so clipping does not shift
    // the picture. Rounding down keeps the row inside ASrc: 4 rows stretched to 8 are read as 0,
    // 0, 1, 1, 2, 2, 3, 3.
    const int ys = ASrc.Top + int(int64_t(y - ADst.Top) * ASrc.Height() / ADst.Height());
    const TypeCouleurRGB* ligneS = ASource.ScanLine(ys);
    TypeCouleurRGB* ligneD = ADest.ScanLine(y);
    for (int x = visible.Left; x < visible.Right; ++x) {
      const int xs = ASrc.Left + int(int64_t(x - ADst.Left) * ASrc.Width() / ADst.Width());
      ligneD[x] = ligneS[xs];
      // Pixels are replaced, not blended. A destination without alpha gets a full fourth byte
      // whatever the source held.
      if (!ADest.AlphaFormat()) ligneD[x].Reserved = 0xFF;
    }
  }
}

void DessinerSelonMode(TBitmap& ADest, const TRect& ADst, const TBitmap& ASource, const TRect& ASrc, int AMode,
                       const TPointsCoins& APoints) {
  const TCoupe entier{0, 0};
  switch (AMode) {
    case rmCornerPoints:
      // RT.X and LB.Y are measured from the left and top edges, so the far caps are differences: a
      // width of 30 with RT.X at 22 gives a right cap of 8.
      DessinerGrille(ADest, ADst, ASource, ASrc, CouperSource(ASrc.Width(), APoints.LT.X, ASrc.Width() - APoints.RT.X),
                     CouperSource(ASrc.Height(), APoints.LT.Y, ASrc.Height() - APoints.LB.Y));
      break;
    case rmHorizontal:
      DessinerGrille(ADest, ADst, ASource, ASrc, CouperSource(ASrc.Width(), APoints.LT.X, ASrc.Width() - APoints.RT.X), entier);
      break;
    case rmVertical:
      DessinerGrille(ADest, ADst, ASource, ASrc, entier, CouperSource(ASrc.Height(), APoints.LT.Y, ASrc.Height() - APoints.LB.Y));
      break;
    default:
      CopierEtire(ADest, ADst, ASource, ASrc);
      break;
  }
}

void DessinerEntree(TBitmap& ADest, const TRect& ADst, const TbsSkinData& ASkin, const TbsSkinEntry& AEntree, const TRect& ASrc) {
  const TBitmap* image = ASkin.Picture(AEntree.PictureIndex());
  if (image == nullptr) return;
  const TRect source = ASrc.Width() > 0 && ASrc.Height() > 0 ? ASrc : AEntree.SkinRect();
  DessinerSelonMode(ADest, ADst, *image, source, AEntree.ResizeMode(),
                    TPointsCoins{AEntree.LTPoint(), AEntree.RTPoint(), AEntree.LBPoint(), AEntree.RBPoint()});
}

TRect RectangleLegende(const TbsSkinEntry& AEntree, int AWidth, int AHeight) {
  const TRect image = AEntree.SkinRect();
  TRect legende = AEntree.ClRect();
  // Left and Top stay put while the far edges move: a caption ending at 90 in a picture 100 wide
  // ends at 150 in a control 160 wide. A control much smaller than the picture can give a negative
  // size.
  legende.Right += AWidth - image.Width();
  legende.Bottom += AHeight - image.Height();
  return legende;
}
