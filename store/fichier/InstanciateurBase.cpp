/*
 * Publishes one network base at a time to the services, binding its local proxy list and
 * serialisation context to the target, and unbinds them on withdrawal. FBasePubliee holds the
 * current base, and both publication and withdrawal pass through PublierBase, a null base meaning
 * withdrawal.
 */
#include "store/fichier/InstanciateurBase.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "store/fichier/ContexteSerialisationNetBase.h"

RESOURCESTRING(InstanciateurBase_RS_DejaUneBasePubliee, u"Impossible de publier deux bases");

namespace {
// The local proxy list and the serialisation context of a base.
Ref<IListeProxiesServicesInvocables> ListeLocale(TNetBase* ABase) { return ABase != nullptr ? ABase->GetListeProxiesLocale() : nullptr; }

// A base that is not a TNetBaseTrans serves as its own serialisation context.
Ref<IContexteSerialisation> Contexte(TNetBase* ABase) {
  if (auto* base = dynamic_cast<TNetBaseTrans*>(ABase)) return base->GetContexteSerialisation();
  return Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(ABase));
}
}  // namespace

Ref<IContexteSerialisation> TCustomInstanciateurBase::CreerContexteSerialisation(TNetBase* ABase) {
  return TContexteSerialisationNetBase::Creer(ABase);
}

Ref<ISessionDeTravail> TCustomInstanciateurBase::CreerSessionDeTravail(Ref<IGestionnaireInvocateursMultiplesCS> AGestionnaire,
                                                                       TNetBase*, Ref<IControleBase> AControle) {
  return Ref<ISessionDeTravail>(
      static_cast<ISessionDeTravail*>(::Creer<TNetSessionDeTravail>(std::move(AGestionnaire), std::move(AControle))));
}

void TCustomInstanciateurBase::PublierSiPossible(TNetBase* ABase) {
  auto* base = dynamic_cast<TNetBaseTrans*>(ABase);
  if (base != nullptr && base->EstEnSimulationPropre()) return;
  PublierBase(ABase);
}

void TCustomInstanciateurBase::PublierBase(TNetBase* ABase) {
  if (ABase == FBasePubliee) return;
  // Thrown before anything is bound, so the published base stays in place; changing bases takes a
  // withdrawal with null first.
  if (FBasePubliee != nullptr && ABase != nullptr) throw Exception(InstanciateurBase_RS_DejaUneBasePubliee);
  if (Ref<ICibleServicesBase> cible = GetCibleServices()) {
    if (ABase != nullptr) {
      if (FGereProxies)
        if (Ref<IListeProxiesServicesInvocables> liste = ListeLocale(ABase)) cible->AjouterListeProxies(liste);
      cible->SetContexteSerialisation(Contexte(ABase));
    } else {
      // The list to remove is that of the outgoing base, which is why FBasePubliee is overwritten
      // only at the end. With no target, just that pointer changes.
      if (FGereProxies)
        if (Ref<IListeProxiesServicesInvocables> liste = ListeLocale(FBasePubliee)) cible->RetirerListeProxies(liste);
      cible->SetContexteSerialisation(nullptr);
    }
  }
  FBasePubliee = ABase;
}

// The manager's list is removed even when ABase was not the published one, and whatever
// FGereProxies says: it is a separate step from the local list that PublierBase handles. A null
// base or one without a model stops before it.
void TCustomInstanciateurBase::Depublier(TNetBase* ABase) {
  if (ABase != nullptr && ABase == FBasePubliee) PublierBase(nullptr);
  if (ABase == nullptr || ABase->GetBaseXi() == nullptr) return;
  Ref<IGestionnaireInvocateursMultiplesCS> gestionnaire = ABase->GetBaseXi()->GestionnaireInvocateursMultiples();
  Ref<IListeProxiesServicesInvocables> liste = gestionnaire ? gestionnaire->GetListeProxies() : nullptr;
  Ref<ICibleServicesBase> cible = GetCibleServices();
  if (liste && cible) cible->RetirerListeProxies(liste);
}
