// Values unscrambled by lots of 32 give what they give one by one: well-formed values of every
// size class (in a lot, past a lot's room), malformed sizes and paddings, lots cut short.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "userbase/chiffrement/Brouillage.h"

namespace {

TEST(BrouillageParLotsTest, EveryValueAsWhenUnscrambledAlone) {
  std::mt19937 alea(7);
  std::vector<TBytes> valeurs;
  // Well-formed values of 0 to 300 bytes (the last ones past a lot's 256), with random seeds.
  for (std::size_t taille : {0, 1, 15, 16, 17, 31, 40, 100, 239, 240, 255, 256, 257, 300})
    for (int i = 0; i < 5; ++i) {
      TBytes octets(taille);
      for (Byte& o : octets) o = Byte(alea());
      valeurs.push_back(ChiffrerOctets(octets, Cardinal(alea())));
    }
  // Malformed: sizes that are no seed and whole blocks, and well-sized values of random bytes
  // (their padding mostly wrong).
  for (std::size_t taille : {0, 3, 4, 5, 19, 21, 36, 52})
    valeurs.push_back(TBytes(taille, Byte(taille)));
  for (int i = 0; i < 40; ++i) {
    TBytes v(4 + 16 * (1 + i % 3));
    for (Byte& o : v) o = Byte(alea());
    valeurs.push_back(v);
  }
  std::shuffle(valeurs.begin(), valeurs.end(), alea);

  // Every count from none to all of them: lots full and cut short.
  for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(31), std::size_t(32), std::size_t(33), valeurs.size()}) {
    std::vector<std::span<const Byte>> vues(valeurs.begin(), valeurs.begin() + n);
    std::vector<TBytes> clairs;
    std::vector<Byte*> tampons;
    for (const TBytes& v : valeurs) clairs.emplace_back(v.size() + 1, Byte(0xEE));
    for (TBytes& c : clairs) tampons.push_back(c.data());
    std::vector<std::ptrdiff_t> tailles(n, -2);
    DechiffrerOctetsParLots(vues, tampons.data(), tailles.data());
    for (std::size_t i = 0; i < n; ++i) {
      TBytes seul(valeurs[i].size() + 1);
      const std::ptrdiff_t attendu = DechiffrerOctetsVers(valeurs[i].data(), valeurs[i].size(), seul.data());
      ASSERT_EQ(tailles[i], attendu) << "value " << i << " of " << valeurs[i].size() << " bytes, count " << n;
      if (attendu >= 0) {
        EXPECT_TRUE(std::equal(seul.begin(), seul.begin() + attendu, clairs[i].begin())) << "value " << i;
      }
    }
  }
}

}  // namespace
