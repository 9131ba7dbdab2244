// The generated users' passwords at the sizes of the large bases, past the users whose rank times
// 7919 no longer fits an Integer too (an overflow there let the generator's loop and a test's
// single call make different texts for the same user).
#include <gtest/gtest.h>

#include "tests/userbase_base/BaseUtilisateursGeneree.h"

namespace {

TEST(BaseUtilisateursGeneree, LesMotsDePasseRestentExactsAuDelaDUnInteger) {
  const struct {
    Integer Rang;
    const char16_t* MotDePasse;
  } cas[] = {
      {0, u"mdp-0"},
      {271'181, u"mdp-2147482339"},  // the last product within an Integer
      {271'182, u"mdp-2147490258"},
      {999'999, u"mdp-7918992081"},  // the last user of a base of 1,000,000
  };
  for (const auto& c : cas) {
    EXPECT_EQ(banc::MotDePasseGenere(c.Rang), String(c.MotDePasse)) << c.Rang;
  }
}

}  // namespace
