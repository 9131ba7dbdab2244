#pragma once
// Type descriptions: what the serialisers need to know of a value they are handed by address
// (its kind, ordinal width and sign, floating kind, enumeration bounds and names, set element
// range, dynamic-array element type, record fields). Each type is described once by a constant
// table; TypeInfo<T>() finds the description of a C++ type.
//
//   enum TypeCouleur : Byte { Rouge, Vert, Bleu };
//   DECLARER_TYPEINFO_ENUMERATION(TypeCouleur, u"Rouge", u"Vert", u"Bleu")
//   using TypeCouleurs = TEnsemble<Rouge, Bleu>;
//   struct TPoint { Integer X; String Nom; };
//   DECLARER_TYPEINFO_RECORD(TPoint, CHAMP_RECORD(TPoint, X), CHAMP_RECORD(TPoint, Nom))
// The declaring macros go in the namespace of the type.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#include "foundation/ClassInfo.h"
#include "foundation/Types.h"

enum class TTypeKind : Byte {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod, tkWChar,
  tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray, tkUString,
  tkClassRef, tkPointer, tkProcedure
};
// "tkRecord"...
const char16_t* NomGenreType(TTypeKind AKind);

enum class TOrdType : Byte { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum class TFloatType : Byte { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

struct TTypeInfo;
using TFonctionTypeInfo = const TTypeInfo* (*)();

struct TChampRecord {
  const char16_t* Nom;
  TFonctionTypeInfo Type;
  void* (*Adresse)(void* ARecord);
};

struct TOperationsTableau {
  Integer (*Longueur)(const void* ATableau);
  void (*Redimensionner)(void* ATableau, Integer ALongueur);
  void* (*Element)(void* ATableau, Integer AIndex);
};

struct TTypeInfo {
  TTypeKind Kind = TTypeKind::tkUnknown;
  const char16_t* Nom = u"";
  std::size_t Taille = 0;  // bytes of storage of a value
  // Integers, characters, enumerations: width and sign of the storage; bounds of the values.
  // Sets: the bounds of the elements.
  TOrdType OrdType = TOrdType::otSLong;
  Int64 MinValue = 0;
  Int64 MaxValue = 0;
  TFloatType FloatType = TFloatType::ftDouble;
  // Enumerations: one name per value from MinValue.
  std::span<const char16_t* const> Noms;
  // Sets and dynamic arrays: the element type (none when it has no description).
  TFonctionTypeInfo TypeElement = nullptr;
  TOperationsTableau Tableau{};
  std::span<const TChampRecord> Champs;

  // Sets: the bytes a set of these elements occupies.
  Integer NbOctetsEnsemble() const { return static_cast<Integer>(MaxValue / 8 - MinValue / 8 + 1); }
  // Enumerations: the name of a value, empty outside the bounds.
  String NomValeur(Int64 AValeur) const;
  // Enumerations: the value of a name (case-insensitive), -1 when none.
  Int64 ValeurDuNom(std::u16string_view ANom) const;
};

namespace detail {
template <class T>
constexpr TOrdType OrdTypeDe() {
  static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4, "ordinal storage of 1, 2 or 4 bytes");
  if constexpr (sizeof(T) == 1) return std::is_signed_v<T> ? TOrdType::otSByte : TOrdType::otUByte;
  if constexpr (sizeof(T) == 2) return std::is_signed_v<T> ? TOrdType::otSWord : TOrdType::otUWord;
  return std::is_signed_v<T> ? TOrdType::otSLong : TOrdType::otULong;
}

inline TTypeInfo Decrire(TTypeKind AKind, const char16_t* ANom, std::size_t ATaille) {
  TTypeInfo t;
  t.Kind = AKind;
  t.Nom = ANom;
  t.Taille = ATaille;
  return t;
}

template <class T>
const TTypeInfo* TypeInfoOrdinal(TTypeKind AKind, const char16_t* ANom) {
  static const TTypeInfo info = [&] {
    TTypeInfo t = Decrire(AKind, ANom, sizeof(T));
    t.OrdType = OrdTypeDe<T>();
    t.MinValue = static_cast<Int64>(std::numeric_limits<T>::min());
    t.MaxValue = static_cast<Int64>(std::numeric_limits<T>::max());
    return t;
  }();
  return &info;
}

template <class T>
const TTypeInfo* TypeInfoReel(TFloatType AType, const char16_t* ANom) {
  static const TTypeInfo info = [&] {
    TTypeInfo t = Decrire(TTypeKind::tkFloat, ANom, sizeof(T));
    t.FloatType = AType;
    return t;
  }();
  return &info;
}
}  // namespace detail

// Descriptions of the built-in types, found by overload on a null pointer of the type. A type of the
// program gets its own overload, in its namespace, through the macros below.
inline const TTypeInfo* TypeInfoDe(ShortInt*) { return detail::TypeInfoOrdinal<ShortInt>(TTypeKind::tkInteger, u"ShortInt"); }
inline const TTypeInfo* TypeInfoDe(Byte*) { return detail::TypeInfoOrdinal<Byte>(TTypeKind::tkInteger, u"Byte"); }
inline const TTypeInfo* TypeInfoDe(SmallInt*) { return detail::TypeInfoOrdinal<SmallInt>(TTypeKind::tkInteger, u"SmallInt"); }
inline const TTypeInfo* TypeInfoDe(Word*) { return detail::TypeInfoOrdinal<Word>(TTypeKind::tkInteger, u"Word"); }
inline const TTypeInfo* TypeInfoDe(Integer*) { return detail::TypeInfoOrdinal<Integer>(TTypeKind::tkInteger, u"Integer"); }
inline const TTypeInfo* TypeInfoDe(Cardinal*) { return detail::TypeInfoOrdinal<Cardinal>(TTypeKind::tkInteger, u"Cardinal"); }
inline const TTypeInfo* TypeInfoDe(char16_t*) { return detail::TypeInfoOrdinal<Word>(TTypeKind::tkWChar, u"Char"); }
const TTypeInfo* TypeInfoDe(bool*);
const TTypeInfo* TypeInfoDe(Int64*);
const TTypeInfo* TypeInfoDe(UInt64*);
inline const TTypeInfo* TypeInfoDe(float*) { return detail::TypeInfoReel<float>(TFloatType::ftSingle, u"Single"); }
inline const TTypeInfo* TypeInfoDe(double*) { return detail::TypeInfoReel<double>(TFloatType::ftDouble, u"Double"); }
inline const TTypeInfo* TypeInfoDe(long double*) { return detail::TypeInfoReel<long double>(TFloatType::ftExtended, u"Extended"); }
const TTypeInfo* TypeInfoDe(String*);
// A class reference (TClass): serialised by its class meta-information name.
const TTypeInfo* TypeInfoDe(TClass*);
// The fixed-point kinds: 64-bit storage, no serialised form.
const TTypeInfo* TypeInfoCurrency();
const TTypeInfo* TypeInfoComp();

template <class T>
const TTypeInfo* TypeInfoDe(std::vector<T>*);

// The description of T.
template <class T>
const TTypeInfo* TypeInfo() {
  return TypeInfoDe(static_cast<T*>(nullptr));
}

// Dynamic arrays: std::vector of a described type (std::vector<bool> has no addressable elements).
template <class T>
const TTypeInfo* TypeInfoDe(std::vector<T>*) {
  static_assert(!std::is_same_v<T, bool>, "use std::vector<Byte> for an array of Booleans");
  static const TTypeInfo info = [] {
    TTypeInfo t = detail::Decrire(TTypeKind::tkDynArray, u"TDynArray", sizeof(std::vector<T>));
    t.TypeElement = &TypeInfo<T>;
    t.Tableau.Longueur = [](const void* v) { return static_cast<Integer>(static_cast<const std::vector<T>*>(v)->size()); };
    t.Tableau.Redimensionner = [](void* v, Integer n) {
      static_cast<std::vector<T>*>(v)->resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    };
    t.Tableau.Element = [](void* v, Integer i) -> void* { return &(*static_cast<std::vector<T>*>(v))[static_cast<std::size_t>(i)]; };
    return t;
  }();
  return &info;
}

namespace detail {
// The bit of element AElement in the storage of a set of ABas .. AHaut; elements outside are absent
// and left alone.
bool BitEnsemble(const Byte* AOctets, int ABas, int AHaut, int AElement);
void ChangerBitEnsemble(Byte* AOctets, int ABas, int AHaut, int AElement, bool APresent);
}  // namespace detail

// A set of ordinal elements from Min to Max (at most 0 to 255), stored as the bytes the serialised
// form carries: bit (e mod 8) of byte (e div 8 - Min div 8) holds element e.
template <auto Min, auto Max>
class TEnsemble {
 public:
  using TypeElement = decltype(Min);
  static constexpr int Bas = static_cast<int>(Min);
  static constexpr int Haut = static_cast<int>(Max);
  static_assert(0 <= Bas && Bas <= Haut && Haut <= 255, "set elements from 0 to 255");
  static constexpr std::size_t NbOctets = static_cast<std::size_t>(Haut / 8 - Bas / 8 + 1);

  TEnsemble() = default;
  TEnsemble(std::initializer_list<TypeElement> AElements) {
    for (TypeElement e : AElements) Inclure(e);
  }
  bool Contient(TypeElement AElement) const { return detail::BitEnsemble(Octets.data(), Bas, Haut, static_cast<int>(AElement)); }
  void Inclure(TypeElement AElement) { detail::ChangerBitEnsemble(Octets.data(), Bas, Haut, static_cast<int>(AElement), true); }
  void Exclure(TypeElement AElement) { detail::ChangerBitEnsemble(Octets.data(), Bas, Haut, static_cast<int>(AElement), false); }
  bool Vide() const {
    for (Byte b : Octets)
      if (b != 0) return false;
    return true;
  }
  friend bool operator==(const TEnsemble&, const TEnsemble&) = default;

  std::array<Byte, NbOctets> Octets{};
};

template <auto Min, auto Max>
const TTypeInfo* TypeInfoDe(TEnsemble<Min, Max>*) {
  using E = TEnsemble<Min, Max>;
  static_assert(sizeof(E) == E::NbOctets);
  static const TTypeInfo info = [] {
    TTypeInfo t = detail::Decrire(TTypeKind::tkSet, u"TEnsemble", sizeof(E));
    t.OrdType = TOrdType::otUByte;
    t.MinValue = E::Bas;
    t.MaxValue = E::Haut;
    return t;
  }();
  return &info;
}

namespace detail {
template <class E, std::size_t N>
TTypeInfo TypeInfoEnumeration(const char16_t* ANom, const char16_t* const (&ANoms)[N]) {
  TTypeInfo t = Decrire(TTypeKind::tkEnumeration, ANom, sizeof(E));
  t.OrdType = OrdTypeDe<std::underlying_type_t<E>>();
  t.MinValue = 0;
  t.MaxValue = static_cast<Int64>(N) - 1;
  t.Noms = std::span<const char16_t* const>(ANoms, N);
  return t;
}

template <class R>
TTypeInfo TypeInfoRecord(const char16_t* ANom, std::span<const TChampRecord> AChamps) {
  TTypeInfo t = Decrire(TTypeKind::tkRecord, ANom, sizeof(R));
  t.Champs = AChamps;
  return t;
}

template <class R, class C>
C TypeDuMembre(C R::*);

template <class R, class C>
R ClasseDuMembre(C R::*);

template <auto M>
void* AdresseChamp(void* ARecord) {
  using R = decltype(ClasseDuMembre(M));
  return &(static_cast<R*>(ARecord)->*M);
}

template <auto M>
const TTypeInfo* TypeInfoChamp() {
  return TypeInfo<decltype(TypeDuMembre(M))>();
}
}  // namespace detail

// An enumeration with values 0 .. n-1, named in order; its storage is that of its underlying type.
#define DECLARER_TYPEINFO_ENUMERATION(T, ...)                                                    \
  inline const ::TTypeInfo* TypeInfoDe(T*) {                                                     \
    static const char16_t* const noms[] = {__VA_ARGS__};                                         \
    static const ::TTypeInfo info = ::detail::TypeInfoEnumeration<T>(u"" #T, noms);              \
    return &info;                                                                                \
  }

// A record and its fields in declaration order (CHAMP_RECORD(T, Champ) each).
#define CHAMP_RECORD(T, F) \
  ::TChampRecord { u"" #F, &::detail::TypeInfoChamp<&T::F>, &::detail::AdresseChamp<&T::F> }
#define DECLARER_TYPEINFO_RECORD(T, ...)                                                         \
  inline const ::TTypeInfo* TypeInfoDe(T*) {                                                     \
    static const ::TChampRecord champs[] = {__VA_ARGS__};                                        \
    static const ::TTypeInfo info = ::detail::TypeInfoRecord<T>(u"" #T, champs);                 \
    return &info;                                                                                \
  }
