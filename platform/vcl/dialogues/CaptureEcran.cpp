/*
 * Reads back what the monitors show, in the coordinates of the virtual desktop that spans them.
 * The bounds of that desktop or the frame of a window give an area, and the capture cuts such an
 * area monitor by monitor and assembles the pieces in one image. Each public function first checks
 * that an interface is active and raises EDialogue otherwise.
 */
#include "platform/vcl/dialogues/CaptureEcran.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "platform/vcl/controles/Control.h"
#include "platform/vcl/controles/Interface.h"
#include "platform/vcl/graphique/GraphiquesQt.h"

namespace {

void VerifierInterface() {
  if (!InterfaceActive()) throw EDialogue("Pas de capture d'écran sans interface");
}

}  // namespace

TRect BureauVirtuel() {
  VerifierInterface();
  QRect bureau;
  for (const QScreen* ecran : QGuiApplication::screens()) bureau = bureau.united(ecran->geometry());
  return DeQRect(bureau);
}

bool CapturerEcran(const TRect& ARect, TBitmap& ABitmap) {
  VerifierInterface();
  const QRect zone = VersQRect(ARect);
  if (zone.isEmpty()) return false;
  QImage image(zone.size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter peintre(&image);
    for (QScreen* ecran : QGuiApplication::screens()) {
      const QRect commun = zone.intersected(ecran->geometry());
      if (commun.isEmpty()) continue;
      // grabWindow counts from the corner of its own screen: on a monitor that starts at x = 1920,
      // a common area starting at 2000 is grabbed from 80.
      const QRect local = commun.translated(-ecran->geometry().topLeft());
      const QPixmap copie = ecran->grabWindow(0, local.x(), local.y(), local.width(), local.height());
      peintre.drawPixmap(commun.topLeft() - zone.topLeft(), copie);
    }
  }
  ABitmap.SetSize(1, 1);
  ImageDe(ABitmap) = image;
  ABitmap.SetAlphaFormat(false);
  return true;
}

bool RectangleFenetre(const TWinControl& AControle, TRect& ARect) {
  VerifierInterface();
  const QWidget* widget = AControle.Handle();
  if (widget == nullptr) return false;
  widget = widget->window();
  ARect = DeQRect(widget->frameGeometry());
  return true;
}
