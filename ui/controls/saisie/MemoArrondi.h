#pragma once
// TMemoArrondi: the memo inside TKvSkinMemoScrollBars. No border nor native scroll bars of its own
// (their state is still kept and read), rounded corners (radius 2, no border line), and two
// skinned scroll bars beside it that mirror its scroll state (not owned). Text may be held to a
// number of lines and of characters per line: a key that would break a limit is refused (Enter on
// the last allowed line says so and puts the caret at its end, on another line moves it to the
// next one; Delete joining two lines too long says so), a paste too long for the caret's line
// changes nothing and says so, and lines beyond the limit are cut after each change. The entry
// fields' French context menu opens without a PopupMenu. Main thread only.
#include <functional>
#include <memory>
#include <optional>

#include "platform/skinpack/SkinScrollBar.h"
#include "platform/vcl/standard/Memo.h"
#include "ui/controls/skins/Arrondi.h"

class QObject;
class TKvSkinPopupMenu;

// A paste (the memo's own handling of it, from Ctrl+V, Shift+Insert or the context menu).
constexpr unsigned WM_PASTE = 0x0302;

class TMemoArrondi : public TMemo, public IArrondissable {
  INTERFACES_COMPOSANT(TMemoArrondi, IArrondissable)
  FORWARD_ARRONDISSABLE(FArrondi)

 public:
  explicit TMemoArrondi(TWinControl* AParent = nullptr);
  ~TMemoArrondi() override;

  // Limits (0: none) and options.
  int NombreMaxLignes = 0;
  int NombreMaxCaracteresParLigne = 0;
  bool InterdireEvenementColler = false;
  // The bars stay shown as ScrollBarsVoulues asks, disabled while there is nothing to scroll.
  bool ScrollBarsTjsVisible = false;
  bool WantReturns = true;
  // The bars the memo drives (its native ones stay off).
  TScrollStyle ScrollBarsVoulues() const { return FBarresVoulues; }
  void SetScrollBarsVoulues(TScrollStyle AValeur) { FBarresVoulues = AValeur; }

  TbsSkinScrollBar* VScrollBar() const { return FVScrollBar; }
  TbsSkinScrollBar* HScrollBar() const { return FHScrollBar; }
  // Links a bar: its range and position reset, moving it scrolls the memo; then both are synced.
  void SetVScrollBar(TbsSkinScrollBar* AScrollBar);
  void SetHScrollBar(TbsSkinScrollBar* AScrollBar);
  // Brings both bars in step with the memo, then runs SurBarresSynchronisees (the owner's layout).
  void SynchroniserBarres();
  TNotifyEvent SurBarresSynchronisees;
  int LignesParPage() const;

  // The line of the caret (0-based) and the text of line ALigne.
  int LigneDuCaret() const;
  std::u16string TexteLigne(int ALigne) const;

  TKvSkinPopupMenu* CreerMenuContexte();
  std::function<void(TKvSkinPopupMenu* AMenu)> OnPopup;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  void WndProc(TMessage& AMessage) override;

 protected:
  void KeyPress(char16_t& AKey) override;
  void Change() override;
  void Resize() override;

 private:
  void LierBarre(TbsSkinScrollBar*& AChamp, TbsSkinScrollBar* ABarre, bool AVerticale);
  void SynchroniserVerticale();
  void SynchroniserHorizontale();
  // Sets the bar's range and position, shown or enabled by AUtile as ScrollBarsTjsVisible says.
  void RegleBarre(TbsSkinScrollBar& ABarre, bool AVoulue, bool AUtile, int AMax, int APage, int APosition);
  bool RefuserSuppression();
  void Coller();
  void CouperLignesEnTrop();
  std::unique_ptr<TKvCustomArrondi> FArrondi;
  std::optional<TRegion> FRegion;
  TbsSkinScrollBar* FVScrollBar = nullptr;
  TbsSkinScrollBar* FHScrollBar = nullptr;
  TScrollStyle FBarresVoulues = TScrollStyle::ssNone;
  bool FMiseAJour = false;
  bool FCoupe = false;
  QObject* FFiltre = nullptr;
  std::unique_ptr<TKvSkinPopupMenu> FMenuContexte;
};

// Information messages of the limits.
std::u16string MessageLignesMaximum(int ALignes);
std::u16string MessageCaracteresMaximum(int ACaracteres);
extern const char16_t* const KMessageCollageImpossible;
