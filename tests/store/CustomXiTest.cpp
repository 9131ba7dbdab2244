/*
 * Drives a table of numbered articles through creation, reading, modification, deletion and
 * emptying, and checks what comes back each time: the return value, Statut() and the calls its
 * hooks received. The fixture pairs one table with one THookTest, whose Avant methods can veto a
 * change and whose Apres methods log a letter and the number in Journal. An empty journal
 * therefore shows that nothing took place. Veto settings last until they are changed, so a test
 * resets them before it expects a later call to succeed.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/support/OptionsLibrairies.h"
#include "store/tables/CustomXi.h"
#include "tests/store/EnregistrementsTest.h"

namespace {

// A hook refusing what it is told to and recording what it is told.
class THookTest : public THookXi {
 public:
  using THookXi::THookXi;
  bool AvantCreation(Cardinal N, const void* AData) override { return !RefuserCreation; }
  void ApresCreation(Cardinal N) override { Journal.push_back(u"C" + IntToStr(N)); }
  bool AvantModification(Cardinal N, const void*, const void*) override { return !RefuserModification; }
  void ApresModification(Cardinal N) override { Journal.push_back(u"M" + IntToStr(N)); }
  // Vetoes by number rather than by a single flag, so one article inside a long list can be
  // refused while the others pass.
  bool AvantSuppression(Cardinal N, const void*) override { return Refuse.count(N) == 0; }
  void ApresSuppression(Cardinal N) override {
    Journal.push_back(u"S" + IntToStr(N));
    // Single deletions are not declared beforehand, so the check holds only between the start and
    // the end of a batch.
    if (EnBatch) {
      EXPECT_EQ(Batch.count(N), 1u) << "a number deleted in batch mode was declared";
    }
  }
  void AvantVidage() override { Journal.push_back(u"V"); }
  // The journal takes no part in saved states: nothing is saved here, and restoring or validating
  // leaves it as it stands.
  std::unique_ptr<TObject> SauverEtat() override { return nullptr; }
  void RestaurerEtat(TObject*) override {}
  void ValiderEtat(TObject*) override {}
  void DebuterSuppressionBatch(const std::vector<Cardinal>& ANumeros) override {
    EnBatch = true;
    for (Cardinal n : ANumeros) {
      EXPECT_TRUE(Table()->Existe(n)) << "every declared number is a live article";
      EXPECT_TRUE(Batch.insert(n).second) << "declared once";
    }
  }
  // Batch keeps its numbers after the end so that tests can count them; a test that counts a
  // second batch clears it first.
  void TerminerSuppressionBatch() override { EnBatch = false; }

  bool RefuserCreation = false;
  bool RefuserModification = false;
  std::set<Cardinal> Refuse;
  std::vector<String> Journal;
  bool EnBatch = false;
  std::set<Cardinal> Batch;
};

class CustomXiTest : public ::testing::Test {
 protected:
  Cardinal Creer(Integer AValeur) { return FTable.Creer(TypeLigneTest{AValeur, u"ligne " + IntToStr(AValeur)}); }
  TXi<TypeLigneTest> FTable;
  // Declared after FTable because members are initialised in that order and the hook is given the
  // table's address. Its constructor is enough to register it: no test adds it by hand.
  THookTest* FHook = new THookTest(&FTable);
};

TEST_F(CustomXiTest, NumbersStartAtOneAndTheSmallestFreedNumberIsReusedFirst) {
  EXPECT_EQ(Creer(1), 1u);
  EXPECT_EQ(FTable.Statut(), TCustomXi::STATUT_ARTICLE_CREE);
  EXPECT_EQ(Creer(2), 2u);
  EXPECT_EQ(Creer(3), 3u);
  EXPECT_TRUE(FTable.Supprimer(2));
  EXPECT_EQ(FTable.Statut(), TCustomXi::STATUT_OK);
  // Number 3 is still live, so 2 is a hole below the highest number and is taken before 4.
  EXPECT_EQ(Creer(22), 2u);

  // The order matters: deleting 2 leaves a free number below 3, then deleting 3 brings the highest
  // number down to 1. The freed 2 now lies above it and must not be handed out twice.
  EXPECT_TRUE(FTable.Supprimer(2));
  EXPECT_TRUE(FTable.Supprimer(3));
  EXPECT_EQ(FTable.NumeroProchaineCreation(), 2u) << "the freed number above the new highest was dropped";
  EXPECT_EQ(FTable.ListeNumeros(), (std::vector<Cardinal>{1}));
  EXPECT_TRUE(FTable.Supprimer(1));
  EXPECT_EQ(Creer(9), 1u);
  EXPECT_EQ(FTable.Article(1).Texte, u"ligne 9");
}

TEST_F(CustomXiTest, ExistenceReadingAndMissingArticles) {
  for (Integer v = 1; v <= 5; ++v) Creer(v);
  FTable.Supprimer(2);
  FTable.Supprimer(4);
  EXPECT_FALSE(FTable.Existe(0));
  EXPECT_FALSE(FTable.Existe(2));
  EXPECT_TRUE(FTable.Existe(5));
  EXPECT_FALSE(FTable.Existe(6));
  std::vector<Cardinal> vus;
  for (Cardinal n : FTable.Numeros()) vus.push_back(n);
  EXPECT_EQ(vus, (std::vector<Cardinal>{1, 3, 5}));

  TypeLigneTest l{7, u"à effacer"};
  EXPECT_FALSE(FTable.Lire(4, l));
  EXPECT_EQ(l, TypeLigneTest{}) << "an absent number blanks the buffer";
  EXPECT_EQ(FTable.DonneesArticle(4), nullptr);
  // The second argument chooses the answer for a missing number: 0 gives null, 1 raises, and 2
  // gives a blank article whose Numero is 0.
  EXPECT_EQ(FTable.GetArticle(4, 0), nullptr);
  EXPECT_EQ(FTable.GetArticle(4, 2)->Numero, 0u);
  EXPECT_THROW(FTable.GetArticle(4, 1), EExceptionArticleInexistant);
  // With true as second argument, 0 is accepted as a reference to no article.
  EXPECT_NO_THROW(FTable.VerifierExistence(0, true));
  try {
    TCustomXi::VerifierExistence(&FTable, 4);
    FAIL();
  } catch (const EExceptionArticleInexistant& e) {
    EXPECT_EQ(e.Message(), u"Article inexistant");
    EXPECT_EQ(e.Numero(), 4u);
  }
  // The static form takes the table as an argument, and a null table counts as one where the
  // article is missing.
  EXPECT_THROW(TCustomXi::VerifierExistence(nullptr, 1), EExceptionArticleInexistant);
  // The option is global and changes the message text, so it is put back for the tests that
  // follow. EXPECT, unlike ASSERT, lets a failed comparison still reach that line.
  OptionsLibrairies().Debug = true;
  EXPECT_EQ(EExceptionArticleInexistant(&FTable, 4).Message(), u"TCustomXi Article inexistant");
  OptionsLibrairies().Debug = false;
}

TEST_F(CustomXiTest, RefusalsAndMissingArticlesReportTheirStatus) {
  Creer(1);
  FHook->RefuserCreation = true;
  // 0 is never an article number, so it can stand for a creation that did not happen.
  EXPECT_EQ(Creer(2), 0u);
  EXPECT_EQ(FTable.Statut(), TCustomXi::STATUT_CREATION_REFUSEE);
  EXPECT_EQ(FTable.HookRefus(), FHook);
  EXPECT_EQ(FTable.HooksRefusantCreation(FTable.Donnees(1)), (std::vector<THookXi*>{FHook}));
  EXPECT_EQ(FTable.GetNombreArticles(), 1u);
  FHook->RefuserCreation = false;

  FHook->RefuserModification = true;
  EXPECT_FALSE(FTable.Modifier(1, TypeLigneTest{5, u"x"}));
  EXPECT_EQ(FTable.Statut(), TCustomXi::STATUT_MODIFICATION_REFUSEE);
  EXPECT_EQ(FTable.Article(1).Valeur, 1);
  FHook->RefuserModification = false;

  // Drops the C1 of the setup, so that the last check covers the missing modification and both
  // failed deletions below.
  FHook->Journal.clear();
  EXPECT_FALSE(FTable.Modifier(7, TypeLigneTest{}));
  EXPECT_EQ(FTable.Statut(), TCustomXi::STATUT_MODIFICATION_INEXISTANT);
  // A missing number is nobody's refusal: the hook remembered from the refused modification above
  // is forgotten.
  EXPECT_EQ(FTable.HookRefus(), nullptr);
  EXPECT_FALSE(FTable.Supprimer(7));
  EXPECT_EQ(FTable.Statut(), TCustomXi::STATUT_SUPPRESSION_INEXISTANT);

  FHook->Refuse = {1};
  EXPECT_FALSE(FTable.Supprimer(1)) << "a refused deletion is not reported as done";
  EXPECT_EQ(FTable.Statut(), TCustomXi::STATUT_SUPPRESSION_REFUSEE);
  EXPECT_EQ(FTable.HookRefus(), FHook);
  EXPECT_TRUE(FTable.Existe(1));
  EXPECT_TRUE(FHook->Journal.empty()) << "no hook is told of a change that did not happen";
}

TEST_F(CustomXiTest, DeletingSeveralStopsAtTheFirstMissingNumber) {
  for (Integer v = 1; v <= 3; ++v) Creer(v);
  // A short list is deleted one by one: 1 is gone when 99 stops the run, and 3 is never reached.
  // The result is the faulty number, or 0 when all were deleted.
  EXPECT_EQ(FTable.SupprimerPlusieurs({1, 99, 3}), 99u);
  EXPECT_FALSE(FTable.Existe(1));
  EXPECT_TRUE(FTable.Existe(3));
  EXPECT_EQ(FTable.Statut(), TCustomXi::STATUT_SUPPRESSION_INEXISTANT);
  EXPECT_EQ(FTable.SupprimerPlusieurs({2, 3}), 0u);
  EXPECT_EQ(FTable.GetNombreArticles(), 0u);
}

TEST_F(CustomXiTest, ABatchDeletionIsCheckedWholeBeforeAnythingChanges) {
  for (Integer v = 1; v <= 100; ++v) Creer(v);
  // Eighty numbers are enough to be deleted as a batch, unlike the three of the previous test, and
  // leave 20 of the 100 articles.
  std::vector<Cardinal> numeros;
  for (Cardinal n = 1; n <= 80; ++n) numeros.push_back(n);

  struct Cas {
    const char* Nom;
    Cardinal Fautif;
    std::vector<Cardinal> Liste;
    Integer Statut;
  };
  std::vector<Cardinal> manquant = numeros, repete = numeros, refuse = numeros;
  // Index 40 held 41. One list gets 500, which does not exist, and the other a second 3, already
  // at index 2; a repeat gets the same status as a missing number.
  manquant[40] = 500;
  repete[40] = 3;
  FHook->Refuse = {};
  const std::vector<Cas> cas = {{"missing", 500, manquant, TCustomXi::STATUT_SUPPRESSION_INEXISTANT},
                                {"repeated", 3, repete, TCustomXi::STATUT_SUPPRESSION_INEXISTANT},
                                {"refused", 60, refuse, TCustomXi::STATUT_SUPPRESSION_REFUSEE}};
  for (const Cas& c : cas) {
    // The "refused" list is the plain 1 to 80; only the hook's veto on 60 makes it fail.
    FHook->Refuse = c.Fautif == 60 ? std::set<Cardinal>{60} : std::set<Cardinal>{};
    FHook->Journal.clear();
    EXPECT_EQ(FTable.SupprimerPlusieurs(c.Liste), c.Fautif) << c.Nom;
    EXPECT_EQ(FTable.Statut(), c.Statut) << c.Nom;
    EXPECT_EQ(FTable.GetNombreArticles(), 100u) << c.Nom;
    EXPECT_TRUE(FHook->Journal.empty()) << c.Nom;
    EXPECT_TRUE(FHook->Batch.empty()) << c.Nom << ": the hooks never entered batch mode";
  }
  FHook->Refuse = {};
  EXPECT_EQ(FTable.SupprimerPlusieurs(numeros), 0u);
  EXPECT_FALSE(FHook->EnBatch);
  EXPECT_EQ(FHook->Batch.size(), 80u);
  EXPECT_EQ(FTable.GetNombreArticles(), 20u);
  EXPECT_EQ(FTable.NumeroProchaineCreation(), 1u);

  std::vector<Cardinal> massif;
  // The 71 entries run through 81 to 100 over and over, the last being 81 + 70 % 20 = 91.
  // Replacing it by 1 makes one number missing, and by 81 only adds a repeat, which leaves 20
  // distinct numbers.
  for (Cardinal n = 0; n < 71; ++n) massif.push_back(81 + n % 20);
  massif.back() = 1;  // deleted above
  FHook->Batch.clear();
  EXPECT_THROW(FTable.DebuterSuppressionMassive(massif), EExceptionArticleInexistant);
  EXPECT_FALSE(FHook->EnBatch);
  massif.back() = 81;
  // This only announces the deletions: the hook enters batch mode and stays there until the
  // matching call with the same list. The articles must still exist at this point.
  FTable.DebuterSuppressionMassive(massif);
  EXPECT_EQ(FHook->Batch.size(), 20u) << "repeated numbers are declared once";
  FTable.TerminerSuppressionMassive(massif);
  EXPECT_FALSE(FHook->EnBatch);
}

TEST_F(CustomXiTest, HooksAreToldOfEveryChangeInOrder) {
  THookTest* second = new THookTest(&FTable);
  Creer(1);
  Creer(2);
  FTable.Modifier(1, TypeLigneTest{3, u"trois"});
  FTable.Supprimer(2);
  FTable.Vider();
  // Emptying is logged as a single V: article 1, still live then, gets no S of its own.
  const std::vector<String> attendu = {u"C1", u"C2", u"M1", u"S2", u"V"};
  EXPECT_EQ(FHook->Journal, attendu);
  EXPECT_EQ(second->Journal, attendu);
  EXPECT_EQ(FTable.GetNombreArticles(), 0u);
  EXPECT_EQ(Creer(4), 1u);
  second->Free();
  EXPECT_EQ(FTable.Hooks(), (std::vector<THookXi*>{FHook})) << "a destroyed hook unregisters";
}

TEST_F(CustomXiTest, NumberSetsLoseDeletedArticles) {
  for (Integer v = 1; v <= 4; ++v) Creer(v);
  // The set is itself one of the table's hooks, which is how it hears of deletions and of the
  // emptying; releasing it takes it off the list.
  TEnsembleNumerosArticles* ensemble = TEnsembleNumerosArticles::Creer(&FTable);
  for (Cardinal n : {1u, 3u, 4u}) ensemble->Add(n);
  FTable.Supprimer(3);
  EXPECT_EQ(ensemble->Items(), (std::vector<Cardinal>{1, 4}));
  FTable.Vider();
  EXPECT_EQ(ensemble->Count(), 0);
  const std::size_t avant = FTable.Hooks().size();
  ensemble->Liberer();
  EXPECT_EQ(FTable.Hooks().size(), avant - 1);
  TEnsembleNumerosArticles::Creer(&FTable)->Add(1);  // freed with the table
}

TEST_F(CustomXiTest, BuffersAndInspectionDumps) {
  Creer(5);
  // The record holds a String, so the buffer goes back to the table that allocated it instead of
  // being freed as raw memory.
  auto* buffer = static_cast<TypeLigneTest*>(FTable.AllouerBuffer());
  EXPECT_TRUE(FTable.Lire(1, buffer));
  EXPECT_EQ(buffer->Texte, u"ligne 5");
  FTable.LibererBuffer(buffer);

  // Each article gives three texts, its number and then its two fields. Only article 1 exists, so
  // the second comes out as number 0 with <> for each field.
  auto contenu = TDbgXi::ContenuArticles(&FTable, 2, 1);
  ASSERT_TRUE(contenu.has_value());
  EXPECT_EQ(TDebugStream::Decoder(contenu->data(), Integer(contenu->size())),
            (std::vector<String>{u"1", u"5", u"ligne 5", u"0", u"<>", u"<>"}));
  // The figure after @ is the field's offset in the record, so this expectation depends on the
  // layout of TypeLigneTest.
  auto noms = TDbgXi::ChaineNomsChamps(&FTable);
  ASSERT_TRUE(noms.has_value());
  EXPECT_EQ(TDebugStream::Decoder(noms->data(), Integer(noms->size())),
            (std::vector<String>{u"Valeur @0 : tkInteger", u"Texte @8 : tkUString"}));
}

}  // namespace
