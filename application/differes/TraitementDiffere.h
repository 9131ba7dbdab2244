#pragma once
// Deferred treatments: work that must not run inside the event that asks for it, queued and run
// later by the main loop, one per idle pass, in order of arrival. The built-in kinds swallow the
// exceptions of their handler and then answer false.
#include <cstdint>
#include <memory>

#include "foundation/invocation/InvocateurMultiple.h"
#include "foundation/objets/ObjetInterfacable.h"
#include "platform/vcl/menus/Menu.h"

using TNotifyEvent = TEvenement<TObject*>;

struct ITraitementDiffere : IInterface {
  DECLARE_IID(ITraitementDiffere, "{043B3F62-9AA6-446E-8362-72AB4B7D15EB}")
  // True when the work succeeded.
  virtual bool Executer() = 0;
  // True when the treatment may run now.
  virtual bool PeutEtreExecute() = 0;
};

class TTraitementDiffere : public TObjetInterfacable, public ITraitementDiffere {
  DECLARE_CLASS(TTraitementDiffere, TObjetInterfacable)
  INTERFACES(TTraitementDiffere, TObjetInterfacable, ITraitementDiffere)

 public:
  TTraitementDiffere() : TObjetInterfacable(true) {}
  bool PeutEtreExecute() override { return true; }
};

// Calls the click handler that the menu item has when it runs (a menu item's handler is told the
// item).
class TTraitementDiffereMenu : public TTraitementDiffere {
  DECLARE_CLASS(TTraitementDiffereMenu, TTraitementDiffere)

 public:
  // Not owned: the menu outlives its queued commands.
  explicit TTraitementDiffereMenu(TMenuItem* AItem) : FItem(AItem) {}
  bool Executer() override;

 private:
  TMenuItem* FItem;
};

// Calls the handler with the sender, then frees the sender when it owns it, even when the
// handler raised.
class TTraitementDiffereNotifyEvent : public TTraitementDiffere {
  DECLARE_CLASS(TTraitementDiffereNotifyEvent, TTraitementDiffere)

 public:
  TTraitementDiffereNotifyEvent(TObject* ASender, bool APossedeSender, TNotifyEvent AEvenement);
  ~TTraitementDiffereNotifyEvent() override;
  bool Executer() override;

 private:
  TObject* FSender;
  bool FPossedeSender;
  TNotifyEvent FEvenement;
};

using TProcedureCallback = void (*)(std::uintptr_t AValeur);

// Calls the procedure with the user value.
class TTraitementDiffereCallback : public TTraitementDiffere {
  DECLARE_CLASS(TTraitementDiffereCallback, TTraitementDiffere)

 public:
  TTraitementDiffereCallback(TProcedureCallback AProcedure, std::uintptr_t AValeur)
      : FProcedure(AProcedure), FValeur(AValeur) {}
  bool Executer() override;

 private:
  TProcedureCallback FProcedure;
  std::uintptr_t FValeur;
};
