#pragma once
// TGestionTraitementDiffere: the queue of deferred treatments, run first in first out, one per
// idle pass of the main loop, by its own application service (idle, first priority, refusing
// re-entrance); and the table of named menu items whose commands can be run by name. A head
// treatment that may not run yet holds back those behind it. Main thread only.
#include <deque>
#include <map>

#include "foundation/objets/DictionnaireExtensions.h"
#include "application/differes/TraitementDiffere.h"
#include "application/services/ServiceKelvane.h"

struct IGestionTraitementDiffere : IInterface {
  DECLARE_IID(IGestionTraitementDiffere, "{E8540033-B8D2-47A6-96C8-0DF357408A50}")
  // Registers every item of the menu, depth first; stops walking a level at a duplicate name.
  virtual void RecenserMenu(TMenuItem* AMenu) = 0;
  // Raises EListError when the name is already registered.
  virtual void RecenserItemMenu(TMenuItem* AItem) = 0;
  virtual bool AjouterNotifyEvent(TObject* ASender, bool APossedeSender, TNotifyEvent AEvenement) = 0;
  // Runs the command of an enabled registered item with a click handler, now (false when it
  // raises) or queued. The window layer's menu handlers are told their item, which stands for
  // the sender whatever ASender is.
  virtual bool ExecuterMenu(const String& ANom, TObject* ASender, bool AImmediatement) = 0;
  virtual bool AjouterTraitement(ITraitementDiffere* ATraitement) = 0;
  virtual bool AjouterCallback(TProcedureCallback AProcedure, std::uintptr_t AValeur) = 0;
  virtual bool TraitementsEnAttente() = 0;
};

DECLARE_OBTENIR(IGestionTraitementDiffere)

class TServiceTraitementDiffere;

class TGestionTraitementDiffere : public TObjetInterfacable, public IGestionTraitementDiffere {
  DECLARE_CLASS(TGestionTraitementDiffere, TObjetInterfacable)
  INTERFACES(TGestionTraitementDiffere, TObjetInterfacable, IGestionTraitementDiffere)

 public:
  // Registers its service with the application services.
  TGestionTraitementDiffere();
  // Removes its service, then drops the queue (treatments not run are released) and the table.
  ~TGestionTraitementDiffere() override;

  void RecenserMenu(TMenuItem* AMenu) override;
  void RecenserItemMenu(TMenuItem* AItem) override;
  bool AjouterNotifyEvent(TObject* ASender, bool APossedeSender, TNotifyEvent AEvenement) override;
  bool ExecuterMenu(const String& ANom, TObject* ASender, bool AImmediatement) override;
  bool AjouterTraitement(ITraitementDiffere* ATraitement) override;
  bool AjouterCallback(TProcedureCallback AProcedure, std::uintptr_t AValeur) override;
  bool TraitementsEnAttente() override { return !FFile.empty(); }

  // One idle pass: true when nothing is left.
  bool ExecuterPassage();
  IServiceKelvane* Service() const;

 private:
  void RecenserNiveau(TMenuItem* AItem);

  std::deque<Ref<ITraitementDiffere>> FFile;
  std::map<String, TMenuItem*> FItems;  // not owned
  Ref<IServiceKelvane> FService;
};
