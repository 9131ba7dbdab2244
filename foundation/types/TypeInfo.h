#pragma once
// Run-time type information. A type the program must know at run time (the records of the tables,
// their enumerations and arrays) is declared once, right after its C++ declaration:
//
//   DECLARE_ENUM(TypeDroit, drLecture, drEcriture, drAdministration)   // defines the enumeration
//   struct TypeFiche { TypeChaineCourte60Ansi Nom; TDateTime Date; TTableauEnum<TypeDroit, bool> Droits; };
//   DECLARE_RECORD(TypeFiche, Nom, Date, Droits)
//
// TypeInfo<T>() then describes it: kind, size, fields and their offsets, enumeration names, array
// bounds, the routines that construct, copy, clear and destroy a value in raw memory, and the
// attributes attached to the type (DECLARE_TYPE_ATTRIBUTES, before DECLARE_RECORD/DECLARE_ENUM).
// Comparers, serialisers, text forms, the formatters and the field catalogue of the tables all
// come from it. An enumeration declared elsewhere is described by
//
//   enum TypeCouleur : Byte { Rouge, Vert, Bleu };
//   DECLARE_ENUM_NOMS(TypeCouleur, u"Rouge", u"Vert", u"Bleu")
//
// Sets are TEnsemble<Min, Max> (TEnsemble.h), dynamic arrays std::vector, class references TClass,
// interfaces Ref<I>. The declaration macros are used at global scope.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/support/ClassInfo.h"
#include "foundation/support/Guid.h"
#include "foundation/objets/Interface.h"
#include "foundation/support/Macros.h"
#include "foundation/types/EnsembleDeBits.h"
#include "foundation/support/Types.h"

// The kinds of types, in their traditional order (a kind is stored as its ordinal).
enum TTypeKind : Byte {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod, tkWChar,
  tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray, tkUString,
  tkClassRef, tkPointer, tkProcedure
};
// "tkInteger"...
String NomTypeKind(TTypeKind AKind);

// How an ordinal value is stored.
enum TOrdType : Byte { otSByte, otUByte, otSWord, otUWord, otSLong, otULong, otSQWord, otUQWord };
// How a floating or fixed-point value is stored: float, double, long double, then the two 64-bit
// integer kinds (comp, and currency in ten-thousandths).
enum TFloatType : Byte { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

struct TTypeInfo;
using PTypeInfo = const TTypeInfo*;

enum TypeModeSerialisation : Byte { mSerialise = 0, mDeserialise = 1 };
struct IFormatterTypesSimples;  // the formatter's interface of simple types (serialisation layer)

// Three-way comparison of two values of one type: negative, 0 or positive.
using TComparateur_ = Integer (*)(const void* A, const void* B);
// Writes (mSerialise) or reads (mDeserialise) one value; returns the byte count moved.
using TSerialiseur_ = Integer (*)(TypeModeSerialisation AMode, void* AContenu, IFormatterTypesSimples* AFormateur);

// A text-representation class: how a type shows itself and reads itself back.
struct TStringReprDecl {
  String (*VersTexte)(const void* AContenu) = nullptr;
  bool (*FromStrinRepr)(void* AContenu, std::u16string_view ARepr) = nullptr;
};
using TClassStringReprDecl = const TStringReprDecl*;
// Reads ARepr into AContenu through the class; false when the class cannot read text.
bool FromStrinRepr(TClassStringReprDecl AClasse, void* AContenu, std::u16string_view ARepr);

// One field of a record: its name, its type and its offset in the record.
struct TChampDecl {
  const char16_t* Nom;
  PTypeInfo (*Type)();  // resolved on use, so records may name types described later
  Integer Offset;

  // The field inside the record at ARecord.
  void* Adresse(void* ARecord) const { return static_cast<Byte*>(ARecord) + Offset; }
  const void* Adresse(const void* ARecord) const { return static_cast<const Byte*>(ARecord) + Offset; }
};

struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  String Nom;
  Integer Taille = 0;
  Integer Alignement = 1;
  // Ordinal kinds (integers, characters, enumerations, sub-ranges).
  TOrdType OrdType = otSLong;
  Int64 Min = 0;
  Int64 Max = 0;
  std::vector<String> NomsValeurs;  // enumerations: the name of each value from Min
  TFloatType FloatType = ftDouble;  // tkFloat
  TGUID Guid{};                     // tkInterface: the interface's GUID
  TClass Classe = nullptr;          // tkClass: the declared class of the object
  // Static arrays (one dimension): the index type; static and dynamic arrays: the element type.
  // Sets: Min and Max are the bounds of the elements.
  PTypeInfo TypeIndice = nullptr;
  PTypeInfo TypeElement = nullptr;
  Integer NbElements = 0;
  std::vector<TChampDecl> Champs;  // records, in declaration order
  // Values with managed parts (strings, dynamic arrays) are copied by counted copy, not by bytes.
  bool Gere = false;
  void (*Initialiser)(void* AValeur) = nullptr;  // a blank value in raw memory
  void (*Finaliser)(void* AValeur) = nullptr;    // releases it (the memory stays)
  void (*Copier)(void* ADest, const void* ASource) = nullptr;
  // Gives ASource's contents to ADest without copying its managed parts; ASource stays a valid
  // value whose contents are unspecified (its strings and arrays emptied, in practice).
  void (*Deplacer)(void* ADest, void* ASource) = nullptr;
  void (*Vider)(void* AValeur) = nullptr;        // releases managed parts and blanks the value
  // Dynamic arrays: element count and first element.
  Integer (*LongueurTableau)(const void* AValeur) = nullptr;
  const void* (*ElementsTableau)(const void* AValeur) = nullptr;
  // Dynamic arrays: resizes (new elements blank) and gives the mutable address of element AIndice.
  void (*RedimensionnerTableau)(void* AValeur, Integer ALongueur) = nullptr;
  void* (*ElementTableau)(void* AValeur, Integer AIndice) = nullptr;
  // Attributes attached to the type.
  TComparateur_ DefaultComparer = nullptr;
  TSerialiseur_ DefaultSerializer = nullptr;
  TClassStringReprDecl DefaultStringRepr = nullptr;

  bool EstOrdinal() const;
  // An ordinal value read in place, by size and sign.
  Int64 LireOrdinal(const void* AValeur) const;
  // The name of an enumeration value, else its decimal form.
  String NomValeur(Int64 AValeur) const;
  // Enumerations: the value of a name (case-insensitive), -1 when none.
  Int64 ValeurDuNom(std::u16string_view ANom) const;
  // Sets: the bytes a set of these elements occupies.
  Integer NbOctetsEnsemble() const { return static_cast<Integer>(Max / 8 - Min / 8 + 1); }
};

// Generic text of a value: its declared representation, else a form derived from its kind.
String ValeurVersTexte(PTypeInfo AType, const void* AValeur);

// Attributes of a type; specialise through DECLARE_TYPE_ATTRIBUTES before describing the type.
template <class T>
struct TAttributsType {
  static constexpr TComparateur_ DefaultComparer = nullptr;
  static constexpr TSerialiseur_ DefaultSerializer = nullptr;
  static constexpr TClassStringReprDecl DefaultStringRepr = nullptr;
};

#define DECLARE_TYPE_ATTRIBUTES(T, AComparer, ASerializer, AStringRepr)      \
  template <>                                                                 \
  struct TAttributsType<T> {                                                  \
    static constexpr TComparateur_ DefaultComparer = AComparer;               \
    static constexpr TSerialiseur_ DefaultSerializer = ASerializer;           \
    static constexpr TClassStringReprDecl DefaultStringRepr = AStringRepr;    \
  };

// The description of T; specialised for every described type.
template <class T>
struct TTypeInfoDe;

template <class T>
PTypeInfo TypeInfo() {
  return TTypeInfoDe<std::remove_cv_t<T>>::Get();
}

// An integer sub-range Bas..Haut, the index type of arrays indexed by numbers.
template <Int64 Bas, Int64 Haut>
struct TPlage {};

template <class E>
struct TEnumTraits;  // Nombre (value count) and Noms, from DECLARE_ENUM

// A static array indexed by an enumeration: TTableauEnum<TypeDroit, bool> Droits; Droits[drLecture].
template <class E, class T>
struct TTableauEnum {
  T Elements[TEnumTraits<E>::Nombre];
  T& operator[](E AIndice) { return Elements[static_cast<int>(AIndice)]; }
  const T& operator[](E AIndice) const { return Elements[static_cast<int>(AIndice)]; }
};

// A static array indexed Bas..Haut.
template <int Bas, int Haut, class T>
struct TTableauPlage {
  static_assert(Haut >= Bas);
  T Elements[Haut - Bas + 1];
  T& operator[](int AIndice) { return Elements[AIndice - Bas]; }
  const T& operator[](int AIndice) const { return Elements[AIndice - Bas]; }
};

namespace detail {

template <class T>
void OperationsValeur(TTypeInfo& AInfo) {
  AInfo.Taille = static_cast<Integer>(sizeof(T));
  AInfo.Alignement = static_cast<Integer>(alignof(T));
  AInfo.Gere = !std::is_trivially_copyable_v<T>;
  using E = std::remove_all_extents_t<T>;
  constexpr std::size_t n = sizeof(T) / sizeof(E);
  AInfo.Initialiser = [](void* p) {
    std::memset(p, 0, sizeof(T));
    std::uninitialized_value_construct_n(static_cast<E*>(p), n);
  };
  AInfo.Finaliser = [](void* p) { std::destroy_n(static_cast<E*>(p), n); };
  AInfo.Copier = [](void* d, const void* s) {
    if constexpr (std::is_trivially_copyable_v<T>) {
      if (d != s) std::memcpy(d, s, sizeof(T));
    } else {
      std::copy_n(static_cast<const E*>(s), n, static_cast<E*>(d));
    }
  };
  AInfo.Deplacer = [](void* d, void* s) {
    if (d == s) return;
    if constexpr (std::is_trivially_copyable_v<T>) {
      std::memcpy(d, s, sizeof(T));
    } else {
      std::move(static_cast<E*>(s), static_cast<E*>(s) + n, static_cast<E*>(d));
    }
  };
  AInfo.Vider = [](void* p) {
    if constexpr (!std::is_trivially_destructible_v<E>) std::destroy_n(static_cast<E*>(p), n);
    std::memset(p, 0, sizeof(T));
    std::uninitialized_value_construct_n(static_cast<E*>(p), n);
  };
  AInfo.DefaultComparer = TAttributsType<T>::DefaultComparer;
  AInfo.DefaultSerializer = TAttributsType<T>::DefaultSerializer;
  AInfo.DefaultStringRepr = TAttributsType<T>::DefaultStringRepr;
}

template <class T>
TTypeInfo Info(TTypeKind AKind, const char16_t* ANom) {
  TTypeInfo i;
  i.Kind = AKind;
  i.Nom = ANom;
  OperationsValeur<T>(i);
  return i;
}

template <class T>
TTypeInfo InfoRecord(const char16_t* ANom, std::vector<TChampDecl> AChamps) {
  TTypeInfo i = Info<T>(tkRecord, ANom);
  i.Champs = std::move(AChamps);
  return i;
}

template <class E>
TTypeInfo InfoEnumeration(const char16_t* ANom) {
  TTypeInfo i = Info<E>(tkEnumeration, ANom);
  i.OrdType = sizeof(E) == 1 ? otUByte : (sizeof(E) == 2 ? otUWord : otULong);
  i.Min = 0;
  i.Max = TEnumTraits<E>::Nombre - 1;
  for (const char16_t* nom : TEnumTraits<E>::Noms) i.NomsValeurs.emplace_back(nom);
  return i;
}

template <class T>
TTypeInfo InfoTableau(PTypeInfo AIndice, PTypeInfo AElement, Integer ANombre) {
  TTypeInfo i = Info<T>(tkArray, u"array");
  i.TypeIndice = AIndice;
  i.TypeElement = AElement;
  i.NbElements = ANombre;
  return i;
}

}  // namespace detail

// Simple types, described in TypeInfo.cpp.
#define SV_TYPEINFO_SIMPLE(T)   \
  template <>                   \
  struct TTypeInfoDe<T> {       \
    static PTypeInfo Get();     \
  };
SV_TYPEINFO_SIMPLE(bool)
SV_TYPEINFO_SIMPLE(char)
SV_TYPEINFO_SIMPLE(char16_t)
SV_TYPEINFO_SIMPLE(ShortInt)
SV_TYPEINFO_SIMPLE(Byte)
SV_TYPEINFO_SIMPLE(SmallInt)
SV_TYPEINFO_SIMPLE(Word)
SV_TYPEINFO_SIMPLE(Integer)
SV_TYPEINFO_SIMPLE(Cardinal)
SV_TYPEINFO_SIMPLE(Int64)
SV_TYPEINFO_SIMPLE(UInt64)
SV_TYPEINFO_SIMPLE(float)
SV_TYPEINFO_SIMPLE(double)
SV_TYPEINFO_SIMPLE(long double)
SV_TYPEINFO_SIMPLE(String)
SV_TYPEINFO_SIMPLE(TGUID)
// A class reference: serialised by the name of the class's meta-information.
SV_TYPEINFO_SIMPLE(TClass)
#undef SV_TYPEINFO_SIMPLE

// The fixed-point kinds (tkFloat, ftCurr and ftComp), stored in an Int64; the binary formatters
// give them no encoded form.
PTypeInfo TypeInfoCurrency();
PTypeInfo TypeInfoComp();

template <Int64 Bas, Int64 Haut>
struct TTypeInfoDe<TPlage<Bas, Haut>> {
  static PTypeInfo Get() {
    static const TTypeInfo info = [] {
      TTypeInfo i;
      i.Kind = tkInteger;
      i.Nom = u"range";
      i.Taille = 4;
      i.Alignement = 4;
      i.OrdType = otSLong;
      i.Min = Bas;
      i.Max = Haut;
      return i;
    }();
    return &info;
  }
};

template <class T, std::size_t N>
struct TTypeInfoDe<T[N]> {
  static PTypeInfo Get() {
    static const TTypeInfo info =
        detail::InfoTableau<T[N]>(TypeInfo<TPlage<0, Int64(N) - 1>>(), TypeInfo<T>(), static_cast<Integer>(N));
    return &info;
  }
};

template <class E, class T>
struct TTypeInfoDe<TTableauEnum<E, T>> {
  static PTypeInfo Get() {
    static const TTypeInfo info =
        detail::InfoTableau<TTableauEnum<E, T>>(TypeInfo<E>(), TypeInfo<T>(), TEnumTraits<E>::Nombre);
    return &info;
  }
};

template <int Bas, int Haut, class T>
struct TTypeInfoDe<TTableauPlage<Bas, Haut, T>> {
  static PTypeInfo Get() {
    static const TTypeInfo info =
        detail::InfoTableau<TTableauPlage<Bas, Haut, T>>(TypeInfo<TPlage<Bas, Haut>>(), TypeInfo<T>(), Haut - Bas + 1);
    return &info;
  }
};

namespace detail {

// The description of a dynamic array V: a std::vector of a described type, or a type deriving
// from one (a distinct type under a name of its own).
template <class V>
TTypeInfo InfoVecteur(const char16_t* ANom) {
  TTypeInfo i = Info<V>(tkDynArray, ANom);
  i.TypeElement = ::TypeInfo<typename V::value_type>();
  i.LongueurTableau = [](const void* v) { return static_cast<Integer>(static_cast<const V*>(v)->size()); };
  i.ElementsTableau = [](const void* v) -> const void* { return static_cast<const V*>(v)->data(); };
  i.RedimensionnerTableau = [](void* v, Integer n) { static_cast<V*>(v)->resize(n < 0 ? 0 : static_cast<std::size_t>(n)); };
  i.ElementTableau = [](void* v, Integer AIndice) -> void* { return static_cast<V*>(v)->data() + AIndice; };
  return i;
}

}  // namespace detail

// Dynamic arrays: std::vector of a described type (std::vector<bool> has no addressable elements).
template <class T>
struct TTypeInfoDe<std::vector<T>> {
  static_assert(!std::is_same_v<T, bool>, "use std::vector<Byte> for an array of Booleans");
  static PTypeInfo Get() {
    static const TTypeInfo info = detail::InfoVecteur<std::vector<T>>(u"array of");
    return &info;
  }
};

// Sets: Min and Max are the bounds of the elements, Taille the bytes of the set.
template <auto Min, auto Max>
struct TTypeInfoDe<TEnsemble<Min, Max>> {
  static PTypeInfo Get() {
    using E = TEnsemble<Min, Max>;
    static_assert(sizeof(E) == E::NbOctets);
    static const TTypeInfo info = [] {
      TTypeInfo i = detail::Info<E>(tkSet, u"set of");
      i.OrdType = otUByte;
      i.Min = E::Bas;
      i.Max = E::Haut;
      return i;
    }();
    return &info;
  }
};

// Interfaces: the counted reference Ref<I>, with the interface's GUID.
template <class I>
struct TTypeInfoDe<Ref<I>> {
  static PTypeInfo Get() {
    static const TTypeInfo info = [] {
      TTypeInfo i = detail::Info<Ref<I>>(tkInterface, I::NomInterface);
      i.Guid = I::iid;
      return i;
    }();
    return &info;
  }
};

// Object references.
template <class T>
  requires std::is_base_of_v<TObject, T>
struct TTypeInfoDe<T*> {
  static PTypeInfo Get() {
    static const TTypeInfo info = [] {
      TTypeInfo i = detail::Info<T*>(tkClass, u"class");
      i.Classe = T::StaticClass();
      return i;
    }();
    return &info;
  }
};

// DECLARE_ENUM(TypeX, a, b, c) defines `enum TypeX : Byte { a, b, c };` and describes it;
// DECLARE_ENUM_TYPE(TypeX, Word, ...) gives another storage size.
#define SV_NOM_ENUM(X, v) u"" #v,
#define DECLARE_ENUM_TYPE(E, TBase, ...) \
  enum E : TBase { __VA_ARGS__ };        \
  DECLARE_ENUM_NOMS(E, SV_FOR_EACH(SV_NOM_ENUM, _, __VA_ARGS__))
#define DECLARE_ENUM(E, ...) DECLARE_ENUM_TYPE(E, Byte, __VA_ARGS__)

// DECLARE_ENUM_NOMS(TypeX, u"Nom0", u"Nom1", ...) describes an enumeration declared elsewhere, its
// values 0 .. n-1 named in order; its storage is that of its underlying type.
#define DECLARE_ENUM_NOMS(E, ...)                                                              \
  template <>                                                                                   \
  struct TEnumTraits<E> {                                                                       \
    static constexpr const char16_t* Noms[] = {__VA_ARGS__};                                    \
    static constexpr int Nombre = static_cast<int>(sizeof(Noms) / sizeof(Noms[0]));            \
  };                                                                                            \
  template <>                                                                                   \
  struct TTypeInfoDe<E> {                                                                       \
    static PTypeInfo Get() {                                                                    \
      static const TTypeInfo info = ::detail::InfoEnumeration<E>(u"" #E);                       \
      return &info;                                                                             \
    }                                                                                           \
  };

// DECLARE_RECORD(T, field1, field2, ...) describes an existing record type, its fields in
// declaration order.
#define SV_CHAMP_RECORD(T, f) ::TChampDecl{u"" #f, &::TypeInfo<decltype(T::f)>, static_cast<Integer>(offsetof(T, f))},
#define DECLARE_RECORD(T, ...)                                                                        \
  template <>                                                                                         \
  struct TTypeInfoDe<T> {                                                                             \
    static PTypeInfo Get() {                                                                          \
      static_assert(std::is_standard_layout_v<T>, "a described record has a standard layout");       \
      static const TTypeInfo info = ::detail::InfoRecord<T>(u"" #T, {SV_FOR_EACH(SV_CHAMP_RECORD, T, __VA_ARGS__)}); \
      return &info;                                                                                   \
    }                                                                                                 \
  };
