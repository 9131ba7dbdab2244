#pragma once
// Two small labels. TKvLabelVerrMaj, placed beside password fields, shows a warning sign and "La
// touche Verr. Maj. est active" in red while Caps Lock is on and hides itself otherwise, reading
// the keyboard state every 500 ms (GetKeyState, a source tests replace). TKvLabel draws its text
// inside four margins (TKvMarges); margins that leave no room draw nothing. Main thread only.
#include <memory>
#include <string>

#include "platform/vcl/Timer.h"
#include "platform/vcl/menus/Menu.h"
#include "platform/vcl/standard/Label.h"

extern const char16_t* const TexteAvertissement;

class TKvLabelVerrMaj : public TWinControl {
 public:
  // Without the timer at design time (AConception).
  explicit TKvLabelVerrMaj(TWinControl* AParent = nullptr, bool AConception = false);
  ~TKvLabelVerrMaj() override;
  // Visible exactly when Caps Lock is toggled on and not held down.
  void MettreAJourVisibilite();
  // Right to left (and the locale reads right to left): the sign at the right, the text
  // right-aligned against it.
  TBiDiMode BiDiMode = TBiDiMode::bdLeftToRight;
  const TBitmap& Icone() const { return FIcone; }
  TTimer* Minuterie() const { return FMinuterie.get(); }

 protected:
  void Paint(TCanvas& ACanvas) override;

 private:
  TBitmap FIcone;
  std::unique_ptr<TTimer> FMinuterie;
};

class TKvMarges {
 public:
  explicit TKvMarges(TWinControl* AOwner) : FOwner(AOwner) {}
  enum TIndex { Top = 0, Left = 1, Bottom = 2, Right = 3 };
  int Marge(TIndex AIndex) const { return FMarges[AIndex]; }
  // Stores it and invalidates the owner.
  void SetMarge(TIndex AIndex, int AValue);

 private:
  TWinControl* FOwner;
  int FMarges[4] = {0, 0, 0, 0};
};

class TKvCustomLabel : public TLabel {
 public:
  explicit TKvCustomLabel(TWinControl* AParent = nullptr);
  TKvMarges& Marges() { return FMarges; }

 protected:
  TRect RectangleTexte() const override;

 private:
  TKvMarges FMarges;
};

class TKvLabel : public TKvCustomLabel {
 public:
  using TKvCustomLabel::TKvCustomLabel;
};
