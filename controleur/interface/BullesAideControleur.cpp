/*
 * Provides the hint component: an application hint object joined to a manager that picks the hint
 * window's class, made on demand by the creation routine registered here.
 */
#include "controleur/interface/BullesAideControleur.h"

#include <climits>

#include "controleur/demarrage/ApplicationControleur.h"
#include "controleur/demarrage/ComposantsControleur.h"
#include "platform/vcl/controles/Interface.h"
#include "ui/controls/fenetres/KvHint.h"
#include "ui/lists/grille/QuilloStringList.h"

namespace {

class TBullesAideControleur : public TObjetInterfacable, public IBullesAide {
  DECLARE_CLASS(TBullesAideControleur, TObjetInterfacable)
  INTERFACES(TBullesAideControleur, TObjetInterfacable, IBullesAide)

 public:
  // The pause is in milliseconds: INT_MAX is nearly 25 days, so in practice the delay never hides
  // a hint.
  TBullesAideControleur() : TObjetInterfacable(true) { FBulles.HintHidePause = INT_MAX; }

  void Configurer() override {
    FGestionnaire.DefautTypeHint = ClasseHint<TKvHintBulle>();
    // String grids get their own hint window; other controls fall back on the default class above.
    FGestionnaire.AssociationClasseHint().SetValeur<TQuilloStringList>(ClasseHint<TKvHintArrondiBlanc>());
    FGestionnaire.Installer(FBulles);
  }

 protected:
  // FGestionnaire, declared last, is destroyed first; clearing the handler keeps FBulles from
  // calling it afterwards.
  ~TBullesAideControleur() override { FBulles.OnShowHint = nullptr; }
  template <class T, class... A>
  friend T* ::Creer(A&&... AArgs);

 private:
  TGestionBulles FBulles;
  THintManager FGestionnaire;
};

}  // namespace

void EnregistrerBullesAideControleur() {
  TComposantsControleur::Enregistrer(u"THintManager", [] {
    // The hints are windows: made only once the widget application exists.
    if (!InterfaceActive()) return Ref<IInterface>();
    Ref<IBullesAide> bulles(Creer<TBullesAideControleur>());
    return Ref<IInterface>(bulles.get());
  });
}
