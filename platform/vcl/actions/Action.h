#pragma once
// Actions: a command with its caption, category, state and handlers, shared by the menu items and
// buttons linked to it. TActionList owns its actions; each action tells its clients of every
// change of its state (and of its end, with none). Execute first updates the action, then runs
// the list's OnExecute and, when that does not handle it, the action's own. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TActionList;
class TImageList;

class TCustomAction {
 public:
  using TNotifyEvent = std::function<void(TCustomAction* ASender)>;
  // Called after each change of the action's state, with none when the action ends.
  using TClient = std::function<void(TCustomAction* AAction)>;

  TCustomAction() = default;
  virtual ~TCustomAction();
  TCustomAction(const TCustomAction&) = delete;
  TCustomAction& operator=(const TCustomAction&) = delete;

  std::u16string Name;
  std::u16string Category;
  int Tag = 0;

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
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValeur);
  // A shortcut as TMenuItem reads it (virtual key | scShift | scCtrl | scAlt).
  uint16_t ShortCut() const { return FShortCut; }
  void SetShortCut(uint16_t AValeur);

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

  // Runs the action: Update, then nothing when disabled; else the list's OnExecute, and the
  // action's OnExecute when the list did not handle it. True when a handler ran.
  virtual bool Execute();
  // The list's OnUpdate, else the action's own; true when one ran.
  virtual bool Update();

  TActionList* ActionList() const { return FActionList; }
  int Index() const;

  int AjouterClient(TClient AClient);
  void RetirerClient(int AIdentifiant);

 protected:
  void Changed();

 private:
  friend class TActionList;
  TActionList* FActionList = nullptr;
  std::u16string FCaption;
  std::u16string FHint;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  int FImageIndex = -1;
  uint16_t FShortCut = 0;
  std::map<int, TClient> FClients;
  int FProchainClient = 1;
};

class TAction : public TCustomAction {};

// The link of a menu item or a control to an action: its client is told at once, then of every
// change, and of the action's end (with none, the link being empty by then). Unlinked when
// destroyed.
class TLienAction {
 public:
  TLienAction() = default;
  ~TLienAction() { Lier(nullptr, nullptr); }
  TLienAction(const TLienAction&) = delete;
  TLienAction& operator=(const TLienAction&) = delete;

  TCustomAction* Action() const { return FAction; }
  // Links to AAction (none: unlinks) with AClient; nothing when already linked to it.
  void Lier(TCustomAction* AAction, TCustomAction::TClient AClient);

 private:
  TCustomAction* FAction = nullptr;
  int FClient = 0;
};

class TActionList {
 public:
  using TActionEvent = std::function<void(TCustomAction* AAction, bool& AHandled)>;

  TActionList() = default;
  ~TActionList();
  TActionList(const TActionList&) = delete;
  TActionList& operator=(const TActionList&) = delete;

  std::u16string Name;
  TImageList* Images = nullptr;
  TActionEvent OnExecute;
  TActionEvent OnUpdate;

  int ActionCount() const { return static_cast<int>(FActions.size()); }
  TCustomAction* Actions(int AIndex) const { return FActions.at(size_t(AIndex)).get(); }
  // Takes the action over, at the end of the list.
  TCustomAction* Ajouter(std::unique_ptr<TCustomAction> AAction);
  // Gives the action back to the caller, out of the list.
  std::unique_ptr<TCustomAction> Retirer(TCustomAction* AAction);
  // The action of that name (case ignored), or none.
  TCustomAction* Find(const std::u16string& ANom) const;
  int IndexOf(const TCustomAction* AAction) const;
  // Updates every action.
  void UpdateActions();

 private:
  std::vector<std::unique_ptr<TCustomAction>> FActions;
};
