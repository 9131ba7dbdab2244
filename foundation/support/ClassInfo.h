#pragma once
// Class references: every class of the object model carries a static TClassInfo (its name, its
// parent and a virtual constructor), declared once in the class by DECLARE_CLASS.
#include <type_traits>

#include "foundation/support/Types.h"

class TObject;

struct TClassInfo {
  const char16_t* Nom;        // the class name as declared ("TResultat")
  const TClassInfo* Parent;   // none for TObject
  TObject* (*Creer)(bool ADetruireAZero);  // none for abstract classes

  String ClassName() const { return Nom; }
  // The class name in upper case, the name serialised data carries ("TRESULTAT").
  String NomMeta() const;
  bool InheritsFrom(const TClassInfo* AClasse) const;
  bool EstInstanciable() const { return Creer != nullptr; }
  // New instance through the virtual constructor; raises when the class is abstract.
  TObject* CreerInstance(bool ADetruireAZero = true) const;
};

// A class reference.
using TClass = const TClassInfo*;

namespace detail {
template <class T>
TObject* CreerObjet(bool ADetruireAZero);
}  // namespace detail

#define DECLARE_CLASS(T, TParent)                                                                \
 public:                                                                                         \
  using inherited = TParent;                                                                     \
  static TClass StaticClass() {                                                                  \
    static const TClassInfo info{u"" #T, TParent::StaticClass(), &::detail::CreerObjet<T>};      \
    return &info;                                                                                \
  }                                                                                              \
  TClass ClassType() const override { return StaticClass(); }                                    \
                                                                                                 \
 private:

// Root of the class hierarchy.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
  virtual ~TObject() = default;

  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }
  String ClassName() const { return ClassType()->ClassName(); }
  bool InheritsFrom(TClass AClasse) const { return ClassType()->InheritsFrom(AClasse); }
  template <class T>
  bool Is() const {
    return InheritsFrom(T::StaticClass());
  }

  // Called once the most derived constructor has run (see Creer<T>).
  virtual void AfterConstruction() {}
};

// Creates an object and completes its construction; the way to create interfaced objects. When
// completing the construction fails, the object is destroyed and the exception goes on.
template <class T, class... A>
T* Creer(A&&... AArgs) {
  T* o = new T(std::forward<A>(AArgs)...);
  try {
    o->AfterConstruction();
  } catch (...) {
    delete o;
    throw;
  }
  return o;
}

namespace detail {
template <class T>
TObject* CreerObjet(bool ADetruireAZero) {
  if constexpr (std::is_abstract_v<T>) {
    return nullptr;
  } else if constexpr (std::is_constructible_v<T, bool>) {
    return Creer<T>(ADetruireAZero);
  } else if constexpr (std::is_default_constructible_v<T>) {
    return Creer<T>();
  } else {
    return nullptr;
  }
}
}  // namespace detail
