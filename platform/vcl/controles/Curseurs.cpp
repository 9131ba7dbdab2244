/*
 * Resolves cursor numbers to Qt cursors from two sources: a fixed set of system shapes and a table
 * of registered images with their hot spots. The system shapes are looked up first, and a number
 * found in neither gives the arrow.
 */
#include "platform/vcl/controles/Curseurs.h"

#include <QPixmap>

#include <map>

#include "platform/vcl/controles/ControleWidgets.h"
#include "platform/vcl/graphique/GraphiquesQt.h"

namespace {

struct TCurseurEnregistre {
  QImage Image;
  TPoint PointChaud;
};

std::map<TCursor, TCurseurEnregistre>& Table() {
  static std::map<TCursor, TCurseurEnregistre> table;
  return table;
}

// The system cursors by number.
bool FormeSysteme(TCursor ACurseur, Qt::CursorShape& AForme) {
  switch (ACurseur) {
    case crNone: AForme = Qt::BlankCursor; return true;
    case crDefault:
    case crArrow: AForme = Qt::ArrowCursor; return true;
    case crCross: AForme = Qt::CrossCursor; return true;
    case crIBeam: AForme = Qt::IBeamCursor; return true;
    case crSizeNS: AForme = Qt::SizeVerCursor; return true;
    case crSizeWE: AForme = Qt::SizeHorCursor; return true;
    case crUpArrow: AForme = Qt::UpArrowCursor; return true;
    case crHourGlass: AForme = Qt::WaitCursor; return true;
    case crDrag: AForme = Qt::DragMoveCursor; return true;
    case crNoDrop:
    case crNo: AForme = Qt::ForbiddenCursor; return true;
    case crHSplit: AForme = Qt::SplitHCursor; return true;
    case crVSplit: AForme = Qt::SplitVCursor; return true;
    case crHandPoint: AForme = Qt::PointingHandCursor; return true;
    case crSizeAll: AForme = Qt::SizeAllCursor; return true;
    default: return false;
  }
}

}  // namespace

void EnregistrerCurseur(TCursor ANumero, const TBitmap& AImage, TPoint APointChaud) {
  // Registering a number again replaces its image and hot spot.
  Table()[ANumero] = TCurseurEnregistre{ImageDe(AImage), APointChaud};
}

// A QCursor already built from the entry keeps its own pixmap; only later lookups are affected.
void RetirerCurseur(TCursor ANumero) { Table().erase(ANumero); }

bool CurseurDisponible(TCursor ANumero) {
  Qt::CursorShape forme;
  return FormeSysteme(ANumero, forme) || Table().count(ANumero) != 0;
}

TPoint PointChaudCurseur(TCursor ANumero) {
  const auto trouve = Table().find(ANumero);
  // Only registered cursors have a hot spot here; a system number with no entry gets the default
  // point.
  return trouve != Table().end() ? trouve->second.PointChaud : TPoint{};
}

QCursor QCursorDe(TCursor ACurseur) {
  Qt::CursorShape forme;
  if (FormeSysteme(ACurseur, forme)) return QCursor(forme);
  const auto trouve = Table().find(ACurseur);
  if (trouve == Table().end()) return QCursor(Qt::ArrowCursor);
  // The pixmap is made at this point rather than at registration, since QPixmap needs a running
  // GUI application while QImage does not.
  return QCursor(QPixmap::fromImage(trouve->second.Image), trouve->second.PointChaud.X, trouve->second.PointChaud.Y);
}

TPoint PositionCurseur() {
  const QPoint point = QCursor::pos();
  return {point.x(), point.y()};
}
