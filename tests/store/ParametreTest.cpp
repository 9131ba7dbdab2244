/*
 * Checks the typed parameters: the mapping between data type names and parameter classes, string
 * comparison, the binary form of array elements, copying, and a full write and read back. Objects
 * come from Nouveau, which hands them to a Possede owner. Bytes go through a Formateur around
 * TBinaryFormatter, either filled by the code under test or opened by Lecteur over given bytes.
 * AllerRetour joins the two: what one formatter has written becomes the input of the next.
 */
#include <gtest/gtest.h>

#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/String.h"
#include "store/modele/Parametre.h"
#include "tests/foundation/FormateurTestUtil.h"

namespace {

using essai::Formateur;
using essai::Possede;

template <class T>
Possede<T> Nouveau() {
  return Possede<T>(Creer<T>());
}

// A second parameter class over the Cardinal data type.
class TParametreCardinalBis : public TParametreValeur<TMethodesCardinal, IParametreCardinal> {
  DECLARE_CLASS(TParametreCardinalBis, TCustomParametre)

 public:
  using TParametreValeur::TParametreValeur;
};

// The lookup is checked both ways: several names may lead to one class, as CARDINAL, LONGWORD,
// LONGCARD and UINT32 do, and that class leads back to the one meta info those names share.
TEST(Parametre, DataTypeNamesGiveTheirParameterClass) {
  const std::vector<std::pair<String, TClass>> cas = {
      {u"BOOLEAN", TParametreBooleen::StaticClass()},      {u"TBYTES", TParametreByteArray::StaticClass()},
      {u"TByteDynArray", TParametreByteArray::StaticClass()}, {u"CARDINAL", TParametreCardinal::StaticClass()},
      {u"LONGWORD", TParametreCardinal::StaticClass()},    {u"LONGCARD", TParametreCardinal::StaticClass()},
      {u"UINT32", TParametreCardinal::StaticClass()},      {u"TDateTime", TParametreDateTime::StaticClass()},
      {u"INT64", TParametreInt64::StaticClass()},          {u"LONGINT", TParametreInteger::StaticClass()},
      {u"INTEGER", TParametreInteger::StaticClass()},      {u"TINTEGERDYNARRAY", TParametreIntegerArray::StaticClass()},
      {u"DOUBLE", TParametreReal::StaticClass()},          {u"REAL", TParametreReal::StaticClass()},
      {u"STRING", TParametreString::StaticClass()},
  };
  for (const auto& [nom, classe] : cas) EXPECT_EQ(ClasseParametreDeTypeDonnee(nom), classe) << Utf8Encode(nom);
  // An unknown name gives null rather than an exception, so a caller has to test the result.
  EXPECT_EQ(ClasseParametreDeTypeDonnee(u"PASUNTYPE"), nullptr);
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"LONGWORD"), TSingletonMetaInfo::GetMetaInfoParNom(u"CARDINAL"));
  EXPECT_EQ(MetaInfoTypeDonneeDeClasse(TParametreCardinal::StaticClass()), TSingletonMetaInfo::GetMetaInfoParNom(u"UINT32"));
}

// TParametreCardinalBis is built over the same TMethodesCardinal as TParametreCardinal, so both
// classes lead to CARDINAL, while the type goes on giving the first.
TEST(Parametre, ASecondClassOfALinkedDataTypeLeavesTheFirstLinked) {
  MetaInfoClasse<TParametreCardinalBis>();
  EXPECT_EQ(ClasseParametreDeTypeDonnee(u"CARDINAL"), TParametreCardinal::StaticClass());
  EXPECT_EQ(MetaInfoTypeDonneeDeClasse(TParametreCardinalBis::StaticClass()), TSingletonMetaInfo::GetMetaInfoParNom(u"CARDINAL"));
}

TEST(Parametre, StringComparisonIgnoresCaseAndModeOneInvertsIt) {
  struct Cas {
    const char16_t* a;
    const char16_t* b;
    Integer mode;
    Integer attendu;
  };
  // Mode 1 turns the -1 of "a" before "b" into 1; the accented pair needs case folding beyond
  // ASCII.
  for (const Cas& c : {Cas{u"abc", u"ABC", 0, 0}, Cas{u"a", u"b", 0, -1}, Cas{u"a", u"b", 1, 1}, Cas{u"B", u"a", 0, 1},
                       Cas{u"été", u"ÉTÉ", 0, 0}})
    EXPECT_EQ(TMethodesString::Comparer(c.a, c.b, nullptr, c.mode), c.attendu) << Utf8Encode(c.a) << " " << Utf8Encode(c.b);
  EXPECT_TRUE(TMethodesString::EstValeurNulle(u""));
  // A space is a value: the string is not trimmed before the null test.
  EXPECT_FALSE(TMethodesString::EstValeurNulle(u" "));
}

TEST(Parametre, AnEmptyByteArrayIsItsZeroCountAlone) {
  auto p = Nouveau<TParametreByteArray>();
  Formateur<TBinaryFormatter> f;
  TFSElements::Classe()->Serialiser(static_cast<IFSElements*>(p.get()), f.get());
  EXPECT_EQ(essai::Hex(f.Octets()), "00 00 00 00");
  p->SetValeur({1, 2});
  Formateur<TBinaryFormatter> g;
  p->SerialiserElements(g.get(), TFSElements::Classe());
  EXPECT_EQ(essai::Hex(g.Octets()), "02 00 00 00 01 02");
}

TEST(Parametre, ACountBeyondTheRemainingBytesIsRefusedBeforeAllocating) {
  auto p = Nouveau<TParametreIntegerArray>();
  // Read as little-endian, the count is 0x0FFFFFFF, or 268435455 integers, with four bytes left to
  // hold them.
  auto f = Formateur<TBinaryFormatter>::Lecteur({0xFF, 0xFF, 0xFF, 0x0F, 1, 0, 0, 0});
  EXPECT_THROW(p->DeserialiserElements(f.get(), TFSElements::Classe()), EReadError);
  // Four FF bytes are an int32 count of -1.
  auto negatif = Formateur<TBinaryFormatter>::Lecteur({0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_THROW(p->DeserialiserElements(negatif.get(), TFSElements::Classe()), EReadError);
  // Both refusals leave the array empty: no partial value is stored.
  EXPECT_TRUE(p->GetValeur().empty());
}

TEST(Parametre, CopyTakesNameFlagAndValueFromTheSameKindOnly) {
  auto source = Nouveau<TParametreString>();
  source->SetNom(u"Titre");
  source->SetLibererValeur(true);
  source->SetValeur(u"Année 2024");
  auto copie = Nouveau<TParametreString>();
  copie->Copier(source->AsICustomParametre());
  EXPECT_EQ(copie->GetNom(), u"Titre");
  EXPECT_TRUE(copie->GetLibererValeur());
  EXPECT_EQ(copie->GetValeur(), u"Année 2024");
  auto autre = Nouveau<TParametreInteger>();
  EXPECT_THROW(autre->Copier(source->AsICustomParametre()), EIntfCastError);
}

// Each kind written in the full form as an object and read back as a new object of its class.
template <class T, class V>
void AllerRetour(const V& AValeur) {
  auto p = Nouveau<T>();
  p->SetNom(u"nom");
  p->SetLibererValeur(true);
  p->SetValeur(AValeur);
  Formateur<TBinaryFormatter> f;
  f->EcrireObjet(p.get(), TFSTout::Classe());
  auto lecteur = Formateur<TBinaryFormatter>::Lecteur(f.Octets());
  Possede<TCustomParametre> lu(lecteur->template LireObjetDe<TCustomParametre>(TFSTout::Classe()));
  ASSERT_NE(lu, nullptr);
  // This must hold before the static_cast below, which checks nothing at run time.
  ASSERT_EQ(lu->ClassType(), T::StaticClass());
  EXPECT_EQ(lu->GetNom(), u"nom");
  EXPECT_TRUE(lu->GetLibererValeur());
  EXPECT_EQ(static_cast<T*>(lu.get())->GetValeur(), AValeur);
  // Nothing left over means the reader consumed exactly what the writer produced.
  EXPECT_EQ(lecteur.Flux().Restant(), 0);
}

// Some values test the width of their type: 0xFFFFFFF0 does not fit a signed 32-bit integer and
// -5000000000 needs more than 32 bits.
TEST(Parametre, EveryKindRoundTripsInTheFullForm) {
  AllerRetour<TParametreBooleen>(true);
  AllerRetour<TParametreByteArray>(TBytes{0, 255, 7});
  AllerRetour<TParametreCardinal>(Cardinal{0xFFFFFFF0u});
  AllerRetour<TParametreDateTime>(TDateTime{45000.5});
  AllerRetour<TParametreInt64>(Int64{-5000000000});
  AllerRetour<TParametreInteger>(Integer{-7});
  AllerRetour<TParametreIntegerArray>(std::vector<Integer>{-1, 0, 1});
  AllerRetour<TParametreReal>(3.25);
  AllerRetour<TParametreString>(String(u"chaîne"));
}

}  // namespace
