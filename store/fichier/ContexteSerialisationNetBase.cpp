/*
 * Resolves object names during serialisation, looking first among the base's data and then among
 * the registered objects.
 */
#include "store/fichier/ContexteSerialisationNetBase.h"

#include "store/fichier/NetBase.h"
#include "store/modele/BaseXi.h"

TContexteSerialisationNetBase::TContexteSerialisationNetBase(TNetBase* ABase) : FBase(ABase) {
  SetObjet(u"NetBase", ABase);
  SetObjet(u"BaseXi", ABase != nullptr ? ABase->GetBaseXi() : nullptr);
}

TObject* TContexteSerialisationNetBase::GetNetDonneeParNom(const String& ANom) {
  return FBase != nullptr ? FBase->GetNetDonneeParNom(ANom) : nullptr;
}

TObject* TContexteSerialisationNetBase::GetObjet(const String& ANom) {
  // The base's data take precedence: one named "BaseXi" would hide the object registered under
  // that name.
  if (TObject* donnee = GetNetDonneeParNom(ANom)) return donnee;
  return TContexteSerialisation::GetObjet(ANom);
}

Ref<IContexteSerialisation> TContexteSerialisationNetBase::Creer(TNetBase* ABase) {
  // The "::" is needed because this static Creer hides the global template.
  return Ref<IContexteSerialisation>(static_cast<TContexteSerialisation*>(::Creer<TContexteSerialisationNetBase>(ABase)));
}
