/*
 * Keeps a control's outline settings and applies them when the control paints. Setters that change
 * something mark the region stale and invalidate the owner; AppliquerArrondis then rebuilds the
 * region and clears the mark. Radius and corners are read from the nearest outlined ancestor when
 * a control starts following it, and pushed down the control tree when they are set.
 */
#include "ui/controls/skins/Arrondi.h"

#include "platform/vcl/controles/Form.h"

IArrondissable* ArrondissableDe(TWinControl* AControl) { return dynamic_cast<IArrondissable*>(AControl); }

void TKvCouleurActive::SetCouleur(bool AActive, TColor AColor) {
  (AActive ? CouleurActive : CouleurInactive) = AColor;
  if (FParent != nullptr) FParent->Invalidate();
}

TKvCustomArrondi::TKvCustomArrondi(TWinControl* AParent) : FParent(AParent), FCouleurBordure(AParent) {
  // Written directly, without the repaint SetCouleur asks for. Both states now share the same grey
  // until a colour is set.
  FCouleurBordure.CouleurActive = KGrisBordureDefaut;
}

void TKvCustomArrondi::Invalider() {
  if (FParent != nullptr) FParent->Invalidate();
}

IArrondissable* TKvCustomArrondi::AncetreArrondissable() const {
  // The search starts above the owner, which would otherwise find itself.
  for (TWinControl* c = FParent ? FParent->Parent() : nullptr; c != nullptr; c = c->Parent())
    if (IArrondissable* a = ArrondissableDe(c)) return a;
  return nullptr;
}

void TKvCustomArrondi::PropagerRayon(TWinControl* AControl) {
  for (int i = 0; i < AControl->ControlCount(); ++i) {
    TWinControl* enfant = AControl->Controls(i);
    IArrondissable* a = ArrondissableDe(enfant);
    // A control without an outline is looked through to its children. One with an outline ends the
    // descent here, since its own setter carries the radius further down.
    if (a == nullptr) PropagerRayon(enfant);
    else if (a->GetParentRayonCourbure()) {
      // The child keeps following: only a radius set on it directly detaches it.
      a->SetRayonCourbure(FRayonCourbure);
      a->SetParentRayonCourbure(true);
    }
  }
}

void TKvCustomArrondi::PropagerCoins(TWinControl* AControl) {
  for (int i = 0; i < AControl->ControlCount(); ++i) {
    TWinControl* enfant = AControl->Controls(i);
    IArrondissable* a = ArrondissableDe(enfant);
    // The follow flag needs no restoring, unlike for the radius: the child's setter finds its
    // nearest ancestor already holding this set and stays attached.
    if (a == nullptr) PropagerCoins(enfant);
    else if (a->GetParentCoinsArrondis()) a->SetCoinsArrondis(FCoinsArrondis);
  }
}

void TKvCustomArrondi::SetRayonCourbure(int ARayonCourbure) {
  if (ARayonCourbure == FRayonCourbure) return;
  if (FParentRayonCourbure && !FParent->EnChargement) FParentRayonCourbure = false;
  // Stored before the descent, because a following child reads the radius back from its ancestor
  // when PropagerRayon re-attaches it.
  FRayonCourbure = ARayonCourbure;
  PropagerRayon(FParent);
  FMAJRegion = true;
  Invalider();
}

void TKvCustomArrondi::SetParentRayonCourbure(bool AParentRayonCourbure) {
  FParentRayonCourbure = AParentRayonCourbure;
  // While the owner is loading only the flag is recorded; turning it off keeps the current radius.
  if (!AParentRayonCourbure || FParent->EnChargement) return;
  if (IArrondissable* ancetre = AncetreArrondissable()) {
    FRayonCourbure = ancetre->GetRayonCourbure();
    FMAJRegion = true;
    Invalider();
  }
}

void TKvCustomArrondi::SetCoinsArrondis(TCoinsArrondis ACoinsArrondis) {
  if (ACoinsArrondis == FCoinsArrondis) return;
  if (FParentCoinsArrondis && !FParent->EnChargement) {
    IArrondissable* ancetre = AncetreArrondissable();
    // Asking for the very set the ancestor has does not detach the control; a different one does.
    if (ancetre != nullptr && ancetre->GetCoinsArrondis() != ACoinsArrondis) FParentCoinsArrondis = false;
  }
  FCoinsArrondis = ACoinsArrondis;
  PropagerCoins(FParent);
  FMAJRegion = true;
  Invalider();
}

void TKvCustomArrondi::SetParentCoinsArrondis(bool AParentCoinsArrondis) {
  FParentCoinsArrondis = AParentCoinsArrondis;
  if (!AParentCoinsArrondis || FParent->EnChargement) return;
  if (IArrondissable* ancetre = AncetreArrondissable()) {
    FCoinsArrondis = ancetre->GetCoinsArrondis();
    FMAJRegion = true;
    Invalider();
  }
}

void TKvCustomArrondi::SetBordure(bool ABordure) {
  if (ABordure == FBordure) return;
  FBordure = ABordure;
  FMAJRegion = true;
  Invalider();
}

void TKvCustomArrondi::SetLargeurBordure(unsigned ALargeurBordure) {
  if (ALargeurBordure == FLargeurBordure) return;
  FLargeurBordure = ALargeurBordure;
  FMAJRegion = true;
  Invalider();
}

void TKvCustomArrondi::InvalidateNC() {
  if (FParent != nullptr) FParent->InvalidateNC();
}

void TKvCustomArrondi::CalculerRegion(std::optional<TRegion>& ARegion, const TRect& ARect, TCoinsArrondis, int) {
  ARegion = TRegion::CreateRectRgn(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
}

void TKvCustomArrondi::Encadrer(TCanvas& ACanvas, const TRegion& ARegion, bool APaint) {
  const int largeur = int(FLargeurBordure);
  if (APaint) {
    FrameRgn(ACanvas, ARegion, largeur, largeur);
    return;
  }
  // Outside a paint: on the whole window, shown at its next paint.
  TCanvas& fenetre = FParent->GetWindowDC();
  // The window's canvas needs the border brush that AppliquerArrondis has put on ACanvas.
  fenetre.Brush = ACanvas.Brush;
  FrameRgn(fenetre, ARegion, largeur, largeur);
  FParent->ReleaseDC();
}

void TKvCustomArrondi::AppliquerArrondis(bool APourContour, TCanvas& ACanvas, std::optional<TRegion>& ARegion, const TRect& ARect,
                                         bool APaint) {
  // SetWindowRgn can make the owner repaint and come back here; FRegionEnCours makes that nested
  // call return at once.
  if (FRegionEnCours || FParent == nullptr) return;
  const TColor brosse = ACanvas.Brush.Color;
  const TBrushStyle style = ACanvas.Brush.Style;
  ACanvas.Brush = TBrush{FCouleurBordure.GetCouleur(FParent->Enabled()), TBrushStyle::bsSolid};
  const bool avecBordure = FBordure && FLargeurBordure != 0;
  if (APourContour) {
    // ARect only counts when the region is stale: a resize that does not set FMAJRegion keeps the
    // former shape.
    if (FMAJRegion) {
      CalculerRegion(ARegion, ARect, FCoinsArrondis, FRayonCourbure);
      FRegionEnCours = true;
      FParent->SetWindowRgn(&*ARegion, true);
      FRegionEnCours = false;
      FMAJRegion = false;
      Invalider();
    }
    if (avecBordure && FParent->WindowRgn() != nullptr) Encadrer(ACanvas, TRegion(*FParent->WindowRgn()), APaint);
  } else if (avecBordure) {
    // ARegion is the caller's cache, also computed when still empty. Without a border this branch
    // is skipped and the stale mark stays on until a border is drawn.
    if (FMAJRegion || !ARegion) {
      CalculerRegion(ARegion, ARect, FCoinsArrondis, FRayonCourbure);
      FMAJRegion = false;
    }
    Encadrer(ACanvas, *ARegion, APaint);
  }
  // The caller gets back its brush colour and style, replaced above by the border's.
  ACanvas.Brush.Color = brosse;
  ACanvas.Brush.Style = style;
}

void ArrondirFiche(TKvCustomArrondi& AArrondi, TColor ACouleurBordure) {
  // 8 is also the initial radius, so on a fresh object this call returns early and leaves the
  // control following its ancestor; the next line is what detaches it.
  AArrondi.SetRayonCourbure(8);
  AArrondi.SetParentRayonCourbure(false);
  // No corner set is given: the control keeps the one it has at this point.
  AArrondi.SetParentCoinsArrondis(false);
  AArrondi.SetMAJRegion(true);
  AArrondi.SetBordure(true);
  AArrondi.SetLargeurBordure(2);
  AArrondi.GetCouleurBordure()->CouleurActive = ACouleurBordure;
}
