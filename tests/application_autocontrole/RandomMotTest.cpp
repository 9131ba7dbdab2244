// The random words: the algorithm step by step over a scripted source, then the properties of
// many words drawn from the real source.
#include <gtest/gtest.h>

#include <deque>

#include "application/autocontrole/RandomMot.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"

namespace {

// Answers the values given in order (0, 0.0 or 9.6 once they run out) and counts the draws.
class TSourceScriptee : public ISourceAleatoire {
 public:
  std::deque<Integer> Entiers;
  std::deque<double> Normales, Uniformes;
  int TiragesNormaux = 0;
  double Uniforme() override { return Prendre(Uniformes, 0.0); }
  Integer Entier(Integer ABorne) override {
    const Integer v = Prendre(Entiers, Integer(0));
    EXPECT_LT(v, ABorne);
    return v;
  }
  double Normale(double AMoyenne, double AEcartType) override {
    EXPECT_EQ(AMoyenne, 9.6);
    EXPECT_EQ(AEcartType, 4.8);
    ++TiragesNormaux;
    return Prendre(Normales, 9.6);
  }

 private:
  template <class T>
  static T Prendre(std::deque<T>& AFile, T ADefaut) {
    if (AFile.empty()) return ADefaut;
    const T v = AFile.front();
    AFile.pop_front();
    return v;
  }
};

// The draw that gives a piece within its group (the whole table for the first piece: consonants
// come after the vowels' total).
Integer Tirage(std::u16string_view APiece, bool APremier = false) {
  Integer cumul = 0;
  for (const TypePieceMot& p : TRandomMot::Voyelles()) {
    if (APiece == p.Texte) return cumul;
    cumul += p.Poids;
  }
  const Integer totalVoyelles = cumul;
  cumul = 0;
  for (const TypePieceMot& p : TRandomMot::Consonnes()) {
    if (APiece == p.Texte) return cumul + (APremier ? totalVoyelles : 0);
    cumul += p.Poids;
  }
  ADD_FAILURE() << "no piece " << Utf8Encode(String(APiece));
  return 0;
}

class RandomMot : public ::testing::Test {
 protected:
  void SetUp() override {
    auto source = std::make_unique<TSourceScriptee>();
    S = source.get();
    Ancienne = TRandomMot::SetSource(std::move(source));
  }
  void TearDown() override { TRandomMot::SetSource(std::move(Ancienne)); }
  TSourceScriptee* S = nullptr;
  std::unique_ptr<ISourceAleatoire> Ancienne;
};

struct CasMot {
  const char* Nom;
  Integer Max, Min;
  std::vector<double> Normales;
  std::vector<Integer> Entiers;  // the first from the whole table, then within the groups
  std::vector<double> Uniformes;
  const char16_t* Attendu;
  int TiragesNormaux;
};

}  // namespace

TEST_F(RandomMot, FollowsTheAlgorithmStepByStep) {
  const CasMot cas[] = {
      // Target 3: "e", then "c" doubled after a vowel, then "o": 4 letters pass the target.
      {"doubling after a vowel", 10, 2, {3.4}, {Tirage(u"e", true), Tirage(u"c"), Tirage(u"o")}, {}, u"ecco", 1},
      // No doubling at the start of the word; "s" doubled after "o".
      {"no doubling first", 10, 0, {3.0}, {Tirage(u"c", true), Tirage(u"o"), Tirage(u"s"), Tirage(u"e")}, {}, u"cosse", 1},
      // Nothing doubled after a consonant ("r" would be with the default uniform draw 0).
      {"no doubling after a consonant", 10, 0, {3.0}, {Tirage(u"d", true), Tirage(u"r"), Tirage(u"p"), Tirage(u"e")}, {}, u"drpe", 1},
      // An "h" opens a word; later it is dropped and another consonant drawn.
      {"h only first", 10, 0, {3.0}, {Tirage(u"h", true), Tirage(u"e"), Tirage(u"h"), Tirage(u"d"), Tirage(u"i")}, {}, u"hedi", 1},
      // "r" (a vowel piece) doubled after "qu" only when the uniform draw is below 0.5.
      {"r doubled", 10, 0, {3.0}, {Tirage(u"qu", true), Tirage(u"r")}, {0.49}, u"qurr", 1},
      {"r single", 10, 0, {3.0}, {Tirage(u"qu", true), Tirage(u"r"), Tirage(u"d"), Tirage(u"o")}, {0.5}, u"qurdo", 1},
      // The word passes the maximum on its last piece: cut.
      {"cut at the maximum", 5, 0, {4.0}, {Tirage(u"e", true), Tirage(u"Serveur"), Tirage(u"e")}, {}, u"eServ", 1},
      // Rounded half to even, redrawn until above 0, below the maximum and above the minimum.
      {"redraws", 10, 2, {-1.0, 10.0, 2.4, 2.5, 3.5}, {Tirage(u"an", true), Tirage(u"t"), Tirage(u"en")}, {}, u"anten", 5},
      // The maximum below 2 and the minimum 0 set no bound.
      {"no bounds", 0, 0, {14.0}, {Tirage(u"o", true), Tirage(u"Serveur"), Tirage(u"u"), Tirage(u"Serveur"), Tirage(u"e")},
       {}, u"oServeuruServeure", 1},
  };
  for (const CasMot& c : cas) {
    S->Normales.assign(c.Normales.begin(), c.Normales.end());
    S->Entiers.assign(c.Entiers.begin(), c.Entiers.end());
    S->Uniformes.assign(c.Uniformes.begin(), c.Uniformes.end());
    S->TiragesNormaux = 0;
    EXPECT_EQ(Utf8Encode(TRandomMot::GetMot(c.Max, c.Min)), Utf8Encode(c.Attendu)) << c.Nom;
    EXPECT_TRUE(S->Entiers.empty()) << c.Nom << ": draws left";
    EXPECT_EQ(S->TiragesNormaux, c.TiragesNormaux) << c.Nom;
  }
}

TEST_F(RandomMot, AMaximumOfOneGivesOneLowerCaseLetter) {
  S->Entiers = {0, 25, 7};
  EXPECT_EQ(TRandomMot::GetMot(1, 0), u"a");
  EXPECT_EQ(TRandomMot::GetMot(1, 5), u"z");  // the minimum plays no part
  EXPECT_EQ(TRandomMot::GetMot(1, 0), u"h");
  EXPECT_EQ(S->TiragesNormaux, 0);
  TRandomMot::SetSource(nullptr);  // the real source
  for (int i = 0; i < 500; ++i) {
    const String mot = TRandomMot::GetMot(1, 0);
    ASSERT_EQ(mot.size(), 1u);
    ASSERT_TRUE(mot[0] >= u'a' && mot[0] <= u'z') << Utf8Encode(mot);
  }
}

TEST_F(RandomMot, BoundsThatNoLengthMeetsAreRefusedAndEndlessRedrawsStop) {
  // Above ALongueurMin and below ALongueurMax: (2, 1) and (5, 4) leave nothing.
  for (auto [max, min] : {std::pair{2, 1}, std::pair{5, 4}, std::pair{3, 2}})
    EXPECT_THROW(TRandomMot::GetMot(max, min), EArgumentOutOfRangeException) << max << "," << min;
  S->Normales.assign(1000, -3.0);
  S->Entiers = {Tirage(u"e", true), Tirage(u"d"), Tirage(u"o")};
  // (3, 1) leaves only 2: after 1000 rejected draws the target is taken at that bound.
  EXPECT_EQ(TRandomMot::GetMot(3, 1), u"edo");
  EXPECT_EQ(S->TiragesNormaux, 1000);
}

TEST_F(RandomMot, WordsOfTheRealSourceKeepTheirBoundsAndNeverOpenOnADoubledConsonant) {
  TRandomMot::SetSource(nullptr);
  const std::u16string_view consonnes = u"bcdfghjklmnpqrstvwxz";
  // (maximum, minimum, shortest word): the word passes a target above the minimum.
  for (auto [max, min, court] : {std::tuple{10, 2, 4u}, std::tuple{5, 2, 4u}, std::tuple{10, 0, 2u}}) {
    for (int i = 0; i < 3000; ++i) {
      const String mot = TRandomMot::GetMot(max, min);
      ASSERT_LE(mot.size(), std::size_t(max)) << Utf8Encode(mot);
      ASSERT_GE(mot.size(), court) << Utf8Encode(mot);
      ASSERT_FALSE(mot[0] == mot[1] && consonnes.find(mot[0]) != std::u16string_view::npos) << Utf8Encode(mot);
    }
  }
}
