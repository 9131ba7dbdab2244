/*
 * Checks lists of integers, cardinals, strings and object pointers that behave as values while
 * copies share storage until one is written. Fixed cases settle how capacity grows, what searches
 * return, how negative positions count from the end and what iterators see after a change. A typed
 * test then applies random operations to each list type and to a std::vector, which serves as the
 * reference after each step. Copies taken on the way are checked at the end.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/conteneurs/TypeListe.h"

namespace {

TEST(TypeListe, GrowsToEightThenByHalf) {
  TypeListeInteger l;
  EXPECT_EQ(l.Capacite(), 0);
  // Capacity seen after each append, from the first.
  const std::vector<Integer> attendues = {8, 8, 8, 8, 8, 8, 8, 8, 12, 12, 12, 12, 18, 18, 18, 18, 18, 18, 27};
  for (Integer i = 0; i < static_cast<Integer>(attendues.size()); ++i) {
    EXPECT_EQ(l.Append(i * 10), i);
    EXPECT_EQ(l.Capacite(), attendues[i]) << "after append " << i + 1;
  }
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.Capacite(), 27);  // kept for refilling
}

TEST(TypeListe, SearchesGiveTheComplementOfTheCountWhenAbsent) {
  TypeListeInteger vide;
  // The complement of a count of 0 is -1. With five items it is ~5 = -6, so callers must test for
  // a negative result and not for -1.
  EXPECT_EQ(vide.IndexOf(3), -1);
  EXPECT_EQ(vide.LastIndexOf(3), -1);

  TypeListeInteger l{4, 9, 4, 7, 9};
  EXPECT_EQ(l.IndexOf(42), -6);
  EXPECT_EQ(l.LastIndexOf(42), -6);
  EXPECT_FALSE(l.Contains(42));
  EXPECT_EQ(l.IndexOf(9), 1);
  EXPECT_EQ(l.IndexOf(9, 2), 4);
  EXPECT_EQ(l.IndexOf(4, -3), 2);   // from position 2
  EXPECT_EQ(l.IndexOf(9, -10), 1);  // before the start: the whole list
  EXPECT_EQ(l.LastIndexOf(9), 4);   // 0: from the end
  EXPECT_EQ(l.LastIndexOf(4, 2), 0);  // positions 1 and 0 only
  EXPECT_EQ(l.LastIndexOf(9, -1), 1);  // strictly before the last item
  // The limit is exclusive: 7 stands at position 3 itself, so it is not seen.
  EXPECT_EQ(l.LastIndexOf(7, 3), -6);
}

TEST(TypeListe, NegativePositionsCountFromTheEnd) {
  TypeListeInteger l{1, 2, 3};
  // -1 means position 3 - 1 = 2, so the 9 goes before the last item and not after it.
  l.Insert(-1, 9);
  EXPECT_EQ(l.Items(), (TIntegerDynArray{1, 2, 9, 3}));
  EXPECT_EQ(l[-1], 3);
  EXPECT_EQ(l[-4], 1);
  // With four items the valid positions run from -4 to 3; the two calls step just past each end.
  EXPECT_THROW(l.GetVal(4), ERangeError);
  EXPECT_THROW(l.GetVal(-5), ERangeError);
  l.SetVal(-2, 8);
  EXPECT_EQ(l.Items(), (TIntegerDynArray{1, 2, 8, 3}));
  EXPECT_THROW(l.SetVal(4, 0), ERangeError);
  EXPECT_EQ(l.Delete(-1), 3);
  EXPECT_EQ(l.Items(), (TIntegerDynArray{1, 2, 8}));
  // Insertion may target the end, nothing beyond; deletion only an item.
  l.Insert(3, 5);
  EXPECT_EQ(l[3], 5);
  EXPECT_THROW(l.Insert(5, 0), ERangeError);
  EXPECT_THROW(l.Insert(-6, 0), ERangeError);
  EXPECT_THROW(l.Delete(4), ERangeError);
  // The refused calls must leave the list as it was.
  EXPECT_EQ(l.Items(), (TIntegerDynArray{1, 2, 8, 5}));
}

TEST(TypeListe, RemovalsReportWhatTheyRemoved) {
  TypeListeInteger l{5, 7, 5};
  // With true the search starts from the end, so the 5 at position 2 goes and the one at 0 stays.
  // The result is the position the item had.
  EXPECT_EQ(l.RemoveOnce(5, true), 2);
  EXPECT_EQ(l.Items(), (TIntegerDynArray{5, 7}));
  EXPECT_EQ(l.RemoveOnce(5), 0);
  EXPECT_LT(l.RemoveOnce(5), 0);

  TObject a, b;
  // The list holds bare pointers to objects on the stack, so removing an item must not destroy the
  // object.
  TypeListeObjet objets{&a, &b, &a, &a};
  EXPECT_EQ(objets.RemoveAll(&a), 3);
  EXPECT_EQ(objets.Items(), (TObjectDynArray{&b}));
  EXPECT_EQ(objets.Capacite(), 8);  // rebuilt from empty
}

TEST(TypeListe, CopiesShareTheStorageUntilOneIsWritten) {
  TypeListeString a{u"un", u"deux", u"trois"};
  // Each copy is changed through a different method (append and set, delete, insert), because each
  // of these has to separate the storage before it writes.
  TypeListeString b = a;
  b.Append(u"quatre");  // room left: no growth, yet a private copy
  b.SetVal(0, u"UN");
  TypeListeString c = a;
  c.Delete(1);
  TypeListeString d = a;
  d.Insert(0, u"zéro");
  EXPECT_EQ(a.Items(), (TStringDynArray{u"un", u"deux", u"trois"}));
  EXPECT_EQ(b.Items(), (TStringDynArray{u"UN", u"deux", u"trois", u"quatre"}));
  EXPECT_EQ(c.Items(), (TStringDynArray{u"un", u"trois"}));
  EXPECT_EQ(d.Items(), (TStringDynArray{u"zéro", u"un", u"deux", u"trois"}));
}

TEST(TypeListe, IteratorsSeeTheItemsOfTheirMoment) {
  TypeListeCardinal l{1, 2, 3};
  // The enumerator keeps the items as they were, so neither the added 4 nor the 100 written over
  // the first item shows up. The loops below start after the changes and see both.
  auto it = l.GetEnumerator();
  l.Append(4);
  l.SetVal(0, 100);
  std::vector<Cardinal> vus;
  while (it.MoveNext()) vus.push_back(it.Current());
  EXPECT_EQ(vus, (std::vector<Cardinal>{1, 2, 3}));
  EXPECT_FALSE(it.MoveNext());

  vus.clear();
  for (Cardinal x : l) vus.push_back(x);
  EXPECT_EQ(vus, (std::vector<Cardinal>{100, 2, 3, 4}));

  vus.clear();
  for (Cardinal x : l.Rev()) vus.push_back(x);
  EXPECT_EQ(vus, (std::vector<Cardinal>{4, 3, 2, 100}));

  // The list is a temporary, already gone when MoveNext runs, so the iterator cannot depend on it.
  auto rev = TypeListeCardinal().Rev();
  EXPECT_FALSE(rev.MoveNext());
}

TEST(TypeListe, AssignAndAppendOfWholeLists) {
  TypeListeCardinal a;
  // Ten items bring the capacity to 12, which makes the drop to 8 after Assign visible.
  for (Cardinal i = 0; i < 10; ++i) a.Append(i);
  a.Assign({7, 8});
  EXPECT_EQ(a.Capacite(), 8);  // the old storage is dropped
  a.Append(a);                 // appending a list to itself doubles it once
  EXPECT_EQ(a.Items(), (TCardinalDynArray{7, 8, 7, 8}));
  TypeListeCardinal b;
  b.Assign(a);
  // Assigning from another list takes over its capacity too; the write to b below must still leave
  // a alone.
  EXPECT_EQ(b.Capacite(), a.Capacite());
  EXPECT_TRUE(b == a);
  b.SetVal(0, 0);
  EXPECT_EQ(a[0], 7u);
  EXPECT_EQ(TableauCardinaux({1, 0xFFFFFFFF}), (TCardinalDynArray{1, 0xFFFFFFFF}));
  EXPECT_EQ(TableauChaines({u"a", u"b"}).size(), 2u);
  EXPECT_EQ(TableauOctets({}).size(), 0u);
}

// Item generators of the random comparison, one per list type.
template <class T>
struct Generateur;
template <>
struct Generateur<Integer> {
  // Twelve values, from -6 to 5, so that searches and removals often find something, several times
  // over.
  static Integer Tirer(std::mt19937& g) { return static_cast<Integer>(g() % 12) - 6; }
};
template <>
struct Generateur<Cardinal> {
  // One draw in three lies within the top 16 values, beyond the range of a signed integer.
  static Cardinal Tirer(std::mt19937& g) { return g() % 3 == 0 ? 0xFFFFFFF0u + g() % 16 : g() % 10; }
};
template <>
struct Generateur<TObject*> {
  static TObject* Tirer(std::mt19937& g) {
    // The pool is static so that the same seven addresses come back; fresh objects would never
    // match in a search.
    static TObject pool[7];
    return &pool[g() % 7];
  }
};
template <>
struct Generateur<String> {
  // One to three repeats of a, b or c: nine strings in all, so duplicates are common.
  static String Tirer(std::mt19937& g) { return String(1 + g() % 3, static_cast<char16_t>(u'a' + g() % 3)); }
};

template <class L>
class TypeListeAleatoire : public ::testing::Test {};
using TypesListes = ::testing::Types<TypeListeInteger, TypeListeCardinal, TypeListeObjet, TypeListeString>;
TYPED_TEST_SUITE(TypeListeAleatoire, TypesListes);

// A few thousand random operations agree with a plain vector at every step; copies taken along
// the way keep their content whatever happens to the list afterwards.
TYPED_TEST(TypeListeAleatoire, AgreesWithAVector) {
  using L = TypeParam;
  using T = typename L::TypeElement;
  // The seed is fixed so that a failing step can be run again.
  std::mt19937 g(20240611);
  auto tirer = [&] { return Generateur<T>::Tirer(g); };
  // Reference for IndexOf: the first match from debut on, or the complement of the size.
  auto index = [](const std::vector<T>& m, const T& x, Integer debut) {
    for (Integer i = std::max(debut, 0); i < static_cast<Integer>(m.size()); ++i)
      if (m[i] == x) return i;
    return ~static_cast<Integer>(m.size());
  };
  // Reference for LastIndexOf: fin is exclusive and capped at the size, so passing the size
  // searches everything.
  auto dernier = [](const std::vector<T>& m, const T& x, Integer fin) {
    for (Integer i = std::min(fin, static_cast<Integer>(m.size())) - 1; i >= 0; --i)
      if (m[i] == x) return i;
    return ~static_cast<Integer>(m.size());
  };
  L liste;
  std::vector<T> modele;
  std::vector<std::pair<L, std::vector<T>>> copies;
  for (int pas = 0; pas < 4000; ++pas) {
    Integer n = static_cast<Integer>(modele.size());
    // An empty list gets position 0, as a remainder by zero is undefined.
    Integer pos = n == 0 ? 0 : static_cast<Integer>(g() % n);
    bool negatif = g() % 2 == 0;
    T x = tirer();
    switch (g() % 14) {
      case 0:
      case 1:
      case 2:
        EXPECT_EQ(liste.Append(x), n);
        modele.push_back(x);
        break;
      case 3: {
        Integer p = static_cast<Integer>(g() % (n + 1));
        // The end has no negative form: for p = n, p - n would be 0 and insert at the start. Only
        // positions before the end are therefore given as negatives.
        liste.Insert(negatif && p < n ? p - n : p, x);
        modele.insert(modele.begin() + p, x);
        break;
      }
      case 4:
        if (n > 0) {
          EXPECT_EQ(liste.Delete(negatif ? pos - n : pos), modele[pos]);
          modele.erase(modele.begin() + pos);
        } else {
          EXPECT_THROW(liste.Delete(0), ERangeError);
        }
        break;
      case 5: {
        bool fin = g() % 2 == 0;
        // The position comes from the model before anything is removed, since both sides must
        // report where the item was, or the complement of the count.
        Integer p = fin ? dernier(modele, x, n) : index(modele, x, 0);
        EXPECT_EQ(liste.RemoveOnce(x, fin), p);
        if (p >= 0) modele.erase(modele.begin() + p);
        break;
      }
      case 6: {
        Integer avant = n;
        // The number removed is read from the change in the model's size.
        std::erase(modele, x);
        EXPECT_EQ(liste.RemoveAll(x), avant - static_cast<Integer>(modele.size()));
        break;
      }
      case 7:
        EXPECT_EQ(liste.IndexOf(x, negatif ? pos - n : pos), index(modele, x, pos));
        EXPECT_EQ(liste.Contains(x), index(modele, x, 0) >= 0);
        break;
      case 8:
        // Only 0 itself means the end: -Count is position 0, before which nothing lies.
        EXPECT_EQ(liste.LastIndexOf(x, negatif ? pos - n : pos), dernier(modele, x, pos == 0 && !negatif ? n : pos));
        break;
      case 9:
        if (n > 0) {
          liste.SetVal(negatif ? pos - n : pos, x);
          modele[pos] = x;
        } else {
          EXPECT_THROW(liste.SetVal(0, x), ERangeError);
        }
        break;
      case 10:
        copies.emplace_back(liste, modele);
        break;
      case 11:
        // Clearing is kept to one time in eight so that lists have time to grow. Otherwise the
        // list takes back an earlier copy, which makes them share storage again before later
        // writes.
        if (g() % 8 == 0) {
          liste.Clear();
          modele.clear();
        } else if (!copies.empty()) {
          auto& [copie, contenu] = copies[g() % copies.size()];
          liste.Assign(copie);
          modele = contenu;
        }
        break;
      case 12: {
        std::vector<T> ajout = {tirer(), tirer()};
        liste.Append(std::span<const T>(ajout));
        modele.insert(modele.end(), ajout.begin(), ajout.end());
        break;
      }
      case 13:
        if (n > 0) {
          EXPECT_EQ(liste[negatif ? pos - n : pos], modele[pos]);
        }
        break;
    }
    // These checks use ASSERT because, once list and model differ, the later steps would only
    // repeat the failure.
    ASSERT_EQ(liste.Count(), static_cast<Integer>(modele.size())) << "step " << pas;
    ASSERT_EQ(liste.Items(), modele) << "step " << pas;
    ASSERT_GE(liste.Capacite(), liste.Count());
  }
  // A write that reached shared storage would show here, as the copies must still match the models
  // saved with them.
  for (auto& [copie, contenu] : copies) EXPECT_EQ(copie.Items(), contenu);
}

}  // namespace
