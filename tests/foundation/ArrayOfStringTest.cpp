/*
 * Checks a growable string array whose order ignores case: its growth, sorted placement, searches,
 * copying, streaming and lookup by element type. Most tests build an array through Tableau, act on
 * it, and compare the Elements copy with a literal list. The streaming tests write to a formatter,
 * then give its bytes to a new reader, or hand-build the bytes to announce impossible counts. The
 * last test drives the array and a plain vector with the same random operations and compares them
 * after every step. Instances of TArrayEssai share one counter, which lets the round trip prove
 * when a streamed parameter is released.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "foundation/conteneurs/ArrayOfString.h"
#include "foundation/support/String.h"
#include "tests/foundation/FormateurTestUtil.h"

namespace {

using essai::Formateur;
using essai::Hex;
using essai::Possede;
using Plat = Formateur<TBinaryFormatter>;
using Taille = Formateur<TBinaryFormatterWithSize>;

// Instances of TArrayEssai alive now. The round-trip test expects 1 while only its own parameter
// exists and 2 while an array read back holds a second one.
int gVivants = 0;

// Counts its instances; declares its factories without taking the string type from TArrayOfString.
class TArrayEssai : public TArrayOfString {
  DECLARE_CLASS(TArrayEssai, TArrayOfString)
 public:
  explicit TArrayEssai(bool ADetruireAZero = false) : TArrayOfString(ADetruireAZero) { ++gVivants; }
  ~TArrayEssai() override { --gVivants; }
  static void DeclarerInstanciateurs(TClass AClasse, IMetaInfoClasse* AMetaInfo) {
    // Goes to TCustomArray directly, past the immediate base. A later link for an element type
    // replaces the earlier one, so a link made here for the string type would change what the
    // lookup by type finds.
    TCustomArray::DeclarerInstanciateurs(AClasse, AMetaInfo);
  }
};
// The round trip streams an instance as a parameter, and the reader has to create it again from
// the class name in the bytes.
ENREGISTRER_CLASSE_SERIALISABLE(TArrayEssai)

Possede<TArrayOfString> Tableau(std::initializer_list<const char16_t*> AValeurs, bool AToujoursTrie = false,
                                bool ADoublons = true) {
  // Starts without capacity and grows by 100. Both flags are set before the first value because
  // Ajouter obeys them as it goes: c, a, b, a comes out as a, a, b, c when always sorted, and
  // stays in entry order otherwise.
  Possede<TArrayOfString> t(Creer<TArrayOfString>(0, 100));
  t->ToujoursTrie = AToujoursTrie;
  t->DoublonsAutorises = ADoublons;
  for (const char16_t* v : AValeurs) t->Ajouter(v);
  return t;
}

// A copy of the values in array order, so that a mismatch is reported with both lists.
std::vector<String> Elements(const TArrayOfString& ATableau) { return std::vector<String>(ATableau.begin(), ATableau.end()); }

TEST(ArrayOfString, GrowsByItsIncrement) {
  Possede<TArrayOfString> t(Creer<TArrayOfString>(0, 100));
  EXPECT_EQ(t->GetTaille(), 0);
  EXPECT_TRUE(t->Trie);  // empty
  EXPECT_EQ(t->Ajouter(u"x"), 0);
  EXPECT_EQ(t->GetTaille(), 100);
  // Appending never claims an order: a single value is already enough to clear the flag.
  EXPECT_FALSE(t->Trie);
  for (int i = 1; i < 100; ++i) t->Ajouter(u"x");
  EXPECT_EQ(t->GetTaille(), 100);
  t->Ajouter(u"x");
  EXPECT_EQ(t->GetTaille(), 200);
  // The capacity stays when emptied, and is never set below the count.
  t->Vider();
  EXPECT_EQ(t->GetNombreElements(), 0);
  EXPECT_EQ(t->GetTaille(), 200);
  // The array is empty here, so a capacity of 3 is accepted although it held 100 values before.
  t->SetTaille(3);
  EXPECT_EQ(t->GetTaille(), 3);
  // The fourth value finds the capacity of 3 full and raises it by the increment to 103. With five
  // values held, the request for 4 then changes nothing.
  for (int i = 0; i < 5; ++i) t->Ajouter(u"y");
  t->SetTaille(4);
  EXPECT_EQ(t->GetTaille(), 103);

  // An increment below one grows one slot at a time.
  Possede<TArrayOfString> zero(Creer<TArrayOfString>(0, 0));
  // Capacity goes 0, 1, 2: growth is at least one slot, or the value would have no place.
  zero->Ajouter(u"a");
  zero->Ajouter(u"b");
  EXPECT_EQ(zero->GetTaille(), 2);
  EXPECT_EQ(Elements(*zero), (std::vector<String>{u"a", u"b"}));
}

TEST(ArrayOfString, AlwaysSortedPlacesValuesAndRefusesPositionalChanges) {
  auto t = Tableau({}, true, false);
  EXPECT_EQ(t->Ajouter(u"b"), 0);
  EXPECT_EQ(t->Ajouter(u"A"), 0);
  // The index returned is that of the equal value already there, so the result alone does not tell
  // a refusal from an addition.
  EXPECT_EQ(t->Ajouter(u"a"), 0);  // equal ignoring case: refused
  EXPECT_EQ(Elements(*t), (std::vector<String>{u"A", u"b"}));
  EXPECT_TRUE(t->Trie);

  // A position chosen by the caller could break the order, so these three calls leave the array
  // untouched without raising an error.
  t->SetElement(0, u"z");
  t->Inserer(u"z", 0);
  t->Deplacer(0, 1);
  EXPECT_EQ(Elements(*t), (std::vector<String>{u"A", u"b"}));
  EXPECT_TRUE(t->Trie);

  auto doublons = Tableau({u"c", u"a", u"b", u"a"}, true, true);
  EXPECT_EQ(Elements(*doublons), (std::vector<String>{u"a", u"a", u"b", u"c"}));

  // Mode 1 reverses the order.
  auto inverse = Tableau({});
  inverse->ToujoursTrie = true;
  // The mode is set while the array is still empty, so every value is placed under the same order.
  inverse->ModeComparaison = 1;
  for (const char16_t* v : {u"b", u"c", u"a"}) inverse->Ajouter(v);
  EXPECT_EQ(Elements(*inverse), (std::vector<String>{u"c", u"b", u"a"}));
}

TEST(ArrayOfString, OutOfRangeIndexesAreIgnored) {
  auto t = Tableau({u"a", u"", u"c"});
  // Reading outside the array gives an empty string, the same result as reading the empty value at
  // index 1.
  EXPECT_EQ(t->GetElement(-1), u"");
  EXPECT_EQ(t->GetElement(3), u"");
  t->SetElement(3, u"x");
  t->SetElement(-1, u"x");
  t->Inserer(u"x", -1);
  t->Inserer(u"x", 4);
  t->Supprimer(3);
  t->Supprimer(-1);
  t->Echanger(0, 3);
  t->Deplacer(0, 3);  // nothing is taken out when it cannot be put back
  t->Deplacer(3, 0);
  EXPECT_EQ(Elements(*t), (std::vector<String>{u"a", u"", u"c"}));
  // An empty string counts as null, and so does an index past the end.
  EXPECT_TRUE(t->EstElementNul(1));
  EXPECT_TRUE(t->EstElementNul(3));
  EXPECT_FALSE(t->EstElementNul(0));
  t->Inserer(u"d", 3);  // the end is a valid place
  t->Deplacer(3, 0);
  EXPECT_EQ(Elements(*t), (std::vector<String>{u"d", u"a", u"", u"c"}));
}

TEST(ArrayOfString, SearchesForwardAndBackward) {
  // One search and its expected results on a, b, b, c, for the sorted array and for the linear
  // one. A sorted miss gives a neighbouring position: "bb" gives 3 going forward, the first
  // greater value, and 2 going backward, the last smaller one. A linear miss gives 4 or -1, the
  // ends of the array. A start outside the array comes back unchanged.
  struct Cas {
    const char16_t* valeur;
    Integer debut;
    bool versLaFin;
    bool trouveTrie;
    Integer posTrie;
    bool trouveLineaire;
    Integer posLineaire;
  };
  const Cas cas[] = {
      {u"b", 0, true, true, 1, true, 1},     {u"b", 3, false, true, 2, true, 2},
      {u"bb", 0, true, false, 3, false, 4},  {u"bb", 3, false, false, 2, false, -1},
      {u"B", 2, true, true, 2, true, 2},     {u"a", 1, true, false, 1, false, 4},
      {u"c", 1, false, false, 1, false, -1}, {u"0", 0, true, false, 0, false, 4},
      {u"z", 3, false, false, 3, false, -1}, {u"b", 4, true, false, 4, false, 4},
      {u"b", -1, false, false, -1, false, -1},
  };
  auto trie = Tableau({u"c", u"b", u"a", u"b"}, true, true);  // sorted as it is filled
  auto lineaire = Tableau({u"a", u"b", u"b", u"c"});       // appended: not known sorted
  // Both arrays hold the same values, so any difference in the results comes from the kind of
  // search alone.
  ASSERT_EQ(Elements(*trie), Elements(*lineaire));
  ASSERT_TRUE(trie->Trie);
  ASSERT_FALSE(lineaire->Trie);
  for (const Cas& c : cas) {
    const std::string nom = Utf8Encode(c.valeur) + " from " + std::to_string(c.debut) + (c.versLaFin ? " forward" : " backward");
    // 99 is no possible result, so a search that leaves the position unset is noticed.
    Integer pos = 99;
    EXPECT_EQ(trie->Rechercher(c.valeur, pos, c.debut, c.versLaFin), c.trouveTrie) << nom;
    EXPECT_EQ(pos, c.posTrie) << nom;
    pos = 99;
    EXPECT_EQ(lineaire->Rechercher(c.valeur, pos, c.debut, c.versLaFin), c.trouveLineaire) << nom;
    EXPECT_EQ(pos, c.posLineaire) << nom;
    // Another mode than the array's own searches linearly even when sorted.
    pos = 99;
    EXPECT_EQ(trie->Rechercher(c.valeur, 5, nullptr, pos, c.debut, c.versLaFin), c.trouveLineaire) << nom;
    EXPECT_EQ(pos, c.posLineaire) << nom;
  }
}

TEST(ArrayOfString, RemovesValuesAndSwapsKeepTheSortedFlag) {
  auto t = Tableau({u"x", u"y", u"X", u"x"});
  // The limit of 2 takes the first two matches, x at 0 and X at 2, and leaves the last x. A limit
  // of 0 removes nothing.
  EXPECT_EQ(t->SupprimerValeur(u"x", 2), 2);
  EXPECT_EQ(Elements(*t), (std::vector<String>{u"y", u"x"}));
  EXPECT_EQ(t->SupprimerValeur(u"x", 0), 0);
  EXPECT_TRUE(t->Retirer(u"X"));
  EXPECT_FALSE(t->Retirer(u"x"));
  EXPECT_EQ(Elements(*t), (std::vector<String>{u"y"}));

  auto trie = Tableau({u"a", u"b"}, true);
  // Unlike the other positional changes, a swap is carried out on an always-sorted array and
  // leaves the flag as it was. The caller answers for the order.
  trie->Echanger(0, 1);
  EXPECT_TRUE(trie->Trie);
  EXPECT_EQ(Elements(*trie), (std::vector<String>{u"b", u"a"}));

  auto source = Tableau({u"b", u"q"});
  auto cible = Tableau({u"c", u"a"}, true, false);
  // Added values go through the target's own rules: b and q are placed among a and c, not
  // appended.
  cible->AjouterElementsDe(source.get());
  EXPECT_EQ(Elements(*cible), (std::vector<String>{u"a", u"b", u"c", u"q"}));
  cible->RetirerElementsDe(source.get());
  EXPECT_EQ(Elements(*cible), (std::vector<String>{u"a", u"c"}));
  cible->AjouterElementsDe(cible.get());  // from itself: each value once more, refused as duplicates
  EXPECT_EQ(Elements(*cible), (std::vector<String>{u"a", u"c"}));

  std::vector<String> vus;
  // The enumerator starts before the first value, so MoveNext comes before each Current.
  auto it = source->GetEnumerator();
  while (it.MoveNext()) vus.push_back(it.Current());
  EXPECT_EQ(vus, Elements(*source));
}

TEST(ArrayOfString, AssignAndCloneCopySettingsAndElements) {
  auto source = Tableau({u"b", u"a"}, true, false);
  source->IncrementTaille = 7;
  source->LibererElements = true;
  // Set after filling, this mode would reverse the order of new values. The clone is still
  // expected to hold a, b, which shows that values are copied as they stand and not sorted again.
  source->ModeComparaison = 1;
  source->ParamComparaison = Ref<IInterface>(source->AsIInterface());
  Possede<TCustomArray> clone(source->Cloner());
  ASSERT_TRUE(clone);
  auto* copie = dynamic_cast<TArrayOfString*>(clone.get());
  ASSERT_NE(copie, nullptr);
  EXPECT_EQ(Elements(*copie), (std::vector<String>{u"a", u"b"}));
  EXPECT_EQ(copie->GetTaille(), 2);  // exactly the count
  EXPECT_EQ(copie->IncrementTaille, 7);
  EXPECT_TRUE(copie->LibererElements);
  EXPECT_TRUE(copie->ToujoursTrie);
  EXPECT_FALSE(copie->DoublonsAutorises);
  EXPECT_EQ(copie->ModeComparaison, 1);
  EXPECT_EQ(copie->ParamComparaison.get(), source->AsIInterface());
  // The parameter is the source's own interface, so the source refers to itself. Both references
  // are dropped while the source still exists.
  source->ParamComparaison = nullptr;
  copie->ParamComparaison = nullptr;
  source->Assigner(source.get());  // itself: nothing
  EXPECT_EQ(source->GetNombreElements(), 2);
}

// An array with every setting away from its default.
Possede<TArrayOfString> TableauComplet() {
  // The settings follow the values, which therefore keep their entry order. The three values cover
  // one byte, two bytes in UTF-8 and an empty string.
  auto t = Tableau({u"a", u"é", u""});
  t->IncrementTaille = 5;
  t->LibererElements = true;
  t->ModeComparaison = 2;
  t->DoublonsAutorises = false;
  return t;
}

TEST(ArrayOfString, BinaryForm) {
  Plat f;
  auto t = TableauComplet();
  f->EcrireObjet(t.get(), TFSTout::Classe());
  // Integers take four bytes, lowest first, and flags one. Strings are UTF-8 behind their length
  // in bytes: 0E is 14 for the class name, and é gives length 2 then C3 A9. The final 03 is the
  // number of values.
  EXPECT_EQ(Hex(f.Octets()),
            "0E 00 00 00 54 41 52 52 41 59 4F 46 53 54 52 49 4E 47 "  // "TARRAYOFSTRING"
            "64 00 00 00 05 00 00 00 01 00 02 00 00 00 "               // capacity, increment, flags, mode
            "03 00 00 00 4E 49 4C 00 00 "                              // no parameter, always sorted, duplicates
            "03 00 00 00 01 00 00 00 61 02 00 00 00 C3 A9 00 00 00 00");
}

TEST(ArrayOfString, RoundTripsThroughBothBinaryFormatters) {
  auto source = TableauComplet();
  // 40 differs from the count of 3 and from the usual 100, so a capacity rebuilt from either would
  // show.
  source->SetTaille(40);
  Possede<TArrayEssai> param(Creer<TArrayEssai>());
  param->Ajouter(u"p");
  source->ParamComparaison = Ref<IInterface>(param->AsIInterface());
  // The ASSERT macros return from the enclosing function, so this lambda returns nothing, and a
  // failure in it ends only the lambda.
  auto verifier = [&](TArrayOfString* lu) {
    ASSERT_NE(lu, nullptr);
    EXPECT_EQ(Elements(*lu), Elements(*source));
    EXPECT_EQ(lu->GetTaille(), 40);
    EXPECT_EQ(lu->IncrementTaille, 5);
    EXPECT_TRUE(lu->LibererElements);
    EXPECT_FALSE(lu->Trie);
    EXPECT_EQ(lu->ModeComparaison, 2);
    EXPECT_FALSE(lu->ToujoursTrie);
    EXPECT_FALSE(lu->DoublonsAutorises);
    auto* p = dynamic_cast<TArrayEssai*>(ObjetDeInterface(lu->ParamComparaison.get()));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Elements(*p), (std::vector<String>{u"p"}));
  };
  for (bool avecTaille : {false, true}) {
    // Takes either kind of formatter; decltype(f) then picks the matching reader for its bytes.
    auto allerRetour = [&](auto f) {
      f->EcrireObjet(source.get(), TFSTout::Classe());
      auto r = decltype(f)::Lecteur(f.Octets());
      Possede<TArrayOfString> lu(r->template LireObjetDe<TArrayOfString>(TFSTout::Classe()));
      verifier(lu.get());
      // Reading consumed exactly what was written. A leftover byte would shift whatever object
      // follows in a stream.
      EXPECT_EQ(r.Flux().Restant(), 0);
      EXPECT_EQ(gVivants, 2);  // the parameter read lives with the array that read it
      // Reading again into the same array replaces what it held.
      auto r2 = decltype(f)::Lecteur(f.Octets());
      Ref<IMetaInfo> nom;
      // The class name comes first in the bytes and Deserialiser starts after it, so the name has
      // to be consumed here.
      r2->LireMetaInfo(nom);
      lu->Ajouter(u"de trop");
      lu->Deserialiser(r2.get(), TFSTout::Classe());
      verifier(lu.get());
    };
    if (avecTaille)
      allerRetour(Taille());
    else
      allerRetour(Plat());
    // Only the original parameter is left: the one from the first reading and the one that
    // replaced it both went with the array.
    EXPECT_EQ(gVivants, 1) << avecTaille;
  }
  // The parameter is declared after the source and so destroyed before it. The reference must go
  // first.
  source->ParamComparaison = nullptr;
}

TEST(ArrayOfString, CountsBeyondTheRemainingBytesAreRefused) {
  // The array's header up to its count, in the plain binary form.
  auto entete = [](Integer ATaille, Integer ANombre) {
    // The bytes follow the layout of the binary test: name, capacity, increment, two flags, mode,
    // NIL, two flags, count.
    TBytes o = {0x0E, 0, 0, 0, 'T', 'A', 'R', 'R', 'A', 'Y', 'O', 'F', 'S', 'T', 'R', 'I', 'N', 'G'};
    auto entier = [&](Integer v) {
      // Lowest byte first, through the unsigned type: -1 becomes four FF bytes.
      for (int i = 0; i < 4; ++i) o.push_back(static_cast<Byte>(static_cast<Cardinal>(v) >> (8 * i)));
    };
    entier(ATaille);
    entier(100);
    o.insert(o.end(), {0, 1, 0, 0, 0, 0, 3, 0, 0, 0, 'N', 'I', 'L', 0, 1});
    entier(ANombre);
    return o;
  };
  // The bytes that follow hold "a" in five and an empty string in four, nine in all. Even three
  // empty strings would need twelve for their lengths alone.
  for (Integer nombre : {INT_MAX, -1, 3}) {
    TBytes octets = entete(0, nombre);
    octets.insert(octets.end(), {1, 0, 0, 0, 'a', 0, 0, 0, 0});  // two strings where more are announced
    auto r = Plat::Lecteur(octets);
    EXPECT_THROW(r->LireObjet(TFSTout::Classe()), EReadError) << nombre;
    // Lenient: the array comes back empty.
    auto souple = Plat::Lecteur(octets);
    souple->SetModeStrict(false);
    Possede<TArrayOfString> lu(souple->LireObjetDe<TArrayOfString>(TFSTout::Classe()));
    ASSERT_TRUE(lu);
    // None of the readable strings is kept: a refused count gives no partial array.
    EXPECT_EQ(lu->GetNombreElements(), 0);
  }
  // A count within bounds over a truncated element.
  TBytes tronque = entete(0, 2);
  // Two strings need at least eight bytes and nine are present, so the count passes. The second
  // string then announces five characters with nothing behind it.
  tronque.insert(tronque.end(), {1, 0, 0, 0, 'a', 5, 0, 0, 0});
  auto r1 = Plat::Lecteur(tronque);
  EXPECT_THROW(r1->LireObjet(TFSTout::Classe()), EReadError);
  // A huge capacity is only a number: nothing is reserved for it.
  auto r = Plat::Lecteur(entete(INT_MAX, 0));
  Possede<TArrayOfString> lu(r->LireObjetDe<TArrayOfString>(TFSTout::Classe()));
  ASSERT_TRUE(lu);
  EXPECT_EQ(lu->GetTaille(), INT_MAX);
  // With room left by the announced capacity, adding does not grow it, and INT_MAX plus the
  // increment is never computed.
  lu->Ajouter(u"a");
  EXPECT_EQ(lu->GetTaille(), INT_MAX);
}

// Records the section names a formatter is given.
class TFormateurSections : public TBinaryFormatter {
 public:
  using TBinaryFormatter::TBinaryFormatter;
  Integer DebutEcritureSection(const String& ANom) override {
    // Names are recorded in call order, and the base class is not called.
    Noms.push_back(ANom);
    return 0;
  }
  std::vector<String> Noms;
};

TEST(ArrayOfString, TraceFormNamesEachValue) {
  auto t = Tableau({u"a", u"b"});
  Possede<TFormateurSections> f(Creer<TFormateurSections>());
  TFSPourTrace::Classe()->SerialiserObjet(t.get(), f.get());
  // The count comes first in this form, before the capacity, and is not repeated ahead of the
  // values. Objet and NomMetaInfo come from the null parameter, which is still written as an
  // object.
  EXPECT_EQ(f->Noms, (std::vector<String>{u"Classe", u"NombreElements", u"Taille", u"IncrementTaille", u"LibererElements", u"Trie",
                                          u"ModeComparaison", u"ToujoursTrie", u"DoublonsAutorises", u"ParamComparaison", u"Objet",
                                          u"NomMetaInfo", u"Elements", u"Element 0", u"Element 1"}));
  Plat plat;
  TFSPourTrace::Classe()->SerialiserObjet(t.get(), plat.get());
  EXPECT_EQ(Hex(plat.Octets()),
            "0E 00 00 00 54 41 72 72 61 79 4F 66 53 74 72 69 6E 67 "  // "TArrayOfString"
            "02 00 00 00 64 00 00 00 64 00 00 00 00 00 00 00 00 00 00 01 "
            "03 00 00 00 4E 49 4C 01 00 00 00 61 01 00 00 00 62");
}

TEST(ArrayOfString, ArrayClassIsFoundFromTheStringType) {
  Ref<IMetaInfo> typeString = TSingletonMetaInfo::GetMetaInfoParNom(u"string");
  ASSERT_TRUE(typeString);
  Ref<IMetaInfoClasse> classe = TCustomArray::MetaInfoClasseArrayDe(typeString.get());
  ASSERT_TRUE(classe);
  EXPECT_EQ(classe->GetClasse(), TArrayOfString::StaticClass());
  Ref<IAvecMetaInfoTypeElements> elements = Supports<IAvecMetaInfoTypeElements>(classe);
  ASSERT_TRUE(elements);
  // The link works both ways: from the type to its array class, and from that class back to the
  // type.
  EXPECT_EQ(elements->GetMetaInfoTypeElements().get(), typeString.get());

  Ref<IInstanciateurArray> instanciateur = Supports<IInstanciateurArray>(classe);
  ASSERT_TRUE(instanciateur);
  // The first argument is the capacity and the second the increment; the array starts with room
  // but no values.
  Possede<TCustomArray> cree(instanciateur->CreerArray(5, 7));
  ASSERT_TRUE(cree);
  EXPECT_EQ(cree->ClassType(), TArrayOfString::StaticClass());
  EXPECT_EQ(cree->GetTaille(), 5);
  EXPECT_EQ(cree->IncrementTaille, 7);
  Ref<IInstanciateur> simple = Supports<IInstanciateur>(classe);
  ASSERT_TRUE(simple);
  Possede<TCustomArray> parDefaut(dynamic_cast<TCustomArray*>(simple->CreerObjet()));
  ASSERT_TRUE(parDefaut);
  EXPECT_EQ(parDefaut->GetTaille(), 0);
  EXPECT_EQ(parDefaut->IncrementTaille, 100);
}

TEST(ArrayOfString, ElementTypeLinkFollowsTheArrayClassAndIsClearedWithIt) {
  // A type made for this test, so that the link of the real string type stays as it is.
  Ref<IMetaInfo> type(Creer<TMetaInfo>(TGUID::Parse("{4F0C2A51-1E0B-4F43-9C7B-2D4B7C1E9A10}"), true, u"ESSAI"));
  Ref<IMetaInfoClasse> premiere(Creer<TMetaInfoClasse>(TArrayOfString::StaticClass(), nullptr));
  TCustomArray::LierMetaInfoElement(premiere.get(), type);
  EXPECT_EQ(TCustomArray::MetaInfoClasseArrayDe(type.get()).get(), premiere.get());
  {
    // A second array class of the same type takes the link over; the first one's going leaves it.
    Ref<IMetaInfoClasse> seconde(Creer<TMetaInfoClasse>(TArrayEssai::StaticClass(), nullptr));
    TCustomArray::LierMetaInfoElement(seconde.get(), type);
    EXPECT_EQ(TCustomArray::MetaInfoClasseArrayDe(type.get()).get(), seconde.get());
    // The link now belongs to the second class, so releasing the first must not clear it.
    premiere = nullptr;
    EXPECT_EQ(TCustomArray::MetaInfoClasseArrayDe(type.get()).get(), seconde.get());
  }
  // The second class went at the end of the block and took the link with it. The first is not
  // restored.
  EXPECT_FALSE(TCustomArray::MetaInfoClasseArrayDe(type.get()));
}

// Case-insensitive order of the generated values (ASCII letters).
Integer ComparerModele(const String& A, const String& B) {
  // Lowering both sides first makes "A" equal to "a", like the array's default mode.
  const String a = LowerCase(A), b = LowerCase(B);
  return a < b ? -1 : (a == b ? 0 : 1);
}

// Thousands of random operations agree with a plain vector: appended arrays, and always-sorted
// arrays with and without duplicates.
TEST(ArrayOfString, RandomOperationsAgreeWithAVector) {
  struct Mode {
    bool toujoursTrie, doublons;
  };
  for (const Mode mode : {Mode{false, true}, Mode{true, true}, Mode{true, false}}) {
    // The seed is fixed and differs for each mode, so a failing step can be replayed.
    std::mt19937 g(20240612 + mode.toujoursTrie * 2 + mode.doublons);
    const Integer increment = 1 + static_cast<Integer>(g() % 5);
    Possede<TArrayOfString> t(Creer<TArrayOfString>(0, increment));
    t->ToujoursTrie = mode.toujoursTrie;
    t->DoublonsAutorises = mode.doublons;
    std::vector<String> m;
    // The capacity expected of the array. Only an insertion into a full vector raises it, and no
    // removal lowers it: with an increment of 3 it becomes 3 at the first value and 6 at the
    // fourth.
    Integer capacite = 0;
    auto tirer = [&] {
      const char16_t lettres[] = u"abcABC";
      String s;
      // One or two letters out of three, ignoring case, give 12 different values, so equal ones
      // meet often.
      for (unsigned i = 0, n = 1 + g() % 2; i < n; ++i) s += lettres[g() % 6];
      return s;
    };
    auto inserer = [&](std::size_t p, const String& v) {
      if (static_cast<Integer>(m.size()) == capacite) capacite += increment;
      m.insert(m.begin() + static_cast<std::ptrdiff_t>(p), v);
    };
    auto premier = [&](const String& v) {  // first equal, else the count
      for (std::size_t i = 0; i < m.size(); ++i)
        if (ComparerModele(v, m[i]) == 0) return static_cast<Integer>(i);
      return static_cast<Integer>(m.size());
    };
    for (int pas = 0; pas < 3000; ++pas) {
      const Integer n = static_cast<Integer>(m.size());
      // One step outside on either side is drawn on purpose, so each operation also meets indexes
      // it must ignore.
      const Integer i = static_cast<Integer>(g() % (n + 2)) - 1;  // -1..n
      const Integer j = static_cast<Integer>(g() % (n + 2)) - 1;
      const String v = tirer();
      const bool dansBornes = i >= 0 && i < n;
      switch (g() % 10) {
        case 0:
        case 1:
        case 2: {
          Integer attendu = n;
          if (!mode.toujoursTrie) {
            inserer(m.size(), v);
          } else {
            attendu = 0;
            while (attendu < n && ComparerModele(v, m[attendu]) > 0) ++attendu;
            // The place is before the first value that is not smaller, so a duplicate goes ahead
            // of its equals: B added to a, b, b lands at 1. When refused, that same index is still
            // the expected result.
            if (attendu == n || ComparerModele(v, m[attendu]) != 0 || mode.doublons) inserer(attendu, v);
          }
          EXPECT_EQ(t->Ajouter(v), attendu);
          break;
        }
        case 3:
          t->Inserer(v, i);
          // Index n is accepted here, as an append, while removal and replacement stop at n - 1.
          if (!mode.toujoursTrie && i >= 0 && i <= n) inserer(i, v);
          break;
        case 4:
          t->Supprimer(i);
          if (dansBornes) m.erase(m.begin() + i);
          break;
        case 5:
          t->SetElement(i, v);
          if (!mode.toujoursTrie && dansBornes) m[i] = v;
          break;
        case 6:
          if (mode.toujoursTrie) break;  // would break the order the array relies on
          t->Echanger(i, j);
          if (dansBornes && j >= 0 && j < n) std::swap(m[i], m[j]);
          break;
        case 7:
          t->Deplacer(i, j);
          // The target index counts after the removal: moving 0 to 2 in a, b, c, d gives b, c, a,
          // d.
          if (!mode.toujoursTrie && dansBornes && j >= 0 && j < n && i != j) {
            String x = m[i];
            m.erase(m.begin() + i);
            m.insert(m.begin() + j, x);
          }
          break;
        case 8: {
          // Draws -1 to 2. A negative limit removes every match and zero removes none.
          const Integer maximum = static_cast<Integer>(g() % 4) - 1;
          Integer retires = 0;
          for (Integer p; (maximum < 0 || retires < maximum) && (p = premier(v)) < static_cast<Integer>(m.size()); ++retires)
            m.erase(m.begin() + p);
          EXPECT_EQ(t->SupprimerValeur(v, maximum), retires);
          break;
        }
        case 9: {
          const bool versLaFin = g() % 2 == 0;
          Integer pos = 0;
          const bool trouve = t->Rechercher(v, pos, i, versLaFin);
          Integer posAttendue = i;
          bool trouveAttendu = false;
          // The array's flag is tested, not the mode, because the flag decides which search runs
          // and so what a miss returns.
          if (dansBornes && !t->Trie) {
            posAttendue = versLaFin ? n : -1;
            for (Integer k = i; k >= 0 && k < n; k += versLaFin ? 1 : -1)
              if (ComparerModele(v, m[k]) == 0) {
                posAttendue = k;
                trouveAttendu = true;
                break;
              }
          } else if (dansBornes && versLaFin) {
            // Sorted and forward: stops at the first value from i that is not smaller, which is a
            // match or the place where one would go.
            posAttendue = i;
            while (posAttendue < n && ComparerModele(v, m[posAttendue]) > 0) ++posAttendue;
            trouveAttendu = posAttendue < n && ComparerModele(v, m[posAttendue]) == 0;
          } else if (dansBornes) {
            // Sorted and backward: stops at the last value up to i that is not greater, or at -1
            // when all of them are.
            posAttendue = i;
            while (posAttendue >= 0 && ComparerModele(v, m[posAttendue]) < 0) --posAttendue;
            trouveAttendu = posAttendue >= 0 && ComparerModele(v, m[posAttendue]) == 0;
          }
          EXPECT_EQ(trouve, trouveAttendu) << pas;
          EXPECT_EQ(pos, posAttendue) << pas;
          break;
        }
      }
      // Ends the test at the first difference, since every later step would compare two contents
      // that have already parted.
      ASSERT_EQ(Elements(*t), m) << "step " << pas;
      ASSERT_EQ(t->GetTaille(), capacite) << "step " << pas;
      if (pas % 500 == 0) {
        // The array read back from its binary form is the same.
        Plat f;
        f->EcrireObjet(t.get(), TFSTout::Classe());
        auto r = Plat::Lecteur(f.Octets());
        Possede<TArrayOfString> lu(r->LireObjetDe<TArrayOfString>(TFSTout::Classe()));
        EXPECT_EQ(Elements(*lu), m);
        EXPECT_EQ(lu->GetTaille(), capacite);
        // The flag travels with the values, so the array read back chooses the same kind of
        // search.
        EXPECT_EQ(lu->Trie, t->Trie);
      }
    }
    if (mode.toujoursTrie) {
      // No operation run in these modes may clear the flag, removals and refused changes included.
      EXPECT_TRUE(t->Trie);
    }
  }
}

}  // namespace
