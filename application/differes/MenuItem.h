#pragma once
// TMenuItem: a named menu command, enabled or not, with a click handler and sub-items (owned).
// The windowed menus are built on it; a command can be run by the name of its item.
#include <memory>
#include <vector>

#include "foundation/invocation/InvocateurMultiple.h"
#include "foundation/support/ClassInfo.h"

using TNotifyEvent = TEvenement<TObject*>;

class TMenuItem : public TObject {
  DECLARE_CLASS(TMenuItem, TObject)

 public:
  explicit TMenuItem(String ANom = String()) : FName(std::move(ANom)) {}
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  const String& Name() const { return FName; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValeur) { FEnabled = AValeur; }
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent AEvenement) { FOnClick = AEvenement; }

  // Takes the item; answers it.
  TMenuItem* Add(std::unique_ptr<TMenuItem> AItem);
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int AIndex) const { return FItems[AIndex].get(); }

 private:
  String FName;
  bool FEnabled = true;
  TNotifyEvent FOnClick;
  std::vector<std::unique_ptr<TMenuItem>> FItems;
};

// A menu: its items are the root's sub-items.
class TMenu : public TMenuItem {
  DECLARE_CLASS(TMenu, TMenuItem)

 public:
  using TMenuItem::TMenuItem;
};
