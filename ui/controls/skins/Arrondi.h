#pragma once
// Outlines of windowed controls: a window region (the control's rectangle: the radius and the
// corner set are kept, inherited from the nearest ancestor with an outline and passed down to
// the children, but they do not change the region's shape), and an optional border drawn along
// the region in a colour that depends on whether the control is enabled. All of it lives in a
// TKvCustomArrondi owned by the control and exposed through IArrondissable; the control calls
// AppliquerArrondis after its painting and marks the region stale when it is resized.
// Main thread only.
#include <memory>
#include <optional>

#include "foundation/objets/Interface.h"
#include "platform/vcl/controles/Control.h"
#include "ui/controls/skins/InterfacesComposant.h"
#include "ui/controls/skins/JeuxPredefinis.h"

// A pair of colours, one used while the owner control is enabled.
class TKvCouleurActive {
 public:
  explicit TKvCouleurActive(TWinControl* AParent) : FParent(AParent) {}
  TColor GetCouleur(bool AActive) const { return AActive ? CouleurActive : CouleurInactive; }
  // Sets one of the two and invalidates the owner.
  void SetCouleur(bool AActive, TColor AColor);
  TColor CouleurActive = clBlack;
  TColor CouleurInactive = KGrisBordureDefaut;

 private:
  TWinControl* FParent;
};

enum TCoinsArrondisKind { akHautGauche = 0, akBasGauche, akHautDroit, akBasDroit };
// A set of corners, bit n for corner n.
using TCoinsArrondis = uint8_t;
constexpr TCoinsArrondis Coin(TCoinsArrondisKind AKind) { return TCoinsArrondis(1u << AKind); }
constexpr TCoinsArrondis KCoinsArrondisDefaut = Coin(akBasGauche) | Coin(akHautDroit) | Coin(akBasDroit);

struct IArrondissable : IInterface {
  DECLARE_IID(IArrondissable, "{0DFAF31E-B697-40A4-917B-A68180A263B6}")
  virtual int GetRayonCourbure() = 0;
  virtual void SetRayonCourbure(int ARayonCourbure) = 0;
  virtual bool GetParentRayonCourbure() = 0;
  virtual void SetParentRayonCourbure(bool AParentRayonCourbure) = 0;
  virtual TCoinsArrondis GetCoinsArrondis() = 0;
  virtual void SetCoinsArrondis(TCoinsArrondis ACoinsArrondis) = 0;
  virtual bool GetParentCoinsArrondis() = 0;
  virtual void SetParentCoinsArrondis(bool AParentCoinsArrondis) = 0;
  virtual bool GetBordure() = 0;
  virtual void SetBordure(bool ABordure) = 0;
  virtual unsigned GetLargeurBordure() = 0;
  virtual void SetLargeurBordure(unsigned ALargeurBordure) = 0;
  // The colour object itself, edited in place.
  virtual TKvCouleurActive* GetCouleurBordure() = 0;
  // Ignores its argument: only invalidates the owner.
  virtual void SetCouleurBordure(TKvCouleurActive* ACouleurBordure) = 0;
  virtual bool GetMAJRegion() = 0;
  virtual void SetMAJRegion(bool AMAJRegion) = 0;
  // After the owner's painting: in outline mode, rebuilds the window region when stale and
  // draws the border along it; otherwise draws the border along ARegion.
  virtual void AppliquerArrondis(bool APourContour, TCanvas& ACanvas, std::optional<TRegion>& ARegion, const TRect& ARect,
                                 bool APaint) = 0;
  virtual void InvalidateNC() = 0;
};

// The IArrondissable of a control, or none.
IArrondissable* ArrondissableDe(TWinControl* AControl);

class TKvCustomArrondi {
 public:
  explicit TKvCustomArrondi(TWinControl* AParent);

  int GetRayonCourbure() const { return FRayonCourbure; }
  // An explicit radius detaches the control from its ancestor's (outside loading) and goes down
  // to the children that follow their parent.
  void SetRayonCourbure(int ARayonCourbure);
  bool GetParentRayonCourbure() const { return FParentRayonCourbure; }
  void SetParentRayonCourbure(bool AParentRayonCourbure);
  TCoinsArrondis GetCoinsArrondis() const { return FCoinsArrondis; }
  void SetCoinsArrondis(TCoinsArrondis ACoinsArrondis);
  bool GetParentCoinsArrondis() const { return FParentCoinsArrondis; }
  void SetParentCoinsArrondis(bool AParentCoinsArrondis);
  bool GetBordure() const { return FBordure; }
  void SetBordure(bool ABordure);
  unsigned GetLargeurBordure() const { return FLargeurBordure; }
  void SetLargeurBordure(unsigned ALargeurBordure);
  TKvCouleurActive* GetCouleurBordure() { return &FCouleurBordure; }
  void SetCouleurBordure(TKvCouleurActive*) { Invalider(); }
  bool GetMAJRegion() const { return FMAJRegion; }
  void SetMAJRegion(bool AMAJRegion) { FMAJRegion = AMAJRegion; }
  void AppliquerArrondis(bool APourContour, TCanvas& ACanvas, std::optional<TRegion>& ARegion, const TRect& ARect, bool APaint);
  void InvalidateNC();

  // The region of ARect (right and bottom edges excluded); corners and radius leave it a rectangle.
  static void CalculerRegion(std::optional<TRegion>& ARegion, const TRect& ARect, TCoinsArrondis ACoinsArrondis, int ARayonCourbure);

 private:
  void Invalider();
  // The nearest ancestor with an outline, or none.
  IArrondissable* AncetreArrondissable() const;
  void PropagerRayon(TWinControl* AControl);
  void PropagerCoins(TWinControl* AControl);
  void Encadrer(TCanvas& ACanvas, const TRegion& ARegion, bool APaint);

  TWinControl* FParent;
  int FRayonCourbure = 8;
  bool FParentRayonCourbure = true;
  TCoinsArrondis FCoinsArrondis = KCoinsArrondisDefaut;
  bool FParentCoinsArrondis = true;
  bool FBordure = false;
  unsigned FLargeurBordure = 2;
  TKvCouleurActive FCouleurBordure;
  bool FMAJRegion = true;
  bool FRegionEnCours = false;
};

// The outline of a rounded top-level window: radius 8 of its own, its own corners, its region kept
// up to date, a 2-pixel border of the colour given.
void ArrondirFiche(TKvCustomArrondi& AArrondi, TColor ACouleurBordure);

// The operations of IArrondissable forwarded to a delegate member.
#define FORWARD_ARRONDISSABLE(FDelegue)                                                                        \
 public:                                                                                                       \
  int GetRayonCourbure() override { return FDelegue->GetRayonCourbure(); }                                     \
  void SetRayonCourbure(int A) override { FDelegue->SetRayonCourbure(A); }                                     \
  bool GetParentRayonCourbure() override { return FDelegue->GetParentRayonCourbure(); }                        \
  void SetParentRayonCourbure(bool A) override { FDelegue->SetParentRayonCourbure(A); }                        \
  TCoinsArrondis GetCoinsArrondis() override { return FDelegue->GetCoinsArrondis(); }                          \
  void SetCoinsArrondis(TCoinsArrondis A) override { FDelegue->SetCoinsArrondis(A); }                          \
  bool GetParentCoinsArrondis() override { return FDelegue->GetParentCoinsArrondis(); }                        \
  void SetParentCoinsArrondis(bool A) override { FDelegue->SetParentCoinsArrondis(A); }                        \
  bool GetBordure() override { return FDelegue->GetBordure(); }                                                \
  void SetBordure(bool A) override { FDelegue->SetBordure(A); }                                                \
  unsigned GetLargeurBordure() override { return FDelegue->GetLargeurBordure(); }                              \
  void SetLargeurBordure(unsigned A) override { FDelegue->SetLargeurBordure(A); }                              \
  TKvCouleurActive* GetCouleurBordure() override { return FDelegue->GetCouleurBordure(); }                     \
  void SetCouleurBordure(TKvCouleurActive* A) override { FDelegue->SetCouleurBordure(A); }                     \
  bool GetMAJRegion() override { return FDelegue->GetMAJRegion(); }                                            \
  void SetMAJRegion(bool A) override { FDelegue->SetMAJRegion(A); }                                            \
  void AppliquerArrondis(bool APourContour, TCanvas& ACanvas, std::optional<TRegion>& ARegion, const TRect& ARect, \
                         bool APaint) override {                                                               \
    FDelegue->AppliquerArrondis(APourContour, ACanvas, ARegion, ARect, APaint);                                \
  }                                                                                                            \
  void InvalidateNC() override { FDelegue->InvalidateNC(); }                                                   \
                                                                                                               \
 private:
