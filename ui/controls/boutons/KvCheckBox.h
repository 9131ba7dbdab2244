#pragma once
// The program's own check boxes and radio buttons: a square box (11 × 11, a 7 × 7 mark) or a circle
// (11, a 5-pixel dot) and a caption in Arial 8, drawn off screen; optional word wrap and automatic
// size, a transparent mode, colours of the default colour set until a skin gives its own.
// TKvCustomCBRB holds what both share; a click (left-button release over the control, Space or
// Enter for a check box, the caption's accelerator with Alt) goes through Basculer, and every change
// of state through EtatModifie, which fires OnClick (a radio button also unchecks the others of
// its GroupeIndex on the same parent). SetCheckedSansEvenement changes the state silently. The
// skinned variants take their colours and font from the skin of their nearest skinned ancestor at
// their first erase. Main thread only.
#include <memory>
#include <string>

#include "platform/vcl/controles/Control.h"
#include "platform/vcl/menus/Menu.h"
#include "ui/controls/skins/Skinnable.h"

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TKvCustomCBRB : public TWinControl {
 public:
  explicit TKvCustomCBRB(TWinControl* AParent = nullptr);
  ~TKvCustomCBRB() override;

  bool Checked() const { return FChecked; }
  // Nothing when unchanged and not grayed; else the state, a repaint and EtatModifie.
  void SetChecked(bool AValue);
  TCheckBoxState State() const { return FState; }
  // Always repaints and calls EtatModifie, even for the current state.
  void SetState(TCheckBoxState AValue);
  // As SetChecked, without EtatModifie.
  void SetCheckedSansEvenement(bool AValue);
  bool AllowGrayed = false;
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValue);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValue);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool AValue);
  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& AValue);
  // Right to left (and the locale reads right to left): box or circle at the right, caption
  // right-aligned at its left, the mirror of the usual layout.
  TBiDiMode BiDiMode = TBiDiMode::bdLeftToRight;
  bool DroiteAGauche() const;

  TColor CouleurMarque() const { return FCouleurMarque; }
  void SetCouleurMarque(TColor AValue);
  TColor CouleurAppui() const { return FCouleurAppui; }
  void SetCouleurAppui(TColor AValue);
  TColor CouleurCadre() const { return FCouleurCadre; }
  TColor CouleurInactive() const { return FCouleurInactive; }
  bool Appuye() const { return FAppuye; }

  virtual bool FocusVisible() const;
  // The state changed: OnClick (radio buttons: only when checked, after the group).
  virtual void EtatModifie() = 0;
  // The click action.
  virtual void Basculer() = 0;
  virtual bool ClicParClavier() const = 0;
  // The automatic size (AutoSize), then a repaint.
  virtual void Redimensionner() = 0;

  void Loaded() override;
  void WndProc(TMessage& AMessage) override;

 protected:
  // The sizes of the box or circle, and the diameter of the mark.
  virtual int LargeurCase() const = 0;
  virtual int HauteurCase() const = 0;
  // The extra width beside the caption: 2 + 12 when there is a caption (check box), 12 (radio).
  virtual int LargeurSupplementaire() const = 0;
  virtual void DessinerCase(TBitmap& ABitmap, int T) = 0;
  // How far right the box or circle lies from its left-to-right place.
  int DecalageCase() const { return DroiteAGauche() ? Width() - LargeurCase() - 2 : 0; }
  void Paint(TCanvas& ACanvas) override;
  // H, the caption's height, and W, its width (the wrap width with WordWrap).
  void MesurerTexte(int ALargeurDispo, int& AHauteur, int& ALargeur) const;
  int HauteurW() const;
  bool Construction() const { return FConstruction; }
  bool EnDestruction = false;
  bool FConstruction = true;
  bool FPeinture = false;

 private:
  bool FChecked = false;
  TCheckBoxState FState = TCheckBoxState::cbUnchecked;
  bool FAutoSize = true;
  bool FWordWrap = false;
  bool FTransparent = false;
  std::u16string FCaption;
  TColor FCouleurMarque, FCouleurCadre, FCouleurFond = clWhite, FCouleurInactive, FCouleurAppui;
  bool FAppuye = false;
};

class TKvCustomCheckBox : public TKvCustomCBRB {
 public:
  explicit TKvCustomCheckBox(TWinControl* AParent = nullptr);
  void EtatModifie() override;
  void Basculer() override;
  bool ClicParClavier() const override { return true; }
  void Redimensionner() override;
  int HauteurCaseACocher() const { return HauteurCase(); }

 protected:
  int LargeurCase() const override { return 11; }
  int HauteurCase() const override { return 11; }
  int LargeurSupplementaire() const override;
  void DessinerCase(TBitmap& ABitmap, int T) override;
};

class TKvCustomRadioButton : public TKvCustomCBRB {
 public:
  explicit TKvCustomRadioButton(TWinControl* AParent = nullptr);
  int GroupeIndex = 0;
  void EtatModifie() override;
  void Basculer() override;
  bool ClicParClavier() const override { return false; }
  void Redimensionner() override;
  void WndProc(TMessage& AMessage) override;
  // The radio button of the group the arrows go to from this one (none when it is alone).
  TKvCustomRadioButton* Voisin(bool ASuivant) const;

 protected:
  int LargeurCase() const override { return 11; }
  int HauteurCase() const override { return 11; }
  int LargeurSupplementaire() const override { return 12; }
  void DessinerCase(TBitmap& ABitmap, int T) override;
};

// The skin wiring of the skinned check box and radio button: the delegate, the skin taken at the
// first erase, the colours and the font (number ANumeroPolice) from the skin.
template <class TBase>
class TKvSkinCBRB : public TBase, public ISkinnable {
  INTERFACES_COMPOSANT(TKvSkinCBRB, ISkinnable)
  FORWARD_SKINNABLE(FKvSkinInformations)
 public:
  explicit TKvSkinCBRB(TWinControl* AParent, int ANumeroPolice, bool AAvecAppui);
  TKvCustomSkinnable& KvSkinInformations() { return *FKvSkinInformations; }
  void WndProc(TMessage& AMessage) override;
  void SurInitialiseSkinData(TKvbsSkinData* ASkinData);

 private:
  std::unique_ptr<TKvCustomSkinnable> FKvSkinInformations;
  int FNumeroPolice;
  bool FAvecAppui;
};

class TKvSkinCheckBox : public TKvSkinCBRB<TKvCustomCheckBox> {
 public:
  explicit TKvSkinCheckBox(TWinControl* AParent = nullptr) : TKvSkinCBRB(AParent, 1, true) {}
};

class TKvSkinRadioButton : public TKvSkinCBRB<TKvCustomRadioButton> {
 public:
  explicit TKvSkinRadioButton(TWinControl* AParent = nullptr) : TKvSkinCBRB(AParent, 0, false) {}
};

// Checks or unchecks a box with its OnClick detached meanwhile (a radio button still unchecks the
// others of its group); whether a box is checked.
void CocherSansEvenement(TKvCustomCBRB& ACase, bool AChecked);
inline bool EstCoche(const TKvCustomCBRB& ACase) { return ACase.State() == TCheckBoxState::cbChecked; }

// Takes the skin font ANumero's name, size, colour and style, each only when it differs.
void PrendrePoliceSkin(TWinControl& AControl, TKvbsSkinData& ASkinData, int ANumero);
