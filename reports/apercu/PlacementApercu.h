#pragma once
// The window placements of the print windows: a form seen through IFichePlacement
// (application/dossiers/PlacementFiche.h) and the screens' geometry of the monitors in use.
// Main thread only.
#include "application/dossiers/PlacementFiche.h"

class TCustomForm;

class TPlacementForme : public IFichePlacement {
 public:
  // ANomClasse: the name the placement is saved under (the form's class name).
  TPlacementForme(TCustomForm& AForme, const String& ANomClasse) : FForme(AForme), FNomClasse(ANomClasse) {}
  virtual ~TPlacementForme() = default;
  String NomClasse() const override { return FNomClasse; }
  bool EstMaximisee() const override;
  TRectangle PositionNormale() const override;
  void AppliquerPlacement(const TRectangle& APositionNormale, bool AMaximisee) override;
  void Deplacer(Integer ALeft, Integer ATop) override;
  TRectangle Rectangle() const override;
  // None: the preview has no owner form of its own.
  IFichePlacement* FicheProprietaire() const override { return nullptr; }

 private:
  TCustomForm& FForme;
  String FNomClasse;
};

// The work area of every monitor together, the primary monitor's, and the main form (AFichePrincipale
// when given).
TGeometrieEcrans GeometrieEcransCourante(IFichePlacement* AFichePrincipale);
