#pragma once
// Interfaces: abstract structs over IInterface, each with its GUID (iid) and name, handed out
// through the counted pointer Ref<I>.
#include <cstddef>
#include <type_traits>
#include <utility>

#include "foundation/support/Guid.h"
#include "foundation/support/Types.h"

// Declares the identity of an interface inside its struct, and makes its destructor protected:
// an object is never deleted through one of its interfaces, only by its own count. What follows
// the macro stays public.
#define DECLARE_IID(I, GuidText)                          \
  static constexpr TGUID iid = TGUID::Parse(GuidText);    \
  [[maybe_unused]] static constexpr const char16_t* NomInterface = u"" #I; \
                                                          \
 protected:                                               \
  ~I() = default;                                         \
                                                          \
 public:

struct IInterface {
  DECLARE_IID(IInterface, "{00000000-0000-0000-C000-000000000046}")
  // On success the out pointer holds the requested interface with a reference added.
  virtual HRESULT QueryInterface(const TGUID& AIid, void** AObj) = 0;
  virtual Integer _AddRef() = 0;
  virtual Integer _Release() = 0;
};

// Counted interface pointer. Taking a raw pointer adds a reference, as assigning an interface
// variable does; Adopt takes over a reference already added (a QueryInterface result).
template <class I>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(I* p) : FPtr(p) {
    if (FPtr) FPtr->_AddRef();
  }
  Ref(const Ref& o) : Ref(o.FPtr) {}
  Ref(Ref&& o) noexcept : FPtr(std::exchange(o.FPtr, nullptr)) {}
  template <class J>
    requires std::is_convertible_v<J*, I*>
  Ref(const Ref<J>& o) : Ref(static_cast<I*>(o.get())) {}
  ~Ref() { reset(); }

  Ref& operator=(const Ref& o) {
    Ref(o).swap(*this);
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    Ref(std::move(o)).swap(*this);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  static Ref Adopt(I* p) {
    Ref r;
    r.FPtr = p;
    return r;
  }
  // Gives up the reference without releasing it.
  I* Detach() { return std::exchange(FPtr, nullptr); }

  void reset() {
    if (I* p = std::exchange(FPtr, nullptr)) p->_Release();
  }
  void swap(Ref& o) noexcept { std::swap(FPtr, o.FPtr); }

  I* get() const { return FPtr; }
  I* operator->() const { return FPtr; }
  I& operator*() const { return *FPtr; }
  explicit operator bool() const { return FPtr != nullptr; }

  // Identity is the pointer of the interface sub-object.
  friend bool operator==(const Ref& a, const Ref& b) { return a.FPtr == b.FPtr; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.FPtr == nullptr; }

 private:
  I* FPtr = nullptr;
};

// Queries an interface; none when it is not supported.
template <class J>
Ref<J> Supports(IInterface* AObjet) {
  if (AObjet == nullptr) return Ref<J>();
  void* p = nullptr;
  if (AObjet->QueryInterface(J::iid, &p) != S_OK || p == nullptr) return Ref<J>();
  return Ref<J>::Adopt(static_cast<J*>(p));
}

template <class J, class I>
Ref<J> Supports(const Ref<I>& AObjet) {
  return Supports<J>(static_cast<IInterface*>(AObjet.get()));
}

// Queries an interface that must be there: raises EIntfCastError otherwise (none stays none).
[[noreturn]] void RaiseIntfCastError(const TGUID& AIid);

template <class J>
Ref<J> InterfaceCast(IInterface* AObjet) {
  if (AObjet == nullptr) return Ref<J>();
  Ref<J> r = Supports<J>(AObjet);
  if (!r) RaiseIntfCastError(J::iid);
  return r;
}

template <class J, class I>
Ref<J> InterfaceCast(const Ref<I>& AObjet) {
  return InterfaceCast<J>(static_cast<IInterface*>(AObjet.get()));
}

// The IInterface identity of any interface pointer.
inline Ref<IInterface> Identite(IInterface* AObjet) { return Supports<IInterface>(AObjet); }
