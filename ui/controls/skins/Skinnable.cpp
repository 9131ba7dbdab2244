/*
 * Finds, stores and spreads skins through the control tree. A control without a skin climbs its
 * parents to the nearest initialised skinnable one; a control that receives a skin hands it to its
 * children, whose own SetKvSkinData carries it further down. The handler runs last, once the skin
 * is stored and spread. The two delegates differ in where the skin is kept and in how a removal
 * spreads.
 */
#include "ui/controls/skins/Skinnable.h"

#include "foundation/support/Exception.h"
#include "platform/skinpack/SkinControl.h"
#include "ui/controls/skins/KvbsSkinData.h"

// The cast gives null for a null control as well, so callers need only one test.
ISkinnable* SkinnableDe(TWinControl* AControl) { return dynamic_cast<ISkinnable*>(AControl); }

bool TOutilSkinnable::ChercherSkinDataAncetres(TWinControl* AControl, TKvbsSkinData*& AObjetSkinData) {
  AObjetSkinData = nullptr;
  for (TWinControl* parent = AControl ? AControl->Parent() : nullptr; parent != nullptr; parent = parent->Parent()) {
    ISkinnable* skinnable = SkinnableDe(parent);
    if (skinnable != nullptr && skinnable->IsInitialized()) {
      AObjetSkinData = skinnable->GetKvSkinData();
      return true;
    }
  }
  return false;
}

bool TOutilSkinnable::ChercherSkinData(TWinControl* AControl, TKvbsSkinData*& AObjetSkinData) {
  ISkinnable* skinnable = SkinnableDe(AControl);
  if (skinnable != nullptr && skinnable->IsInitialized()) {
    AObjetSkinData = skinnable->GetKvSkinData();
    return true;
  }
  return ChercherSkinDataAncetres(AControl, AObjetSkinData);
}

void TOutilSkinnable::PropagerAuxEnfants(TWinControl* AControl, TKvbsSkinData* ASkinData) {
  if (AControl == nullptr) return;
  for (int i = 0; i < AControl->ControlCount(); ++i) {
    TWinControl* enfant = AControl->Controls(i);
    // A control whose destruction has begun is no longer skinnable here: its children are reached.
    ISkinnable* skinnable = SkinnableDe(enfant);
    // The recursion goes only through children that are not skinnable. A child that already has a
    // skin keeps it when a new one is handed down, and nothing below it is visited.
    if (skinnable == nullptr) PropagerAuxEnfants(enfant, ASkinData);
    else if (!skinnable->IsInitialized() || ASkinData == nullptr) skinnable->SetKvSkinData(ASkinData);
  }
}

void TKvCustomSkinnable::SetKvSkinData(TKvbsSkinData* ASkinData) {
  if (ASkinData == FKvSkinData) return;
  // Stored before the cascade, so that a descendant searching its ancestors meanwhile already
  // finds this skin.
  FKvSkinData = ASkinData;
  TOutilSkinnable::PropagerAuxEnfants(FControl, ASkinData);
  if (ASkinData != nullptr && OnInitialiseSkinData) OnInitialiseSkinData(ASkinData);
}

bool TKvCustomSkinnable::Init() {
  TKvbsSkinData* skin = nullptr;
  if (!TOutilSkinnable::ChercherSkinDataAncetres(FControl, skin)) return false;
  SetKvSkinData(skin);
  return true;
}

void TKvCustomSkinnable::InitSiNecessaire() {
  // Without a skinned ancestor, each call climbs the parents again; once a skin is found, the call
  // costs one test.
  if (!IsInitialized()) Init();
}

void TKvCustomSkinnable::ResetSkinData(bool ATraiteControleFils) {
  if (ATraiteControleFils) SetKvSkinData(nullptr);
  else FKvSkinData = nullptr;
}

TKvbsSkinData* TKvBSCustomSkinnable::GetKvSkinData() const {
  TbsSkinData* skin = FControl->SkinData();
  if (skin == nullptr) return nullptr;
  auto* kv = dynamic_cast<TKvbsSkinData*>(skin);
  if (kv == nullptr) throw EInvalidCast(u"Transtypage de classe invalide");
  return kv;
}

void TKvBSCustomSkinnable::Ecrire(TKvbsSkinData* ASkinData, bool APropager) {
  if (static_cast<TbsSkinData*>(ASkinData) == FControl->SkinData()) return;
  FControl->SetSkinData(ASkinData);
  if (ASkinData == nullptr) FControl->SetSkinIndex(-1);
  // Unlike in TKvCustomSkinnable, a removal stops at this control.
  if (APropager && ASkinData != nullptr) TOutilSkinnable::PropagerAuxEnfants(FControl, ASkinData);
}

void TKvBSCustomSkinnable::SetKvSkinData(TKvbsSkinData* ASkinData) {
  Ecrire(ASkinData, true);
  if (ASkinData != nullptr && OnInitialiseSkinData) OnInitialiseSkinData(ASkinData);
}

// Tests presence only: with a skin of another class this is true, yet GetKvSkinData raises.
bool TKvBSCustomSkinnable::IsInitialized() const { return FControl->SkinData() != nullptr; }

bool TKvBSCustomSkinnable::Init() {
  TKvbsSkinData* skin = nullptr;
  if (!TOutilSkinnable::ChercherSkinDataAncetres(FControl, skin)) return false;
  SetKvSkinData(skin);
  return true;
}

void TKvBSCustomSkinnable::ResetSkinData(bool) { Ecrire(nullptr, false); }
