#pragma once
// TbsSkinComboBox: a skinned drop-down list ("combobox": the field picture, its button
// "buttonrect" at the right). Its popup list is made by the CreatePopupList factory the first time
// it is needed and owned by the combo box. DropDown (a hook) sizes and places the list under the
// field (ListWidth, 0: the combo's width; DropDownCount rows) and shows it; CloseUp hides it and,
// when accepted, takes the list's item. Up and Down change the item without dropping, F4 or
// Alt+Down drops, Enter accepts, Escape cancels; a press on the field toggles the list. Each
// change of ItemIndex fires OnChange once.
#include <memory>
#include <string>
#include <vector>

#include "platform/skinpack/FermetureExterieure.h"
#include "platform/skinpack/SkinListBox.h"

class TbsSkinComboBox : public TbsSkinControl {
 public:
  explicit TbsSkinComboBox(TWinControl* AParent = nullptr);
  ~TbsSkinComboBox() override;

  const std::vector<std::u16string>& Items() const { return FItems; }
  void SetItems(const std::vector<std::u16string>& AItems);
  void AddItem(const std::u16string& AItem);
  void Clear();
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int AValue);
  // The text of the selected item (empty without).
  std::u16string Text() const;
  int DropDownCount = 8;
  int ListWidth = 0;

  // The popup list, made through the factory at the first call.
  TbsPopupListBox* PopupList();
  bool DroppedDown() const;
  virtual void DropDown();
  void CloseUp(bool AAccept);
  TRect ButtonRect() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

  void SetSkinData(TbsSkinData* AValue) override;
  void WndProc(TMessage& AMessage) override;

 protected:
  // The list that drops down, owned by the combo box.
  virtual std::unique_ptr<TbsPopupListBox> CreatePopupList();
  void CreateControlSkinImage(TBitmap& B) override;
  void CreateControlDefaultImage(TBitmap& B) override;
  virtual void DessinerTexte(TBitmap& B, const TRect& R, TColor ACouleur);
  bool FFocus = false;

 private:
  std::vector<std::u16string> FItems;
  int FItemIndex = -1;
  bool FTransmission = false;
  TFermetureExterieure FFermeture;
  std::unique_ptr<TbsPopupListBox> FPopupList;
};
