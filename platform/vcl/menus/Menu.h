#pragma once
// Menus: TMenuItem trees held by a TMenu, shown in our own menu windows (FenetreMenu.h), which
// measure and draw every item through its OnMeasureItem and OnDrawItem when it has them (else in
// the default look). TPopupMenu::Popup is modal until the menu closes; the item chosen is clicked
// just after, from the loop (as the platform posts its command). TMainMenu holds the main window's
// items; the window shows its bar itself and opens a bar item's menu with PopupSousMenu. A menu
// item owns its sub-items; a menu owns its root item. An item linked to an action takes its
// caption, state and shortcut from it and runs it when clicked. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/actions/Action.h"
#include "platform/vcl/controles/Control.h"
#include "platform/vcl/graphique/Bitmap.h"

class TCustomAction;
class TImageList;
class TMenu;

enum class TMenuBreak { mbNone, mbBreak, mbBarBreak };
enum class TPopupAlignment { paLeft, paRight, paCenter };
enum class TBiDiMode { bdLeftToRight, bdRightToLeft };

// A shortcut: a virtual key with scShift, scCtrl and scAlt.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
TShortCut ShortCut(uint16_t AKey, TShiftState AShift);
// "Ctrl+Maj+S", "F1", "Suppr"...; empty for none.
std::u16string ShortCutToText(TShortCut AShortCut);

// The menu font of the desktop (the look of unskinned menus; its colours are the system ones of
// Graphiques.h).
TFont PoliceMenuSysteme();
// A caption without its accelerator marks ("&&" stays one "&").
std::u16string SansEsperluette(const std::u16string& ACaption);
// The position in SansEsperluette(ACaption) of the letter its "&" marks (underlined where the
// caption is drawn), or -1 without one.
int PositionMnemonique(const std::u16string& ACaption);

// The opening animation of this process's menus (the widget kit's own effect flag, never the
// desktop's setting: a crash while it is switched off leaves the user's setting alone).
bool AnimationMenus();
void SetAnimationMenus(bool AValeur);

class TMenuItem {
 public:
  using TNotifyEvent = std::function<void(TMenuItem* ASender)>;
  using TMenuMeasureItemEvent = std::function<void(TMenuItem* ASender, TCanvas& ACanvas, int& AWidth, int& AHeight)>;
  using TMenuDrawItemEvent = std::function<void(TMenuItem* ASender, TCanvas& ACanvas, const TRect& ARect, bool ASelected)>;

  TMenuItem() = default;
  virtual ~TMenuItem();
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  std::u16string Name;
  int Tag = 0;
  TMenuBreak Break = TMenuBreak::mbNone;
  // A picture drawn before the caption (empty: none).
  TBitmap Bitmap;

  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& AValeur);
  const std::u16string& Hint() const { return FHint; }
  void SetHint(const std::u16string& AValeur);
  bool Checked() const { return FChecked; }
  void SetChecked(bool AValeur);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValeur);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValeur);
  bool Default() const { return FDefault; }
  void SetDefault(bool AValeur);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValeur);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut AValeur);
  // A separator: its caption is "-".
  bool IsLine() const { return FCaption == u"-"; }

  // The action the item shows and runs (none: its own state and OnClick).
  TCustomAction* Action() const { return FLienAction.Action(); }
  void SetAction(TCustomAction* AAction);

  TNotifyEvent OnClick;
  TMenuMeasureItemEvent OnMeasureItem;
  TMenuDrawItemEvent OnDrawItem;

  // Runs the item: its action when it has one, else OnClick. Nothing when disabled.
  virtual void Click();

  // The sub-items.
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int AIndex) const { return FItems.at(size_t(AIndex)).get(); }
  TMenuItem* Add(std::unique_ptr<TMenuItem> AItem);
  TMenuItem* Insert(int AIndex, std::unique_ptr<TMenuItem> AItem);
  // Creates a sub-item with that caption and click handler at the end.
  TMenuItem* Ajouter(const std::u16string& ACaption, TNotifyEvent AOnClick = nullptr);
  std::unique_ptr<TMenuItem> Remove(TMenuItem* AItem);
  void Delete(int AIndex) { Remove(Items(AIndex)); }
  void Clear();
  int IndexOf(const TMenuItem* AItem) const;
  // The sub-item of that caption (accelerator marks ignored), or none.
  TMenuItem* Find(const std::u16string& ACaption) const;
  // The first shown and enabled sub-item whose accelerator is ACaractere, whatever its case: the
  // character after its "&", else, for a caption without one, its first character; or none.
  TMenuItem* ItemAccelerateur(char16_t ACaractere) const;
  TMenuItem* Parent() const { return FParent; }
  // The place of the item among its parent's sub-items (-1 without parent).
  int MenuIndex() const { return FParent != nullptr ? FParent->IndexOf(this) : -1; }
  // The menu holding the item (through its parents), or none.
  TMenu* GetParentMenu() const;

 private:
  friend class TMenu;
  friend struct TBoucleMenu;
  void Changer();
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;
  std::vector<std::unique_ptr<TMenuItem>> FItems;
  std::u16string FCaption;
  std::u16string FHint;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FDefault = false;
  int FImageIndex = -1;
  TShortCut FShortCut = 0;
  TLienAction FLienAction;
  // Lives as long as the item: a click posted by the menu loop checks it first.
  std::shared_ptr<int> FJeton = std::make_shared<int>(0);
};

class TMenu {
 public:
  explicit TMenu(TWinControl* AOwner = nullptr);
  virtual ~TMenu();
  TMenu(const TMenu&) = delete;
  TMenu& operator=(const TMenu&) = delete;

  std::u16string Name;
  TImageList* Images = nullptr;
  TBiDiMode BiDiMode = TBiDiMode::bdLeftToRight;
  // The background of the menu windows and the font of their default drawing.
  TColor Color = clMenu;
  TFont Font = PoliceMenuSysteme();
  TWinControl* Owner() const { return FOwner; }

  TMenuItem* Items() const { return FItems.get(); }

  // Called once after a stored description has set the menu up.
  virtual void Loaded() {}
  // An item was put in the menu's tree (with its sub-items).
  virtual void ItemInsere(TMenuItem* AItem) {}
  // An item of the menu changed (ASource none: the whole menu); ARebuild when items were added or
  // removed.
  virtual void MenuChanged(TMenuItem* ASource, bool ARebuild);
  std::function<void(TMenu* ASender, TMenuItem* ASource, bool ARebuild)> OnChange;

  // Finds the enabled item of that shortcut and clicks it; true when one was found.
  bool IsShortCut(uint16_t AKey, TShiftState AShift);

 protected:
  // Shows the sub-items of ARacine in a menu window at (X, Y), screen coordinates, and runs the
  // modal loop until the menu closes; the chosen item is clicked from the loop just after.
  // Raises when a menu is already open. Gives -1 (1) when, in a main menu, Left (Right on an item
  // without sub-menu) closed it for the bar's previous (next) menu, else 0.
  int ExecuterMenu(TMenuItem* ARacine, int X, int Y, TPopupAlignment AAlignement);

 private:
  friend class TMenuItem;
  TWinControl* FOwner;
  std::unique_ptr<TMenuItem> FItems;
};

// A control's context menu (PopupMenu, with AutoPopup and PopupComponent from TMenuContextuel).
class TPopupMenu : public TMenu, public TMenuContextuel {
 public:
  using TMenu::TMenu;
  TPopupAlignment Alignment = TPopupAlignment::paLeft;
  std::function<void(TPopupMenu* ASender)> OnPopup;
  // Shows the menu at (X, Y), screen coordinates, until it closes.
  void Popup(int X, int Y) override;
};

class TMainMenu : public TMenu {
 public:
  using TMenu::TMenu;
  // Opens the menu of a bar item (a sub-item of Items) at (X, Y), screen coordinates. Gives -1 (1)
  // when Left (Right on an item without sub-menu) closed it for the bar's previous (next) menu,
  // else 0.
  int PopupSousMenu(TMenuItem* AItemBarre, int X, int Y);
};
