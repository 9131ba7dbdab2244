#pragma once
// The skinned lists, drawn by us: TbsSkinCustomListBox holds its items (texts), the selected item
// (ItemIndex, -1 for none) and the first visible one (TopIndex); it draws its rows (DrawItem, a
// hook) inside the "listbox" entry's caption rectangle and shows a scroll bar, made by the
// CreateScrollBar factory the first time the items overflow, at its right. Keys move the
// selection, the wheel and the bar scroll, a press selects (OnClick after the selection changed by
// the mouse or the keys). TbsSkinListBox is the list of a form; TbsPopupListBox the top-level list
// that a combo box drops down ("popuplistbox"), shown without taking the activation.
#include <memory>
#include <string>
#include <vector>

#include "platform/skinpack/SkinScrollBar.h"

class TbsSkinCustomListBox : public TbsSkinControl {
 public:
  explicit TbsSkinCustomListBox(TWinControl* AParent = nullptr);
  ~TbsSkinCustomListBox() override;

  int ItemCount() const { return int(FItems.size()); }
  const std::vector<std::u16string>& Items() const { return FItems; }
  void SetItems(const std::vector<std::u16string>& AItems);
  void AddItem(const std::u16string& AItem);
  void Clear();
  int ItemIndex() const { return FItemIndex; }
  // -1 or an index of an item (others are ignored); the row is scrolled into view.
  void SetItemIndex(int AValue);
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int AValue);
  int ItemHeight = 16;
  // Rows that fit entirely.
  int VisibleCount() const;
  // The row under a client point, or -1.
  int ItemAtPos(TPoint P) const;
  // The rectangle of a row in client coordinates (empty when not visible).
  TRect ItemRect(int AIndex) const;
  // The scroll bar, once the items overflowed.
  TbsSkinScrollBar* ScrollBar() const { return FScrollBar; }
  // The width the scroll bar takes (made or still to be made).
  int LargeurBarre() const;
  TNotifyEvent OnClick;

  void SetSkinData(TbsSkinData* AValue) override;
  void WndProc(TMessage& AMessage) override;

 protected:
  // The scroll bar of the list, owned by it (a skinned vertical bar by default).
  virtual std::unique_ptr<TbsSkinScrollBar> CreateScrollBar();
  virtual void DrawItem(TBitmap& B, int AIndex, const TRect& R, bool ASelected);
  // The area of the rows, in client coordinates.
  virtual TRect ZoneLignes() const;
  void CreateControlSkinImage(TBitmap& B) override;
  void CreateControlDefaultImage(TBitmap& B) override;
  void Resize() override;
  void MettreAJourBarre();

 private:
  void DessinerLignes(TBitmap& B);
  std::vector<std::u16string> FItems;
  int FItemIndex = -1;
  int FTopIndex = 0;
  TbsSkinScrollBar* FScrollBar = nullptr;
};

class TbsSkinListBox : public TbsSkinCustomListBox {
 public:
  explicit TbsSkinListBox(TWinControl* AParent = nullptr) : TbsSkinCustomListBox(AParent) {}
};

class TbsPopupListBox : public TbsSkinCustomListBox {
 public:
  // A top-level list (no parent).
  TbsPopupListBox();
};
