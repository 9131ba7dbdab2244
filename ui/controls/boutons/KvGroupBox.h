#pragma once
// Group boxes: a caption at the top left and a rounded outline drawn in the window's non-client
// area, so that the client area holds only the children; the frame line runs through the middle
// of the caption band. Disabling a box disables its descendants (GestionActivation).
// TKvCustomCheckBoxGroupBox puts a check box in place of the caption, in the frame: a click on it
// (a press and release over it) toggles it once, a double click once too. The skinned variants
// take their colours and font from the skin. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "ui/controls/boutons/KvCheckBox.h"
#include "ui/controls/fenetres/TransmetteurActivation.h"
#include "ui/controls/skins/Arrondi.h"
#include "ui/controls/skins/Skinnable.h"

class TKvCustomGroupBox : public TWinControl, public ITransmetteurActivable, public IArrondissable {
  INTERFACES_COMPOSANT(TKvCustomGroupBox, ITransmetteurActivable, IArrondissable)
  FORWARD_TRANSMETTEUR(FTransmetteur)
  FORWARD_ARRONDISSABLE(FArrondi)
 public:
  explicit TKvCustomGroupBox(TWinControl* AParent = nullptr);
  ~TKvCustomGroupBox() override;

  virtual const std::u16string& Caption() const { return FCaption; }
  virtual void SetCaption(const std::u16string& AValue);
  bool GestionActivation = true;
  // Also sets the descendants when GestionActivation is on.
  void SetEnabled(bool AValue);
  // Never below round(RayonCourbure × 0.3) + LargeurBordure.
  void SetBorderWidth(int AValue) override;
  void Invalidate() override;
  TColor CouleurLegendeInactive() const { return FCouleurLegendeInactive; }
  // The height of the band above the client area.
  virtual int HauteurBandeau() const;
  TKvCustomArrondi& Arrondi() { return *FArrondi; }

  void WndProc(TMessage& AMessage) override;

 protected:
  void Paint(TCanvas&) override {}
  void PaintNC(TCanvas& ACanvas) override;
  int HauteurW() const;

 private:
  std::u16string FCaption;
  std::unique_ptr<TKvCustomArrondi> FArrondi;
  std::unique_ptr<TKvTransmetteurActivation> FTransmetteur;
  std::optional<TRegion> FRegion;
  TColor FCouleurLegendeInactive;
};

class TKvSkinGroupBox : public TKvCustomGroupBox, public ISkinnable {
  INTERFACES_COMPOSANT(TKvSkinGroupBox, ITransmetteurActivable, IArrondissable, ISkinnable)
  FORWARD_SKINNABLE(FKvSkinInformations)
 public:
  explicit TKvSkinGroupBox(TWinControl* AParent = nullptr);
  ~TKvSkinGroupBox() override;
  TKvCustomSkinnable& KvSkinInformations() { return *FKvSkinInformations; }
  void WndProc(TMessage& AMessage) override;
  void SurInitialiseSkinData(TKvbsSkinData* ASkinData);

 private:
  std::unique_ptr<TKvCustomSkinnable> FKvSkinInformations;
};

class TKvCustomCheckBoxGroupBox : public TKvCustomGroupBox {
 public:
  explicit TKvCustomCheckBoxGroupBox(TWinControl* AParent = nullptr);
  ~TKvCustomCheckBoxGroupBox() override;

  const std::u16string& Caption() const override { return FCaseACocher->Caption(); }
  void SetCaption(const std::u16string& AValue) override;
  bool CBChecked() const { return FCaseACocher->Checked(); }
  void SetCBChecked(bool AValue);
  TCheckBoxState CBState() const { return FCaseACocher->State(); }
  void SetCBState(TCheckBoxState AValue);
  bool CBAllowGrayed() const { return FCaseACocher->AllowGrayed; }
  void SetCBAllowGrayed(bool AValue) { FCaseACocher->AllowGrayed = AValue; }
  void SetCBCheckedSansEvenement(bool AValue);
  void SetCBCouleurMarque(TColor AValue);
  void SetCBCouleurAppui(TColor AValue);
  // The check box's OnClick.
  void SetOnCBClick(TNotifyEvent AEvent) { FCaseACocher->OnClick = std::move(AEvent); }
  TKvCustomCheckBox& CaseACocher() { return *FCaseACocher; }
  int HauteurBandeau() const override;
  // The box's own private message that repaints the check box.
  static unsigned MessageDessinerCase();

  void WndProc(TMessage& AMessage) override;

 protected:
  void PaintNC(TCanvas& ACanvas) override;

 private:
  void PlacerCase();
  void DessinerCaseACocher();
  std::unique_ptr<TKvCustomCheckBox> FCaseACocher;
};

class TKvSkinCheckBoxGroupBox : public TKvCustomCheckBoxGroupBox, public ISkinnable {
  INTERFACES_COMPOSANT(TKvSkinCheckBoxGroupBox, ITransmetteurActivable, IArrondissable, ISkinnable)
  FORWARD_SKINNABLE(FKvSkinInformations)
 public:
  explicit TKvSkinCheckBoxGroupBox(TWinControl* AParent = nullptr);
  ~TKvSkinCheckBoxGroupBox() override;
  void WndProc(TMessage& AMessage) override;
  void SurInitialiseSkinData(TKvbsSkinData* ASkinData);

 private:
  std::unique_ptr<TKvCustomSkinnable> FKvSkinInformations;
};
