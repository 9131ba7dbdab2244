#pragma once
// TListBox: a list of strings (each with an object pointer the list does not own) drawn by us:
// in the default look (lbStandard), or item by item by OnDrawItem on Canvas() with rows of
// ItemHeight (lbOwnerDrawFixed) or of the height OnMeasureItem gives each (lbOwnerDrawVariable).
// One selected item (ItemIndex), the first one shown (TopIndex), a vertical scroll bar when the
// items do not fit; the keys (Up, Down, Home, End, Page Up, Page Down), clicks and the wheel move
// the selection or the view. OnClick follows every change of the selection by the user. Main
// thread only.
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/controles/Control.h"

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
enum TOwnerDrawStateFlag : unsigned { odSelected = 1, odGrayed = 2, odDisabled = 4, odChecked = 8, odFocused = 16 };
using TOwnerDrawState = unsigned;

class QScrollBar;

class TListBox : public TWinControl {
 public:
  using TDrawItemEvent = std::function<void(TWinControl* AControl, int AIndex, const TRect& ARect, TOwnerDrawState AState)>;
  using TMeasureItemEvent = std::function<void(TWinControl* AControl, int AIndex, int& AHeight)>;

  explicit TListBox(TWinControl* AParent = nullptr);
  ~TListBox() override;

  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle AValeur);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int AValeur);
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  int Count() const { return static_cast<int>(FItems.size()); }
  int Add(const std::u16string& AText, void* AObject = nullptr);
  void Insert(int AIndex, const std::u16string& AText, void* AObject = nullptr);
  void Delete(int AIndex);
  void Clear();
  const std::u16string& Strings(int AIndex) const { return FItems.at(size_t(AIndex)).Texte; }
  void SetStrings(int AIndex, const std::u16string& AText);
  void* Objects(int AIndex) const { return FItems.at(size_t(AIndex)).Objet; }
  int IndexOf(const std::u16string& AText) const;
  // Measures the items again (lbOwnerDrawVariable) after their content changed.
  void Remesurer();

  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int AValeur);
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int AValeur);
  // The rectangle of the item in the client area (empty when it is out of the list).
  TRect ItemRect(int AIndex) const;
  // The item at the client point; with AExisting, -1 below the last item, else the next index.
  int ItemAtPos(TPoint APoint, bool AExisting) const;
  // Shows the item (scrolls as little as needed).
  void MontrerItem(int AIndex);
  bool BarreVisible() const;

  void WndProc(TMessage& AMessage) override;

 protected:
  // Draws one item: OnDrawItem for the owner-drawn styles, else the default look.
  virtual void DrawItem(int AIndex, const TRect& ARect, TOwnerDrawState AState);
  void Paint(TCanvas& ACanvas) override;
  void Resize() override;

 private:
  struct TItem {
    std::u16string Texte;
    void* Objet = nullptr;
    int Hauteur = 0;
  };
  int Hauteur(int AIndex) const;
  int LargeurItems() const;
  // The greatest TopIndex that still fills the view.
  int TopMax() const;
  void MettreAJourBarre();
  void Choisir(int AIndex);
  TListBoxStyle FStyle = TListBoxStyle::lbStandard;
  int FItemHeight = 16;
  std::vector<TItem> FItems;
  int FItemIndex = -1;
  int FTopIndex = 0;
  QScrollBar* FBarre;
  bool FMiseAJourBarre = false;
};
