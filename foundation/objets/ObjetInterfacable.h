#pragma once
// TObjetInterfacable: the reference-counted base of nearly every class. It frees itself at a zero
// count only when created with that wish, and it can be attached once to a container to which its
// counting (and, on request, its interface queries) are delegated.
#include <cstddef>
#include <map>
#include <memory>

#include "foundation/support/ClassInfo.h"
#include "foundation/objets/Interface.h"

struct IAvecConteneur : IInterface {
  DECLARE_IID(IAvecConteneur, "{9F05F894-1D75-4419-9290-49726A62FAA8}")
  virtual IInterface* GetConteneur() = 0;
  virtual bool AffecterConteneur(IInterface* AConteneur, bool ADeleguerQueryInterface) = 0;
};

struct IInterfaceExtensible : IInterface {
  DECLARE_IID(IInterfaceExtensible, "{E9500582-8844-43F5-AF12-3923B0E5892D}")
  virtual bool AjouterExtension(const TGUID& AGuid, IAvecConteneur* AExtension) = 0;
};

namespace detail {
// Looks AIid up among the interfaces Is of AObjet; on a hit stores the interface with a reference added.
template <class T, class... Is>
bool ChercherDansTable(T* AObjet, const TGUID& AIid, void** AObj) {
  return ((AIid == Is::iid ? (*AObj = static_cast<void*>(static_cast<Is*>(AObjet)), static_cast<Is*>(AObjet)->_AddRef(), true)
                           : false) ||
          ...);
}
}  // namespace detail

// The interface table of a class: the interfaces it adds to those of its base. Also routes the
// IInterface methods of the new interfaces to the object's own.
#define INTERFACES(T, TBase, ...)                                                                      \
 public:                                                                                               \
  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override { return TBase::QueryInterface(AIid, AObj); } \
  Integer _AddRef() override { return TBase::_AddRef(); }                                             \
  Integer _Release() override { return TBase::_Release(); }                                           \
                                                                                                       \
 protected:                                                                                            \
  bool ChercherInterface(const TGUID& AIid, void** AObj) override {                                    \
    if (::detail::ChercherDansTable<T, __VA_ARGS__>(this, AIid, AObj)) return true;                    \
    return TBase::ChercherInterface(AIid, AObj);                                                       \
  }                                                                                                    \
                                                                                                       \
 private:

class TObjetInterfacable : public TObject, public IAvecConteneur {
  DECLARE_CLASS(TObjetInterfacable, TObject)

 public:
  explicit TObjetInterfacable(bool ADetruireAZero = false) : FDetruireAZero(ADetruireAZero) {}
  TObjetInterfacable(const TObjetInterfacable&) = delete;
  TObjetInterfacable& operator=(const TObjetInterfacable&) = delete;
  ~TObjetInterfacable() override;

  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override;
  Integer _AddRef() override;
  Integer _Release() override;

  IInterface* GetConteneur() override { return FConteneur; }
  bool AffecterConteneur(IInterface* AConteneur, bool ADeleguerQueryInterface) override;

  // Frees the object now when it is constructed, has no container and no reference; otherwise
  // makes its last release free it.
  void LibererQuandPossible();
  // Destroys the object (the counterpart of Free). While own references remain, the destruction
  // waits for the last of them to be released: references never reach a destroyed object.
  void Free();

  // The object's own IInterface.
  IInterface* AsIInterface() { return static_cast<IAvecConteneur*>(this); }
  Integer RefCount() const { return FRefCount; }
  bool EstConstruit() const { return FConstruit; }
  bool EnDestruction() const { return FDetruisant; }
  // True when the last release frees the object.
  bool DetruitAZero() const { return FDetruireAZero; }

  void AfterConstruction() override;

 protected:
  virtual bool ChercherInterface(const TGUID& AIid, void** AObj);
  void BeforeDestruction();

 private:
  Integer FRefCount = 0;
  IInterface* FConteneur = nullptr;  // not counted
  bool FDeleguerQueryInterface = false;
  bool FDetruireAZero;
  bool FConstruit = false;
  bool FDetruisant = false;
};

// The owner of an interfaced object that is not counted (made without destroy-at-zero): frees it
// at the end of its life. Counted objects live behind Ref<I>; a raw pointer owns neither kind.
struct TLibererObjet {
  void operator()(TObjetInterfacable* AObjet) const {
    if (AObjet != nullptr) AObjet->Free();
  }
};
template <class T>
using TPossede = std::unique_ptr<T, TLibererObjet>;

// Creer<T> handed at once to its owner.
template <class T, class... A>
TPossede<T> CreerPossede(A&&... AArgs) {
  return TPossede<T>(Creer<T>(std::forward<A>(AArgs)...));
}

// An object whose interface queries can also be answered by extensions attached to it.
class TObjetInterfacableExtensible : public TObjetInterfacable, public IInterfaceExtensible {
  DECLARE_CLASS(TObjetInterfacableExtensible, TObjetInterfacable)

 public:
  using TObjetInterfacable::TObjetInterfacable;
  ~TObjetInterfacableExtensible() override;

  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override { return TObjetInterfacable::QueryInterface(AIid, AObj); }
  Integer _AddRef() override { return TObjetInterfacable::_AddRef(); }
  Integer _Release() override { return TObjetInterfacable::_Release(); }

  bool AjouterExtension(const TGUID& AGuid, IAvecConteneur* AExtension) override;

 protected:
  // Own interfaces first, then the extension registered under exactly that GUID.
  bool ChercherInterface(const TGUID& AIid, void** AObj) override;

 private:
  friend class TObjetInterfacable;
  // An extension being destroyed leaves the table, so that nothing reaches it afterwards.
  void OublierExtension(IAvecConteneur* AExtension);

  struct TExtension {
    IInterface* Interface;   // answered for the GUID, not counted
    IAvecConteneur* Objet;   // the extension itself, to recognise it when it goes
  };
  std::unique_ptr<std::map<TGUID, TExtension>> FExtensions;
};
