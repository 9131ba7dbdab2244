/*
 * Presents a form to the placement service through an adapter that reads and sets its bounds and
 * maximised state. Restoring also hands the service a description of the monitors, built anew at
 * each call; saving needs only the adapter. The adapter holds a reference to the form and lives no
 * longer than the call that creates it.
 */
#include "import/ecrans/PlacementForme.h"

#include "platform/vcl/controles/Form.h"
#include "platform/vcl/controles/Moniteurs.h"

namespace {

TRectangle VersRectangle(const TRect& R) { return TRectangle{R.Left, R.Top, R.Right, R.Bottom}; }

class TFichePlacementForme final : public IFichePlacement {
 public:
  virtual ~TFichePlacementForme() = default;
  TFichePlacementForme(TCustomForm& AForme, String ANomClasse) : FForme(AForme), FNomClasse(std::move(ANomClasse)) {}
  String NomClasse() const override { return FNomClasse; }
  bool EstMaximisee() const override { return FForme.WindowState() == TWindowState::wsMaximized; }
  TRectangle PositionNormale() const override { return VersRectangle(FForme.BoundsRect()); }
  void AppliquerPlacement(const TRectangle& R, bool AMaximisee) override {
    // The bounds go first and the maximised state last, so the maximised state is laid over the
    // restored rectangle.
    FForme.SetBounds(R.Left, R.Top, R.Largeur(), R.Hauteur());
    if (AMaximisee) FForme.SetWindowState(TWindowState::wsMaximized);
  }
  void Deplacer(Integer ALeft, Integer ATop) override { FForme.SetBounds(ALeft, ATop, FForme.Width(), FForme.Height()); }
  TRectangle Rectangle() const override { return VersRectangle(FForme.BoundsRect()); }
  IFichePlacement* FicheProprietaire() const override { return nullptr; }

 private:
  TCustomForm& FForme;
  String FNomClasse;
};

TGeometrieEcrans Geometrie() {
  TGeometrieEcrans ecrans;
  IMoniteurs& moniteurs = Moniteurs();
  for (int i = 0; i < moniteurs.MonitorCount(); ++i) {
    const TMoniteur m = moniteurs.Monitors(i);
    const TRectangle r = VersRectangle(m.BoundsRect);
    // The first monitor stands in as the main screen until one marked Primary replaces it.
    if (i == 0 || m.Primary) ecrans.EcranPrincipal = r;
    TRectangle& v = ecrans.EcranVirtuel;
    // Grows to the smallest rectangle around the monitors seen so far: 0..1920 joined with
    // -1280..0 gives -1280..1920 horizontally, so negative coordinates are normal here.
    v = i == 0 ? r : TRectangle{std::min(v.Left, r.Left), std::min(v.Top, r.Top), std::max(v.Right, r.Right), std::max(v.Bottom, r.Bottom)};
  }
  ecrans.Bureau = ecrans.EcranVirtuel;
  return ecrans;
}

}  // namespace

bool RestaurerPlacementForme(TCustomForm& AForme, const String& ANomClasse) {
  TFichePlacementForme fiche(AForme, ANomClasse);
  const bool restauree = RestaurerPlacementFiche(fiche, Geometrie(), 0, {}, String());
  if (!restauree) AForme.Position = TPosition::poMainFormCenter;
  return restauree;
}

void SauverPlacementForme(TCustomForm& AForme, const String& ANomClasse) {
  TFichePlacementForme fiche(AForme, ANomClasse);
  SauverPlacementFiche(fiche, {}, String());
}
