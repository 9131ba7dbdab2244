/*
 * Chooses the default comparer, serialiser and text representation of a described type. Each
 * static getter owns one registry, built at its first call, whose inherited GetInfo calls
 * CreerInfo only for a type not yet in its map. An attribute of the type wins; only comparers fall
 * back on the kind, so the other two registries may answer null.
 */
#include "foundation/types/InfosGlobales.h"

#include "foundation/types/BaseComparer.h"

namespace {

// Integers and sets by storage size; the sign of the stored type decides the order.
TComparateur_ ComparateurOrdinal(TOrdType AOrd, Integer ATaille) {
  // Only these three ordinal types count as signed; any other value gets the unsigned comparer of
  // its size.
  const bool signe = AOrd == otSByte || AOrd == otSWord || AOrd == otSLong;
  switch (ATaille) {
    case 1: return signe ? &TBaseComparer::ComparerShortInt : &TBaseComparer::ComparerByte;
    case 2: return signe ? &TBaseComparer::ComparerSmallInt : &TBaseComparer::ComparerWord;
    case 4: return signe ? &TBaseComparer::ComparerInteger : &TBaseComparer::ComparerCardinal;
    default: return nullptr;
  }
}

}  // namespace

TComparateur_ TInfosGlobalesComparateurs::GetComparateurParDefaut(PTypeInfo AInfos, Integer ASize) {
  static TInfosGlobalesComparateurs registre;
  return registre.GetInfo(AInfos, ASize);
}

TComparateur_ TInfosGlobalesComparateurs::CreerInfo(PTypeInfo AInfos, Integer ASize) {
  if (AInfos == nullptr) return nullptr;
  // Tested before the kind, so a type can replace the comparer its kind would give.
  if (AInfos->DefaultComparer != nullptr) return AInfos->DefaultComparer;
  switch (AInfos->Kind) {
    case tkInteger: return ComparateurOrdinal(AInfos->OrdType, ASize);
    // A set of 1, 2 or 4 bytes is ordered as one unsigned number; any other size, such as 3, gets
    // no comparer.
    case tkSet: return ComparateurOrdinal(otUByte, ASize);
    case tkChar: return &TBaseComparer::ComparerAnsiChar;
    case tkWChar: return &TBaseComparer::ComparerChar;
    case tkEnumeration: return ASize == 1 ? &TBaseComparer::ComparerByte : nullptr;
    case tkFloat:
      // Currency and comp are 64-bit integers.
      if (AInfos->FloatType == ftComp || AInfos->FloatType == ftCurr) return &TBaseComparer::ComparerInt64;
      // ASize separates double from single; a real of another size has no comparer.
      if (ASize == 8) return &TBaseComparer::ComparerReal;
      return ASize == 4 ? &TBaseComparer::ComparerSingle : nullptr;
    case tkString: return &TBaseComparer::ComparerShortTexte;
    case tkClass: return &TBaseComparer::ComparerTObject;
    case tkLString:
    case tkWString:
    case tkUString: return &TBaseComparer::ComparerTexte;
    default: return nullptr;
  }
}

TSerialiseur_ TInfosGlobalesSerialiseurs::GetSerialiseurParDefaut(PTypeInfo AInfos, Integer ASize) {
  static TInfosGlobalesSerialiseurs registre;
  return registre.GetInfo(AInfos, ASize);
}

TSerialiseur_ TInfosGlobalesSerialiseurs::CreerInfo(PTypeInfo AInfos, Integer ASize) {
  return AInfos == nullptr ? nullptr : AInfos->DefaultSerializer;
}

TClassStringReprDecl TInfosGlobalesStringRepr::GetStringReprParDefaut(PTypeInfo AInfos, Integer ASize) {
  static TInfosGlobalesStringRepr registre;
  return registre.GetInfo(AInfos, ASize);
}

TClassStringReprDecl TInfosGlobalesStringRepr::CreerInfo(PTypeInfo AInfos, Integer ASize) {
  return AInfos == nullptr ? nullptr : AInfos->DefaultStringRepr;
}
