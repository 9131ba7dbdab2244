#pragma once
// TContexteSerialisation: the name-keyed store a formatter carries while a graph of objects is
// written or read, through which a serialised name is resolved to a live object or interface. It
// keeps objects without owning them and interfaces with a counted reference; storing none under
// a name removes the name. Main thread only.
#include <map>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/serialisation/Formatter.h"

class TContexteSerialisation : public TObjetInterfacable, public IContexteSerialisation {
  DECLARE_CLASS(TContexteSerialisation, TObjetInterfacable)
  INTERFACES(TContexteSerialisation, TObjetInterfacable, IContexteSerialisation)

 public:
  TContexteSerialisation() : TObjetInterfacable(true) {}

  TObject* GetObjet(const String& ANom) override;
  void SetObjet(const String& ANom, TObject* AObjet) override;
  void GetInterface(const String& ANom, Ref<IInterface>& AInterface) override;
  void SetInterface(const String& ANom, const Ref<IInterface>& AInterface) override;

  // The object stored under the name, or none (no error).
  TObject* ChercherObjet(const String& ANom) const;

 private:
  std::map<String, TObject*> FObjets;
  std::map<String, Ref<IInterface>> FInterfaces;
};
