#pragma once
// ISkinnable: how a skin reaches a control. A skin handed to a control flows down to every
// descendant that has none yet (looking through controls that are not skinnable), and a control
// without one takes the skin of its nearest initialised skinnable ancestor (Init). The program's
// own controls delegate to a TKvCustomSkinnable, which keeps the skin; controls built over the
// pack's controls delegate to a TKvBSCustomSkinnable, which keeps it in the pack control. After a
// skin is applied, the control's OnInitialiseSkinData takes fonts, colours and pictures from it.
// Main thread only.
#include <functional>

#include "foundation/objets/Interface.h"
#include "ui/controls/skins/InterfacesComposant.h"

class TKvbsSkinData;
class TWinControl;
class TbsSkinControl;

using TEventInitSkinData = std::function<void(TKvbsSkinData* AKvbsSkinData)>;

struct ISkinnable : IInterface {
  DECLARE_IID(ISkinnable, "{ADFAF31E-B697-40A4-917B-A68180A263C9}")
  virtual TKvbsSkinData* GetKvSkinData() = 0;
  virtual void SetKvSkinData(TKvbsSkinData* ASkinData) = 0;
  virtual bool IsInitialized() = 0;
  virtual TEventInitSkinData GetOnInitialiseSkinData() = 0;
  virtual void SetOnInitialiseSkinData(TEventInitSkinData AEventInitSkinData) = 0;
  virtual bool GetUseSkinFont() = 0;
  virtual void SetUseSkinFont(bool AUseSkinFont) = 0;
  // With True, the skin is taken from the control and from every skinned descendant.
  virtual void ResetSkinData(bool ATraiteControleFils) = 0;
};

// The ISkinnable of a control, or none.
ISkinnable* SkinnableDe(TWinControl* AControl);

class TOutilSkinnable {
 public:
  TOutilSkinnable() = delete;
  // The skin of AControl when it is skinnable and initialised, else that of its nearest
  // initialised skinnable ancestor; false (and none) when there is none.
  static bool ChercherSkinData(TWinControl* AControl, TKvbsSkinData*& AObjetSkinData);
  // The same from AControl's parent up.
  static bool ChercherSkinDataAncetres(TWinControl* AControl, TKvbsSkinData*& AObjetSkinData);
  // Hands ASkinData to the children of AControl that have no skin (to all of them when it is
  // none), looking through the children that are not skinnable.
  static void PropagerAuxEnfants(TWinControl* AControl, TKvbsSkinData* ASkinData);
};

// The delegate of the program's own controls: it keeps the skin (not owned).
class TKvCustomSkinnable {
 public:
  explicit TKvCustomSkinnable(TWinControl* AControl) : FControl(AControl) {}

  TKvbsSkinData* GetKvSkinData() const { return FKvSkinData; }
  // Nothing for the skin already kept; else keeps it, cascades it, and calls the handler.
  void SetKvSkinData(TKvbsSkinData* ASkinData);
  bool IsInitialized() const { return FKvSkinData != nullptr; }
  // Takes the skin of the nearest initialised ancestor; true when there is one.
  bool Init();
  void InitSiNecessaire();
  // True: no skin here nor below; False: this control only forgets its skin.
  void ResetSkinData(bool ATraiteControleFils);

  bool UseSkinFont = true;
  TEventInitSkinData OnInitialiseSkinData;

 private:
  TWinControl* FControl;
  TKvbsSkinData* FKvSkinData = nullptr;
};

// The delegate of the controls built over the pack's controls: the skin is the pack control's.
class TKvBSCustomSkinnable {
 public:
  explicit TKvBSCustomSkinnable(TbsSkinControl* AControl) : FControl(AControl) {}

  // The pack control's skin; one that is not a TKvbsSkinData raises EInvalidCast.
  TKvbsSkinData* GetKvSkinData() const;
  // Writes the skin (cascading a new one); the handler is called even for the same skin.
  void SetKvSkinData(TKvbsSkinData* ASkinData);
  bool IsInitialized() const;
  bool Init();
  // Takes the skin from the pack control, without cascade nor handler.
  void ResetSkinData(bool ATraiteControleFils);

  bool UseSkinFont = true;
  TEventInitSkinData OnInitialiseSkinData;

 private:
  void Ecrire(TKvbsSkinData* ASkinData, bool APropager);
  TbsSkinControl* FControl;
};

// The eight operations of ISkinnable forwarded to a delegate member.
#define FORWARD_SKINNABLE(FDelegue)                                                                          \
 public:                                                                                                     \
  TKvbsSkinData* GetKvSkinData() override { return FDelegue ? FDelegue->GetKvSkinData() : nullptr; }          \
  void SetKvSkinData(TKvbsSkinData* ASkinData) override {                                                    \
    if (FDelegue) FDelegue->SetKvSkinData(ASkinData);                                                        \
  }                                                                                                          \
  bool IsInitialized() override { return FDelegue && FDelegue->IsInitialized(); }                            \
  TEventInitSkinData GetOnInitialiseSkinData() override { return FDelegue->OnInitialiseSkinData; }            \
  void SetOnInitialiseSkinData(TEventInitSkinData AEvent) override { FDelegue->OnInitialiseSkinData = AEvent; } \
  bool GetUseSkinFont() override { return FDelegue->UseSkinFont; }                                           \
  void SetUseSkinFont(bool AUseSkinFont) override { FDelegue->UseSkinFont = AUseSkinFont; }                  \
  void ResetSkinData(bool ATraiteControleFils) override {                                                    \
    if (FDelegue) FDelegue->ResetSkinData(ATraiteControleFils);                                              \
  }                                                                                                          \
                                                                                                             \
 private:
