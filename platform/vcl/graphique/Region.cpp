/*
 * Builds pixel sets as QRegion values, which the factories create and Combine and Offset then
 * change in place. Curved shapes go through a QPainterPath flattened to a polygon, while
 * rectangles and polygons reach QRegion directly.
 */
#include "platform/vcl/graphique/Region.h"

#include <QPainterPath>
#include <QPolygon>

#include "platform/vcl/graphique/GraphiquesQt.h"

struct TRegion::TImpl {
  QRegion Region;
};

const QRegion& RegionDe(const TRegion& ARegion) { return ARegion.Impl().Region; }

TRegion::TRegion() : FImpl(std::make_unique<TImpl>()) {}
// Delegating first allocates this object's own TImpl, so copies never share one.
TRegion::TRegion(const TRegion& AAutre) : TRegion() { FImpl->Region = AAutre.FImpl->Region; }
TRegion& TRegion::operator=(const TRegion& AAutre) {
  FImpl->Region = AAutre.FImpl->Region;
  return *this;
}
// Defined here because unique_ptr can only delete TImpl where its type is complete.
TRegion::~TRegion() = default;

TRegion TRegion::CreateRectRgn(int X1, int Y1, int X2, int Y2) {
  TRegion region;
  // X2 and Y2 are excluded: X1=2, X2=5 covers columns 2 to 4. Reversed edges clamp to an empty
  // region.
  region.FImpl->Region = QRegion(X1, Y1, std::max(0, X2 - X1), std::max(0, Y2 - Y1));
  return region;
}

namespace {

// The pixels whose centre lies in the path.
QRegion RegionDeChemin(const QPainterPath& AChemin) {
  // Curves become line segments whose vertices are rounded to whole pixels.
  return QRegion(AChemin.toFillPolygon().toPolygon(), Qt::WindingFill);
}

}  // namespace

TRegion TRegion::CreateRoundRectRgn(int X1, int Y1, int X2, int Y2, int W, int H) {
  QPainterPath chemin;
  // W and H are full ellipse diameters, but Qt takes radii: W=10 gives 5.
  chemin.addRoundedRect(QRectF(X1, Y1, X2 - X1, Y2 - Y1), W / 2.0, H / 2.0);
  TRegion region;
  region.FImpl->Region = RegionDeChemin(chemin);
  return region;
}

TRegion TRegion::CreatePolygonRgn(const std::vector<TPoint>& APoints) {
  QPolygon polygone;
  for (const TPoint& p : APoints) polygone << QPoint(p.X, p.Y);
  TRegion region;
  region.FImpl->Region = QRegion(polygone, Qt::OddEvenFill);
  return region;
}

TRegion TRegion::CreateEllipticRgn(int X1, int Y1, int X2, int Y2) {
  QPainterPath chemin;
  chemin.addEllipse(QRectF(X1, Y1, X2 - X1, Y2 - Y1));
  TRegion region;
  region.FImpl->Region = RegionDeChemin(chemin);
  return region;
}

void TRegion::Combine(const TRegion& AAutre, int AMode) {
  QRegion& r = FImpl->Region;
  const QRegion& a = AAutre.FImpl->Region;
  switch (AMode) {
    case RGN_AND: r = r.intersected(a); break;
    case RGN_OR: r = r.united(a); break;
    case RGN_XOR: r = r.xored(a); break;
    case RGN_DIFF: r = r.subtracted(a); break;
    // RGN_COPY, like any unlisted mode, replaces this region.
    default: r = a; break;
  }
}

void TRegion::Offset(int DX, int DY) { FImpl->Region.translate(DX, DY); }
bool TRegion::PtInRegion(int X, int Y) const { return FImpl->Region.contains(QPoint(X, Y)); }
bool TRegion::Empty() const { return FImpl->Region.isEmpty(); }
TRect TRegion::BoundingBox() const { return DeQRect(FImpl->Region.boundingRect()); }
