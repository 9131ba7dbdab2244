/*
 * Checks the dictionary of named converters and the helpers that gather errors into one aggregate.
 * Number translators map one number to another under a name. Post-read converters run in turn, and
 * post-table converters run for the class they were registered under; both report through an error
 * reference. The two converter doubles return an error or throw on demand and keep a trace of
 * their calls, so a test can tell a converter that failed from one that was not run.
 */
#include <gtest/gtest.h>

#include "foundation/support/OptionsLibrairies.h"
#include "store/tables/AgregationErreurs.h"
#include "store/modele/DictionnaireConvertisseurs.h"

namespace {

// A post-read converter: fails with an error, raises, or does its work.
class TConvertisseurPostLectureTest : public TObjetInterfacable, public IConvertisseurPostLecture {
  DECLARE_CLASS(TConvertisseurPostLectureTest, TObjetInterfacable)
  INTERFACES(TConvertisseurPostLectureTest, TObjetInterfacable, IConvertisseurPostLecture)

 public:
  enum Mode { Ok, Erreur, Exception };
  // The counter belongs to the test and must outlive the converter. It is shared, so one variable
  // counts the calls of several converters.
  TConvertisseurPostLectureTest(Mode AMode, int* AAppels) : FMode(AMode), FAppels(AAppels) {}
  void Traiter(Ref<IErreur>& AErreur) override {
    // Counted before the outcome is chosen, so a call that throws counts too.
    ++*FAppels;
    if (FMode == Erreur) AErreur = CreerErreur(u"conversion manquée");
    if (FMode == Exception) throw EConvertError(u"conversion impossible");
  }

 private:
  Mode FMode;
  int* FAppels;
};

class TConvertisseurPostTableTest : public TObjetInterfacable, public IConvertisseurPostTable {
  DECLARE_CLASS(TConvertisseurPostTableTest, TObjetInterfacable)
  INTERFACES(TConvertisseurPostTableTest, TObjetInterfacable, IConvertisseurPostTable)

 public:
  explicit TConvertisseurPostTableTest(bool ALever) : TObjetInterfacable(true), FLever(ALever) {}
  void Traiter(TClass AXiClass, Ref<IErreur>& AErreur) override {
    // Recorded before the throw, so a test can see that the converter ran even when its exception
    // was swallowed.
    Classes.push_back(AXiClass);
    if (FLever) throw EConvertError(u"table illisible");
    AErreur = CreerErreur(u"table incomplète");
  }
  std::vector<TClass> Classes;

 private:
  bool FLever;
};

TEST(DictionnaireConvertisseurs, NumberTranslators) {
  TDictionnaireConvertisseurs d;
  d.AjouterTranslateurCardinal(u"UTI");
  d.AjouterTranslation(u"UTI", 5, 2);
  d.AjouterTranslation(u"UTI", 7, 1);
  EXPECT_EQ(d.Translater(u"UTI", 5), 2u);
  // A number without a translation gives 0 and no exception, whereas an unknown converter name
  // raises.
  EXPECT_EQ(d.Translater(u"UTI", 6), 0u);
  EXPECT_EQ(d.Translater(u"UTI", 0), 0u);
  d.AjouterTranslation(u"UTI", 0, 9);
  EXPECT_EQ(d.Translater(u"UTI", 0), 0u) << "0 translates to 0 whatever the map holds";
  // A source number is translated once: the second pair for 5 raises and the first result, 2,
  // stays.
  EXPECT_THROW(d.AjouterTranslation(u"UTI", 5, 3), EListError);
  EXPECT_EQ(d.Translater(u"UTI", 5), 2u);

  try {
    d.Translater(u"uti", 5);
    FAIL() << "names are compared exactly";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Elément introuvable");
  }
  EXPECT_THROW(d.AjouterTranslation(u"GRP", 1, 1), EListError);

  // A converter that is no translator: nothing added, nothing translated.
  int appels = 0;
  d.AjouterConvertisseur(u"AUTRE", new TConvertisseurPostLectureTest(TConvertisseurPostLectureTest::Ok, &appels));
  d.AjouterTranslation(u"AUTRE", 1, 2);
  EXPECT_EQ(d.Translater(u"AUTRE", 1), 0u);
}

TEST(DictionnaireConvertisseurs, ANameRegisteredTwiceKeepsTheFirstConverter) {
  TDictionnaireConvertisseurs d;
  d.AjouterTranslateurCardinal(u"UTI");
  TObjetInterfacable* premier = d.Convertisseur(u"UTI");
  // The second registration raises nothing and replaces nothing; comparing the pointers shows that
  // the same object is still there.
  d.AjouterTranslateurCardinal(u"UTI");
  EXPECT_EQ(d.Convertisseur(u"UTI"), premier);
  EXPECT_TRUE(d.ContainsKey(u"UTI"));
  d.Supprimer(u"UTI");
  EXPECT_FALSE(d.ContainsKey(u"UTI"));
  // Removing a name that is no longer there must pass quietly, as an exception would fail the
  // test.
  d.Supprimer(u"UTI");
}

TEST(DictionnaireConvertisseurs, PostReadConvertersRunInOrderGatheringTheirErrors) {
  TDictionnaireConvertisseurs d;
  int appels = 0;
  d.AjouterConvertisseur(u"A", new TConvertisseurPostLectureTest(TConvertisseurPostLectureTest::Erreur, &appels));
  d.AjouterConvertisseur(u"B", new TConvertisseurPostLectureTest(TConvertisseurPostLectureTest::Ok, &appels));
  d.AjouterConvertisseur(u"C", new TConvertisseurPostLectureTest(TConvertisseurPostLectureTest::Exception, &appels));
  d.AjouterConvertisseur(u"D", new TConvertisseurPostLectureTest(TConvertisseurPostLectureTest::Exception, &appels));
  d.Supprimer(u"D");  // removed before the run: skipped
  Ref<IErreur> erreur;
  d.TraiterPostLecture(erreur);
  // A, B and C ran; A's error did not stop the ones after it.
  EXPECT_EQ(appels, 3);
  ASSERT_TRUE(erreur);
  EXPECT_EQ(erreur->GetMessage(), u"---------------------------------------\r\nCONVERTISSEURS TraiterPostLecture");
  // B succeeded and adds nothing. A's returned error and C's exception each become one result, in
  // the order of the run, the exception giving its message as text.
  ASSERT_EQ(erreur->NbResultats(), 2);
  EXPECT_EQ(erreur->GetResultats()[0]->GetMessage(), u"conversion manquée");
  EXPECT_EQ(erreur->GetResultats()[1]->GetMessage(), u"conversion impossible");
}

TEST(DictionnaireConvertisseurs, PostTableConvertersIgnoreExceptionsUnlessDeveloperChecksAreOn) {
  TDictionnaireConvertisseurs d;
  // The test keeps its own references, so Classes can still be read after the run.
  Ref<TConvertisseurPostTableTest> erreur(Creer<TConvertisseurPostTableTest>(false));
  Ref<TConvertisseurPostTableTest> leve(Creer<TConvertisseurPostTableTest>(true));
  d.AjouterConvertisseurPostTable(TObject::StaticClass(), erreur.get());
  d.AjouterConvertisseurPostTable(TObject::StaticClass(), leve.get());
  Ref<IErreur> agregat;
  d.TraiterPostTable(TDictionnaireConvertisseurs::StaticClass(), agregat);  // none for that class
  EXPECT_FALSE(agregat);
  d.TraiterPostTable(TObject::StaticClass(), agregat);
  ASSERT_TRUE(agregat);
  EXPECT_EQ(agregat->GetMessage(), u"Erreurs");
  // Both converters ran, but only the returned error is kept: the exception of the second leaves
  // no trace in the aggregate.
  EXPECT_EQ(agregat->NbResultats(), 1);
  EXPECT_EQ(leve->Classes, (std::vector<TClass>{TObject::StaticClass()}));

  // With this global option on, the exception reaches the caller. EXPECT_THROW catches it, so the
  // line that switches the option off again is reached.
  OptionsLibrairies().VerificationsDeveloppeur = true;
  Ref<IErreur> autre;
  EXPECT_THROW(d.TraiterPostTable(TObject::StaticClass(), autre), EConvertError);
  OptionsLibrairies().VerificationsDeveloppeur = false;
}

TEST(AgregationErreurs, AnAggregateIsCreatedOnceWithItsTextAndHoldsEverySource) {
  Ref<IErreur> agregat;
  // Without a source no aggregate is made, so a caller can test the reference to know whether
  // anything failed.
  AgregerErreur(static_cast<IResultat*>(nullptr), agregat, u"%s", {u"jamais"});
  EXPECT_FALSE(agregat);
  Ref<IErreur> e1 = CreerErreur(u"un"), e2 = CreerErreur(u"deux");
  AgregerErreur(e1.get(), agregat, u"Erreur %s", {u"A"});
  AgregerErreur(e2.get(), agregat, u"Erreur %s", {u"B"});
  ASSERT_TRUE(agregat);
  // The text is formatted when the first source creates the aggregate; the "B" of the second call
  // is not used.
  EXPECT_EQ(agregat->GetMessage(), u"Erreur A");
  EXPECT_EQ(agregat->NbResultats(), 2);
  // The variant taking any interface asks it for a result.
  Ref<TConvertisseurPostTableTest> pasUnResultat(Creer<TConvertisseurPostTableTest>(false));
  AjouterErreurTexte(static_cast<IInterface*>(pasUnResultat->AsIInterface()), agregat, u"x");
  AjouterErreurTexte(static_cast<IInterface*>(e1.get()), agregat, u"x");
  // The converter is no result and adds nothing, while e1 is added again although it is already a
  // source: 2 + 0 + 1 = 3.
  EXPECT_EQ(agregat->NbResultats(), 3);
}

}  // namespace
