#pragma once
// TContexteSerialisationNetBase: the serialisation context of the service calls of one network
// database. A name is first the name of a datum of the base (the base translates older names),
// else one of the named objects: "NetBase" (the base) and "BaseXi" (its object model, when it has
// one) are registered at creation. The base outlives its context.
#include "foundation/serialisation/ContexteSerialisation.h"
#include "store/netbase/CommandeModification.h"

class TNetBase;

class TContexteSerialisationNetBase : public TContexteSerialisation, public IResolutionNetDonnee {
  DECLARE_CLASS(TContexteSerialisationNetBase, TContexteSerialisation)
  INTERFACES(TContexteSerialisationNetBase, TContexteSerialisation, IResolutionNetDonnee)

 public:
  explicit TContexteSerialisationNetBase(TNetBase* ABase);

  // The datum of that name, else the named object (EListError when neither exists).
  TObject* GetObjet(const String& ANom) override;
  TObject* GetNetDonneeParNom(const String& ANom) override;
  TNetBase* Base() const { return FBase; }

  // A new context for the base, as the context interface.
  static Ref<IContexteSerialisation> Creer(TNetBase* ABase);

 private:
  TNetBase* FBase;
};
