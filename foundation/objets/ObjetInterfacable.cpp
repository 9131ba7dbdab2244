#include "foundation/objets/ObjetInterfacable.h"

#include <new>

#include "foundation/support/Exception.h"

namespace {
// Set by the destructor for the class-level operator delete that follows it.
thread_local bool tGarderMemoire = false;
}  // namespace

TObjetInterfacable::~TObjetInterfacable() {
  BeforeDestruction();
  FConteneur = nullptr;  // forgotten, not released
  tGarderMemoire = FRefCount != 0;
}

void* TObjetInterfacable::operator new(std::size_t ATaille) { return ::operator new(ATaille); }

void TObjetInterfacable::operator delete(void* APtr) {
  if (tGarderMemoire) {
    // Outstanding own references must never reach freed memory: this memory is never returned.
    tGarderMemoire = false;
    return;
  }
  ::operator delete(APtr);
}

void TObjetInterfacable::AfterConstruction() { FConstruit = true; }

void TObjetInterfacable::BeforeDestruction() {
  FDetruisant = true;
  FDetruireAZero = false;
}

bool TObjetInterfacable::ChercherInterface(const TGUID& AIid, void** AObj) {
  return ::detail::ChercherDansTable<TObjetInterfacable, IInterface, IAvecConteneur>(this, AIid, AObj);
}

HRESULT TObjetInterfacable::QueryInterface(const TGUID& AIid, void** AObj) {
  if (FConteneur != nullptr && FDeleguerQueryInterface) return FConteneur->QueryInterface(AIid, AObj);
  *AObj = nullptr;
  return ChercherInterface(AIid, AObj) ? S_OK : E_NOINTERFACE;
}

Integer TObjetInterfacable::_AddRef() {
  if (FConteneur != nullptr) return FConteneur->_AddRef();
  return ++FRefCount;
}

Integer TObjetInterfacable::_Release() {
  if (IInterface* conteneur = FConteneur) {
    // The temporary reference keeps the container alive until this object is gone.
    Ref<IInterface> garde(conteneur);
    Integer result = conteneur->_Release() - 1;
    if (result == 0 && FDetruireAZero && FConstruit) {
      BeforeDestruction();
      delete this;
    }
    return result;
  }
  Integer result = --FRefCount;
  if (result == 0 && FDetruireAZero && FConstruit) {
    BeforeDestruction();
    delete this;
  }
  return result;
}

bool TObjetInterfacable::AffecterConteneur(IInterface* AConteneur, bool ADeleguerQueryInterface) {
  if (FConteneur != nullptr) return false;
  FConteneur = AConteneur;
  if (AConteneur != nullptr)
    for (Integer i = 0; i < FRefCount; ++i) AConteneur->_AddRef();
  FRefCount = 0;
  FDeleguerQueryInterface = ADeleguerQueryInterface;
  return true;
}

void TObjetInterfacable::LibererQuandPossible() {
  if (FConstruit && FConteneur == nullptr && FRefCount == 0) {
    BeforeDestruction();
    delete this;
  } else {
    FDetruireAZero = true;
  }
}

void TObjetInterfacable::Free() {
  BeforeDestruction();
  delete this;
}

TObjetInterfacableExtensible::~TObjetInterfacableExtensible() {
  BeforeDestruction();
  if (FExtensions != nullptr) {
    // Each extension shares this object's count, now zero: one reference taken and dropped
    // through it lets it see the zero count and free itself.
    for (auto& [guid, extension] : *FExtensions) {
      extension->_AddRef();
      extension->_Release();
    }
    delete FExtensions;
    FExtensions = nullptr;
  }
}

bool TObjetInterfacableExtensible::ChercherInterface(const TGUID& AIid, void** AObj) {
  if (TObjetInterfacable::ChercherInterface(AIid, AObj)) return true;
  if (::detail::ChercherDansTable<TObjetInterfacableExtensible, IInterfaceExtensible>(this, AIid, AObj)) return true;
  if (FExtensions == nullptr) return false;
  auto it = FExtensions->find(AIid);
  if (it == FExtensions->end()) return false;
  *AObj = it->second;
  it->second->_AddRef();
  return true;
}

bool TObjetInterfacableExtensible::AjouterExtension(const TGUID& AGuid, IAvecConteneur* AExtension) {
  if (FExtensions == nullptr) FExtensions = new std::map<TGUID, IInterface*>;
  if (AExtension == nullptr) return false;
  void* p = nullptr;
  if (AExtension->QueryInterface(AGuid, &p) != S_OK || p == nullptr) return false;
  // The answered interface, held for the duration of the call.
  Ref<IInterface> interfaceExtension = Ref<IInterface>::Adopt(static_cast<IInterface*>(p));
  if (FExtensions->count(AGuid) != 0) return false;
  Ref<IInterface> moi = InterfaceCast<IInterface>(AsIInterface());
  if (!AExtension->AffecterConteneur(moi.get(), true)) return false;
  (*FExtensions)[AGuid] = interfaceExtension.get();
  return true;
}
