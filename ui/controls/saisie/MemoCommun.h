#pragma once
// What the skinned memos share: the lines their client area shows, and the entry fields'
// context menu built from a memo's state.
#include <functional>
#include <memory>

#include "platform/vcl/controles/Messages.h"

class QObject;
class TKvCustomArrondi;
class TKvSkinPopupMenu;
class TMemo;

// The memos' own outline: radius 2 on all four corners, none of it taken from the parent, a
// region rebuilt; the border line as asked.
void ArrondirMemo(TKvCustomArrondi& AArrondi, bool ABordure);
// WM_CONTEXTMENU without a PopupMenu: AMenu (just built) handed to AOnPopup, then opened at the
// message's point (the memo's top-left corner from the keyboard); the message is handled.
void OuvrirMenuMemo(TMemo& AMemo, TMessage& AMessage, TKvSkinPopupMenu* AMenu,
                    const std::function<void(TKvSkinPopupMenu* AMenu)>& AOnPopup);

// Sends the editor's context menu requests to the memo as WM_CONTEXTMENU (the editor's own menu
// never opens) and, with AMolette, hands it each wheel turn (its delta) instead of the editor's
// scrolling; ARedimension runs after each size change of the viewport. The filter belongs to the
// editor's viewport; RetirerFiltreMemo takes it off.
QObject* InstallerFiltreMemo(TMemo& AMemo, std::function<void(int ADelta)> AMolette,
                             std::function<void()> ARedimension = nullptr);
void RetirerFiltreMemo(TMemo& AMemo, QObject* AFiltre);

// The client height divided by the height of "Wq" in the memo's font (1 when that height is 0).
int LignesParPageMemo(const TMemo& AMemo);
// Frees AMenu's former menu and builds the entry fields' menu for AMemo's present state; the paste
// item runs ACollage when given, else the memo's own paste.
TKvSkinPopupMenu* ConstruireMenuMemo(std::unique_ptr<TKvSkinPopupMenu>& AMenu, TMemo& AMemo,
                                     std::function<void()> ACollage = nullptr);
