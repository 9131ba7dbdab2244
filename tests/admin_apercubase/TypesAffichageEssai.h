#pragma once
// A record whose fields have the types the object-base browser draws apart: a colour ("TColor",
// an integer, blue in the high byte) and dates and times ("TDate", "TTime", "TDateTime", doubles
// counting days), as the tables of other programs declare them.
#include <cstdint>

#include "foundation/types/TypeInfo.h"

struct TCouleurEssai {
  int32_t Valeur;
};
struct TDateEssai {
  double Valeur;
};
struct THeureEssai {
  double Valeur;
};
struct TDateHeureEssai {
  double Valeur;
};

namespace essai {

template <class T>
PTypeInfo InfoNommee(TTypeKind AKind, const char16_t* ANom) {
  static const TTypeInfo info = [&] {
    TTypeInfo i = ::detail::Info<T>(AKind, ANom);
    if (AKind == tkInteger) {
      i.OrdType = otSLong;
      i.Min = INT32_MIN;
      i.Max = INT32_MAX;
    } else {
      i.FloatType = ftDouble;
    }
    return i;
  }();
  return &info;
}

}  // namespace essai

template <>
struct TTypeInfoDe<TCouleurEssai> {
  static PTypeInfo Get() { return essai::InfoNommee<TCouleurEssai>(tkInteger, u"TColor"); }
};
template <>
struct TTypeInfoDe<TDateEssai> {
  static PTypeInfo Get() { return essai::InfoNommee<TDateEssai>(tkFloat, u"TDate"); }
};
template <>
struct TTypeInfoDe<THeureEssai> {
  static PTypeInfo Get() { return essai::InfoNommee<THeureEssai>(tkFloat, u"TTime"); }
};
template <>
struct TTypeInfoDe<TDateHeureEssai> {
  static PTypeInfo Get() { return essai::InfoNommee<TDateHeureEssai>(tkFloat, u"TDateTime"); }
};

struct TypeNuancierEssai {
  Integer Code;
  String Nom;
  TCouleurEssai Teinte;
  TDateEssai Jour;
  THeureEssai Heure;
  TDateHeureEssai Moment;
};
DECLARE_RECORD(TypeNuancierEssai, Code, Nom, Teinte, Jour, Heure, Moment)
