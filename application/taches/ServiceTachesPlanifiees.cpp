/*
 * Filters what enters the list of scheduled tasks, then on each pass runs the calling thread's
 * tasks and collects an error for listed objects that are not tasks. The storage is created
 * without ownership, so a task must leave the list before it is destroyed. The factory both
 * creates the service and registers it as active with the application services.
 */
#include "application/taches/ServiceTachesPlanifiees.h"

#include "foundation/support/ResourceString.h"
#include "application/taches/TachePlanifiee.h"

RESOURCESTRING(ServiceTachesPlanifiees_RS_Erreur, u"Erreur de TServiceTachesPlanifiees");
RESOURCESTRING(ServiceTachesPlanifiees_RS_PasUneTache, u"Tâche n'implémentant pas ITachePlanifiee");

namespace {

ITachePlanifiee* CommeTache(TObject* AObjet) { return dynamic_cast<ITachePlanifiee*>(AObjet); }

}  // namespace

TServiceTachesPlanifiees::TServiceTachesPlanifiees()
    : TServiceObjets(new TStockageTachesPlanifieesParThread(this), true) {}

bool TServiceTachesPlanifiees::Ajouter(TObject* AObjet) {
  return CommeTache(AObjet) != nullptr && TServiceObjets::Ajouter(AObjet);
}

Ref<IResultat> TServiceTachesPlanifiees::ElementEnErreur() {
  Ref<IResultat> erreur;
  // Over a copy: a task may register or unregister tasks while it runs; one that has left the
  // list in the meantime is not run.
  const std::vector<TObject*> objets = Liste()->Items();
  for (TObject* objet : objets) {
    // Checked before the cast: an object removed by an earlier task of this pass may already be
    // destroyed, and only its address may be used.
    if (Position(objet) < 0) continue;
    if (ITachePlanifiee* tache = CommeTache(objet)) {
      const Ref<ITachePlanifiee> garde(tache);
      tache->ExecuterSiEcheance();
    } else {
      // The parent error is created at the first object that is not a task, so a pass without one
      // answers none.
      if (!erreur) erreur = CreerResultat<TErreur>(String(ServiceTachesPlanifiees_RS_Erreur));
      erreur->AjouterResultat(CreerResultat<TErreur>(String(ServiceTachesPlanifiees_RS_PasUneTache)));
    }
  }
  return erreur;
}

Ref<IServiceObjets> TSingletonTachesPlanifiees::CreerService() {
  Ref<IServiceObjets> service(Creer<TServiceTachesPlanifiees>());
  TServicesApplication::Ajouter(Supports<IServiceKelvane>(service).get(), dsiBouclePrincApp, psiIndifferent, true);
  return service;
}
