/*
 * Exercises the client-server table type with two tables: groups, and members that refer to a
 * group and possibly to another member. The fixture declares the group code index and the
 * references first, so its tables start with those constraints in force. The tests set the guarded
 * operations (CreerArticle, ModifierArticle, SupprimerArticle), which throw on refusal, against
 * the plain Supprimer, which removes an article without reference checks. The last test installs a
 * delegate that takes over the guarded changes and applies them through the table's plain
 * operations.
 */
#include <gtest/gtest.h>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/support/OptionsLibrairies.h"
#include "store/tables/XiClientServeur.h"
#include "tests/store/EnregistrementsTest.h"

namespace {

using TGroupes = TXi<TypeGroupeTest, TXiClientServeur_>;
using TMembres = TXi<TypeMembreTest, TXiClientServeur_>;

// A persistence delegate that records what it is handed and applies it through the plain
// operations, giving Idents itself, as the network database does.
class TPersistanceTest : public TObjetInterfacable, public IPersistanceXi {
  DECLARE_CLASS(TPersistanceTest, TObjetInterfacable)
  INTERFACES(TPersistanceTest, TObjetInterfacable, IPersistanceXi)

 public:
  explicit TPersistanceTest(TXiClientServeur_* ATable) : TObjetInterfacable(true), FTable(ATable) {}
  // Works on a buffer copied from the record, since AData is const and the Ident must still be
  // written. The caller's record therefore keeps its own Ident. With an empty table the next Ident
  // is 1, so the first article gets 1001.
  Cardinal Creer(const void* AData) override {
    Journal.push_back(u"C");
    void* copie = FTable->AllouerBuffer();
    FTable->CopierDonnees(AData, copie);
    FTable->EcrireIdent(copie, 1000 + FTable->ProchainIdent());
    // The plain Creer is needed here: CreerArticle would hand the record to this delegate again.
    const Cardinal n = FTable->Creer(copie);
    FTable->LibererBuffer(copie);
    return n;
  }
  bool Modifier(Cardinal N, const void* AData) override {
    Journal.push_back(u"M" + UIntToStr(N));
    return FTable->Modifier(N, AData);
  }
  bool Supprimer(Cardinal N) override {
    Journal.push_back(u"S" + UIntToStr(N));
    return FTable->Supprimer(N);
  }
  Cardinal SupprimerPlusieurs(const std::vector<Cardinal>& ANumeros) override { return FTable->SupprimerPlusieurs(ANumeros); }
  String GetNom() override { return u"test"; }

  std::vector<String> Journal;

 private:
  TXiClientServeur_* FTable;
};

class XiClientServeurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreerIndex(&FGroupes, {u"Code"}, true);
    // The last argument says whether 0 is accepted: a member must have a group but may lack a
    // sponsor.
    FMembres.DeclarerReferencement(u"Groupe", &FGroupes, false);
    FMembres.DeclarerReferencement(u"Parrain", &FMembres, true);
  }
  // Debug is shared by the tests, so it is reset here even when a test stops halfway.
  void TearDown() override { OptionsLibrairies().Debug = false; }
  Cardinal Groupe(Integer ACode) {
    TypeGroupeTest g{0, ACode, u"g" + IntToStr(ACode)};
    return FGroupes.CreerArticle(&g);
  }
  Cardinal Membre(Integer ACode, Cardinal AGroupe, Cardinal AParrain = 0) {
    TypeMembreTest m{0, ACode, AGroupe, AParrain, {}};
    return FMembres.CreerArticle(&m);
  }
  // Being declared first, FGroupes is destroyed after FMembres, which refers to it.
  TGroupes FGroupes;
  TMembres FMembres;
};

TEST_F(XiClientServeurTest, IdentsAreGivenOnceAndGivenBackOnRefusal) {
  TypeGroupeTest g{0, 1, u"un"};
  EXPECT_EQ(FGroupes.CreerArticle(&g), 1u);
  EXPECT_EQ(g.Ident, 1u) << "the caller's record receives the Ident";
  EXPECT_EQ(Groupe(2), 2u);
  EXPECT_EQ(FGroupes.IdentParNumero(2), 2u);
  // Code 1 is held by the first group. The refused creation must not use up an Ident: the counter
  // stays at 2 and the next group gets 3.
  TypeGroupeTest doublon{0, 1, u"même code"};
  EXPECT_THROW(FGroupes.CreerArticle(&doublon), EExceptionCreationImpossible);
  EXPECT_EQ(FGroupes.CompteurIdent(), 2u);
  EXPECT_EQ(FGroupes.Article(Groupe(3)).Ident, 3u);

  FGroupes.DebuterTransaction();
  Groupe(4);
  FGroupes.AnnulerTransaction();
  EXPECT_EQ(FGroupes.CompteurIdent(), 3u) << "a cancelled level gives its Idents back";

  FGroupes.Supprimer(1);
  EXPECT_EQ(FGroupes.NumeroParIdent(2), 2u);
  EXPECT_EQ(FGroupes.NumeroParIdent(1), 0u);
  // 0 stands for no article and passes the verifying lookup, whereas Ident 1, whose article is
  // gone, makes it throw.
  EXPECT_EQ(FGroupes.NumeroParIdentVerifie(0), 0u);
  EXPECT_THROW(FGroupes.NumeroParIdentVerifie(1), EExceptionArticleInexistant);
  EXPECT_THROW(FGroupes.IdentParNumeroVerifie(1), EExceptionArticleInexistant);

  TypeGroupeTest autre = FGroupes.Article(2);
  autre.Ident = 9;
  EXPECT_THROW(FGroupes.ModifierArticle(2, &autre), EExceptionModificationIdent);
  try {
    FGroupes.ModifierArticle(2, &autre);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Tentative de modification d'un champ protégé (ident)");
  }
  // The right Ident is put back so that only code 3, held by the third group, can cause the
  // refusal.
  autre.Ident = 2;
  autre.Code = 3;
  EXPECT_THROW(FGroupes.ModifierArticle(2, &autre), EExceptionModificationImpossible) << "code taken";
  EXPECT_THROW(FGroupes.ModifierArticle(7, &autre), EExceptionArticleInexistant);
  EXPECT_THROW(FGroupes.SupprimerArticle(7), EExceptionArticleInexistant);
}

// Idents need an unsigned field. With a signed one there is no Ident index, and these lookups
// return 0 in both directions.
TEST_F(XiClientServeurTest, ASignedIdentFieldGivesATableWithoutIdents) {
  TXi<TypeSansIdentTest, TXiClientServeur_> table;
  EXPECT_EQ(table.IndexIdent(), nullptr);
  TypeSansIdentTest s{0, 5};
  EXPECT_EQ(table.CreerArticle(&s), 1u);
  EXPECT_EQ(s.Ident, 0);
  EXPECT_EQ(table.NumeroParIdent(0), 0u);
  EXPECT_EQ(table.IdentParNumero(1), 0u);
  TXi<TypeGroupeTest, TXiClientServeur_> sansIndex(giiAucun);
  TypeGroupeTest g{0, 1, u""};
  sansIndex.CreerArticle(&g);
  EXPECT_EQ(g.Ident, 0u);
}

TEST_F(XiClientServeurTest, ReferencesAreCheckedAndReferencedArticlesKept) {
  const Cardinal g1 = Groupe(1), g2 = Groupe(2);
  const Cardinal m1 = Membre(10, g1);
  const Cardinal m2 = Membre(20, g1, m1);
  EXPECT_THROW(Membre(30, 0), EExceptionReferencementInvalide) << "no null allowed on Groupe";
  EXPECT_THROW(Membre(30, 9), EExceptionReferencementInvalide);
  // The group is valid here; a sponsor may be 0, but a nonzero one must exist.
  EXPECT_THROW(Membre(30, g2, 9), EExceptionReferencementInvalide);
  EXPECT_EQ(FMembres.GetNombreArticles(), 2u);

  EXPECT_TRUE(FGroupes.EstReference(g1));
  EXPECT_EQ(FGroupes.NombreReferencements(g1), 2);
  EXPECT_FALSE(FGroupes.EstReference(g2));
  try {
    FGroupes.SupprimerArticle(g1);
    ADD_FAILURE() << "deleted";
  } catch (const EExceptionReferencementArticleSurSuppression& e) {
    EXPECT_EQ(e.Message(), u"Tentative de suppression d'un article référencé");
    EXPECT_TRUE(e.Referencements().empty());
    EXPECT_EQ(e.NumeroArticle(), g1);
  }
  // Debug adds detail to the exception. Members 1 and 2 both hold g1 through the same field, so
  // they appear as [1, 2] under a single entry in Referencements.
  OptionsLibrairies().Debug = true;
  try {
    FGroupes.SupprimerArticle(g1);
  } catch (const EExceptionReferencementArticleSurSuppression& e) {
    EXPECT_EQ(e.Message(), u"Tentative de suppression d'un article référencé : TXiClientServeur_ : Groupe -> "
                           u"TXiClientServeur_[1, 2]");
    EXPECT_EQ(e.Referencements().size(), 1u);
  }
  try {
    Membre(30, 0);
  } catch (const EExceptionReferencementInvalide& e) {
    EXPECT_EQ(e.Message(), u"Erreur de référencement : TXiClientServeur_ : Groupe -> TXiClientServeur_");
  }
  OptionsLibrairies().Debug = false;
  EXPECT_TRUE(FGroupes.Existe(g1));

  // An unchanged reference is not checked again; a changed one is.
  FGroupes.Supprimer(g2);  // plain: nothing checked
  TypeMembreTest m = FMembres.Article(m1);
  m.Code = 11;
  EXPECT_NO_THROW(FMembres.ModifierArticle(m1, &m));
  m.Groupe = g2;
  EXPECT_THROW(FMembres.ModifierArticle(m1, &m), EExceptionReferencementInvalide);

  // Moving the members elsewhere frees the group; a self-reference does not hold an article.
  const Cardinal g3 = Groupe(3);
  for (Cardinal n : {m1, m2}) {
    TypeMembreTest a = FMembres.Article(n);
    a.Groupe = g3;
    FMembres.ModifierArticle(n, &a);
  }
  EXPECT_NO_THROW(FGroupes.SupprimerArticle(g1));
  EXPECT_THROW(FMembres.SupprimerArticle(m1), EExceptionReferencementArticleSurSuppression) << "m2's sponsor";
  TypeMembreTest a = FMembres.Article(m2);
  // Pointing m2 at itself releases m1, its former sponsor, so both can then be deleted in turn.
  a.Parrain = m2;
  FMembres.ModifierArticle(m2, &a);
  EXPECT_NO_THROW(FMembres.SupprimerArticle(m1));
  EXPECT_NO_THROW(FMembres.SupprimerArticle(m2)) << "its own sponsor";

  EXPECT_EQ(FGroupes.TablesReferencantes(), std::vector<TXiClientServeur_*>{&FMembres});
  TXiClientServeur_* dest = nullptr;
  Cardinal numero = 0;
  // This record is never stored: the lookup reads the field from the record it is given and
  // returns the target table and number through dest and numero.
  const TypeMembreTest r{0, 0, g3, 0, {}};
  EXPECT_TRUE(FMembres.ArticleReferenceParChamp(FMembres.GetInfosChamps().GetInfoChamp(u"Groupe"), &r, dest, numero));
  EXPECT_EQ(dest, &FGroupes);
  EXPECT_EQ(numero, g3);
  EXPECT_FALSE(FMembres.ArticleReferenceParChamp(FMembres.GetInfosChamps().GetInfoChamp(u"Code"), &r, dest, numero));
}

TEST_F(XiClientServeurTest, ArrayFieldsDeclareOneReferencePerElement) {
  const std::size_t avant = FMembres.Referencements().size();
  FMembres.DeclarerReferencement(u"Autres[*]", &FGroupes, true);
  // Autres has three elements, so [*] adds three references, numbered from 0; the last one is
  // Autres[2].
  ASSERT_EQ(FMembres.Referencements().size(), avant + 3);
  EXPECT_EQ(FMembres.Referencements().back()->ToString(), u"TXiClientServeur_ : (null_ok) Autres[2] -> TXiClientServeur_");
  const Cardinal g = Groupe(1);
  // Only the third element names the group. With the Groupe field that makes two references from
  // one member, while the zeros count for nothing.
  TypeMembreTest m{0, 1, g, 0, {{0, 0, g}}};
  FMembres.CreerArticle(&m);
  FGroupes.SupprimerArticle(Groupe(2));
  EXPECT_EQ(FGroupes.NombreReferencements(g), 2);
  EXPECT_THROW(FMembres.DeclarerReferencement(u"Absent", &FGroupes, true), EExceptionErreurCreationIndex);
  EXPECT_THROW(FMembres.DeclarerReferencement(u"Code", &FGroupes, true), Exception) << "not an unsigned field";
}

TEST_F(XiClientServeurTest, TheDelegateReceivesTheGuardedChanges) {
  auto* delegue = Creer<TPersistanceTest>(&FGroupes);
  Ref<IPersistanceXi> ref = delegue;
  FGroupes.SetDelegue(delegue);
  ASSERT_EQ(InterfaceCast<IXiClientServeur>(FGroupes.AsIInterface())->GetDelegue(), delegue);
  TypeGroupeTest g{0, 1, u""};
  EXPECT_EQ(FGroupes.CreerArticle(&g), 1u);
  EXPECT_EQ(g.Ident, 0u) << "the table wrote nothing";
  EXPECT_EQ(FGroupes.IdentParNumero(1), 1001u);
  TypeGroupeTest m = FGroupes.Article(1);
  m.Nom = u"modifié";
  FGroupes.ModifierArticle(1, &m);
  FGroupes.SupprimerArticle(1);
  EXPECT_EQ(delegue->Journal, (std::vector<String>{u"C", u"M1", u"S1"}));
  // Detached while ref still holds the delegate, because the fixture's table outlives this local.
  FGroupes.SetDelegue(nullptr);
}

}  // namespace
