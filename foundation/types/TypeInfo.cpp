/*
 * Supplies the descriptions of the simple types and turns described values into text, names and
 * ordinals. Each description is built on first request in a function-local static, and later calls
 * return the same pointer. ValeurVersTexte drives the text side: it prefers the representation
 * declared by the type, else branches on the kind, and calls itself again for record fields and
 * array elements. Ordinal kinds pass through LireOrdinal, which relies on OrdType matching the
 * real storage.
 */
#include "foundation/types/TypeInfo.h"

#include "foundation/types/BaseComparer.h"
#include "foundation/support/ClassInfo.h"
#include "foundation/types/ChaineCourte.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"

namespace {

// Indexed by the ordinal of TTypeKind, so the entries must keep the order of that enumeration,
// from tkUnknown at 0 to tkProcedure at 21.
const char16_t* const kNomsKinds[] = {
    u"tkUnknown", u"tkInteger", u"tkChar",  u"tkEnumeration", u"tkFloat",     u"tkString", u"tkSet",
    u"tkClass",   u"tkMethod",  u"tkWChar", u"tkLString",     u"tkWString",   u"tkVariant", u"tkArray",
    u"tkRecord",  u"tkInterface", u"tkInt64", u"tkDynArray",  u"tkUString",   u"tkClassRef", u"tkPointer",
    u"tkProcedure"};

// There is one static per T, not per argument list: the arguments count only on the first call.
// Two kinds sharing one C++ type would both get the first description, which is why Flottant takes
// its float type as a template parameter instead.
template <class T>
PTypeInfo Ordinal(TTypeKind AKind, const char16_t* ANom, TOrdType AOrd, Int64 AMin, Int64 AMax) {
  static const TTypeInfo info = [&] {
    TTypeInfo i = detail::Info<T>(AKind, ANom);
    i.OrdType = AOrd;
    i.Min = AMin;
    i.Max = AMax;
    return i;
  }();
  return &info;
}

String TexteGuid(const void* AValeur) { return static_cast<const TGUID*>(AValeur)->ToString(); }
bool GuidDepuisTexte(void* AValeur, std::u16string_view ATexte) {
  return TGUID::TryFromString(ATexte, *static_cast<TGUID*>(AValeur));
}
const TStringReprDecl kReprGuid{&TexteGuid, &GuidDepuisTexte};

String TexteReel(double AValeur) { return Format(u"%g", {AValeur}); }

String TexteFlottant(PTypeInfo AType, const void* AValeur) {
  switch (AType->FloatType) {
    case ftSingle: return TexteReel(*static_cast<const float*>(AValeur));
    case ftDouble: return TexteReel(*static_cast<const double*>(AValeur));
    case ftExtended: return TexteReel(static_cast<double>(*static_cast<const long double*>(AValeur)));
    // Printed as a whole number, without passing through a double that would round large values.
    case ftComp: return IntToStr(*static_cast<const Int64*>(AValeur));
    // Stored in ten-thousandths: 12345 stands for 1.2345.
    case ftCurr: return TexteReel(static_cast<double>(*static_cast<const Int64*>(AValeur)) / 10000.0);
  }
  return String();
}

// One description per storage and kind (currency and comp share Int64).
template <class T, TFloatType AType>
PTypeInfo Flottant(const char16_t* ANom) {
  static const TTypeInfo info = [&] {
    TTypeInfo i = detail::Info<T>(tkFloat, ANom);
    i.FloatType = AType;
    return i;
  }();
  return &info;
}

// Elements of a static or dynamic array, joined.
String TexteElements(PTypeInfo AElement, const void* APremier, Integer ANombre) {
  String s = u"[";
  for (Integer i = 0; i < ANombre; ++i) {
    if (i > 0) s += u", ";
    // The index is widened before the multiplication, so the byte offset is not computed in
    // Integer. With 4-byte elements, element 3 is read at byte 12.
    s += ValeurVersTexte(AElement, static_cast<const Byte*>(APremier) + std::size_t(i) * AElement->Taille);
  }
  return s + u"]";
}

}  // namespace

String NomTypeKind(TTypeKind AKind) {
  // A kind is a stored byte and may lie beyond the last name; the test keeps the table access in
  // range.
  if (AKind > tkProcedure) return u"tkUnknown";
  return kNomsKinds[AKind];
}

bool FromStrinRepr(TClassStringReprDecl AClasse, void* AContenu, std::u16string_view ARepr) {
  return AClasse != nullptr && AClasse->FromStrinRepr != nullptr && AClasse->FromStrinRepr(AContenu, ARepr);
}

// Boolean counts as ordinal because it is described as an enumeration. Sets do not, although they
// also fill OrdType, Min and Max.
bool TTypeInfo::EstOrdinal() const {
  return Kind == tkInteger || Kind == tkChar || Kind == tkEnumeration || Kind == tkWChar || Kind == tkInt64;
}

Int64 TTypeInfo::LireOrdinal(const void* AValeur) const {
  // The storage decides both width and sign: the byte 0xFF reads as -1 under otSByte and as 255
  // under otUByte.
  switch (OrdType) {
    case otSByte: return *static_cast<const std::int8_t*>(AValeur);
    case otUByte: return *static_cast<const std::uint8_t*>(AValeur);
    case otSWord: return *static_cast<const std::int16_t*>(AValeur);
    case otUWord: return *static_cast<const std::uint16_t*>(AValeur);
    case otSLong: return *static_cast<const std::int32_t*>(AValeur);
    case otULong: return *static_cast<const std::uint32_t*>(AValeur);
    case otSQWord: return *static_cast<const std::int64_t*>(AValeur);
    // Values from 2^63 up come out negative, so callers that show them must test for otUQWord
    // first.
    case otUQWord: return static_cast<Int64>(*static_cast<const std::uint64_t*>(AValeur));
  }
  return 0;
}

String TTypeInfo::NomValeur(Int64 AValeur) const {
  // Names are stored from Min, hence the subtraction. For Boolean, 1 gives "True", while 2 is past
  // the two names and gives "2".
  if (AValeur >= Min && AValeur - Min < static_cast<Int64>(NomsValeurs.size()))
    return NomsValeurs[static_cast<std::size_t>(AValeur - Min)];
  return IntToStr(AValeur);
}

// The first matching name wins. The decimal form NomValeur falls back to is not read back: "2"
// gives -1 for Boolean.
Int64 TTypeInfo::ValeurDuNom(std::u16string_view ANom) const {
  for (std::size_t i = 0; i < NomsValeurs.size(); ++i)
    if (SameText(NomsValeurs[i], ANom)) return Min + static_cast<Int64>(i);
  return -1;
}

String ValeurVersTexte(PTypeInfo AType, const void* AValeur) {
  if (AType == nullptr || AValeur == nullptr) return u"?";
  // Tested before the kind, so a TGUID, itself a record, shows its GUID text and not its list of
  // fields.
  if (AType->DefaultStringRepr != nullptr && AType->DefaultStringRepr->VersTexte != nullptr)
    return AType->DefaultStringRepr->VersTexte(AValeur);
  switch (AType->Kind) {
    case tkInteger:
    case tkInt64:
      if (AType->OrdType == otUQWord) return UIntToStr(*static_cast<const UInt64*>(AValeur));
      return IntToStr(AType->LireOrdinal(AValeur));
    case tkChar: return AnsiDecode(std::string_view(static_cast<const char*>(AValeur), 1));
    case tkWChar: return String(1, *static_cast<const char16_t*>(AValeur));
    case tkEnumeration: return AType->NomValeur(AType->LireOrdinal(AValeur));
    case tkFloat: return TexteFlottant(AType, AValeur);
    case tkString: return detail::TexteChaineCourte(AValeur);
    case tkUString: return *static_cast<const String*>(AValeur);
    case tkClass: {
      // The value is the reference itself, so AValeur points to a pointer, which may be null.
      const TObject* o = *static_cast<TObject* const*>(AValeur);
      return o == nullptr ? String(u"nil") : o->ClassName();
    }
    case tkClassRef: {
      const TClass c = *static_cast<const TClass*>(AValeur);
      return c == nullptr ? String(u"nil") : c->ClassName();
    }
    case tkRecord: {
      String s = u"(";
      bool premier = true;
      // Fields follow declaration order, each found at its offset: fields A = 1 and B = 2 give
      // "(A: 1; B: 2)". The type is obtained by a call because fields hold a function, not a
      // description.
      for (const TChampDecl& c : AType->Champs) {
        if (!premier) s += u"; ";
        premier = false;
        s += c.Nom;
        s += u": ";
        s += ValeurVersTexte(c.Type(), static_cast<const Byte*>(AValeur) + c.Offset);
      }
      return s + u")";
    }
    case tkArray: return TexteElements(AType->TypeElement, AValeur, AType->NbElements);
    case tkDynArray:
      // A static array's elements start at the value's own address; a dynamic array's lie
      // elsewhere, so its description supplies their address and count.
      return TexteElements(AType->TypeElement, AType->ElementsTableau(AValeur), AType->LongueurTableau(AValeur));
    // Kinds without a text form here show only their name, a set giving "(tkSet)".
    default: return u"(" + NomTypeKind(AType->Kind) + u")";
  }
}

String detail::TexteChaineCourte(const void* AValeur) {
  const Byte* p = static_cast<const Byte*>(AValeur);
  // The first byte is the length and the characters follow: 3, 'a', 'b', 'c', 'x' gives "abc", and
  // the rest of the buffer is ignored.
  return AnsiDecode(std::string_view(reinterpret_cast<const char*>(p + 1), p[0]));
}

PTypeInfo TTypeInfoDe<bool>::Get() {
  static const TTypeInfo info = [] {
    TTypeInfo i = detail::Info<bool>(tkEnumeration, u"Boolean");
    // Needed because the default, otSLong, would read four bytes from a one-byte value.
    i.OrdType = otUByte;
    i.Max = 1;
    i.NomsValeurs = {u"False", u"True"};
    return i;
  }();
  return &info;
}
PTypeInfo TTypeInfoDe<char>::Get() { return Ordinal<char>(tkChar, u"AnsiChar", otUByte, 0, 255); }
PTypeInfo TTypeInfoDe<char16_t>::Get() { return Ordinal<char16_t>(tkWChar, u"Char", otUWord, 0, 65535); }
PTypeInfo TTypeInfoDe<ShortInt>::Get() { return Ordinal<ShortInt>(tkInteger, u"ShortInt", otSByte, -128, 127); }
PTypeInfo TTypeInfoDe<Byte>::Get() { return Ordinal<Byte>(tkInteger, u"Byte", otUByte, 0, 255); }
PTypeInfo TTypeInfoDe<SmallInt>::Get() { return Ordinal<SmallInt>(tkInteger, u"SmallInt", otSWord, -32768, 32767); }
PTypeInfo TTypeInfoDe<Word>::Get() { return Ordinal<Word>(tkInteger, u"Word", otUWord, 0, 65535); }
PTypeInfo TTypeInfoDe<Integer>::Get() {
  return Ordinal<Integer>(tkInteger, u"Integer", otSLong, INT32_MIN, INT32_MAX);
}
PTypeInfo TTypeInfoDe<Cardinal>::Get() { return Ordinal<Cardinal>(tkInteger, u"Cardinal", otULong, 0, UINT32_MAX); }
PTypeInfo TTypeInfoDe<Int64>::Get() { return Ordinal<Int64>(tkInt64, u"Int64", otSQWord, INT64_MIN, INT64_MAX); }
// Max is -1 because 2^64 - 1 does not fit an Int64: it holds the same bits. A signed comparison
// with these bounds would find the range empty.
PTypeInfo TTypeInfoDe<UInt64>::Get() { return Ordinal<UInt64>(tkInt64, u"UInt64", otUQWord, 0, -1); }
PTypeInfo TTypeInfoDe<float>::Get() { return Flottant<float, ftSingle>(u"Single"); }
PTypeInfo TTypeInfoDe<double>::Get() { return Flottant<double, ftDouble>(u"Double"); }
PTypeInfo TTypeInfoDe<long double>::Get() { return Flottant<long double, ftExtended>(u"Extended"); }
PTypeInfo TypeInfoCurrency() { return Flottant<Int64, ftCurr>(u"Currency"); }
PTypeInfo TypeInfoComp() { return Flottant<Int64, ftComp>(u"Comp"); }
PTypeInfo TTypeInfoDe<TClass>::Get() {
  static const TTypeInfo info = detail::Info<TClass>(tkClassRef, u"TClass");
  return &info;
}
PTypeInfo TTypeInfoDe<String>::Get() {
  static const TTypeInfo info = detail::Info<String>(tkUString, u"string");
  return &info;
}
PTypeInfo TTypeInfoDe<TGUID>::Get() {
  static const TTypeInfo info = [] {
    TTypeInfo i = detail::InfoRecord<TGUID>(u"TGUID", {{u"D1", &TypeInfo<Cardinal>, offsetof(TGUID, D1)},
                                                       {u"D2", &TypeInfo<Word>, offsetof(TGUID, D2)},
                                                       {u"D3", &TypeInfo<Word>, offsetof(TGUID, D3)},
                                                       {u"D4", &TypeInfo<Byte[8]>, offsetof(TGUID, D4)}});
    // Set after InfoRecord, which fills these attributes from TAttributsType and would otherwise
    // overwrite them.
    i.DefaultComparer = &TBaseComparer::ComparerTGUID;
    i.DefaultStringRepr = &kReprGuid;
    return i;
  }();
  return &info;
}
