#pragma once
// TKvMainMenu: the main window's menu with the look of the program's pop-up menus: every item is
// measured and drawn by the menu's own handlers (a coloured left band, a flat or vertical
// gradient background in the pop-up windows, a framed selection, title items, check marks and
// pictures in both reading directions). The window shows the bar itself and opens a bar item's
// menu with PopupSousMenu; it calls DesactiverAnimationMenus on the menu-loop entry and exit
// notices (WM_ENTERMENULOOP, WM_EXITMENULOOP) so that menus open without animation. The menu
// animation touched is the process's own effect flag, never the desktop's setting. Main thread only.
#include <memory>

#include "platform/vcl/menus/Menu.h"

class TImageList;

class TKvMainMenu : public TMainMenu {
 public:
  using TNotifyLoopEvent = std::function<void(bool AEnterLoop)>;

  explicit TKvMainMenu(TWinControl* AOwner = nullptr);
  ~TKvMainMenu() override;

  int MenuItemHeight = 21;
  int SeparatorHeight = 10;
  int BarWidth = 26;
  TColor BarColor = clBtnFace;
  TColor Color = 0xFFFFFF;
  TColor EndGradientColor = 0;
  TColor SeparatorColor = 0x808080;
  TColor SelectedBorderColor = clHighlight;
  TColor SelectedColor = clHighlight;
  TColor SelectedFontColor = 0xFFFFFF;
  TColor FontColor = 0xFFFFFF;
  TColor BorderColor = 0;
  TColor CheckedColor = 0;
  bool FlatMenu = false;
  std::u16string FontName = u"Arial";
  int FontSize = 9;
  int FontCharset = 1;
  bool UseSystemFont = true;
  // Becomes 0 once a pop-up window was made flat.
  int RayonCourbure = 8;
  bool Degrade = true;
  TNotifyLoopEvent NotifyEnterLoop;
  TFont FontMenuTitre{u"Arial", 8, clBlack, fsBold};

  // The item pictures; none while the menu's own list (the check mark) is in use. Setting none
  // puts the own list back.
  TImageList* GetImages() const;
  void SetImages(TImageList* AImages);

  // Called around every menu loop of the main window (True on entry): the process's menu
  // animation is saved and switched off, then switched on again when it was on.
  void DesactiverAnimationMenus(bool AEntree);
  // For the window's message handling: answers the loop notices (true when AMessage was one).
  bool TraiterBoucleMenu(const TMessage& AMessage);

  void Loaded() override;
  void ItemInsere(TMenuItem* AItem) override;
  // Opens a bar item's menu, with the background of the pop-up windows set first.
  int PopupSousMenu(TMenuItem* AItemBarre, int X, int Y);

  // The handlers set on every item.
  void MesurerItem(TMenuItem* AItem, TCanvas& ACanvas, int& AWidth, int& AHeight);
  void DessinerItem(TMenuItem* AItem, TCanvas& ACanvas, const TRect& ARect, bool ASelected);

  // Item kinds: a bar item (a direct sub-item of the menu's root) and a title item (not on the
  // bar, no OnClick nor action, not a separator, no sub-items).
  bool EstItemBarre(const TMenuItem* AItem) const;
  bool EstTitre(const TMenuItem* AItem) const;

 private:
  void Brancher(TMenuItem* AItem);
  void DessinerDans(TMenuItem* AItem, TCanvas& ACanvas, const TRect& ARect, bool ASelected, bool ADroiteAGauche, const TBitmap* AFond);
  std::unique_ptr<TImageList> FImagesPropres;
  bool FAnimationSauvee = false;
};
