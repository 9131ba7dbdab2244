/*
 * Chooses, at compile time, a genre and a serialiser factory for a C++ type through template
 * specialisation. The primary template answers for types that nothing else matches, and the
 * specialisations select on traits such as integral size, TObject ancestry or the shape of a
 * container. Array specialisations build their element's serialiser through SerialisateurElement,
 * which goes back into the same table, so nested containers resolve recursively.
 * ResultatDansRegistre reads the genre alone, so changing the genre of a type can also change how
 * its result is expected to come back.
 */
#pragma once
// What the call machinery knows of a C++ parameter type: its kind and the serialiser chosen for
// it. Types outside this table have no serialiser (the parameter is still described).
#include <array>
#include <type_traits>
#include <vector>

#include "foundation/Interface.h"
#include "foundation/SerialisateursParametres.h"

enum class TypeGenreType {
  Autre, Entier, Caractere, Enumeration, Reel, Int64, Ensemble, Classe, Chaine, TableauStatique, Record, Interface,
  TableauDynamique, TableauOuvert
};

// The void parameter is the hook for the enable_if conditions below. Types are matched exactly:
// const String or String& lands here, as does long double, with genre Autre and a null serialiser.
// The conditions must stay disjoint, since a type that satisfied two of them would be ambiguous
// and fail to compile.
template <class T, class = void>
struct TInfoTypeParametre {
  static constexpr TypeGenreType Genre = TypeGenreType::Autre;
  static Ref<ISerialisateurParametre> CreerSerialisateur() { return nullptr; }
};

namespace detail {
template <class T>
Ref<ISerialisateurParametre> Raw() {
  return Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreRaw>(static_cast<Integer>(sizeof(T))));
}
template <class T>
struct EstVector : std::false_type {};
// Element exists only in this matching form, not in the primary template, so it may be named only
// where value is known to be true. The other detection traits below follow the same pattern.
template <class E, class A>
struct EstVector<std::vector<E, A>> : std::true_type {
  using Element = E;
};
template <class T>
struct EstArray : std::false_type {};
template <class E, std::size_t N>
struct EstArray<std::array<E, N>> : std::true_type {
  using Element = E;
  static constexpr std::size_t Nombre = N;
};
template <class T>
struct EstRef : std::false_type {};
template <class I>
struct EstRef<Ref<I>> : std::true_type {
  using Interface = I;
};
template <class T>
struct EstTableauOuvert : std::false_type {};
template <class E>
struct EstTableauOuvert<TTableauOuvert<E>> : std::true_type {
  using Element = E;
};

// The serialiser of an element, or a raw one of the element's size when the element type is not
// described.
template <class E>
Ref<ISerialisateurParametre> SerialisateurElement();

template <class V>
const TOperationsTableau* OperationsVector() {
  static const TOperationsTableau ops{
      [](const void* t) { return static_cast<const V*>(t)->size(); },
      [](void* t, std::size_t n) { static_cast<V*>(t)->resize(n); },
      [](void* t, std::size_t i) -> void* { return &(*static_cast<V*>(t))[i]; },
  };
  return &ops;
}
}  // namespace detail

// Integers of 1, 2 or 4 bytes (8-byte ones are the 64-bit kind), Booleans and enumerations: raw
// of their size, returned in the register.
template <class T>
struct TInfoTypeParametre<T, std::enable_if_t<(std::is_integral_v<T> && sizeof(T) <= 4) || std::is_enum_v<T>>> {
  static constexpr TypeGenreType Genre =
      std::is_enum_v<T> || std::is_same_v<T, bool>
          ? TypeGenreType::Enumeration
          : (std::is_same_v<T, char16_t> ? TypeGenreType::Caractere : TypeGenreType::Entier);
  static Ref<ISerialisateurParametre> CreerSerialisateur() { return detail::Raw<T>(); }
};

// Kept apart from the smaller integers because the genre decides the return path:
// ResultatDansRegistre is false for Int64, although the raw serialiser is chosen in the same way.
template <class T>
struct TInfoTypeParametre<T, std::enable_if_t<std::is_integral_v<T> && sizeof(T) == 8>> {
  static constexpr TypeGenreType Genre = TypeGenreType::Int64;
  static Ref<ISerialisateurParametre> CreerSerialisateur() { return detail::Raw<T>(); }
};

template <class T>
struct TInfoTypeParametre<T, std::enable_if_t<std::is_same_v<T, float> || std::is_same_v<T, double>>> {
  static constexpr TypeGenreType Genre = TypeGenreType::Reel;
  static Ref<ISerialisateurParametre> CreerSerialisateur() { return detail::Raw<T>(); }
};

template <>
struct TInfoTypeParametre<String> {
  static constexpr TypeGenreType Genre = TypeGenreType::Chaine;
  static Ref<ISerialisateurParametre> CreerSerialisateur() {
    return Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreString>());
  }
};

// The GUID record travels as 16 raw bytes.
template <>
struct TInfoTypeParametre<TGUID> {
  static constexpr TypeGenreType Genre = TypeGenreType::Record;
  static constexpr Integer TailleRecord = 16;
  static Ref<ISerialisateurParametre> CreerSerialisateur() { return detail::Raw<TGUID>(); }
};

// Object references.
template <class T>
struct TInfoTypeParametre<T*, std::enable_if_t<std::is_base_of_v<TObject, T>>> {
  static constexpr TypeGenreType Genre = TypeGenreType::Classe;
  static Ref<ISerialisateurParametre> CreerSerialisateur() {
    return Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreObject>());
  }
};

template <class T>
struct TInfoTypeParametre<T, std::enable_if_t<detail::EstRef<T>::value>> {
  static constexpr TypeGenreType Genre = TypeGenreType::Interface;
  static Ref<ISerialisateurParametre> CreerSerialisateur() {
    return Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreInterface>(detail::EstRef<T>::Interface::iid));
  }
};

template <class T>
struct TInfoTypeParametre<T, std::enable_if_t<detail::EstVector<T>::value>> {
  static constexpr TypeGenreType Genre = TypeGenreType::TableauDynamique;
  static Ref<ISerialisateurParametre> CreerSerialisateur() {
    // The element serialiser can be null here, when the element type is neither in the table nor
    // trivially copyable.
    return Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreTableauDynamique>(
        detail::SerialisateurElement<typename detail::EstVector<T>::Element>(), OperationsDe<T>(),
        detail::OperationsVector<T>()));
  }
};

template <class T>
struct TInfoTypeParametre<T, std::enable_if_t<detail::EstArray<T>::value>> {
  static constexpr TypeGenreType Genre = TypeGenreType::TableauStatique;
  static Ref<ISerialisateurParametre> CreerSerialisateur() {
    // The length is part of the type, so it is fixed at creation: std::array<double, 3> gives a
    // count of 3 and a raw element serialiser of 8 bytes.
    return Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreTableauTailleFixe>(
        detail::SerialisateurElement<typename detail::EstArray<T>::Element>(),
        static_cast<Integer>(detail::EstArray<T>::Nombre), OperationsDe<T>()));
  }
};

template <class T>
struct TInfoTypeParametre<T, std::enable_if_t<detail::EstTableauOuvert<T>::value>> {
  static constexpr TypeGenreType Genre = TypeGenreType::TableauOuvert;
  static Ref<ISerialisateurParametre> CreerSerialisateur() {
    return Ref<ISerialisateurParametre>(Creer<TSerialisateurParametreTableauOuvert>(
        detail::SerialisateurElement<typename detail::EstTableauOuvert<T>::Element>()));
  }
};

template <class E>
Ref<ISerialisateurParametre> detail::SerialisateurElement() {
  // For std::vector<std::vector<double>>, E is std::vector<double>: the table returns a
  // dynamic-array serialiser, whose own element comes through here again as a raw one of 8 bytes.
  Ref<ISerialisateurParametre> s = TInfoTypeParametre<E>::CreerSerialisateur();
  // The raw fallback is limited to trivially copyable types because copying the bytes of a type
  // that owns memory would duplicate its pointers. Thus long double has no serialiser as a
  // parameter but gets a raw one as an element.
  if (!s && std::is_trivially_copyable_v<E>) s = Raw<E>();
  return s;
}

// Whether a result of this type comes back in the register rather than through a hidden address.
template <class T>
constexpr bool ResultatDansRegistre() {
  constexpr TypeGenreType g = TInfoTypeParametre<T>::Genre;
  // Integer, bool and object pointers answer true; double, String, Int64 and types of genre Autre
  // answer false.
  return g == TypeGenreType::Entier || g == TypeGenreType::Caractere || g == TypeGenreType::Enumeration ||
         g == TypeGenreType::Classe;
}
