#pragma once
// The program's combo box, its drop-down list, list box and scroll box over the pack's. The combo
// box drops a list as wide as its longest item (AutoListSize), keeps the arrow keys and the typed
// characters from the dialog navigation, and drops a white list. The list box and the scroll box
// take the light shade of each skin applied to them; the list box then tells OnPostInitSkinData,
// whose sender is the skin.
#include <functional>
#include <memory>

#include "platform/skinpack/SkinComboBox.h"
#include "platform/skinpack/SkinListBox.h"
#include "platform/skinpack/SkinScrollBox.h"
#include "ui/controls/saisie/KvbsSkinnablePack.h"

class TKvbsPopupListBox : public TbsPopupListBox {
 public:
  TKvbsPopupListBox();
  void WndProc(TMessage& AMessage) override;

 protected:
  void SetControlRegion() override {}
};

// The answer of the combo box to WM_GETDLGCODE: the arrow keys and every character.
constexpr LRESULT KCodeDialogueComboBox = 0x81;

class TKvbsSkinComboBox : public TKvbsSkinnablePack<TbsSkinComboBox> {
 public:
  explicit TKvbsSkinComboBox(TWinControl* AParent = nullptr);
  bool AutoListSize = true;
  // No item selected, then no item.
  void Vider();
  // The width the list drops with (0: the combo's own), from the items' texts.
  int LargeurListe();
  void DropDown() override;
  void WndProc(TMessage& AMessage) override;

 protected:
  std::unique_ptr<TbsPopupListBox> CreatePopupList() override;
};

using TPostInitSkinDataEvent = std::function<void(TKvbsSkinData* ASender)>;

class TKvbsSkinListBox : public TKvbsSkinnablePack<TbsSkinListBox> {
 public:
  explicit TKvbsSkinListBox(TWinControl* AParent = nullptr);
  TPostInitSkinDataEvent OnPostInitSkinData;
};

class TKvbsSkinScrollBox : public TKvbsSkinnablePack<TbsSkinScrollBox> {
 public:
  explicit TKvbsSkinScrollBox(TWinControl* AParent = nullptr);
};
