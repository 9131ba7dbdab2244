/*
 * Runs queued treatments from the idle service, and menu commands by the name of their item. The
 * constructor registers a service whose passes call ExecuterPassage, which takes at most one
 * treatment from the head of the queue. Menu, event and callback requests are each wrapped in a
 * treatment and join that queue through AjouterTraitement, except a menu command asked for
 * immediately, which runs on the spot.
 */
#include "application/differes/GestionTraitementDiffere.h"

#include "foundation/support/Exception.h"
#include "application/services/ServiceKelvaneNonReentrant.h"
#include "application/services/ServicesApplication.h"

// Always active; refuses re-entrance, so that a treatment that pumps messages never lets
// another one start before it ends.
class TServiceTraitementDiffere : public TServiceKelvaneNonReentrant {
  DECLARE_CLASS(TServiceTraitementDiffere, TServiceKelvaneNonReentrant)

 public:
  explicit TServiceTraitementDiffere(TGestionTraitementDiffere* AGestion) : FGestion(AGestion) {}
  bool GetServiceActif() override { return FGestion != nullptr; }
  void SetServiceActif(bool AActif) override {}
  void Detacher() { FGestion = nullptr; }

 protected:
  // Once detached there is nothing left to do, which is answered as a finished pass.
  bool Executer() override { return FGestion == nullptr || FGestion->ExecuterPassage(); }

 private:
  TGestionTraitementDiffere* FGestion;  // its owner
};

TGestionTraitementDiffere::TGestionTraitementDiffere() : TObjetInterfacable(true) {
  FService = Ref<IServiceKelvane>(Creer<TServiceTraitementDiffere>(this));
  TServicesApplication::Ajouter(FService.get(), dsiIdle, psiEnPremier, true);
}

TGestionTraitementDiffere::~TGestionTraitementDiffere() {
  TServicesApplication::Enlever(FService.get());
  // Another reference may keep the service alive after this object; detaching it stops it from
  // reaching a destroyed owner.
  static_cast<TServiceTraitementDiffere*>(FService.get())->Detacher();
}

IServiceKelvane* TGestionTraitementDiffere::Service() const { return FService.get(); }

// With A and B queued and ready, the first pass runs A and answers false, the second runs B and
// answers true. A head that is not ready stays in place and also gives false. The treatment's own
// result is not used.
bool TGestionTraitementDiffere::ExecuterPassage() {
  if (FFile.empty()) return true;
  if (!FFile.front()->PeutEtreExecute()) return false;
  // Out of the queue before it runs: never run twice, even when it raises.
  const Ref<ITraitementDiffere> traitement = std::move(FFile.front());
  FFile.pop_front();
  traitement->Executer();
  // Tested after the run, so work queued by the treatment itself counts as left.
  return FFile.empty();
}

void TGestionTraitementDiffere::RecenserItemMenu(TMenuItem* AItem) {
  if (AItem == nullptr) return;
  // emplace leaves the first item of that name in the table; the later one is refused. An empty
  // name is a key like any other.
  if (!FItems.emplace(AItem->Name, AItem).second)
    throw EListError(Format(u"Élément de menu déjà recensé : %s", {AItem->Name}));
}

void TGestionTraitementDiffere::RecenserNiveau(TMenuItem* AItem) {
  for (int i = 0; i < AItem->Count(); ++i) {
    TMenuItem* item = AItem->Items(i);
    // Outside the try on purpose: a duplicate here leaves this level and is caught by the loop of
    // the level above. If item A holds X, a second "A" and Y, then X is registered, Y is skipped,
    // and the walk goes on with the item after A.
    RecenserItemMenu(item);
    try {
      RecenserNiveau(item);
    } catch (const EListError&) {
      // A duplicate below stops that level only.
    }
  }
}

void TGestionTraitementDiffere::RecenserMenu(TMenuItem* AMenu) {
  if (AMenu == nullptr) return;
  try {
    RecenserNiveau(AMenu);
  } catch (const EListError&) {
    // What was registered before the duplicate stays.
  }
}

bool TGestionTraitementDiffere::AjouterNotifyEvent(TObject* ASender, bool APossedeSender, TNotifyEvent AEvenement) {
  return AjouterTraitement(Creer<TTraitementDiffereNotifyEvent>(ASender, APossedeSender, AEvenement));
}

// Unknown names, items without a handler and disabled items give false. When queued, true only
// means that the command waits: the enabled state is checked here and not again at the run, while
// the handler is read again then.
bool TGestionTraitementDiffere::ExecuterMenu(const String& ANom, TObject* /*ASender*/, bool AImmediatement) {
  const auto it = FItems.find(ANom);
  if (it == FItems.end()) return false;
  TMenuItem* item = it->second;
  if (!item->OnClick || !item->Enabled()) return false;
  // The temporary reference holds the treatment for the length of the call, then releases it.
  if (AImmediatement) return Ref<ITraitementDiffere>(Creer<TTraitementDiffereMenu>(item))->Executer();
  return AjouterTraitement(Creer<TTraitementDiffereMenu>(item));
}

bool TGestionTraitementDiffere::AjouterTraitement(ITraitementDiffere* ATraitement) {
  if (ATraitement == nullptr) return false;
  // The queue's reference keeps the treatment alive until its pass, or until the queue is dropped.
  FFile.emplace_back(ATraitement);
  return true;
}

bool TGestionTraitementDiffere::AjouterCallback(TProcedureCallback AProcedure, std::uintptr_t AValeur) {
  return AjouterTraitement(Creer<TTraitementDiffereCallback>(AProcedure, AValeur));
}
