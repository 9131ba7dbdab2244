#pragma once
// TKvbsSkinButton: the push button of every dialog and screen, written on the pack's bare skinned
// control. It paints the "button" entry of its skin (the normal, hot, pressed and disabled
// pictures, magenta letting the parent's background through) or, without entry, a flat framed
// look; it answers Enter when it is the default button (Default, or the focused button), Escape
// when it is the Cancel button, its caption's accelerator with Alt; it sets the modal result of its
// form when clicked. A button with a GroupIndex is a toggle of that group (clicked on press, never
// focused); with CharteGraphique its width follows its caption, and the buttons of one
// GroupeAlignementIndex keep touching each other as widths change. Linked to an action, it takes
// the action's caption, state and hint and follows their changes, and its click runs the action
// (unless an OnClick of its own is set); without a glyph it shows the action's image. Main thread
// only.
#include <memory>
#include <string>
#include <vector>

#include "platform/skinpack/SkinControl.h"
#include "platform/vcl/actions/Action.h"
#include "platform/vcl/standard/Alignment.h"
#include "ui/controls/skins/Skinnable.h"

enum class TbsButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TKvbsSkinButton : public TbsSkinCustomControl, public ISkinnable {
  INTERFACES_COMPOSANT(TKvbsSkinButton, ISkinnable)
  FORWARD_SKINNABLE(FKvSkinnable)
 public:
  explicit TKvbsSkinButton(TWinControl* AParent = nullptr);
  ~TKvbsSkinButton() override;

  const std::u16string& Caption() const { return FCaption; }
  // Sends CM_TEXTCHANGED: the width follows (CharteGraphique).
  void SetCaption(const std::u16string& AValue);
  bool Down() const { return FDown; }
  void SetDown(bool AValue);
  int GroupIndex() const { return FGroupIndex; }
  // A group makes the button a toggle that never takes the focus.
  void SetGroupIndex(int AValue);
  bool AllowAllUp = false;
  bool CanFocused() const { return FCanFocused; }
  void SetCanFocused(bool AValue);
  const TBitmap& Glyph() const { return FGlyph; }
  void SetGlyph(const TBitmap& AValue);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int AValue);
  int Margin() const { return FMargin; }
  // Values below -1 are ignored.
  void SetMargin(int AValue);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int AValue);
  TbsButtonLayout Layout() const { return FLayout; }
  void SetLayout(TbsButtonLayout AValue);
  bool Cancel = false;
  bool Default() const { return FDefault; }
  // The buttons of the form weigh again which one answers Enter.
  void SetDefault(bool AValue);
  int ModalResult = 0;
  bool CharteGraphique() const { return FCharteGraphique; }
  void SetCharteGraphique(bool AValue);
  TLeftRight GroupeAlignement() const { return FGroupeAlignement; }
  void SetGroupeAlignement(TLeftRight AValue);
  int GroupeAlignementIndex() const { return FGroupeAlignementIndex; }
  void SetGroupeAlignementIndex(int AValue);

  TCustomAction* Action() const { return FLienAction.Action(); }
  // Links the button to AAction (none: unlinked; the button keeps what it took from it). The link
  // ends with the action.
  void SetAction(TCustomAction* AAction);

  // Whether Enter clicks this button now.
  bool DefautActif() const { return FDefautActif; }
  bool SourisDedans() const { return FSourisDedans; }
  // Whether painting shows the pressed look now.
  bool AspectEnfonce() const;

  // Performs the button's click: the form's modal result (CanFocused buttons), then OnClick when
  // set, else the linked action.
  virtual void ExecuterClic();
  // Paints the face of one state of the skin entry into ABitmap.
  virtual void DessinerFace(TBitmap& ABitmap, const TRect& APictureRect, bool AIsActive, bool AIsDown);
  // The width the caption asks for: max(75, text width + 30, or + 60 above 25 characters).
  int LargeurIdeale() const;
  void AjusterLargeur();
  // The buttons of the same parent and GroupeAlignementIndex (this one included), by Left when
  // ASorted; false when none.
  bool ChercherGroupeAlignement(std::vector<TKvbsSkinButton*>& AList, bool ASorted) const;
  void AlignerGroupe();
  void RelacherGroupe();

  void WndProc(TMessage& AMessage) override;
  void GetSkinData() override;
  void CalcSize(int& AWidth, int& AHeight) override;

 protected:
  void Paint(TCanvas& ACanvas) override;
  void CreateControlDefaultImage(TBitmap& B) override;
  void SetControlRegion() override {}

 private:
  void SourisEnfoncee();
  // False when the click destroyed the button.
  bool SourisRelachee(int X, int Y);
  int IndexGlyphe(bool AIsActive, bool AIsDown) const;
  void PeindreSansSkin(TCanvas& ACanvas, const TRect& ARect);

  std::unique_ptr<TKvBSCustomSkinnable> FKvSkinnable;
  std::shared_ptr<bool> FVivant = std::make_shared<bool>(true);
  std::u16string FCaption;
  bool FDown = false;
  int FGroupIndex = 0;
  bool FCanFocused = true;
  TBitmap FGlyph;
  int FNumGlyphs = 1;
  int FMargin = -1;
  int FSpacing = 0;
  TbsButtonLayout FLayout = TbsButtonLayout::blGlyphLeft;
  bool FDefault = false;
  bool FCharteGraphique = true;
  TLeftRight FGroupeAlignement = TLeftRight::taRightJustify;
  int FGroupeAlignementIndex = -1;
  bool FDefautActif = false;
  bool FSourisTenue = false;
  bool FDejaEnfonce = false;
  bool FFocusParClic = false;
  // What the action changed (nothing when it ends).
  void ActionChange(TCustomAction* AAction);

  TLienAction FLienAction;
  // From the skin entry.
  TColor FCouleurPolice = clBlack, FCouleurPoliceActive = clBlack, FCouleurPoliceEnfoncee = clBlack,
         FCouleurPoliceInactive = clBtnShadow;
  TRect FRectActif, FRectEnfonce, FRectInactif;
};

// The form a control lies in (its top window when that is a form), or none.
class TCustomForm;
TCustomForm* FormeDe(TWinControl* AControl);
// The control of AControl's window that has the keyboard focus, or none.
TWinControl* ControleFocalise(TWinControl* AControl);
// Whether ACaption's accelerator (the character after a single "&") is ACharacter, case ignored.
bool EstAccelerateur(const std::u16string& ACaption, char16_t ACharacter);
