/*
 * Draws lines, shapes, text and pictures through a QPainter, owned when the canvas is on a bitmap
 * and borrowed when one is passed in. Pen, Brush and Font are plain values: drawing calls compare
 * them with what the painter last received and set only what changed, so code that alters the
 * painter must put it back or have that memory forgotten. Without a painter, calls that need one
 * return at once, while the pen position, the origin and text measures still work. Pixel reading
 * and flood fill go to the bitmap's image directly.
 */
#include "platform/vcl/graphique/Canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <stdexcept>

#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/GraphiquesQt.h"
#include "platform/vcl/graphique/Region.h"

// Peintre is the painter in use, whether owned through Possede, borrowed or null; the methods test
// it and not Possede.
struct TCanvas::TImpl {
  std::unique_ptr<QPainter> Possede;  // on a bitmap
  QPainter* Peintre = nullptr;
  // What is applied to the painter, so that unchanged tools are not set again.
  TPen PinceauApplique{clNone, -1};
  // Like the width and size of -1 around it, clNone stands for "nothing applied yet", so the first
  // real tool differs and gets set.
  TBrush BrosseAppliquee{clNone};
  bool AvecBrosseAppliquee = false;
  TFont PoliceAppliquee{u"", -1};
};

namespace {

// The raster modes combine the bits of the pen colour with those already there, so a pmXor line
// drawn twice gives the first pixels back. Modes not listed paint normally.
QPainter::CompositionMode ModeDe(TPenMode AMode) {
  switch (AMode) {
    case TPenMode::pmXor: return QPainter::RasterOp_SourceXorDestination;
    case TPenMode::pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case TPenMode::pmNot: return QPainter::RasterOp_NotDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

// On and off lengths, in pixels, of the one-pixel pen styles.
std::vector<int> MotifDe(TPenStyle AStyle) {
  // Lit lengths and gaps alternate, a lit one first: {6, 2, 1, 2} repeats every 11 pixels. An
  // empty pattern is a line without gaps.
  switch (AStyle) {
    case TPenStyle::psDot: return {1, 1};
    case TPenStyle::psDash: return {6, 2};
    case TPenStyle::psDashDot: return {6, 2, 1, 2};
    default: return {};
  }
}

// Orientation is not compared, as TextOut applies it by rotating the painter.
bool MemesPolices(const TFont& A, const TFont& B) {
  return A.Name == B.Name && A.Size == B.Size && A.Color == B.Color && A.Style == B.Style;
}

}  // namespace

// The painter works on the bitmap's own image, which must stay in place as long as this canvas
// exists; TBitmap closes its canvas before replacing it.
TCanvas::TCanvas(TBitmap& ABitmap) : FBitmap(&ABitmap), FImpl(std::make_unique<TImpl>()) {
  QImage& image = ImageDe(ABitmap);
  if (image.isNull()) throw EInvalidGraphic("Canvas d'une image vide");
  FImpl->Possede = std::make_unique<QPainter>(&image);
  FImpl->Peintre = FImpl->Possede.get();
}

TCanvas::TCanvas() : FImpl(std::make_unique<TImpl>()) {}

// The painter is not owned: it must outlive the canvas. A null one gives a canvas that draws
// nothing.
TCanvas::TCanvas(QPainter* APainter) : FImpl(std::make_unique<TImpl>()) { FImpl->Peintre = APainter; }

TCanvas::~TCanvas() = default;

QPainter* TCanvas::Painter() const { return FImpl->Peintre; }

// To be called after the painter's state was changed behind the remembered tools, as restore does.
// Otherwise a tool equal to the remembered one would not be set, and drawing would go on with an
// older one.
void TCanvas::OublierOutilsAppliques() {
  FImpl->PinceauApplique = TPen{clNone, -1};
  FImpl->BrosseAppliquee = TBrush{clNone};
  FImpl->AvecBrosseAppliquee = false;
  FImpl->PoliceAppliquee = TFont{u"", -1};
}

// The painter's state and the canvas's own values are saved together, so both stacks keep the same
// depth. The result is the level to give RestoreDC, from 1; 0 means that nothing was saved.
int TCanvas::SaveDC() {
  if (FImpl->Peintre == nullptr) return 0;
  FImpl->Peintre->save();
  FEtatsSauves.push_back(TEtatSauve{FOrigine, Pen, Brush, Font});
  return static_cast<int>(FEtatsSauves.size());
}

bool TCanvas::RestoreDC(int ALevel) {
  const int sauvees = static_cast<int>(FEtatsSauves.size());
  // A negative level counts back from the last save: with three saved, -1 gives 3 and undoes one,
  // -3 gives 1 and undoes all three. Level 0 is refused.
  const int niveau = ALevel < 0 ? sauvees + ALevel + 1 : ALevel;
  if (FImpl->Peintre == nullptr || niveau < 1 || niveau > sauvees) return false;
  // The state of the requested level is undone too, so the loop runs until niveau - 1 states are
  // left.
  while (static_cast<int>(FEtatsSauves.size()) >= niveau) {
    FImpl->Peintre->restore();
    const TEtatSauve& etat = FEtatsSauves.back();
    FOrigine = etat.Origine;
    Pen = etat.Pen;
    Brush = etat.Brush;
    Font = etat.Font;
    FEtatsSauves.pop_back();
  }
  OublierOutilsAppliques();
  return true;
}

void TCanvas::SetViewportOrgEx(int X, int Y, TPoint* AAncienne) {
  if (AAncienne != nullptr) *AAncienne = FOrigine;
  // translate adds to the current shift, so only the difference is passed: from an origin at 10 to
  // one at 25, the painter moves by 15.
  if (FImpl->Peintre != nullptr) FImpl->Peintre->translate(X - FOrigine.X, Y - FOrigine.Y);
  FOrigine = TPoint{X, Y};
}

// Narrows the current clipping, or starts one when there is none. Inverted bounds count as an
// empty rectangle.
void TCanvas::IntersectClipRect(int X1, int Y1, int X2, int Y2) {
  if (FImpl->Peintre == nullptr) return;
  QPainter& p = *FImpl->Peintre;
  p.setClipRect(QRect(X1, Y1, std::max(0, X2 - X1), std::max(0, Y2 - Y1)), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

// Brings the painter's pen, mode and brush in line with Pen and Brush. The callers have checked
// that there is a painter. AAvecBrosse is false for lines, which have no inside to fill.
void TCanvas::AppliquerPinceau(bool AAvecBrosse) {
  QPainter& p = *FImpl->Peintre;
  const TPen& a = FImpl->PinceauApplique;
  if (a.Color != Pen.Color || a.Width != Pen.Width || a.Style != Pen.Style || a.Mode != Pen.Mode) {
    if (Pen.Style == TPenStyle::psClear) {
      p.setPen(Qt::NoPen);
    } else {
      QPen pinceau(VersQColor(Pen.Color), std::max(1, Pen.Width));
      if (Pen.Style != TPenStyle::psSolid) {
        QList<qreal> motif;
        // Qt counts dash lengths in pen widths: for a pen of width 3, a dash of 6 pixels becomes
        // 2.
        for (int longueur : MotifDe(Pen.Style)) motif << qreal(longueur) / std::max(1, Pen.Width);
        pinceau.setDashPattern(motif);
      }
      // Flat caps end the line and its dashes at their exact length; Qt's default square caps
      // would add half a pen width at each end.
      pinceau.setCapStyle(Qt::FlatCap);
      pinceau.setJoinStyle(Qt::MiterJoin);
      p.setPen(pinceau);
    }
    // The mode belongs to the painter and not to the pen alone, so the inside of a shape is
    // combined in the same way as its outline.
    p.setCompositionMode(ModeDe(Pen.Mode));
    FImpl->PinceauApplique = Pen;
  }
  const TBrush& b = FImpl->BrosseAppliquee;
  if (FImpl->AvecBrosseAppliquee != AAvecBrosse || b.Color != Brush.Color || b.Style != Brush.Style) {
    if (AAvecBrosse && Brush.Style == TBrushStyle::bsSolid) p.setBrush(VersQColor(Brush.Color));
    else p.setBrush(Qt::NoBrush);
    FImpl->BrosseAppliquee = Brush;
    FImpl->AvecBrosseAppliquee = AAvecBrosse;
  }
}

void TCanvas::MoveTo(int X, int Y) { FPenPos = {X, Y}; }

void TCanvas::LineTo(int X, int Y) {
  if (FImpl->Peintre == nullptr) {
    FPenPos = {X, Y};
    return;
  }
  AppliquerPinceau(false);
  const TPoint depart = FPenPos;
  // The position moves before the test of the style, so an invisible pen still leads to the next
  // starting point.
  FPenPos = {X, Y};
  if (Pen.Style == TPenStyle::psClear) return;
  if (Pen.Width > 1) {
    FImpl->Peintre->drawLine(depart.X, depart.Y, X, Y);
    return;
  }
  // One-pixel lines are traced here, the end point excluded, so that a line drawn again in XOR
  // mode covers exactly the same pixels.
  const std::vector<int> motif = MotifDe(Pen.Style);
  int periode = 0;
  for (int l : motif) periode += l;
  QPolygon points;
  int x = depart.X, y = depart.Y;
  const int dx = std::abs(X - x), dy = -std::abs(Y - y);
  const int sx = x < X ? 1 : -1, sy = y < Y ? 1 : -1;
  // The error term decides at each step whether x, y or both advance. From (0,0) to (3,1), dx is
  // 3, dy is -1 and the error starts at 2: the points are (0,0), (1,0) and (2,1), and the loop
  // stops on reaching (3,1).
  int erreur = dx + dy;
  for (int rang = 0; x != X || y != Y; ++rang) {
    bool allume = true;
    if (periode > 0) {
      // The rank of the pixel is placed within the pattern: for {6, 2}, rank 13 gives 5, lit, and
      // rank 7 falls in the second entry, a gap. The rank restarts at each call, so each segment
      // begins lit.
      int position = rang % periode;
      for (size_t i = 0; i < motif.size(); ++i) {
        if (position < motif[i]) {
          allume = i % 2 == 0;
          break;
        }
        position -= motif[i];
      }
    }
    if (allume) points << QPoint(x, y);
    const int e2 = 2 * erreur;
    if (e2 >= dy) {
      erreur += dy;
      x += sx;
    }
    if (e2 <= dx) {
      erreur += dx;
      y += sy;
    }
  }
  if (points.isEmpty()) return;
  QPainter& p = *FImpl->Peintre;
  const QPen pinceau = p.pen();
  p.setPen(QPen(VersQColor(Pen.Color), 1));
  p.drawPoints(points);
  // Puts back the pen that PinceauApplique still describes; otherwise the next shape would be
  // outlined with this plain one.
  p.setPen(pinceau);
}

// Leaves the pen position on the last point, which a one-pixel line does not draw. A single point
// only moves the position.
void TCanvas::Polyline(const std::vector<TPoint>& APoints) {
  if (APoints.empty()) return;
  MoveTo(APoints[0].X, APoints[0].Y);
  for (size_t i = 1; i < APoints.size(); ++i) LineTo(APoints[i].X, APoints[i].Y);
}

void TCanvas::Polygon(const std::vector<TPoint>& APoints) {
  if (FImpl->Peintre == nullptr) return;
  AppliquerPinceau(true);
  QPolygon polygone;
  for (const TPoint& p : APoints) polygone << QPoint(p.X, p.Y);
  // Qt joins the last point to the first, so APoints need not repeat it.
  FImpl->Peintre->drawPolygon(polygone);
}

namespace {
// The rectangle whose one-pixel outline covers X1..X2-1 and Y1..Y2-1.
QRect Contour(int X1, int Y1, int X2, int Y2) { return QRect(X1, Y1, std::max(0, X2 - X1 - 1), std::max(0, Y2 - Y1 - 1)); }
}  // namespace

// X2 and Y2 are excluded: from 0 to 10, Contour gives a size of 9, and a one-pixel outline then
// covers pixels 0 to 9.
void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  if (FImpl->Peintre == nullptr) return;
  AppliquerPinceau(true);
  FImpl->Peintre->drawEllipse(Contour(X1, Y1, X2, Y2));
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  if (FImpl->Peintre == nullptr) return;
  AppliquerPinceau(true);
  // X3 and Y3 are the full width and height of the corner ellipse, while Qt wants radii: 10
  // becomes 5.
  FImpl->Peintre->drawRoundedRect(Contour(X1, Y1, X2, Y2), X3 / 2.0, Y3 / 2.0);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  if (FImpl->Peintre == nullptr) return;
  AppliquerPinceau(true);
  FImpl->Peintre->drawRect(Contour(X1, Y1, X2, Y2));
}

// The frame takes the colour of the brush, not the pen, and lies inside R, whose right and bottom
// are excluded. Filling with a colour leaves the painter's tools untouched.
void TCanvas::FrameRect(const TRect& R) {
  if (FImpl->Peintre == nullptr) return;
  if (R.Width() <= 0 || R.Height() <= 0) return;
  const QColor couleur = VersQColor(Brush.Color);
  QPainter& p = *FImpl->Peintre;
  p.fillRect(R.Left, R.Top, R.Width(), 1, couleur);
  p.fillRect(R.Left, R.Bottom - 1, R.Width(), 1, couleur);
  p.fillRect(R.Left, R.Top, 1, R.Height(), couleur);
  p.fillRect(R.Right - 1, R.Top, 1, R.Height(), couleur);
}

bool TCanvas::RectVisible(const TRect& R) const {
  if (FImpl->Peintre == nullptr || R.Width() <= 0 || R.Height() <= 0) return false;
  const QPainter& p = *FImpl->Peintre;
  const QRect rect = VersQRect(R);
  if (p.hasClipping()) return p.clipRegion().intersects(rect);
  const QPaintDevice* surface = p.device();
  if (surface == nullptr) return true;
  // Without clipping, the whole surface is the limit, expressed in canvas coordinates: with the
  // origin at 20 on a surface 100 wide, x from -20 to 79 is visible.
  return QRect(-FOrigine.X, -FOrigine.Y, surface->width(), surface->height()).intersects(rect);
}

void TCanvas::DrawFocusRect(const TRect& R) {
  if (FImpl->Peintre == nullptr) return;
  if (R.Width() <= 0 || R.Height() <= 0) return;
  // One pixel in two along the edges, each taken once, inverted: drawn twice, the frame is gone.
  QPolygon points;
  auto ajouter = [&](int X, int Y) {
    // The parity comes from the coordinates and not from the place along the edge, so the same
    // rectangle gives the same points each time.
    if (((X + Y) & 1) == 0) points << QPoint(X, Y);
  };
  for (int x = R.Left; x < R.Right; ++x) {
    ajouter(x, R.Top);
    // In a rectangle one pixel high both edges are the same row; taken twice, its points would be
    // inverted twice and vanish.
    if (R.Height() > 1) ajouter(x, R.Bottom - 1);
  }
  // Starts below the top row and stops above the bottom one, since the corners were taken with the
  // rows.
  for (int y = R.Top + 1; y < R.Bottom - 1; ++y) {
    ajouter(R.Left, y);
    if (R.Width() > 1) ajouter(R.Right - 1, y);
  }
  QPainter& p = *FImpl->Peintre;
  p.save();
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(QColor(255, 255, 255), 0));
  p.drawPoints(points);
  p.restore();
  OublierOutilsAppliques();
}

void TCanvas::FillRect(const TRect& R) {
  if (FImpl->Peintre == nullptr) return;
  if (R.Width() <= 0 || R.Height() <= 0 || Brush.Style == TBrushStyle::bsClear) return;
  FImpl->Peintre->fillRect(VersQRect(R), VersQColor(Brush.Color));
}

namespace {
// AAppliquee must describe the font the painter really holds, as an equal APolice is not set
// again.
void AppliquerPolice(QPainter& APeintre, TFont& AAppliquee, const TFont& APolice) {
  if (MemesPolices(AAppliquee, APolice)) return;
  APeintre.setFont(VersQFont(APolice));
  AAppliquee = APolice;
}
}  // namespace

void TCanvas::TextOut(int X, int Y, const std::u16string& AText) {
  if (FImpl->Peintre == nullptr) return;
  QPainter& p = *FImpl->Peintre;
  // Applied before the save below, so that the restore of a turned text keeps this font and
  // PoliceAppliquee stays true.
  AppliquerPolice(p, FImpl->PoliceAppliquee, Font);
  const QString texte = VersQString(AText);
  const QFontMetrics mesures(p.font());
  // A turned font turns its text around (X, Y), the top-left corner of its first cell.
  const bool tourne = Font.Orientation % 3600 != 0;
  if (tourne) {
    p.save();
    p.translate(X, Y);
    // Orientation is in tenths of a degree, counterclockwise, while Qt turns clockwise in degrees:
    // 900 becomes -90. The shift to (X, Y) comes first, which makes that point the centre of the
    // turn.
    p.rotate(-Font.Orientation / 10.0);
    X = Y = 0;
  }
  // Text cells start at Y; an opaque brush fills them first.
  if (Brush.Style == TBrushStyle::bsSolid)
    p.fillRect(X, Y, mesures.horizontalAdvance(texte), mesures.height(), VersQColor(Brush.Color));
  const QPen pinceau = p.pen();
  p.setPen(VersQColor(Font.Color));
  // Qt places text by its baseline and Y is the top of the cell: with an ascent of 12, a Y of 10
  // draws at 22.
  p.drawText(X, Y + mesures.ascent(), texte);
  p.setPen(pinceau);
  if (tourne) p.restore();
}

// An opaque brush fills all of R here, where TextOut fills just the cell of the text. X and Y are
// canvas coordinates, not relative to R.
void TCanvas::TextRect(const TRect& R, int X, int Y, const std::u16string& AText) {
  if (FImpl->Peintre == nullptr) return;
  QPainter& p = *FImpl->Peintre;
  p.save();
  p.setClipRect(VersQRect(R), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  if (Brush.Style == TBrushStyle::bsSolid) p.fillRect(VersQRect(R), VersQColor(Brush.Color));
  AppliquerPolice(p, FImpl->PoliceAppliquee, Font);
  const QFontMetrics mesures(p.font());
  p.setPen(VersQColor(Font.Color));
  p.drawText(X, Y + mesures.ascent(), VersQString(AText));
  p.restore();
  FImpl->PinceauApplique = TPen{clNone, -1};
  FImpl->BrosseAppliquee = TBrush{clNone};
}

int TCanvas::TextWidth(const std::u16string& AText) {
  // Measured from Font alone, so a layout can be computed before there is a painter.
  if (FImpl->Peintre == nullptr) return QFontMetrics(VersQFont(Font)).horizontalAdvance(VersQString(AText));
  AppliquerPolice(*FImpl->Peintre, FImpl->PoliceAppliquee, Font);
  return QFontMetrics(FImpl->Peintre->font()).horizontalAdvance(VersQString(AText));
}

// The height of one line of Font, whatever AText holds, even when it is empty.
int TCanvas::TextHeight(const std::u16string& AText) {
  if (FImpl->Peintre == nullptr) return QFontMetrics(VersQFont(Font)).height();
  AppliquerPolice(*FImpl->Peintre, FImpl->PoliceAppliquee, Font);
  return QFontMetrics(FImpl->Peintre->font()).height();
}

void TCanvas::Draw(int X, int Y, const TBitmap& ABitmap) {
  if (FImpl->Peintre == nullptr) return;
  if (ABitmap.Empty()) return;
  QPainter& p = *FImpl->Peintre;
  const QPainter::CompositionMode mode = p.compositionMode();
  // Pictures are painted normally whatever mode the pen left on the painter; that mode is put back
  // at the end because PinceauApplique still counts on it.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (ABitmap.Transparent) {
    // Works on a converted copy, so ABitmap keeps its pixels. Those whose red, green and blue
    // match exactly become 0, fully transparent; their alpha is not compared.
    QImage image = ImageDe(ABitmap).convertToFormat(QImage::Format_ARGB32);
    const QRgb transparente = VersQColor(ABitmap.TransparentColor).rgb() & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y) {
      QRgb* ligne = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if ((ligne[x] & 0xFFFFFF) == transparente) ligne[x] = 0;
    }
    p.drawImage(X, Y, image);
  } else {
    p.drawImage(X, Y, ImageDe(ABitmap));
  }
  p.setCompositionMode(mode);
}

void TCanvas::Draw(int X, int Y, const TBitmap& ABitmap, uint8_t AOpacite) {
  if (FImpl->Peintre == nullptr) return;
  FImpl->Peintre->save();
  // 0 is invisible, 255 opaque, and 128 gives about 0.5; the restore below brings the former
  // opacity back.
  FImpl->Peintre->setOpacity(AOpacite / 255.0);
  Draw(X, Y, ABitmap);
  FImpl->Peintre->restore();
}

void TCanvas::TextRect(TRect& R, const std::u16string& AText, unsigned AFormat) {
  if (FImpl->Peintre == nullptr) return;
  // R can change: with DT_CALCRECT nothing is drawn and R receives the size of the text.
  DrawText(*this, AText, R, AFormat);
}

void TCanvas::StretchDraw(const TRect& R, const TBitmap& ABitmap) {
  if (FImpl->Peintre == nullptr) return;
  if (ABitmap.Empty()) return;
  FImpl->Peintre->drawImage(VersQRect(R), ImageDe(ABitmap));
}

TColor TCanvas::Pixel(int X, int Y) const {
  if (FBitmap == nullptr) throw std::logic_error("Pixels lisibles sur le canvas d'une image seulement");
  return FBitmap->Pixel(X, Y);
}

void TCanvas::SetPixel(int X, int Y, TColor C) {
  // A moved origin or a clipping goes through the painter, which applies them.
  const bool transforme = FImpl->Peintre != nullptr && (FOrigine != TPoint{} || FImpl->Peintre->hasClipping());
  if (FBitmap == nullptr || transforme) {
    if (FImpl->Peintre != nullptr) FImpl->Peintre->fillRect(X, Y, 1, 1, VersQColor(C));
    return;
  }
  QImage& image = ImageDe(*FBitmap);
  // With no shift and no clipping, canvas and image coordinates are the same; a point outside the
  // image is ignored.
  if (image.valid(X, Y)) image.setPixel(X, Y, VersQColor(C).rgb());
}

void TCanvas::FloodFill(int X, int Y, TColor AColor, TFillStyle AStyle) {
  if (FBitmap == nullptr) throw std::logic_error("FloodFill sur le canvas d'une image seulement");
  QImage& image = ImageDe(*FBitmap);
  if (!image.valid(X, Y)) return;
  const QRgb cible = VersQColor(AColor).rgb() & 0xFFFFFF;
  const QRgb remplissage = VersQColor(Brush.Color).rgb();
  const int largeur = image.width(), hauteur = image.height();
  auto pixel = [&](int x, int y) { return reinterpret_cast<QRgb*>(image.scanLine(y))[x] & 0xFFFFFF; };
  // With fsBorder the fill spreads up to pixels of AColor, otherwise over pixels of AColor. Pixels
  // that already have the brush colour count as done in both cases, which is what makes the fill
  // end.
  auto aRemplir = [&](int x, int y) {
    const QRgb p = pixel(x, y);
    if (p == (remplissage & 0xFFFFFF)) return false;
    return AStyle == TFillStyle::fsBorder ? p != cible : p == cible;
  };
  if (!aRemplir(X, Y)) return;
  // Span fill: each popped seed fills its whole run and seeds the rows above and below.
  std::vector<QPoint> pile{QPoint(X, Y)};
  while (!pile.empty()) {
    const QPoint graine = pile.back();
    pile.pop_back();
    int y = graine.y(), gauche = graine.x();
    // Several seeds can fall in the same run; it may have been filled since this one was pushed.
    if (!aRemplir(gauche, y)) continue;
    while (gauche > 0 && aRemplir(gauche - 1, y)) --gauche;
    int droite = graine.x();
    while (droite + 1 < largeur && aRemplir(droite + 1, y)) ++droite;
    QRgb* ligne = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = gauche; x <= droite; ++x) ligne[x] = remplissage;
    for (int voisine : {y - 1, y + 1}) {
      if (voisine < 0 || voisine >= hauteur) continue;
      bool dansSegment = false;
      for (int x = gauche; x <= droite; ++x) {
        const bool a = aRemplir(x, voisine);
        // One seed for each unbroken stretch is enough: if the neighbouring row reads fill, fill,
        // wall, fill, the first and fourth pixels are pushed.
        if (a && !dansSegment) pile.emplace_back(x, voisine);
        dansSegment = a;
      }
    }
  }
}

// Replaces the clipping in force, where IntersectClipRect narrows it; a null region turns clipping
// off.
void TCanvas::SetClipRegion(const TRegion* ARegion) {
  if (FImpl->Peintre == nullptr) return;
  if (ARegion == nullptr) FImpl->Peintre->setClipping(false);
  else FImpl->Peintre->setClipRegion(RegionDe(*ARegion));
}

// Draws or, with DT_CALCRECT, measures the text, and returns its height. The painter is saved and
// restored around the work, so the tools the canvas remembers stay true.
int DrawText(TCanvas& ACanvas, const std::u16string& AText, TRect& R, unsigned AFlags) {
  if (ACanvas.Painter() == nullptr) return 0;
  QPainter& p = *ACanvas.Painter();
  p.save();
  p.setFont(VersQFont(ACanvas.Font));
  int alignement = (AFlags & DT_CENTER) ? Qt::AlignHCenter : (AFlags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  // Vertical placement counts for a single line only; text of several lines starts at the top.
  if (AFlags & DT_SINGLELINE) {
    alignement |= (AFlags & DT_VCENTER) ? Qt::AlignVCenter : (AFlags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    alignement |= Qt::TextSingleLine;
  } else {
    alignement |= Qt::AlignTop;
    if (AFlags & DT_WORDBREAK) alignement |= Qt::TextWordWrap;
  }
  QString texte = VersQString(AText);
  // Lines break between words, at spaces, never inside a path or an address: a break after a
  // slash would cut a file's path (the joiner after it is drawn as nothing).
  if ((AFlags & DT_WORDBREAK) && !(AFlags & DT_SINGLELINE)) {
    texte.replace(QChar(u'/'), QStringLiteral(u"/\u2060"));
    texte.replace(QChar(u'\\'), QStringLiteral(u"\u2060\\\u2060"));
  }
  // Unless DT_NOPREFIX is given, an ampersand is not drawn but underlines the next character:
  // "A&B" shows AB with the B underlined.
  if (!(AFlags & DT_NOPREFIX)) alignement |= Qt::TextShowMnemonic;
  const QFontMetrics mesures(p.font());
  if (AFlags & DT_EXPANDTABS) alignement |= Qt::TextExpandTabs;
  // A single line too wide ends with an ellipsis (at a word end or anywhere, drawn alike here).
  if ((AFlags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) && (AFlags & DT_SINGLELINE))
    texte = mesures.elidedText(texte, Qt::ElideRight, R.Width());
  const QRect zone = VersQRect(R);
  int hauteur;
  if (AFlags & DT_CALCRECT) {
    // Several lines are measured within the width of R when they may wrap, else within 32767,
    // which leaves them unbroken. The alignments are removed because only the size is used.
    const QRect limites = (AFlags & DT_SINGLELINE)
                              ? QRect(0, 0, mesures.horizontalAdvance(texte), mesures.height())
                              : mesures.boundingRect(QRect(zone.x(), zone.y(), (AFlags & DT_WORDBREAK) ? zone.width() : 32767, 32767),
                                               alignement & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom), texte);
    // Left and Top stay; only the right and bottom edges move to fit the text.
    R.Right = R.Left + limites.width();
    R.Bottom = R.Top + limites.height();
    hauteur = limites.height();
  } else {
    p.setPen(VersQColor(ACanvas.Font.Color));
    if (!(AFlags & DT_NOCLIP)) p.setClipRect(zone, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    QRect occupe;
    p.drawText(zone, alignement, texte, &occupe);
    // The height the text needs, which can exceed that of R when the drawing was clipped.
    hauteur = occupe.height();
  }
  p.restore();
  return hauteur;
}

void GradientFill(TCanvas& ACanvas, const TRect& R, TColor ADebut, TColor AFin, bool AVertical) {
  const int etendue = AVertical ? R.Height() : R.Width();
  if (etendue <= 0 || ACanvas.Painter() == nullptr) return;
  QPainter& p = *ACanvas.Painter();
  for (int i = 0; i < etendue; ++i) {
    // Goes in equal steps from ADebut on the first line to AFin on the last: from 0 to 255 over
    // five lines, 0, 63, 127, 191, 255. For a single line the divisor is held at 1, and it gets
    // ADebut.
    auto melange = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (int(b) - int(a)) * i / std::max(1, etendue - 1)); };
    const QColor c(melange(GetRValue(ADebut), GetRValue(AFin)), melange(GetGValue(ADebut), GetGValue(AFin)),
                   melange(GetBValue(ADebut), GetBValue(AFin)));
    if (AVertical) p.fillRect(R.Left, R.Top + i, R.Width(), 1, c);
    else p.fillRect(R.Left + i, R.Top, 1, R.Height(), c);
  }
}

void FillRgn(TCanvas& ACanvas, const TRegion& ARegion) {
  if (ACanvas.Painter() == nullptr) return;
  const QColor couleur = VersQColor(ACanvas.Brush.Color);
  // The rectangles of a region do not overlap, so no pixel is painted twice.
  for (const QRect& r : RegionDe(ARegion)) ACanvas.Painter()->fillRect(r, couleur);
}

void FrameRgn(TCanvas& ACanvas, const TRegion& ARegion, int AW, int AH) {
  const QRegion& region = RegionDe(ARegion);
  // Keeps the points whose neighbours at AW to each side and AH above and below are all in the
  // region. For x from 0 to 9 and AW = 1, 1 to 8 remain, and the subtraction leaves 0 and 9 as the
  // frame.
  const QRegion interieur = region & region.translated(AW, 0) & region.translated(-AW, 0) & region.translated(0, AH) &
                            region.translated(0, -AH);
  if (ACanvas.Painter() == nullptr) return;
  const QColor couleur = VersQColor(ACanvas.Brush.Color);
  for (const QRect& r : region - interieur) ACanvas.Painter()->fillRect(r, couleur);
}

void BitBlt(TCanvas& ADest, int X, int Y, int W, int H, TCanvas& ASource, int XS, int YS, unsigned ARop) {
  if (ASource.Bitmap() == nullptr) throw std::logic_error("BitBlt depuis le canvas d'une image seulement");
  if (ADest.Painter() == nullptr) return;
  QPainter& p = *ADest.Painter();
  const QPainter::CompositionMode avant = p.compositionMode();
  switch (ARop) {
    case SRCINVERT: p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case SRCAND: p.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case SRCPAINT: p.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    // Other operations copy the source as it is, its alpha replacing that of the destination
    // instead of being blended.
    default: p.setCompositionMode(QPainter::CompositionMode_Source); break;
  }
  p.drawImage(QPoint(X, Y), ImageDe(*ASource.Bitmap()), QRect(XS, YS, W, H));
  // The pen's mode is not set again while Pen is unchanged, so it has to be put back here.
  p.setCompositionMode(avant);
}
