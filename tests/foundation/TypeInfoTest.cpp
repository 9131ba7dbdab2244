#include <gtest/gtest.h>

#include "foundation/BaseComparer.h"
#include "foundation/ChaineCourte.h"
#include "foundation/InfosGlobales.h"
#include "foundation/TypeInfo.h"

DECLARE_ENUM(TypeCouleurTest, clRouge, clVert, clBleu)
DECLARE_ENUM_TYPE(TypeGrandeEnumTest, Word, geA, geB)

namespace {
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
  EXPECT_EQ(TypeInfo<TypeGrandeEnumTest>()->Taille, 2);

  TGUID g = TGUID::Parse("{01234567-89AB-CDEF-0123-456789ABCDEF}");
  EXPECT_EQ(ValeurVersTexte(TypeInfo<TGUID>(), &g), u"{01234567-89AB-CDEF-0123-456789ABCDEF}");
  TypeChaineCourte60 c(u"Élodie");
  EXPECT_EQ(ValeurVersTexte(TypeInfo<TypeChaineCourte60>(), &c), u"Élodie");
  EXPECT_EQ(TypeInfo<TypeChaineCourte60>()->Taille, 61);
}

TEST(InfosGlobalesComparateurs, DefaultComparerByKindAndAttribute) {
  EXPECT_EQ(Defaut(TypeInfo<Byte>()), &TBaseComparer::ComparerByte);
  EXPECT_EQ(Defaut(TypeInfo<Word>()), &TBaseComparer::ComparerWord);
  EXPECT_EQ(Defaut(TypeInfo<Integer>()), &TBaseComparer::ComparerInteger);
  EXPECT_EQ(Defaut(TypeInfo<Cardinal>()), &TBaseComparer::ComparerCardinal) << "unsigned values keep their order";
  EXPECT_EQ(Defaut(TypeInfo<char16_t>()), &TBaseComparer::ComparerChar);
  EXPECT_EQ(Defaut(TypeInfo<bool>()), &TBaseComparer::ComparerByte);
  EXPECT_EQ(Defaut(TypeInfo<TypeCouleurTest>()), &TBaseComparer::ComparerByte);
  EXPECT_EQ(Defaut(TypeInfo<TypeGrandeEnumTest>()), nullptr);
  EXPECT_EQ(Defaut(TypeInfo<Int64>()), nullptr);
  EXPECT_EQ(Defaut(TypeInfo<double>()), &TBaseComparer::ComparerReal);
  EXPECT_EQ(Defaut(TypeInfo<String>()), &TBaseComparer::ComparerTexte);
  EXPECT_EQ(Defaut(TypeInfo<TypeChaineCourte60>()), &TBaseComparer::ComparerShortTexte);
  EXPECT_EQ(Defaut(TypeInfo<TGUID>()), &TBaseComparer::ComparerTGUID);
  EXPECT_EQ(Defaut(TypeInfo<std::vector<Byte>>()), nullptr);
  EXPECT_EQ(Defaut(TypeInfo<TypeAvecComparateurTest>()), &ComparerToujoursEgal);
  EXPECT_EQ(Defaut(TypeInfo<TypeEntierAttribue>()), &ComparerToujoursEgal);
  EXPECT_EQ(TInfosGlobalesStringRepr::GetStringReprParDefaut(TypeInfo<Integer>(), 4), nullptr);
}

TEST(BaseComparer, ValuesCompareAsTheirTypes) {
  const Cardinal grand = 0x80000000u, petit = 1;
  EXPECT_EQ(TBaseComparer::ComparerCardinal(&grand, &petit), 1);
  const double a = 1.0, b = 1.0 + 1E-13, c = 1.001;
  EXPECT_EQ(TBaseComparer::ComparerReal(&a, &b), 0);
  EXPECT_EQ(TBaseComparer::ComparerReal(&a, &c), -1);
  const std::vector<Byte> vide, un{0}, deux{1, 0}, autre{0, 9};
  EXPECT_EQ(TBaseComparer::ComparerBlob(&vide, &un), -1);
  EXPECT_EQ(TBaseComparer::ComparerBlob(&vide, &vide), 0);
  EXPECT_EQ(TBaseComparer::ComparerBlob(&deux, &un), 1);
  EXPECT_EQ(TBaseComparer::ComparerBlob(&deux, &autre), 1);
  const TGUID g1 = TGUID::Parse("{00000001-0000-0000-0000-000000000000}");
  const TGUID g2 = TGUID::Parse("{00000100-0000-0000-0000-000000000000}");
  EXPECT_EQ(TBaseComparer::ComparerTGUID(&g1, &g2), 1) << "bytes in memory order";
  const String s1 = u"abc", s2 = u"ABD";
  EXPECT_EQ(TBaseComparer::ComparerTexte(&s1, &s2), -1);
}

}  // namespace
