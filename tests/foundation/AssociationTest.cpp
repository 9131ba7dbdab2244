/*
 * Checks sorted associations keyed by numbers, strings, objects and classes: fixed scenarios
 * first, then long random runs against a std::map. Storing an association's null value removes the
 * key, so one setter drives insertion, replacement and removal. Traversals take their cursor by
 * reference and move it forward in order. Ownership is observed through witness objects whose
 * destructors add their number to a multiset, so a missing release and a double one both show up
 * in the count. The typed random test gets its association, draws and orders from one traits
 * struct per case.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "foundation/conteneurs/Association.h"
#include "foundation/support/Exception.h"

namespace {

// Frees an association the way its owner does.
template <class A>
struct Liberateur {
  void operator()(A* a) const { a->Free(); }
};
template <class A, class... Args>
std::unique_ptr<A, Liberateur<A>> Nouvelle(Args... AArgs) {
  return std::unique_ptr<A, Liberateur<A>>(Creer<A>(AArgs...));
}

// An object that records its destruction under its own number (addresses are reused).
class TTemoin : public TObject {
 public:
  // Each construction takes the next number, starting at 1. The multiset is held by reference, so
  // it must outlive the witness.
  explicit TTemoin(std::multiset<int>& AMorts) : Numero(++sDernier), FMorts(AMorts) {}
  ~TTemoin() override { FMorts.insert(Numero); }
  const int Numero;

 private:
  static inline int sDernier = 0;
  std::multiset<int>& FMorts;
};
// The cast is unchecked: pass only a live TTemoin, and read the number before an owner may have
// destroyed the object.
int Numero(TObject* AObjet) { return static_cast<TTemoin*>(AObjet)->Numero; }

// Each association has one value that stands for absence: GetValeur returns it for an unknown key,
// and storing it removes the key. In the first three below it is 0, 99 and TObject's class, so 0
// removes key 5 from the first but is stored by the second.
TEST(Association, NullValueMeansAbsent) {
  auto a = Nouvelle<TAssociationCardinalCardinal>(0u, false);
  EXPECT_EQ(a->GetValeur(5), 0u);
  a->SetValeur(5, 7);
  EXPECT_EQ((*a)[5], 7u);
  EXPECT_TRUE(a->ContientCle(5));
  a->SetValeur(5, 0);
  EXPECT_FALSE(a->ContientCle(5));
  EXPECT_EQ(a->NbElements(), 0);

  auto b = Nouvelle<TAssociationStringCardinal>(99u, false);
  EXPECT_EQ(b->GetValeur(u"x"), 99u);
  b->SetValeur(u"x", 0);  // 0 is a value like any other here
  EXPECT_TRUE(b->ContientCle(u"x"));

  auto c = Nouvelle<TAssociationClasseClasse>();
  EXPECT_EQ(c->GetValeur(Exception::StaticClass()), TObject::StaticClass());
  c->SetValeur(Exception::StaticClass(), ERangeError::StaticClass());
  EXPECT_EQ(c->GetValeur(Exception::StaticClass()), ERangeError::StaticClass());
  c->SetValeur(Exception::StaticClass(), TObject::StaticClass());
  EXPECT_FALSE(c->ContientCle(Exception::StaticClass()));

  TObject o;
  auto d = Nouvelle<TAssociationObjetClasse>();
  d->SetValeur(&o, EAbort::StaticClass());
  EXPECT_EQ((*d)[&o], EAbort::StaticClass());
  EXPECT_EQ(d->ClassName(), u"TAssociationObjetClasse");
  EXPECT_TRUE(d->InheritsFrom(TObjetInterfacable::StaticClass()));
}

TEST(Association, FreedSlotsAreReused) {
  auto a = Nouvelle<TAssociationCardinalCardinal>(0u, true);
  // Five pairs take five slots. Removing keys 2 and 4 frees two, which keys 9 and 8 fill, so the
  // count stays at 5; key 7 finds none free and opens the sixth.
  for (Cardinal k = 1; k <= 5; ++k) a->SetValeur(k, k * 10);
  EXPECT_EQ(a->NbSlots(), 5);
  a->SetValeur(2, 0);
  a->SetValeur(4, 0);
  a->SetValeur(9, 90);
  a->SetValeur(8, 80);
  EXPECT_EQ(a->NbSlots(), 5);
  a->SetValeur(7, 70);
  EXPECT_EQ(a->NbSlots(), 6);
  a->Vider();
  EXPECT_EQ(a->NbSlots(), 0);
  EXPECT_EQ(a->GetValeur(9), 0u);
}

TEST(Association, KeysIterateInAscendingOrder) {
  auto a = Nouvelle<TAssociationCardinalCardinal>(0u, false);
  Cardinal cle = 0;
  EXPECT_FALSE(a->PremiereCle(cle));
  // Keys go in unsorted, and 0xFFFFFFFF must come out last: compared as signed it would be -1 and
  // come first.
  for (Cardinal k : {3u, 0xFFFFFFFFu, 1u, 2u}) a->SetValeur(k, 1);
  std::vector<Cardinal> vues;
  // The key itself is the cursor: PremiereCle fills it and CleSuivante replaces it with the next
  // larger key, until one of them returns false.
  for (bool ok = a->PremiereCle(cle); ok; ok = a->CleSuivante(cle)) vues.push_back(cle);
  EXPECT_EQ(vues, (std::vector<Cardinal>{1, 2, 3, 0xFFFFFFFF}));
  EXPECT_FALSE(a->CleSuivante(cle));  // stays at the end

  TObject o1, o2;
  // The first argument, false, means the association does not own its values; o1 and o2 live on
  // the stack and must not be freed by it.
  auto s = Nouvelle<TAssociationStringObject>(false, false);
  s->SetValeur(u"abc", &o1);
  s->SetValeur(u"Abc", &o2);
  s->SetValeur(u"B", &o1);
  std::vector<String> cles;
  std::vector<TObject*> objets;
  String c;
  TObject* v = nullptr;
  for (bool ok = s->Premier(c, v); ok; ok = s->Suivant(c, v)) {
    cles.push_back(c);
    objets.push_back(v);
  }
  EXPECT_EQ(cles, (std::vector<String>{u"Abc", u"B", u"abc"}));  // code units, case-sensitive
  EXPECT_EQ(objets, (std::vector<TObject*>{&o2, &o1, &o1}));
  EXPECT_EQ(s->NbElements(), 3);
}

TEST(Association, DistinctValuesNeedTheValueIndex) {
  auto a = Nouvelle<TAssociationStringCardinal>(0u, true);
  // Two keys share 7, which must be listed once. When b goes from 3 to 9, the entry for 3 has to
  // leave the index, so the traversal gives 5, 7, 9 and no 3.
  for (auto [k, v] : {std::pair{u"a", 7u}, {u"b", 3u}, {u"c", 7u}, {u"d", 5u}}) a->SetValeur(k, v);
  a->SetValeur(u"b", 9);  // moves in the value index
  std::vector<Cardinal> valeurs;
  Cardinal v = 0;
  for (bool ok = a->PremiereValeur(v); ok; ok = a->ValeurSuivante(v)) valeurs.push_back(v);
  EXPECT_EQ(valeurs, (std::vector<Cardinal>{5, 7, 9}));

  auto b = Nouvelle<TAssociationStringCardinal>(0u, false);
  EXPECT_THROW(b->PremiereValeur(v), EInvalidOperation);
}

TEST(Association, RepeatedKeysKeepEachPairOnce) {
  auto a = Nouvelle<TAssociationCardinalCardinal_BASE>(0u, false, false, true);
  // Pairs are ordered by key, then by value: the calls leave (1,3), (1,5) and (2,5), the repeated
  // (1,3) adding nothing. NbElements gives 2, the number of distinct keys rather than of pairs.
  a->Ajouter(1, 5);
  a->Ajouter(1, 3);
  a->Ajouter(1, 3);
  a->Ajouter(2, 5);
  EXPECT_EQ(a->GetValeur(1), 3u);  // the first pair of the key
  EXPECT_EQ(a->NbElements(), 2);
  std::vector<Cardinal> cles;
  Cardinal c = 0;
  for (bool ok = a->PremiereCle(c); ok; ok = a->CleSuivante(c)) cles.push_back(c);
  EXPECT_EQ(cles, (std::vector<Cardinal>{1, 2}));
  a->SetValeur(1, 0);  // removes the first pair only
  EXPECT_EQ(a->GetValeur(1), 5u);
  std::vector<Cardinal> valeurs;
  for (bool ok = a->PremiereValeur(c); ok; ok = a->ValeurSuivante(c)) valeurs.push_back(c);
  EXPECT_EQ(valeurs, (std::vector<Cardinal>{5}));
}

// Owning associations, with and without the value index.
class AssociationPossedante : public ::testing::TestWithParam<bool> {
 protected:
  TObject* Nouveau() { return new TTemoin(morts); }
  std::multiset<int> morts;
};

TEST_P(AssociationPossedante, ReleasesEachValueOnceWhenNoKeyHoldsIt) {
  // No object is ever under two keys in this test, so releases must come out the same with or
  // without the value index.
  const bool indexe = GetParam();
  auto a = Nouvelle<TAssociationStringObject>(true, indexe);
  TObject* o1 = Nouveau();
  TObject* o2 = Nouveau();
  TObject* o3 = Nouveau();
  const int n1 = Numero(o1), n2 = Numero(o2), n3 = Numero(o3);
  a->SetValeur(u"un", o1);
  a->SetValeur(u"deux", o2);
  a->SetValeur(u"un", o1);  // the same object: nothing happens
  EXPECT_TRUE(morts.empty());
  a->SetValeur(u"un", o3);  // the replaced object no key holds is released
  EXPECT_EQ(morts, (std::multiset<int>{n1}));
  a->SetValeur(u"deux", nullptr);
  EXPECT_EQ(morts.count(n2), 1u);
  a->Vider();
  EXPECT_EQ(morts.count(n3), 1u);
  TObject* o4 = Nouveau();
  const int n4 = Numero(o4);
  a->SetValeur(u"quatre", o4);
  a.reset();  // the destructor releases what is left
  EXPECT_EQ(morts, (std::multiset<int>{n1, n2, n3, n4}));
}

// Only the value index knows that a value is shared.
TEST_F(AssociationPossedante, SharedObjectIsReleasedWithItsLastKey) {
  auto a = Nouvelle<TAssociationStringObject>(true, true);
  TObject* o = Nouveau();
  TObject* p = Nouveau();
  const int no = Numero(o), np = Numero(p);
  a->SetValeur(u"a", o);
  a->SetValeur(u"b", o);
  a->SetValeur(u"c", o);
  // Three keys hold o. Clearing a leaves b and c, and moving b to p leaves c, so no destructor may
  // have run yet.
  a->SetValeur(u"a", nullptr);
  a->SetValeur(u"b", p);  // o is still held by "c"
  EXPECT_TRUE(morts.empty());
  a->SetValeur(u"d", p);
  a->Vider();  // o and p once each
  EXPECT_EQ(morts, (std::multiset<int>{no, np}));
}

INSTANTIATE_TEST_SUITE_P(IndexedValues, AssociationPossedante, ::testing::Bool());

// Cases of the random comparison: the association, its keys and its values.
TClass ClasseAuHasard(std::mt19937& g) {
  // TObject's class is absent from the list: it is the null value of the class-to-class
  // association, and the cases draw it separately. The modulus below must match the number of
  // entries.
  static const TClass classes[] = {Exception::StaticClass(),  ERangeError::StaticClass(), EAbort::StaticClass(),
                                   EConvertError::StaticClass(), EReadError::StaticClass(), EWriteError::StaticClass(),
                                   EOSError::StaticClass()};
  return classes[g() % 7];
}
TObject* ObjetAuHasard(std::mt19937& g) {
  static TObject pool[9];
  return &pool[g() % 9];
}
// One character, repeated once or twice, gives only ten different strings, so keys keep colliding
// and replacements and removals are frequent.
String ChaineAuHasard(std::mt19937& g) { return String(1 + g() % 2, static_cast<char16_t>(u"aAbBé"[g() % 5])); }

template <class A, class K, class V, class OK, class OV, bool Indexe>
struct Cas {
  using Association = A;
  using Cle = K;
  using Valeur = V;
  using OrdreCle = OK;
  using OrdreValeur = OV;
  // Must agree with the index flag passed by Creer: when true, the test walks the values, which
  // raises on an association without the index.
  static constexpr bool ValeursIndexees = Indexe;
};

// About two keys in three fall in 0 to 39, the rest in the five highest values, 0xFFFFFFFB to
// 0xFFFFFFFF, which a signed comparison would put first. Values run from 0 to 5, so about one draw
// in six is the null value 0 and removes the key.
struct CasCardinalCardinal : Cas<TAssociationCardinalCardinal, Cardinal, Cardinal, TOrdreNaturel, TOrdreNaturel, false> {
  static auto Creer() { return Nouvelle<Association>(0u, false); }
  static Cardinal TirerCle(std::mt19937& g) { return g() % 3 ? g() % 40 : 0xFFFFFFFFu - g() % 5; }
  static Cardinal TirerValeur(std::mt19937& g) { return g() % 6; }
};
// Keeps the inherited draws but hides the flag and Creer. With 3 as null value, drawing 3 removes
// the key and 0 is stored like any other.
struct CasCardinalCardinalIndexe : CasCardinalCardinal {
  static constexpr bool ValeursIndexees = true;
  static auto Creer() { return Nouvelle<Association>(3u, true); }
};
struct CasStringCardinal : Cas<TAssociationStringCardinal, String, Cardinal, TOrdreNaturel, TOrdreNaturel, true> {
  static auto Creer() { return Nouvelle<Association>(0xFFFFFFFFu, true); }
  static String TirerCle(std::mt19937& g) { return ChaineAuHasard(g); }
  static Cardinal TirerValeur(std::mt19937& g) { return g() % 5 ? g() % 8 : 0xFFFFFFFFu; }
};
struct CasStringObject : Cas<TAssociationStringObject, String, TObject*, TOrdreNaturel, TOrdreReference, true> {
  static auto Creer() { return Nouvelle<Association>(false, true); }
  static String TirerCle(std::mt19937& g) { return ChaineAuHasard(g); }
  static TObject* TirerValeur(std::mt19937& g) { return g() % 5 ? ObjetAuHasard(g) : nullptr; }
};
struct CasClasseClasse : Cas<TAssociationClasseClasse, TClass, TClass, TOrdreReference, TOrdreReference, false> {
  static auto Creer() { return Nouvelle<Association>(); }
  static TClass TirerCle(std::mt19937& g) { return ClasseAuHasard(g); }
  static TClass TirerValeur(std::mt19937& g) { return g() % 5 ? ClasseAuHasard(g) : TObject::StaticClass(); }
};
struct CasObjetClasse : Cas<TAssociationObjetClasse, TObject*, TClass, TOrdreReference, TOrdreReference, false> {
  static auto Creer() { return Nouvelle<Association>(); }
  static TObject* TirerCle(std::mt19937& g) { return ObjetAuHasard(g); }
  static TClass TirerValeur(std::mt19937& g) { return g() % 5 ? ClasseAuHasard(g) : TObject::StaticClass(); }
};

template <class C>
class AssociationAleatoire : public ::testing::Test {};
using CasAssociations = ::testing::Types<CasCardinalCardinal, CasCardinalCardinalIndexe, CasStringCardinal, CasStringObject,
                                         CasClasseClasse, CasObjetClasse>;
TYPED_TEST_SUITE(AssociationAleatoire, CasAssociations);

// Random settings agree with an ordered map at every step: values, keys in order, pairs in order,
// distinct values in order, slot reuse.
TYPED_TEST(AssociationAleatoire, AgreesWithAnOrderedMap) {
  using C = TypeParam;
  using K = typename C::Cle;
  using V = typename C::Valeur;
  // The model sorts with the comparer declared for the case, so its traversal can be compared with
  // the association's element by element.
  struct MoinsCle {
    bool operator()(const K& a, const K& b) const { return C::OrdreCle::Comparer(a, b) < 0; }
  };
  struct MoinsValeur {
    bool operator()(const V& a, const V& b) const { return C::OrdreValeur::Comparer(a, b) < 0; }
  };
  std::mt19937 g(424242);
  auto a = C::Creer();
  const V nulle = a->ValeurNulle();
  std::map<K, V, MoinsCle> modele;
  Integer plusGrand = 0;  // most pairs held at once since the last Vider
  for (int pas = 0; pas < 3000; ++pas) {
    K k = C::TirerCle(g);
    // Out of 100 steps, about one empties the association, nine change nothing, ten test a key and
    // eighty store a value.
    switch (g() % 10) {
      case 0:
        if (g() % 10 == 0) {
          a->Vider();
          modele.clear();
          plusGrand = 0;
        }
        break;
      case 1:
        EXPECT_EQ(a->ContientCle(k), modele.count(k) == 1);
        break;
      default: {
        V v = C::TirerValeur(g);
        a->SetValeur(k, v);
        if (v == nulle)
          modele.erase(k);
        else
          modele[k] = v;
        // Slots grow only past the previous peak: if 12 pairs drop to 9 and climb back to 12,
        // NbSlots is still 12, and a 13th pair adds one.
        plusGrand = std::max(plusGrand, static_cast<Integer>(modele.size()));
      }
    }
    ASSERT_EQ(a->NbElements(), static_cast<Integer>(modele.size())) << "step " << pas;
    // The count comes first because operator[] would insert a missing key into the model.
    ASSERT_EQ(a->GetValeur(k), modele.count(k) ? modele[k] : nulle);
    EXPECT_EQ(a->NbSlots(), plusGrand);  // freed slots come back before new ones
    if (pas % 7 != 0) continue;
    std::vector<K> cles, clesModele;
    K c{};
    for (bool ok = a->PremiereCle(c); ok; ok = a->CleSuivante(c)) cles.push_back(c);
    std::vector<std::pair<K, V>> paires, pairesModele(modele.begin(), modele.end());
    V v{};
    for (bool ok = a->Premier(c, v); ok; ok = a->Suivant(c, v)) paires.emplace_back(c, v);
    for (auto& [cle, valeur] : modele) clesModele.push_back(cle);
    ASSERT_EQ(cles, clesModele) << "step " << pas;
    ASSERT_EQ(paires, pairesModele) << "step " << pas;
    if constexpr (C::ValeursIndexees) {
      std::set<V, MoinsValeur> distinctes;
      for (auto& [cle, valeur] : modele) distinctes.insert(valeur);
      std::vector<V> valeurs;
      for (bool ok = a->PremiereValeur(v); ok; ok = a->ValeurSuivante(v)) valeurs.push_back(v);
      ASSERT_EQ(valeurs, std::vector<V>(distinctes.begin(), distinctes.end())) << "step " << pas;
    }
  }
}

// Owned objects under random settings: an object is alive exactly while some key holds it.
TEST(RandomOwningAssociation, ObjectsLiveExactlyWhileHeld) {
  // Declared before the association, so it still exists whenever a witness writes its number on
  // destruction.
  std::multiset<int> morts;
  std::mt19937 g(99);
  auto a = Nouvelle<TAssociationStringObject>(true, true);
  std::map<String, TObject*> modele;
  std::map<TObject*, int> vivants;  // object -> number, while not seen dead
  for (int pas = 0; pas < 3000; ++pas) {
    String k = ChaineAuHasard(g);
    TObject* v = nullptr;
    if (g() % 4 == 0) {
      // null: removal
    } else if (g() % 2 && !modele.empty()) {
      // Takes the object of a random key already in the model, so several keys come to share it;
      // with an empty model a new object is made instead.
      v = std::next(modele.begin(), g() % modele.size())->second;  // share a held object
    } else {
      v = new TTemoin(morts);
      vivants[v] = Numero(v);
    }
    a->SetValeur(k, v);
    if (v == nullptr)
      modele.erase(k);
    else
      modele[k] = v;
    // Built after the model has changed: an object in this set must have no recorded death, and
    // one outside it exactly one.
    std::set<TObject*> tenus;
    for (auto& [cle, objet] : modele) tenus.insert(objet);
    for (auto it = vivants.begin(); it != vivants.end();) {
      if (tenus.count(it->first) != 0) {
        ASSERT_EQ(morts.count(it->second), 0u) << "step " << pas;
        ++it;
      } else {
        ASSERT_EQ(morts.count(it->second), 1u) << "step " << pas;
        // Dead entries leave at once because a later object may be given the same address.
        it = vivants.erase(it);
      }
    }
  }
  std::vector<int> restants;
  for (auto& [objet, numero] : vivants) restants.push_back(numero);
  a.reset();
  for (int n : restants) EXPECT_EQ(morts.count(n), 1u);
}

}  // namespace
