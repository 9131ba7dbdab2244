#pragma once
// The interfaces of a component (a control, a form) are answered without reference counting: its
// lifetime follows its owner. INTERFACES_COMPOSANT(T, I...) gives T the IInterface methods: a
// query answers IInterface and the listed interfaces, the counts always give -1.
#include "foundation/objets/Interface.h"

#define INTERFACES_COMPOSANT(T, ...)                                                          \
 public:                                                                                      \
  HRESULT QueryInterface(const TGUID& AIid, void** AObj) override {                           \
    return ::detail::InterrogerComposant<T, __VA_ARGS__>(this, AIid, AObj);                  \
  }                                                                                           \
  Integer _AddRef() override { return -1; }                                                   \
  Integer _Release() override { return -1; }                                                  \
                                                                                              \
 private:

namespace detail {
template <class T, class IPremiere, class... Is>
HRESULT InterrogerComposant(T* AObjet, const TGUID& AIid, void** AObj) {
  *AObj = nullptr;
  if (AIid == IInterface::iid) *AObj = static_cast<IInterface*>(static_cast<IPremiere*>(AObjet));
  else if (AIid == IPremiere::iid) *AObj = static_cast<IPremiere*>(AObjet);
  else (void)((AIid == Is::iid ? (*AObj = static_cast<Is*>(AObjet), true) : false) || ... || false);
  return *AObj != nullptr ? S_OK : E_NOINTERFACE;
}
}  // namespace detail
