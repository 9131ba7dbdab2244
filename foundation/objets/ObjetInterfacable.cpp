/*
 * Implements counting, attachment to a container and extension tables. A free-standing object
 * counts its own references; once attached, it forwards them to its container, so container and
 * extensions live on one shared count. A query searches the object's own interfaces, then its
 * extensions, and an attached extension can send its queries to the container. Destruction runs
 * both ways: a dying extension leaves the container's table, and a dying container lets its
 * extensions free themselves.
 */
#include "foundation/objets/ObjetInterfacable.h"

#include <utility>

#include "foundation/support/Exception.h"

TObjetInterfacable::~TObjetInterfacable() {
  BeforeDestruction();
  // An extension leaves its container's table; the container itself is forgotten, not released.
  if (IInterface* conteneur = std::exchange(FConteneur, nullptr))
    if (auto* extensible = dynamic_cast<TObjetInterfacableExtensible*>(conteneur))
      extensible->OublierExtension(static_cast<IAvecConteneur*>(this));
}

// Until this is set, a count falling back to zero destroys nothing, so a constructor may take and
// drop references on its own object.
void TObjetInterfacable::AfterConstruction() { FConstruit = true; }

void TObjetInterfacable::BeforeDestruction() {
  FDetruisant = true;
  // References taken and dropped during destruction bring the count back to zero; with the wish
  // cleared, that does not delete the object twice. Running this again from the destructor is
  // harmless.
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
    // The subtraction removes the temporary reference from the result. With a shared count of 1,
    // garde makes it 2, the release 1, and the result is 0.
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
  // References already given out move to the container, as their later releases will go there: an
  // object with 2 adds 2 to the container and keeps 0.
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
  // An attached object is destroyed at once; its destructor takes it out of the container's table.
  if (FRefCount > 0 && FConteneur == nullptr) {
    // Still referenced: the last release destroys it.
    FDetruireAZero = true;
    return;
  }
  BeforeDestruction();
  delete this;
}

TObjetInterfacableExtensible::~TObjetInterfacableExtensible() {
  BeforeDestruction();
  // The table leaves the object first: an extension destroyed below removes nothing from it.
  if (std::unique_ptr<std::map<TGUID, TExtension>> extensions = std::move(FExtensions)) {
    // Each extension shares this object's count, now zero: one reference taken and dropped
    // through it lets it see the zero count and free itself.
    for (auto& [guid, extension] : *extensions) {
      // From a count of 0 this goes to 1, and the release yields 0 again: an extension with the
      // destroy-at-zero wish deletes itself, while this object's wish is already cleared.
      extension.Interface->_AddRef();
      extension.Interface->_Release();
    }
  }
}

void TObjetInterfacableExtensible::OublierExtension(IAvecConteneur* AExtension) {
  if (FExtensions != nullptr)
    std::erase_if(*FExtensions, [AExtension](const auto& e) { return e.second.Objet == AExtension; });
}

bool TObjetInterfacableExtensible::ChercherInterface(const TGUID& AIid, void** AObj) {
  if (TObjetInterfacable::ChercherInterface(AIid, AObj)) return true;
  if (::detail::ChercherDansTable<TObjetInterfacableExtensible, IInterfaceExtensible>(this, AIid, AObj)) return true;
  if (FExtensions == nullptr) return false;
  auto it = FExtensions->find(AIid);
  if (it == FExtensions->end()) return false;
  *AObj = it->second.Interface;
  // The extension forwards this to its container, so the caller's reference keeps the whole group
  // alive.
  it->second.Interface->_AddRef();
  return true;
}

bool TObjetInterfacableExtensible::AjouterExtension(const TGUID& AGuid, IAvecConteneur* AExtension) {
  if (FExtensions == nullptr) FExtensions = std::make_unique<std::map<TGUID, TExtension>>();
  if (AExtension == nullptr) return false;
  void* p = nullptr;
  // Must precede the attachment: afterwards the extension's QueryInterface is delegated back to
  // this object.
  if (AExtension->QueryInterface(AGuid, &p) != S_OK || p == nullptr) return false;
  // The answered interface, held for the duration of the call.
  Ref<IInterface> interfaceExtension = Ref<IInterface>::Adopt(static_cast<IInterface*>(p));
  if (FExtensions->count(AGuid) != 0) return false;
  Ref<IInterface> moi = InterfaceCast<IInterface>(AsIInterface());
  // On success the reference in interfaceExtension moves to this object's count, where its release
  // balances it. The table keeps uncounted pointers, since a counted one would be this object
  // holding itself and the count would never reach zero.
  if (!AExtension->AffecterConteneur(moi.get(), true)) return false;
  (*FExtensions)[AGuid] = TExtension{interfaceExtension.get(), AExtension};
  return true;
}
