/*
 * Gives the placement code its view of a form, whose bounds and maximized state it reads and sets,
 * and of the monitors, merged into a few rectangles.
 */
#include "reports/apercu/PlacementApercu.h"

#include <algorithm>

#include "platform/vcl/controles/Form.h"
#include "platform/vcl/controles/Moniteurs.h"

namespace {

TRectangle Rectangle(const TRect& R) { return TRectangle{R.Left, R.Top, R.Right, R.Bottom}; }

// An empty A yields B alone, so the first monitor starts the union without drawing in the origin.
// {0, 0, 1920, 1040} and {1920, 0, 3840, 1080} give {0, 0, 3840, 1080}.
TRectangle Union(const TRectangle& A, const TRectangle& B) {
  if (A.Largeur() <= 0 || A.Hauteur() <= 0) return B;
  return TRectangle{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
}

}  // namespace

bool TPlacementForme::EstMaximisee() const { return FForme.WindowState() == TWindowState::wsMaximized; }

TRectangle TPlacementForme::PositionNormale() const { return Rectangle(); }

void TPlacementForme::AppliquerPlacement(const TRectangle& APositionNormale, bool AMaximisee) {
  // The normal bounds go first, so that maximizing starts from them. When AMaximisee is false the
  // window state is left as it is.
  FForme.SetBounds(APositionNormale.Left, APositionNormale.Top, APositionNormale.Largeur(), APositionNormale.Hauteur());
  if (AMaximisee) FForme.SetWindowState(TWindowState::wsMaximized);
}

void TPlacementForme::Deplacer(Integer ALeft, Integer ATop) { FForme.SetBounds(ALeft, ATop, FForme.Width(), FForme.Height()); }

// The :: is needed: inside the class, the method's own name hides the conversion function.
TRectangle TPlacementForme::Rectangle() const { return ::Rectangle(FForme.BoundsRect()); }

TGeometrieEcrans GeometrieEcransCourante(IFichePlacement* AFichePrincipale) {
  TGeometrieEcrans ecrans;
  const IMoniteurs& moniteurs = Moniteurs();
  for (int i = 0; i < moniteurs.MonitorCount(); ++i) {
    const TMoniteur m = moniteurs.Monitors(i);
    ecrans.Bureau = Union(ecrans.Bureau, Rectangle(m.WorkareaRect));
    ecrans.EcranVirtuel = Union(ecrans.EcranVirtuel, Rectangle(m.BoundsRect));
    // The first monitor serves until a primary one replaces it, so a list without primary still
    // gives a main screen.
    if (m.Primary || i == 0) ecrans.EcranPrincipal = Rectangle(m.WorkareaRect);
  }
  ecrans.FichePrincipale = AFichePrincipale;
  return ecrans;
}
