#pragma once
// The program's entry fields over the pack's: 17 pixels high by default, skinnable. The plain edit
// builds a French context menu (a skinned popup menu, rebuilt each time; a PopupMenu with
// AutoPopup opens instead) and, like the numeric
// edit, brings the caret back to the start when it loses the focus. The numeric edit takes the
// locale's decimal separator (a typed full stop enters it) and tells OnAutoCorrectionMinMax when
// the field is left with a value outside its bounds, before correcting it.
#include <memory>

#include "platform/skinpack/SkinEdit.h"
#include "platform/skinpack/SkinMaskEdit.h"
#include "platform/skinpack/SkinNumericEdit.h"
#include "ui/controls/saisie/KvbsSkinnablePack.h"

class TKvSkinPopupMenu;

class TKvbsSkinEdit : public TKvbsSkinnablePack<TbsSkinEdit> {
 public:
  explicit TKvbsSkinEdit(TWinControl* AParent = nullptr);
  ~TKvbsSkinEdit() override;
  // Frees the previous context menu and builds a new one for the edit's present state.
  TKvSkinPopupMenu* CreerMenuContexte();
  void WndProc(TMessage& AMessage) override;

 protected:
  void MenuContexte(TPoint AEcran) override;

 private:
  std::unique_ptr<TKvSkinPopupMenu> FMenuContexte;
};

class TKvbsSkinMaskEdit : public TKvbsSkinnablePack<TbsSkinMaskEdit> {
 public:
  explicit TKvbsSkinMaskEdit(TWinControl* AParent = nullptr);
};

class TKvbsSkinPasswordEdit : public TKvbsSkinnablePack<TbsSkinPasswordEdit> {
 public:
  explicit TKvbsSkinPasswordEdit(TWinControl* AParent = nullptr);
};

class TKvbsSkinNumericEdit : public TKvbsSkinnablePack<TbsSkinNumericEdit> {
 public:
  explicit TKvbsSkinNumericEdit(TWinControl* AParent = nullptr);
  // The field is left with a value outside [MinValue, MaxValue] (bounds that differ).
  TNotifyEvent OnAutoCorrectionMinMax;
  void WndProc(TMessage& AMessage) override;

 protected:
  void KeyPress(char16_t& AKey) override;
};

class TKvbsSkinSpinEdit : public TKvbsSkinnablePack<TbsSkinSpinEdit> {
 public:
  explicit TKvbsSkinSpinEdit(TWinControl* AParent = nullptr);
};

// The key down and up of Home, so that the start of the text shows once the caret leaves.
void RevenirAuDebut(TWinControl& AEdit);
