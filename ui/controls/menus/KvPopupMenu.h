#pragma once
// TKvPopupMenu: the owner-drawn context menu of the program. Every item is measured and drawn by
// the menu's own handlers: a bar for pictures and check marks (on the left, on the right when the
// menu reads right to left), a text area painted flat or with a horizontal gradient (Degrade), a
// framed box behind the selected item, title items (no OnClick, no sub-items) centred in
// FontMenuTitre and never highlighted, and a thin separator line. The menu windows lose their 3-D
// border (FlatMenu). The opening animation of the process's menus is switched off while the menu
// shows, and OnPopupClosed fires after every popup, failed ones included. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/vcl/menus/Menu.h"

class TFenetreMenu;

// TMenuAnimation, a set: only {maNone} is accepted.
enum TMenuAnimationFlag : uint8_t { maLeftToRight = 1, maRightToLeft = 2, maTopToBottom = 4, maBottomToTop = 8, maNone = 16 };
using TMenuAnimation = uint8_t;

using TypeFunctionQueryColor = std::function<TColor(TMenuItem* ASender)>;
using TypeFunctionQueryFontStyle = std::function<unsigned(TMenuItem* ASender)>;
using TypeFunctionQueryText = std::function<std::u16string(TMenuItem* ASender)>;

class TKvPopupMenu : public TPopupMenu {
 public:
  explicit TKvPopupMenu(TWinControl* AOwner = nullptr);
  ~TKvPopupMenu() override;

  bool OwnerDraw() const { return true; }
  int MenuItemHeight() const { return FMenuItemHeight; }
  void SetMenuItemHeight(int AValeur) { FMenuItemHeight = AValeur; }
  int SeparatorHeight() const { return FSeparatorHeight; }
  void SetSeparatorHeight(int AValeur) { FSeparatorHeight = AValeur; }
  TMenuAnimation MenuAnimation() const { return FMenuAnimation; }
  // Kept only when exactly {maNone}.
  void SetMenuAnimation(TMenuAnimation AValeur);

  int BarWidth = 20;
  TColor BarColor = clBtnFace;
  // The text area (the gradient's start).
  TColor Color = 0x008000;
  // The gradient's end; the menu background while Degrade.
  TColor EndGradientColor = 0;
  TColor SeparatorColor = 0xFF0000;
  TColor CheckedColor = 0;
  TColor SelectedBorderColor = 0xFF00FF;
  TColor SelectedColor = 0x0000FF;
  TColor SelectedFontColor = 0xFFFFFF;
  TColor FontColor = 0;
  // Stored only.
  TColor BorderColor = 0x00FFFF;
  bool FlatMenu = true;
  std::u16string FontName = u"Arial";
  int FontSize = 9;
  // Stored only: texts here carry no character set.
  int FontCharset = 1;
  bool UseSystemFont = true;
  // Stored only.
  int RayonCourbure = 8;
  bool Degrade = false;
  // Keeps the menu on the monitor of its popup point, as the menus of a menu bar.
  bool PositionnementLikeBarMenu = false;
  TFont FontMenuTitre{u"Arial", 8, clBlack, fsBold};

  std::function<void(TKvPopupMenu* ASender)> OnPopupClosed;
  std::function<void(TKvPopupMenu* ASender)> OnInitBeforePopup;
  TypeFunctionQueryColor OnCustomFontColorNonSelected;
  TypeFunctionQueryFontStyle OnCustomStyleColorNonSelected;
  TypeFunctionQueryText OnCustomText;

  void Loaded() override;
  void ItemInsere(TMenuItem* AItem) override;
  void MenuChanged(TMenuItem* ASource, bool ARebuild) override;
  void Popup(int X, int Y) override;

  // The handlers installed on every item.
  void MesurerItem(TMenuItem* AItem, TCanvas& ACanvas, int& AWidth, int& AHeight);
  void DessinerItem(TMenuItem* AItem, TCanvas& ACanvas, const TRect& ARect, bool ASelected);
  // Installs them on every item of the menu.
  void BrancherItems();
  // The border, place and region of the menu window.
  void AjusterFenetreMenu(TFenetreMenu* AWindow);

 protected:
  // Fires OnPopupClosed.
  virtual void PopupFerme();
  // Installs the handlers on one item and below it.
  void Brancher(TMenuItem* AItem);

 private:
  void AppliquerFond();
  void DessinerDans(TMenuItem* AItem, TCanvas& ACanvas, TRect ARect, bool ASelected, bool ADroiteAGauche, int ADessous);
  int FMenuItemHeight = 21;
  int FSeparatorHeight = 21;
  TMenuAnimation FMenuAnimation = maNone;
  bool FEnPopup = false;
  bool FRepositionner = false;
  TPoint FPointPopup;
};
