#pragma once
// Parameters of a database that serialise themselves as "elements"; written then read back to
// save and restore their state around a transaction, read when the base is loaded.
#include "foundation/objets/ObjetInterfacable.h"
#include "store/modele/FSElements.h"

struct IFSRollbackTransaction : IFSElements {
  DECLARE_IID(IFSRollbackTransaction, "{47D09A3E-C6CA-451A-B02C-AD8B2CDB76CB}")
};

struct IFSPersistanceParametresBase : IFSElements {
  DECLARE_IID(IFSPersistanceParametresBase, "{7B8552CA-6274-40C2-9354-F2AB406FCD6B}")
};

class TParametresBase : public TObjetInterfacable, public IFSRollbackTransaction, public IFSPersistanceParametresBase {
  DECLARE_CLASS(TParametresBase, TObjetInterfacable)

 public:
  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override { return TObjetInterfacable::QueryInterface(AIid, AObj); }
  Integer _AddRef() override { return TObjetInterfacable::_AddRef(); }
  Integer _Release() override { return TObjetInterfacable::_Release(); }
  using TObjetInterfacable::TObjetInterfacable;

  virtual void EcrireElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void LireElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) = 0;

  void SerialiserElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    EcrireElements(AFormateur, AFormat);
  }
  void DeserialiserElements(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    LireElements(AFormateur, AFormat);
  }

 protected:
  // IFSElements is answered through the rollback interface (both derive from it).
  bool ChercherInterface(const TGUID& AIid, void** AObj) override {
    if (AIid == IFSElements::iid) {
      *AObj = static_cast<IFSElements*>(static_cast<IFSRollbackTransaction*>(this));
      _AddRef();
      return true;
    }
    if (::detail::ChercherDansTable<TParametresBase, IFSRollbackTransaction, IFSPersistanceParametresBase>(this, AIid, AObj))
      return true;
    return TObjetInterfacable::ChercherInterface(AIid, AObj);
  }
};
