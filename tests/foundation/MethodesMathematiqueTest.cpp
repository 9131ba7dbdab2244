/*
 * Pins down numeric helpers with fixed inputs and expected results: rounding, checksums, tick
 * delays and floating-point narrowing. The tests share no state, so a failure points straight to
 * one helper.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/support/Exception.h"
#include "foundation/support/MethodesMathematique.h"

namespace {

// Rounds down, except that a value a hair below an integer counts as that integer:
// 2.9999999999999996 gives 3, 2.9999999999 still gives 2. Out-of-range values saturate at plus or
// minus 2147483647.
TEST(MethodesMathematique, PartieEntiere) {
  struct Cas {
    double x;
    Integer attendu;
  } cas[] = {{2.7, 2},         {-2.3, -3},          {2.9999999999999996, 3}, {2.9999999999, 2},
             {3e9, 2147483647}, {-3e9, -2147483647}, {0.0, 0},                {-0.0, 0}};
  for (const Cas& c : cas) EXPECT_EQ(TMethodesMathematique::PartieEntiere(c.x), c.attendu) << c.x;
}

// Mode 0 rounds down, 2 rounds up, 1 goes to the nearest with halves upward, 3 to the nearest with
// halves to the even neighbour.
TEST(MethodesMathematique, ReelEnEntierUnderEachMode) {
  EXPECT_EQ(TMethodesMathematique::ReelEnEntier(1, 2.5), 3);
  EXPECT_EQ(TMethodesMathematique::ReelEnEntier(1, -2.5), -2);
  EXPECT_EQ(TMethodesMathematique::ReelEnEntier(2, 2.1), 3);
  EXPECT_EQ(TMethodesMathematique::ReelEnEntier(2, -2.1), -2);
  EXPECT_EQ(TMethodesMathematique::ReelEnEntier(0, -2.1), -3);
  EXPECT_EQ(TMethodesMathematique::ReelEnEntier(3, 2.5), 2);
  EXPECT_EQ(TMethodesMathematique::ReelEnEntier(3, 3.5), 4);
}

TEST(MethodesMathematique, Crcs) {
  EXPECT_EQ(TMethodesMathematique::TableCrc16[1], 0xC0C1);
  EXPECT_EQ(TMethodesMathematique::Crc16("abc", 3), 0x9738);
  EXPECT_EQ(TMethodesMathematique::Crc16("123456789", 9), 0xBB3D);
  EXPECT_EQ(TMethodesMathematique::Crc32("abc", 3), 0xCA6598D0u);
  // The common CRC-32 gives CBF43926 for this text, so a stock routine cannot replace this one.
  EXPECT_EQ(TMethodesMathematique::Crc32("123456789", 9), 0x2DFD2D88u);
  EXPECT_EQ(TMethodesMathematique::Crc32("", 0), 0u);
  EXPECT_EQ(TMethodesMathematique::Crc32(u"abc"), 0x1C57DB13u);
}

TEST(MethodesMathematique, DelaiNonEcouleSurvivesTheWrap) {
  // The tick difference wraps: 5 - 0xFFFFFFF0 is 21, still within 100.
  EXPECT_TRUE(DelaiNonEcoule(5, 0xFFFFFFF0u, 100));
  EXPECT_FALSE(DelaiNonEcoule(500, 100, 100));
  // The limit is inclusive: exactly 100 ticks elapsed is not yet over.
  EXPECT_TRUE(DelaiNonEcoule(200, 100, 100));
  // A current tick one before the start counts as -1 elapsed, not as 4294967295.
  EXPECT_TRUE(DelaiNonEcoule(0xFFFFFFFFu, 0, 0));
}

TEST(MethodesMathematique, NarrowingConversions) {
  EXPECT_FLOAT_EQ(TMethodesMathematique::ExtendedVersSingle(1.5L), 1.5f);
  EXPECT_DOUBLE_EQ(TMethodesMathematique::ExtendedVersDouble(0.1L), 0.1);
  EXPECT_THROW(TMethodesMathematique::ExtendedVersSingle(1e300L), EOverflow);
}

}  // namespace
