/*
 * Checks sets that keep their values unique and sorted in an array, for strings and for signed and
 * unsigned integers. Fixed cases settle the order, the positions given by searches, the meaning of
 * negative positions and the independence of copies. A typed test then sends random operations to
 * each set type and to a std::set built on the same comparison, and compares their contents after
 * each step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "foundation/conteneurs/TypeEnsemble.h"

namespace {

TEST(TypeEnsemble, StringsFollowTheLocaleOrderOfTheUser) {
  TypeEnsembleString e;
  // Assign sorts its input and drops the second "b".
  e.Assign({u"b", u"a", u"b"});
  EXPECT_EQ(e.Items(), (TStringDynArray{u"a", u"b"}));
  // Neither code-unit order ('B' < 'a', 'é' after 'f') nor case-blind.
  e.AddNotSorted({u"f", u"B", u"é", u"e"});
  EXPECT_EQ(e.Items(), (TStringDynArray{u"a", u"b", u"B", u"e", u"é", u"f"}));
  EXPECT_FALSE(e.Add(u"B"));
  EXPECT_EQ(e.Count(), 6);
  e.Add({u"c", u"a", u"c"});
  EXPECT_EQ(e.Items(), (TStringDynArray{u"a", u"b", u"B", u"c", u"e", u"é", u"f"}));
  Integer pos = -1;
  // A failed search still gives the place where the value would go: "d" belongs between "c" at 3
  // and "e" at 4, hence 4.
  EXPECT_FALSE(e.Dichotomy(u"d", pos));
  EXPECT_EQ(pos, 4);
  // The last argument is the first position searched. From 5 the search still reaches "f" at 6,
  // while "a" at 0 is out of reach from 1 and the position stops at that bound.
  EXPECT_TRUE(e.Dichotomy(u"f", pos, 5));
  EXPECT_EQ(pos, 6);
  EXPECT_FALSE(e.Dichotomy(u"a", pos, 1));  // below the lower bound
  EXPECT_EQ(pos, 1);
}

TEST(TypeEnsemble, UnionTakesEachValueOnce) {
  TypeEnsembleCardinal a{1, 3}, b{3, 2};
  EXPECT_EQ((a + b).Items(), (TCardinalDynArray{1, 2, 3}));
  // The result counts the values that were really new: 3 is already there, so only 2 counts. A
  // second call adds nothing.
  EXPECT_EQ(a.Add(b), 1);
  EXPECT_EQ(a.Items(), (TCardinalDynArray{1, 2, 3}));
  EXPECT_EQ(a.Add(b), 0);
  EXPECT_EQ(b.Items(), (TCardinalDynArray{2, 3}));
  EXPECT_EQ((TypeEnsembleCardinal() + TypeEnsembleCardinal()).Capacite(), 0);
}

TEST(TypeEnsemble, NumbersFollowTheirOwnSignedness) {
  // Read as signed, 0xFFFFFFFF would be -1 and come first; as a Cardinal it must come last.
  TypeEnsembleCardinal c{0xFFFFFFFF, 1, 0};
  EXPECT_EQ(c.Items(), (TCardinalDynArray{0, 1, 0xFFFFFFFF}));
  TypeEnsembleInteger i{1, -1, 0};
  EXPECT_EQ(i.Items(), (TIntegerDynArray{-1, 0, 1}));
  // Delete takes a position, where -1 is the last item, while Remove takes a value. The first call
  // therefore removes 1, and Remove(-1) removes the number -1.
  EXPECT_EQ(i.Delete(-1), 1);
  // Two items are left, so position 2 is just past the end.
  EXPECT_THROW(i.Delete(2), ERangeError);
  EXPECT_TRUE(i.Remove(-1));
  EXPECT_FALSE(i.Remove(-1));
  EXPECT_EQ(i.Items(), (TIntegerDynArray{0}));
  EXPECT_FALSE(TypeEnsembleInteger().Contains(0));
}

TEST(TypeEnsemble, CopiesAndIteratorsKeepTheirValues) {
  TypeEnsembleInteger a{5, 1, 3};
  TypeEnsembleInteger b = a;
  // The enumerator is taken before the changes and must still give 1, 3, 5 after 3 has been
  // removed from its set.
  auto it = a.GetEnumerator();
  b.Add(2);
  a.Remove(3);
  std::vector<Integer> vus;
  while (it.MoveNext()) vus.push_back(it.Current());
  EXPECT_EQ(vus, (std::vector<Integer>{1, 3, 5}));
  EXPECT_EQ(a.Items(), (TIntegerDynArray{1, 5}));
  EXPECT_EQ(b.Items(), (TIntegerDynArray{1, 2, 3, 5}));
  vus.clear();
  for (Integer x : b.Rev()) vus.push_back(x);
  EXPECT_EQ(vus, (std::vector<Integer>{5, 3, 2, 1}));
}

template <class T>
struct Generateur;
template <>
struct Generateur<Integer> {
  // Only 40 values, from -20 to 19, so that duplicates and successful removals come up often.
  static Integer Tirer(std::mt19937& g) { return static_cast<Integer>(g() % 40) - 20; }
};
template <>
struct Generateur<Cardinal> {
  // Half the values are below 20 and half within 20 of the maximum, so a signed comparison would
  // put them in the wrong order.
  static Cardinal Tirer(std::mt19937& g) { return g() % 2 ? g() % 20 : 0xFFFFFFFFu - g() % 20; }
};
template <>
struct Generateur<String> {
  static String Tirer(std::mt19937& g) {
    // Strings of one or two letters drawn from seven that differ by case and accent, where a
    // locale order is hardest to get right.
    static const char16_t lettres[] = u"aAbBeéÉ";
    String s;
    for (unsigned n = 1 + g() % 2; n > 0; --n) s += lettres[g() % 7];
    return s;
  }
};

template <class E>
class TypeEnsembleAleatoire : public ::testing::Test {};
using TypesEnsembles = ::testing::Types<TypeEnsembleString, TypeEnsembleInteger, TypeEnsembleCardinal>;
TYPED_TEST_SUITE(TypeEnsembleAleatoire, TypesEnsembles);

// Random operations agree with an ordered set of the same order at every step.
TYPED_TEST(TypeEnsembleAleatoire, AgreesWithAnOrderedSet) {
  using E = TypeParam;
  using T = typename E::TypeElement;
  struct Moins {
    // The model borrows the set's own comparison, so both agree on the order and on which values
    // are equal.
    bool operator()(const T& a, const T& b) const { return E::Comparer(a, b) < 0; }
  };
  using Modele = std::set<T, Moins>;
  auto contenu = [](const Modele& m) { return std::vector<T>(m.begin(), m.end()); };
  std::mt19937 g(7321);
  auto tirer = [&] { return Generateur<T>::Tirer(g); };
  E ensemble;
  Modele modele;
  std::vector<std::pair<E, Modele>> copies;
  for (int pas = 0; pas < 3000; ++pas) {
    Integer n = static_cast<Integer>(modele.size());
    T x = tirer();
    switch (g() % 9) {
      case 0:
      case 1:
      case 2:
        EXPECT_EQ(ensemble.Add(x), modele.insert(x).second);
        break;
      case 3:
        EXPECT_EQ(ensemble.Remove(x), modele.erase(x) == 1);
        break;
      case 4:
        if (n > 0) {
          Integer p = static_cast<Integer>(g() % n);
          auto it = std::next(modele.begin(), p);
          // Half the time the same position is given from the end: with n = 5 and p = 1 it is
          // passed as -4.
          EXPECT_EQ(ensemble.Delete(g() % 2 ? p : p - n), *it);
          modele.erase(it);
        }
        break;
      case 5: {
        Integer pos = -1;
        bool trouve = ensemble.FindPos(x, pos);
        EXPECT_EQ(trouve, modele.count(x) == 1);
        // Found or not, the position must be that of the first element not less than x, which is
        // what lower_bound gives.
        EXPECT_EQ(pos, static_cast<Integer>(std::distance(modele.begin(), modele.lower_bound(x))));
        EXPECT_EQ(ensemble.Contains(x), trouve);
        break;
      }
      case 6: {
        E autre;
        Modele m;
        for (int k = g() % 6; k > 0; --k) {
          T y = tirer();
          autre.Add(y);
          m.insert(y);
        }
        // Counted before the model takes the new values in; afterwards none would look new.
        auto nouveaux = std::count_if(m.begin(), m.end(), [&](const T& y) { return modele.count(y) == 0; });
        if (g() % 2) {
          EXPECT_EQ(ensemble.Add(autre), static_cast<Integer>(nouveaux));
        } else {
          ensemble = ensemble + autre;
        }
        modele.insert(m.begin(), m.end());
        break;
      }
      case 7:
        // Copies are kept with the model of their moment and compared after the loop, once the set
        // has gone through many more changes.
        copies.emplace_back(ensemble, modele);
        break;
      case 8:
        if (g() % 6 == 0) {
          ensemble.Clear();
          modele.clear();
        } else {
          std::vector<T> elements = {tirer(), tirer(), tirer()};
          // Three draws may repeat a value; both sides must then keep it once.
          ensemble.Assign(std::span<const T>(elements));
          modele = Modele(elements.begin(), elements.end());
        }
        break;
    }
    ASSERT_EQ(ensemble.Items(), contenu(modele)) << "step " << pas;
  }
  for (auto& [copie, m] : copies) EXPECT_EQ(copie.Items(), contenu(m));
}

}  // namespace
