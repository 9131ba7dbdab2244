/*
 * Supplies runtime type descriptions, the conversions between ordinal values and their names, and
 * bit access to sets stored as bytes. Each description is a function-local static, built on first
 * use, so its address stays valid and is the same on every call. The pointer parameter of the
 * TypeInfoDe overloads is unnamed and never read: its type alone selects the overload.
 */
#include "foundation/TypeInfo.h"

#include "foundation/String.h"

// The table is indexed by the numeric value of the kind, so its order must follow TTypeKind. A
// value past its end gives tkUnknown.
const char16_t* NomGenreType(TTypeKind AKind) {
  static const char16_t* const noms[] = {
      u"tkUnknown", u"tkInteger", u"tkChar",    u"tkEnumeration", u"tkFloat",   u"tkString",   u"tkSet",     u"tkClass",
      u"tkMethod",  u"tkWChar",   u"tkLString", u"tkWString",     u"tkVariant", u"tkArray",    u"tkRecord",  u"tkInterface",
      u"tkInt64",   u"tkDynArray", u"tkUString", u"tkClassRef",   u"tkPointer", u"tkProcedure"};
  const auto i = static_cast<std::size_t>(AKind);
  return i < std::size(noms) ? noms[i] : u"tkUnknown";
}

// Names are stored from MinValue upwards: with MinValue 5, value 7 reads Noms[2]. A value out of
// range, or in range but without a name, gives an empty string.
String TTypeInfo::NomValeur(Int64 AValeur) const {
  if (AValeur < MinValue || AValeur > MaxValue) return String();
  const auto i = static_cast<std::size_t>(AValeur - MinValue);
  return i < Noms.size() ? String(Noms[i]) : String();
}

// Inverse of NomValeur: the first matching index is shifted back by MinValue, and -1 means that no
// name matched.
Int64 TTypeInfo::ValeurDuNom(std::u16string_view ANom) const {
  for (std::size_t i = 0; i < Noms.size(); ++i)
    if (SameText(Noms[i], ANom)) return MinValue + static_cast<Int64>(i);
  return -1;
}

using detail::Decrire;

const TTypeInfo* TypeInfoDe(bool*) {
  static const char16_t* const noms[] = {u"False", u"True"};
  static const TTypeInfo info = [] {
    TTypeInfo t = Decrire(TTypeKind::tkEnumeration, u"Boolean", sizeof(bool));
    t.OrdType = TOrdType::otUByte;
    t.MinValue = 0;
    t.MaxValue = 1;
    t.Noms = noms;
    return t;
  }();
  return &info;
}

const TTypeInfo* TypeInfoDe(Int64*) {
  static const TTypeInfo info = Decrire(TTypeKind::tkInt64, u"Int64", 8);
  return &info;
}

const TTypeInfo* TypeInfoDe(UInt64*) {
  static const TTypeInfo info = Decrire(TTypeKind::tkInt64, u"UInt64", 8);
  return &info;
}

const TTypeInfo* TypeInfoDe(String*) {
  static const TTypeInfo info = Decrire(TTypeKind::tkUString, u"string", sizeof(String));
  return &info;
}

const TTypeInfo* TypeInfoDe(TClass*) {
  static const TTypeInfo info = Decrire(TTypeKind::tkClass, u"TClass", sizeof(TClass));
  return &info;
}

namespace {
// Both callers describe 8-byte types of the float kind, told apart only by FloatType.
TTypeInfo DecrireVirguleFixe(const char16_t* ANom, TFloatType AType) {
  TTypeInfo t = Decrire(TTypeKind::tkFloat, ANom, 8);
  t.FloatType = AType;
  return t;
}
}  // namespace

const TTypeInfo* TypeInfoCurrency() {
  static const TTypeInfo info = DecrireVirguleFixe(u"Currency", TFloatType::ftCurr);
  return &info;
}

const TTypeInfo* TypeInfoComp() {
  static const TTypeInfo info = DecrireVirguleFixe(u"Comp", TFloatType::ftComp);
  return &info;
}

// Byte 0 of the storage starts at the multiple of 8 at or below ABas, not at ABas itself. With
// bounds 10 to 20, element 17 is in byte 17/8 - 10/8 = 1, bit 1. An element outside the bounds
// counts as absent.
bool detail::BitEnsemble(const Byte* AOctets, int ABas, int AHaut, int AElement) {
  if (AElement < ABas || AElement > AHaut) return false;
  return (AOctets[AElement / 8 - ABas / 8] & (1u << (AElement % 8))) != 0;
}

// Uses the same layout as BitEnsemble. An element outside the bounds is ignored, so nothing is
// written beyond the set's bytes.
void detail::ChangerBitEnsemble(Byte* AOctets, int ABas, int AHaut, int AElement, bool APresent) {
  if (AElement < ABas || AElement > AHaut) return;
  Byte& octet = AOctets[AElement / 8 - ABas / 8];
  const auto bit = static_cast<Byte>(1u << (AElement % 8));
  octet = static_cast<Byte>(APresent ? (octet | bit) : (octet & ~bit));
}
