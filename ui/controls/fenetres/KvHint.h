#pragma once
// The program's hints. THintManager, installed as the show-hint handler of the hint manager
// (TGestionBulles), chooses the window class of each tooltip: the one registered for the very
// control under the mouse, else the one registered for its exact class (a derived class does
// not match), else DefautTypeHint; and it hands the window the properties shared by all hints.
//
// The windows: TKvHint (hides only from the main thread; with SensibleClavier off, keys leave it
// shown), TKvHintSansAnimation (shows with the process's tooltip animation off, restored after),
// TKvHintArrondi (a rounded rectangle, radius up to 8), TKvHintArrondiBlanc (the same on white),
// and TKvHintBulle (a balloon with a tail pointing at the control, text at most 200 wide, placed
// by PlacerBulle). Main thread only.
#include <map>
#include <memory>
#include <typeindex>

#include "platform/vcl/standard/GestionBulles.h"
#include "platform/vcl/standard/HintWindow.h"

class TKvHintProprietes {
 public:
  // Keyboard input hides the hint.
  bool SensibleClavier = true;
};

// What the manager hands to the hint window of one showing.
class TKvHintData : public THintData {
 public:
  TKvHintData(TKvHintProprietes* AProprietes, TWinControl* AHintControl) : Proprietes(AProprietes), HintControl(AHintControl) {}
  TKvHintProprietes* Proprietes;
  TWinControl* HintControl;
};

template <class T>
THintWindowClass ClasseHint() {
  return [] { return std::make_unique<T>(); };
}

// Control classes, by their exact type, to hint window classes.
class TAssociationClasseHint {
 public:
  // An empty class removes the pair.
  void SetValeur(std::type_index AClasse, THintWindowClass AValeur);
  template <class TControle>
  void SetValeur(THintWindowClass AValeur) {
    SetValeur(std::type_index(typeid(TControle)), std::move(AValeur));
  }
  // The class registered for exactly that type, or an empty one.
  THintWindowClass GetValeur(std::type_index AClasse) const;

 private:
  std::map<std::type_index, THintWindowClass> FValeurs;
};

// Controls to hint window classes.
class TAssociationObjetHint {
 public:
  void SetValeur(const TWinControl* AObjet, THintWindowClass AValeur);
  THintWindowClass GetValeur(const TWinControl* AObjet) const;

 private:
  std::map<const TWinControl*, THintWindowClass> FValeurs;
};

class THintManager {
 public:
  THintManager();
  THintManager(const THintManager&) = delete;
  THintManager& operator=(const THintManager&) = delete;

  TAssociationObjetHint& AssociationObjetHint() { return FAssociationObjetHint; }
  TAssociationClasseHint& AssociationClasseHint() { return FAssociationClasseHint; }
  // THintWindow after construction.
  THintWindowClass DefautTypeHint;
  TKvHintProprietes& HintPropriete() { return FHintPropriete; }

  // The show-hint handler: nothing for an empty text; otherwise the window class and the data.
  void OnShowHint(std::u16string& AHintStr, bool& ACanShow, THintInfo& AHintInfo);
  // Installs OnShowHint on the hint manager of the application (the manager must outlive it, or
  // be uninstalled by setting the handler again).
  void Installer(TGestionBulles& AGestion);

 private:
  TAssociationObjetHint FAssociationObjetHint;
  TAssociationClasseHint FAssociationClasseHint;
  TKvHintProprietes FHintPropriete;
};

class TKvHint : public THintWindow {
 public:
  // Without border: the window is shaped by its region.
  TKvHint() { SetBorderWidth(0); }
  // Keeps the properties of the data (none without data), then shows.
  void ActivateHintData(const TRect& ARect, const std::u16string& AHint, std::unique_ptr<THintData> AData) override;
  // With SensibleClavier off only commands, activation changes, client mouse messages strictly
  // between 0x200 and 0x20F and WM_NCMOUSEMOVE end the hint.
  bool IsHintMsg(const TMessage& AMessage) const override;
  // Only the main thread hides a hint.
  bool ShouldHideHint() const override;
  TKvHintProprietes* Proprietes() const { return FProprietes; }

 private:
  TKvHintProprietes* FProprietes = nullptr;
};

class TKvHintSansAnimation : public TKvHint {
 public:
  void ActivateHintData(const TRect& ARect, const std::u16string& AHint, std::unique_ptr<THintData> AData) override;
};

class TKvHintArrondi : public TKvHintSansAnimation {
 public:
  // The platform's rectangle widened by 2 r, r = min(8, width div 2, height div 2).
  TRect CalcHintRect(int AMaxWidth, const std::u16string& AHint, const THintData* AData) override;
  void ActivateHintData(const TRect& ARect, const std::u16string& AHint, std::unique_ptr<THintData> AData) override;
  int Rayon() const { return FRayon; }

 protected:
  void Paint(TCanvas& ACanvas) override;

 private:
  int FRayon = 8;
  bool FRegionAFaire = false;
};

class TKvHintArrondiBlanc : public TKvHintArrondi {
 protected:
  void Paint(TCanvas& ACanvas) override;
};

class TKvHintBulle : public TKvHintSansAnimation {
 public:
  // The platform's rectangle for a text at most 200 wide (whatever asked), widened by 2 r + 10
  // and 10 higher (room for the tail), r = min(8, width div 2, height div 2).
  TRect CalcHintRect(int AMaxWidth, const std::u16string& AHint, const THintData* AData) override;
  // Placed against the data's control (PlacerBulle, on the monitor nearest to ARect's corner).
  void ActivateHintData(const TRect& ARect, const std::u16string& AHint, std::unique_ptr<THintData> AData) override;
  int Rayon() const { return FRayon; }
  // 0 below with the tail at the left, 1 below at the right, 2 above at the left, 3 above at the right.
  int PositionQueue() const { return FPositionQueue; }

  // The widening of CalcHintRect for a text rectangle ABase; ARayon receives r.
  static TRect Agrandir(const TRect& ABase, int& ARayon);
  // ARect moved against the control's client rectangle AControle (screen) within AMoniteur;
  // APosition receives the tail position.
  static TRect PlacerBulle(TRect ARect, const TRect& AControle, const TRect& AMoniteur, int& APosition);
  // The window region of a balloon of W × H with radius r and its tail at APosition.
  static TRegion RegionBulle(int W, int H, int ARayon, int APosition);

 protected:
  void Paint(TCanvas& ACanvas) override;

 private:
  int FRayon = 8;
  int FPositionQueue = 0;
  bool FRegionAFaire = false;
};
