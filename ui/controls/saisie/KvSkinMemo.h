#pragma once
// TKvSkinMemo: a multi-line entry field without a border or scroll bars of its own, in a thin
// rounded outline (radius 2, 1-pixel border 0xB3B3B3), that drives a skinned vertical scroll bar
// placed beside it by the form (SetVScrollBar, not owned): the bar shows only when the text has
// more lines than the memo shows (range 0 to the line count, page the lines shown + 1, position the
// first visible line), moving it scrolls the memo, and each wheel notch scrolls one line. It keeps
// its colours when a skin is applied. Without a PopupMenu, the right button (or the menu key)
// opens the entry fields' French context menu, built anew each time and handed to OnPopup first.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>

#include "platform/skinpack/SkinScrollBar.h"
#include "platform/vcl/standard/Memo.h"
#include "ui/controls/skins/Arrondi.h"
#include "ui/controls/skins/Skinnable.h"

class QObject;
class TKvSkinPopupMenu;

class TKvSkinMemo : public TMemo, public IArrondissable, public ISkinnable {
  INTERFACES_COMPOSANT(TKvSkinMemo, IArrondissable, ISkinnable)
  FORWARD_ARRONDISSABLE(FArrondi)
  FORWARD_SKINNABLE(FKvSkinInformations)

 public:
  explicit TKvSkinMemo(TWinControl* AParent = nullptr);
  ~TKvSkinMemo() override;

  TbsSkinScrollBar* VScrollBar() const { return FVScrollBar; }
  // Links the bar (its range and position reset, its change handler set) and brings it in step;
  // none only forgets the former one.
  void SetVScrollBar(TbsSkinScrollBar* AScrollBar);
  void MettreAJourBarreVerticale();
  // The lines the client area shows: its height divided by the height of "Wq" (1 when 0).
  int LignesParPage() const;
  // One wheel notch: away from the user (ADelta > 0) one line up, towards the user one line down.
  void Molette(int ADelta);

  // Frees the previous context menu and builds one for the memo's present state.
  TKvSkinPopupMenu* CreerMenuContexte();
  // Fired with the new context menu before it opens.
  std::function<void(TKvSkinPopupMenu* AMenu)> OnPopup;

  void WndProc(TMessage& AMessage) override;

 protected:
  void Change() override;
  void Resize() override;
  void PaintNC(TCanvas& ACanvas) override;

 private:
  std::unique_ptr<TKvCustomArrondi> FArrondi;
  std::unique_ptr<TKvCustomSkinnable> FKvSkinInformations;
  std::optional<TRegion> FRegion;
  TbsSkinScrollBar* FVScrollBar = nullptr;
  QObject* FFiltre = nullptr;
  std::unique_ptr<TKvSkinPopupMenu> FMenuContexte;
};
