/*
 * Checks versions held as lists of numbers, then the three-way comparison routines. The version
 * cases cover ordering, cutting or extending, joining into text and parsing text back. The last
 * case covers helpers that return whether two values differ and put -1, 0 or 1 in their output
 * argument. No state passes from one case to the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/support/Comparaisons.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "foundation/serialisation/Version.h"

namespace {

TEST(Version, ComparesNumberByNumberAPrefixBeingSmaller) {
  TypeVersion v12{1, 2}, v120{1, 2, 0}, v13{1, 3}, vide;
  EXPECT_LT(v12, v120);
  EXPECT_LT(v120, v13);
  EXPECT_EQ(v12, (TypeVersion{1, 2}));
  // An empty version is a prefix of any other, so it sorts below {0}, although its major number
  // reads as 0.
  EXPECT_LT(vide, (TypeVersion{0}));
  EXPECT_EQ(vide.VersionMajeure(), 0);
  EXPECT_GT((TypeVersion{2}), (TypeVersion{1, 255, 255}));
  EXPECT_EQ(TypeVersion::ComparerNumeros({1, 2}, {1, 2, 0}), -1);
  EXPECT_EQ(TypeVersion::ComparerNumeros({1, 2, 0}, {1, 2}), 1);
  EXPECT_EQ(TypeVersion::ComparerNumeros({200}, {100}), 1);  // unsigned
}

TEST(Version, CreateCutsOrExtendsAndEnChaineJoins) {
  TypeVersion v{6, 0, 12};
  EXPECT_EQ(TypeVersion::Create(v, 2).EnChaine(), u"6.0");
  EXPECT_EQ(TypeVersion::Create(v, 5).EnChaine(), u"6.0.12.0.0");
  TypeVersion w{6, 0, 12, 3};
  // The second argument is the index of the first number joined: from 2, {6, 0, 12, 3} gives 12.3,
  // and a start equal to the count gives empty text.
  EXPECT_EQ(w.EnChaine(u".", 2), u"12.3");
  EXPECT_EQ(w.EnChaine(u".", 4), u"");
  EXPECT_EQ(String(w), u"6.0.12.3");
  EXPECT_EQ(w.EnChaine(u" - "), u"6 - 0 - 12 - 3");
}

TEST(Version, ParsesItsTextForm) {
  EXPECT_EQ(TypeVersion::Parse(u"12.0.2"), (TypeVersion{12, 0, 2}));
  EXPECT_EQ(TypeVersion::Parse(u"").Numeros.size(), 0u);
  // Each number keeps its low eight bits: 300 is 0x12C, which leaves 0x2C, that is 44.
  EXPECT_EQ(TypeVersion::Parse(u"1.300").Numeros[1], 300 & 0xFF);
  for (const char16_t* mauvais : {u"1..2", u"1.", u".1", u"1.a", u"1,2"}) {
    TypeVersion v;
    EXPECT_FALSE(TypeVersion::TryParse(mauvais, v)) << Utf8Encode(mauvais);
    EXPECT_THROW(TypeVersion::Parse(mauvais), EConvertError);
  }
}

TEST(Comparaisons, ThreeWayRoutines) {
  int r;
  EXPECT_TRUE(ComparerReels(1.5, 2.5, r));
  EXPECT_EQ(r, -1);
  EXPECT_FALSE(ComparerReels(2.5, 2.5, r));
  EXPECT_EQ(r, 0);
  // NaN differs from 1.0 and is ordered as the smaller one.
  EXPECT_TRUE(ComparerReels(NAN, 1.0, r));
  EXPECT_EQ(r, -1);
  EXPECT_TRUE(ComparerBooleens(true, false, r));
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(ComparerCardinaux(0xFFFFFFFFu, 1u, r));
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(ComparerEntiers(-1, 1, r));
  EXPECT_EQ(r, -1);
  // The second bytes decide: 0x80 is above 0x7F as unsigned, but would be -128 if read as signed.
  const unsigned char a[] = {1, 0x80}, b[] = {1, 0x7F};
  EXPECT_TRUE(ComparerMemoire(a, b, 2, r));
  EXPECT_EQ(r, 1);
  EXPECT_FALSE(ComparerTextes(u"Élève", u"élève", r));
  EXPECT_TRUE(ComparerChainesExactes(u"Élève", u"élève", r));
  EXPECT_TRUE(ComparerTextes(u"abc", u"abd", r));
  EXPECT_EQ(r, -1);
}

}  // namespace
