#pragma once
// TFantome: the small borderless stay-on-top window that follows the mouse while a list row is
// dragged, or shows the hint of a column title, with a short text coloured to say whether the drop
// point is valid. Its form comes from its stored description (client 132 × 23, "System" font);
// the creator sets its flags before use. It never takes the activation.
#include <memory>
#include <string>

#include "platform/vcl/descriptions/Forme.h"

class TFantome : public TForm {
 public:
  explicit TFantome(TWinControl* AParent = nullptr);
  static const TClasseDescriptible& Classe();
  const TClasseDescriptible& ClasseReelle() const override { return Classe(); }

  // Framed bubble look.
  bool Encadre = false;
  // The region has a pointer tail at a bottom corner.
  bool AvecPointe = false;
  // Placed below the point rather than above it; no plain frame.
  bool SousLePoint = false;
  // Rounded bubble with monitor-aware placement.
  bool NouveauStyle = false;
  // Sizing itself to its text keeps its bottom edge.
  bool AncreEnBas = false;
  // Set by the placement: the window lies left of the point, its tail at the bottom right.
  bool PointeADroite = false;
  // The window region is to be rebuilt at the next paint.
  bool RegionAReconstruire = true;

  // Builds the window region of the new style (rounded, with its tail) and applies it.
  void AppliquerRegion();

 private:
  void FormCreate(TWinControl* ASender);
  void FormPaint(TWinControl* ASender, TCanvas& ACanvas);
  void FormResize(TWinControl* ASender);
  void PeindreBulle(TCanvas& ACanvas);
  void PeindreClassique(TCanvas& ACanvas);
  // The caption measured word-wrapped in the client width.
  TRect MesurerLegende(TCanvas& ACanvas) const;
  // The caption on one line, vertically centred, with the plain frame unless SousLePoint.
  void PeindreUneLigne(TCanvas& ACanvas);
};

// Places and sizes the ghost around APoint (screen coordinates); with AAjuster it is kept inside
// the monitor (new style) or the desktop (classic style), flipping left of the point in the new
// style when it would pass the monitor's right edge.
void PositionnerFantome(TFantome& AForm, TPoint APoint, bool AAjuster);
// PositionnerFantome without adjusting; then yellow with black text when APointZone lies in
// (0, 0, ALargeur, AHauteur), red with white text otherwise.
void PositionnerFantomeSelonZone(TFantome& AForm, TPoint APoint, TPoint APointZone, int AHauteur, int ALargeur);
// Hides and frees the ghost when there is one.
void LibererFantome(std::unique_ptr<TFantome>& AForm);
