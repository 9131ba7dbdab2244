/*
 * Finds which monitor holds a point or a window, asking whatever object Moniteurs() returns. That
 * is the replacement stored by SetMoniteurs or, without one, an adapter over Qt's screens. Monitor
 * numbers are indexes into that source's current list, so they can change when a screen comes or
 * goes.
 */
#include "platform/vcl/controles/Moniteurs.h"

#include <QGuiApplication>
#include <QScreen>

#include <climits>

#include "platform/vcl/controles/Control.h"
#include "platform/vcl/graphique/GraphiquesQt.h"

namespace {

class TMoniteursQt : public IMoniteurs {
 public:
  int MonitorCount() const override {
    // Without a GUI application the count is 0, so the loop of MonitorFromPoint does not run and
    // it returns -1.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 0;
    return static_cast<int>(QGuiApplication::screens().size());
  }
  TMoniteur Monitors(int AIndex) const override {
    const QList<QScreen*> ecrans = QGuiApplication::screens();
    if (AIndex < 0 || AIndex >= ecrans.size()) throw std::out_of_range("Moniteur hors limites");
    const QScreen* ecran = ecrans[AIndex];
    return TMoniteur{DeQRect(ecran->geometry()), DeQRect(ecran->availableGeometry()), ecran == QGuiApplication::primaryScreen()};
  }
};

std::unique_ptr<IMoniteurs>& Remplacant() {
  static std::unique_ptr<IMoniteurs> moniteurs;
  return moniteurs;
}

}  // namespace

IMoniteurs& Moniteurs() {
  static TMoniteursQt qt;
  return Remplacant() ? *Remplacant() : static_cast<IMoniteurs&>(qt);
}

// Destroys the previous replacement, so a reference to it obtained from Moniteurs() must not be
// kept across this call.
void SetMoniteurs(std::unique_ptr<IMoniteurs> AMoniteurs) { Remplacant() = std::move(AMoniteurs); }

int MonitorFromPoint(TPoint APoint) {
  const IMoniteurs& moniteurs = Moniteurs();
  int plusProche = -1, primaire = -1;
  long distanceMin = LONG_MAX;
  for (int i = 0; i < moniteurs.MonitorCount(); ++i) {
    const TMoniteur m = moniteurs.Monitors(i);
    if (m.BoundsRect.Contient(APoint)) return i;
    if (m.Primary) primaire = i;
    // Right and Bottom lie just outside the rectangle, hence the + 1: with Right at 1920, X = 1919
    // gives 0 and X = 1920 gives 1.
    const long dx = APoint.X < m.BoundsRect.Left ? m.BoundsRect.Left - APoint.X : APoint.X >= m.BoundsRect.Right ? APoint.X - m.BoundsRect.Right + 1 : 0;
    const long dy = APoint.Y < m.BoundsRect.Top ? m.BoundsRect.Top - APoint.Y : APoint.Y >= m.BoundsRect.Bottom ? APoint.Y - m.BoundsRect.Bottom + 1 : 0;
    if (dx * dx + dy * dy < distanceMin) {
      distanceMin = dx * dx + dy * dy;
      plusProche = i;
    }
  }
  return plusProche >= 0 ? plusProche : primaire;
}

int MonitorFromWindow(const TWinControl& AControle) {
  const TWinControl* fenetre = &AControle;
  while (fenetre->Parent() != nullptr) fenetre = fenetre->Parent();
  const TRect r = fenetre->BoundsRect();
  return MonitorFromPoint({r.Left + r.Width() / 2, r.Top + r.Height() / 2});
}
