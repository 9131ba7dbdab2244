// Cases of every outcome for the test of the CTest registration (tests/scripts/InscriptionTestsTest.sh):
// each case fails only when the environment asks it to, so the binary passes when run alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

bool echecDemande(const std::string& cas) {
  const char* echecs = std::getenv("ESSAI_ECHECS");
  return echecs != nullptr && std::string(echecs).find(cas) != std::string::npos;
}

}  // namespace

TEST(Melange, Passe) {
  EXPECT_FALSE(echecDemande("Melange.Passe"));
}

TEST(Melange, Saute) {
  GTEST_SKIP() << "skipped on purpose";
}

TEST(Melange, EchoueSurDemande) {
  EXPECT_FALSE(echecDemande("Melange.EchoueSurDemande"));
}

TEST(ToutSaute, Un) {
  GTEST_SKIP() << "skipped on purpose";
}

TEST(ToutSaute, Deux) {
  GTEST_SKIP() << "skipped on purpose";
}

TEST(UnSeulSaute, Seul) {
  GTEST_SKIP() << "skipped on purpose";
}

TEST(APart, Long) {
  EXPECT_FALSE(echecDemande("APart.Long"));
}

TEST(APart, Court) {
  EXPECT_FALSE(echecDemande("APart.Court"));
}

class Parametre : public testing::TestWithParam<int> {};

TEST_P(Parametre, EstPair) {
  EXPECT_EQ(GetParam() % 2, 0);
}

INSTANTIATE_TEST_SUITE_P(Nombres, Parametre, testing::Values(0, 2));
