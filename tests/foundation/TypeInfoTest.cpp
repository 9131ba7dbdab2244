/*
 * Checks the run-time descriptions of types and the comparison functions chosen from them.
 * TypeInfo gives a pointer to a description holding the kind, size, bounds and names, which is
 * then used to turn values into text, to reach array elements in place or to select a default
 * comparer. The types declared first give it enumerations, a record, an interface and types with
 * their own comparer. The last test calls the basic comparers directly on pairs chosen to show
 * their order.
 */
#include <gtest/gtest.h>

#include "foundation/types/BaseComparer.h"
#include "foundation/types/ChaineCourte.h"
#include "foundation/types/InfosGlobales.h"
#include "foundation/support/String.h"
#include "foundation/types/TypeInfo.h"

DECLARE_ENUM(TypeCouleurTest, clRouge, clVert, clBleu)
DECLARE_ENUM_TYPE(TypeGrandeEnumTest, Word, geA, geB)

// An enumeration declared on its own, then described.
enum class TypeSaisonTest : Word { Hiver, Printemps, Ete };
DECLARE_ENUM_NOMS(TypeSaisonTest, u"Hiver", u"Printemps", u"Été")

struct IEssaiTypeInfo : IInterface {
  DECLARE_IID(IEssaiTypeInfo, "{6C1E62B0-5A3D-4F0E-9D3B-2B7A1C0E9F11}")
};

namespace {
// Its result does not matter: the tests recognise it by its address when a default comparer is
// looked up.
Integer ComparerToujoursEgal(const void*, const void*) { return 0; }
}  // namespace

struct TypeAvecComparateurTest {
  Integer Valeur;
};
DECLARE_TYPE_ATTRIBUTES(TypeAvecComparateurTest, &ComparerToujoursEgal, nullptr, nullptr)
DECLARE_RECORD(TypeAvecComparateurTest, Valeur)

// An integer that also carries its own comparer: the attribute wins over the kind.
enum TypeEntierAttribue : Integer {};
DECLARE_TYPE_ATTRIBUTES(TypeEntierAttribue, &ComparerToujoursEgal, nullptr, nullptr)
template <>
struct TTypeInfoDe<TypeEntierAttribue> {
  // The static local is built at the first call and its address does not change afterwards, so
  // descriptions can be passed around as plain pointers.
  static PTypeInfo Get() {
    static const TTypeInfo info = [] {
      TTypeInfo i = detail::Info<TypeEntierAttribue>(tkInteger, u"TypeEntierAttribue");
      i.OrdType = otSLong;
      return i;
    }();
    return &info;
  }
};

namespace {

TComparateur_ Defaut(PTypeInfo t) { return TInfosGlobalesComparateurs::GetComparateurParDefaut(t, t->Taille); }

TEST(TypeInfo, DescribesEnumerationsAndRecords) {
  PTypeInfo e = TypeInfo<TypeCouleurTest>();
  EXPECT_EQ(e->Kind, tkEnumeration);
  EXPECT_EQ(e->Taille, 1);
  EXPECT_EQ(e->NomsValeurs, (std::vector<String>{u"clRouge", u"clVert", u"clBleu"}));
  TypeCouleurTest v = clBleu;
  EXPECT_EQ(ValeurVersTexte(e, &v), u"clBleu");
  // The size follows the declared storage: two bytes for Word here, one for the enumeration above.
  EXPECT_EQ(TypeInfo<TypeGrandeEnumTest>()->Taille, 2);

  TGUID g = TGUID::Parse("{01234567-89AB-CDEF-0123-456789ABCDEF}");
  EXPECT_EQ(ValeurVersTexte(TypeInfo<TGUID>(), &g), u"{01234567-89AB-CDEF-0123-456789ABCDEF}");
  TypeChaineCourte60Ansi c(u"Élodie");
  EXPECT_EQ(ValeurVersTexte(TypeInfo<TypeChaineCourte60Ansi>(), &c), u"Élodie");
  EXPECT_EQ(TypeInfo<TypeChaineCourte60Ansi>()->Taille, 61);
}

TEST(TypeInfo, DescribesWhatTheFormattersWalk) {
  // Enumerations declared elsewhere: names, storage, lookups both ways, arrays indexed by them.
  PTypeInfo e = TypeInfo<TypeSaisonTest>();
  EXPECT_EQ(e->Kind, tkEnumeration);
  EXPECT_EQ(e->Taille, 2);
  EXPECT_EQ(e->Max, 2);
  EXPECT_EQ(e->NomValeur(2), S("Été"));
  // A value without a name is written as its number.
  EXPECT_EQ(e->NomValeur(7), u"7");
  // The lookup of a name ignores case and gives -1 when there is none.
  EXPECT_EQ(e->ValeurDuNom(u"PRINTEMPS"), 1);
  EXPECT_EQ(e->ValeurDuNom(u"Automne"), -1);
  // The element count comes from the bounds of the enumeration: 0 to 2 makes 3.
  EXPECT_EQ((TypeInfo<TTableauEnum<TypeSaisonTest, Integer>>()->NbElements), 3);

  // Float kinds by storage.
  struct CasReel {
    PTypeInfo type;
    TFloatType genre;
    Integer taille;
  } reels[] = {{TypeInfo<float>(), ftSingle, 4},      {TypeInfo<double>(), ftDouble, 8},
               {TypeInfo<long double>(), ftExtended, Integer(sizeof(long double))},
               {TypeInfoCurrency(), ftCurr, 8},       {TypeInfoComp(), ftComp, 8}};
  for (const CasReel& c : reels) {
    EXPECT_EQ(c.type->Kind, tkFloat) << Utf8Encode(c.type->Nom);
    EXPECT_EQ(c.type->FloatType, c.genre) << Utf8Encode(c.type->Nom);
    EXPECT_EQ(c.type->Taille, c.taille) << Utf8Encode(c.type->Nom);
  }
  // 123450 ten-thousandths is 12.345, so both descriptions must give the same text although the
  // storage differs.
  const Int64 monnaie = 123450;  // ten-thousandths
  const double reel = 12.345;
  EXPECT_EQ(ValeurVersTexte(TypeInfoCurrency(), &monnaie), ValeurVersTexte(TypeInfo<double>(), &reel));
  const Int64 petite = 1, grande = 2;
  // The two amounts are only 0.0001 apart and must still be ordered.
  EXPECT_EQ(TInfosGlobalesComparateurs::GetComparateurParDefaut(TypeInfoCurrency(), 8)(&petite, &grande), -1);

  // Sets: element bounds and the bytes their range needs.
  using Ensemble = TEnsemble<7, 17>;
  PTypeInfo t = TypeInfo<Ensemble>();
  EXPECT_EQ(t->Kind, tkSet);
  EXPECT_EQ(t->Min, 7);
  EXPECT_EQ(t->Max, 17);
  EXPECT_EQ(t->NbOctetsEnsemble(), 3);
  EXPECT_EQ(t->Taille, 3);
  EXPECT_EQ((TypeInfo<TEnsemble<0, 255>>()->NbOctetsEnsemble()), 32);

  // Class references and interfaces.
  EXPECT_EQ(TypeInfo<TClass>()->Kind, tkClassRef);
  TClass classe = TObject::StaticClass();
  EXPECT_EQ(ValeurVersTexte(TypeInfo<TClass>(), &classe), u"TObject");
  // The description of the reference carries the name and identifier of the interface it points
  // to.
  PTypeInfo i = TypeInfo<Ref<IEssaiTypeInfo>>();
  EXPECT_EQ(i->Kind, tkInterface);
  EXPECT_EQ(i->Guid, IEssaiTypeInfo::iid);
  EXPECT_EQ(i->Nom, u"IEssaiTypeInfo");
  EXPECT_TRUE(i->Gere);

  // Dynamic arrays are resized and their elements reached in place.
  PTypeInfo d = TypeInfo<std::vector<String>>();
  std::vector<String> v;
  // Growing the array adds empty strings. ElementTableau then gives the address of the item inside
  // v, so writing through it changes v itself.
  d->RedimensionnerTableau(&v, 3);
  *static_cast<String*>(d->ElementTableau(&v, 2)) = u"trois";
  EXPECT_EQ(v, (std::vector<String>{u"", u"", u"trois"}));
  // A negative length is taken as zero and empties the array.
  d->RedimensionnerTableau(&v, -1);
  EXPECT_TRUE(v.empty());
  // Comparing the pointers is enough, because the element type refers to the same description as
  // TypeInfo<String>().
  EXPECT_EQ(d->TypeElement, TypeInfo<String>());
}

TEST(DefaultComparers, DefaultComparerByKindAndAttribute) {
  EXPECT_EQ(Defaut(TypeInfo<Byte>()), &TBaseComparer::ComparerByte);
  EXPECT_EQ(Defaut(TypeInfo<Word>()), &TBaseComparer::ComparerWord);
  EXPECT_EQ(Defaut(TypeInfo<Integer>()), &TBaseComparer::ComparerInteger);
  EXPECT_EQ(Defaut(TypeInfo<Cardinal>()), &TBaseComparer::ComparerCardinal) << "unsigned values keep their order";
  EXPECT_EQ(Defaut(TypeInfo<char16_t>()), &TBaseComparer::ComparerChar);
  EXPECT_EQ(Defaut(TypeInfo<bool>()), &TBaseComparer::ComparerByte);
  EXPECT_EQ(Defaut(TypeInfo<TypeCouleurTest>()), &TBaseComparer::ComparerByte);
  // A two-byte enumeration has no default comparer, unlike the one-byte kind, and neither has
  // Int64. Callers must expect a null pointer.
  EXPECT_EQ(Defaut(TypeInfo<TypeGrandeEnumTest>()), nullptr);
  EXPECT_EQ(Defaut(TypeInfo<Int64>()), nullptr);
  EXPECT_EQ(Defaut(TypeInfo<double>()), &TBaseComparer::ComparerReal);
  EXPECT_EQ(Defaut(TypeInfo<String>()), &TBaseComparer::ComparerTexte);
  EXPECT_EQ(Defaut(TypeInfo<TypeChaineCourte60Ansi>()), &TBaseComparer::ComparerShortTexte);
  EXPECT_EQ(Defaut(TypeInfo<TGUID>()), &TBaseComparer::ComparerTGUID);
  EXPECT_EQ(Defaut(TypeInfo<std::vector<Byte>>()), nullptr);
  EXPECT_EQ(Defaut(TypeInfo<TypeAvecComparateurTest>()), &ComparerToujoursEgal);
  EXPECT_EQ(Defaut(TypeInfo<TypeEntierAttribue>()), &ComparerToujoursEgal);
  EXPECT_EQ(TInfosGlobalesStringRepr::GetStringReprParDefaut(TypeInfo<Integer>(), 4), nullptr);
}

TEST(BaseComparer, ValuesCompareAsTheirTypes) {
  // As a signed number 0x80000000 would be negative and come before 1.
  const Cardinal grand = 0x80000000u, petit = 1;
  EXPECT_EQ(TBaseComparer::ComparerCardinal(&grand, &petit), 1);
  // Real numbers are compared with a tolerance: a gap of 1E-13 counts as equal, one of 0.001 does
  // not.
  const double a = 1.0, b = 1.0 + 1E-13, c = 1.001;
  EXPECT_EQ(TBaseComparer::ComparerReal(&a, &b), 0);
  EXPECT_EQ(TBaseComparer::ComparerReal(&a, &c), -1);
  // An empty blob comes before a non-empty one. Between {1, 0} and {0, 9} the first byte decides,
  // and the 9 has no say.
  const std::vector<Byte> vide, un{0}, deux{1, 0}, autre{0, 9};
  EXPECT_EQ(TBaseComparer::ComparerBlob(&vide, &un), -1);
  EXPECT_EQ(TBaseComparer::ComparerBlob(&vide, &vide), 0);
  EXPECT_EQ(TBaseComparer::ComparerBlob(&deux, &un), 1);
  EXPECT_EQ(TBaseComparer::ComparerBlob(&deux, &autre), 1);
  // On a little-endian machine the first field is stored as 01 00 00 00 for g1 and 00 01 00 00 for
  // g2, so g1 is greater although its number is smaller.
  const TGUID g1 = TGUID::Parse("{00000001-0000-0000-0000-000000000000}");
  const TGUID g2 = TGUID::Parse("{00000100-0000-0000-0000-000000000000}");
  EXPECT_EQ(TBaseComparer::ComparerTGUID(&g1, &g2), 1) << "bytes in memory order";
  // By code units 'A' (65) would put "ABD" before 'a' (97); here the letters c and d decide before
  // case does.
  const String s1 = u"abc", s2 = u"ABD";
  EXPECT_EQ(TBaseComparer::ComparerTexte(&s1, &s2), -1);
}

}  // namespace
