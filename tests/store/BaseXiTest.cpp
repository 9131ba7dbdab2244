/*
 * Builds a small model of two tables, members that refer to groups, and checks how the model is
 * constructed, filled, purged, rolled back, observed and destroyed. The test classes write their
 * calls to a journal or a call list, and the tests compare the exact order. The fixture empties
 * the journal, installs the factory and then creates the model, in that order. The later tests use
 * a fake transaction provider to show that change notifications stop during a simulation.
 */
#include <gtest/gtest.h>

#include "store/modele/BaseXi.h"
#include "store/modele/PublisherBaseXi.h"
#include "tests/store/DoublesComm.h"
#include "tests/store/EnregistrementsTest.h"

namespace {

// Shared by the tables and the model, which write to it while the model is being created and
// before a test holds any pointer to it. It lasts for the whole program, so the fixture must empty
// it for each test.
std::vector<String>& Journal() {
  static std::vector<String> j;
  return j;
}

class TXiGroupesTest : public TXi<TypeGroupeTest, TXiClientServeur_> {
  DECLARE_CLASS(TXiGroupesTest, TXiClientServeur_)
};

class TXiMembresTest : public TXi<TypeMembreTest, TXiClientServeur_> {
  DECLARE_CLASS(TXiMembresTest, TXiClientServeur_)

 public:
  // Filled in by TBaseTest::CreerTables once both tables exist, and read later when references are
  // declared.
  TXiGroupesTest* Groupes = nullptr;
  void DeclarerReferencements() override {
    Journal().push_back(u"references");
    // The groups are registered after the members: every table exists at this point.
    EXPECT_NE(Groupes, nullptr);
    // A failed EXPECT lets the method go on, so the null case is still kept away from the
    // declaration.
    if (Groupes != nullptr) DeclarerReferencement(u"Groupe", Groupes, false);
  }
};

// Records its construction steps; the members are registered before the groups they refer to.
class TBaseTest : public TBaseXi {
  DECLARE_CLASS(TBaseTest, TBaseXi)

 public:
  using TBaseXi::TBaseXi;
  // C++ does not reach the overrides of a derived class while the constructor of its base is
  // running. These steps can therefore only run once the object is complete, as part of Creer, and
  // a model has to be created that way.
  void AvantCreationTables() override { Journal().push_back(u"AvantCreationTables"); }
  void CreerTables() override {
    Journal().push_back(u"CreerTables");
    auto* membres = Creer<TXiMembresTest>();
    AjouterTable(membres);
    auto* groupes = Creer<TXiGroupesTest>();
    AjouterTable(groupes);
    // The members learn of the groups only here, so the model must declare references after
    // CreerTables has returned and not as each table is added.
    membres->Groupes = groupes;
  }
  void ApresCreationTables() override { Journal().push_back(u"ApresCreationTables"); }
  void ApresDeclarationReferences() override { Journal().push_back(u"ApresDeclarationReferences"); }
  void CreerRequetes() override {
    Journal().push_back(u"CreerRequetes");
    AjouterRequetes(new TRequetesVisu);
  }
  // Only the groups may lose articles in a purge; the members merely keep some of them alive.
  std::vector<TClassXiCS> ListerTablesAPurger() override { return {TXiGroupesTest::StaticClass()}; }

  TXiGroupesTest* Groupes() const { return GetTable<TXiGroupesTest>(); }
  TXiMembresTest* Membres() const { return GetTable<TXiMembresTest>(); }
};

// Records the calls it gets; may fail at creation.
class TGestionnaireTest : public TGestionnaireArticlesInitiaux {
 public:
  explicit TGestionnaireTest(TXiGroupesTest* ATable, bool AEchouer = false) : FTable(ATable), FEchouer(AEchouer) {}
  void PreparerArticlesInitiaux(bool AOption) override { Appels.push_back(u"Preparer"); }
  void CreerArticlesInitiaux(bool AOption) override {
    Appels.push_back(u"Creer");
    // Thrown after the call is recorded and before any article is created, so a failed run leaves
    // "Creer" in the list and the table untouched.
    if (FEchouer) throw EInvalidOperation(u"superviseur impossible");
    TypeGroupeTest g{0, 99, u"initial"};
    FTable->CreerArticle(&g);
  }
  // Writes the count it receives into the list, so a test can check which count the model passed.
  void CompleterArticlesInitiaux(Cardinal ANombreAvant) override { Appels.push_back(u"Completer " + UIntToStr(ANombreAvant)); }
  std::vector<String> Appels;

 private:
  TXiGroupesTest* FTable;
  bool FEchouer;
};

struct DetruireBase {
  // Deletes through a pointer to the base class, which requires that class to have a virtual
  // destructor.
  void operator()(TBaseXi* ABase) const { delete ABase; }
};

class BaseXiTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, and this flag exists only to clear the
  // journal first. Moved below the model, it would wipe the steps under test. The factory must
  // likewise come before the model, which looks for it during creation, and is destroyed after it.
  bool journalVide = (Journal().clear(), true);
  essai::FabriqueGestionnaireTest fabrique;
  std::unique_ptr<TBaseTest, DetruireBase> base{Creer<TBaseTest>(7u)};
};

TEST_F(BaseXiTest, ConstructionRunsTheSixStepsWithReferencesBetweenCreationAndAfterDeclaration) {
  EXPECT_EQ(Journal(), (std::vector<String>{u"AvantCreationTables", u"CreerTables", u"ApresCreationTables", u"references",
                                            u"ApresDeclarationReferences", u"CreerRequetes"}));
  EXPECT_EQ(base->Options(), 7u);
  ASSERT_EQ(base->NombreTables(), 2);
  // Tables keep the order in which they were added, so the members come first. An index past the
  // end gives null instead of an error.
  EXPECT_EQ(base->GetTableFromIndex(0), base->Membres());
  EXPECT_EQ(base->GetTableFromIndex(2), nullptr);
  EXPECT_EQ(base->Membres()->Referencements().size(), 1u);
  EXPECT_EQ(base->Groupes()->AssocParGenreValeur(), &base->AssocParGenreValeur());
  // Both tables derive from this class, yet asking for it finds nothing: a table is found by its
  // own class, not by an ancestor.
  EXPECT_EQ(base->GetTableFromType(TXiClientServeur_::StaticClass()), nullptr);
  EXPECT_EQ(base->Requetes().size(), 1u);
}

TEST_F(BaseXiTest, InitialArticlesCompleteOnlyWithoutTheOptionAndFromTheCountBefore) {
  TypeGroupeTest g{0, 1, u"g"};
  base->Groupes()->CreerArticle(&g);
  Ref<TGestionnaireTest> gestionnaire(Creer<TGestionnaireTest>(base->Groupes()));
  base->DeclarerGestionnaireArticlesInitiaux(TXiGroupesTest::StaticClass(), gestionnaire.get());

  // The result is an error object, so false means that nothing went wrong. With the option on,
  // articles are prepared and created but the completing step is left out.
  EXPECT_FALSE(base->CreerArticlesInitiaux(TXiGroupesTest::StaticClass(), true));
  EXPECT_EQ(gestionnaire->Appels, (std::vector<String>{u"Preparer", u"Creer"}));
  gestionnaire->Appels.clear();
  EXPECT_FALSE(base->CreerArticlesInitiaux(nullptr, false));  // every table: only the groups have one
  // The table held the test's own group and the one from the first call, hence 2. The count is
  // taken before the new article is created, which brings the total to 3.
  EXPECT_EQ(gestionnaire->Appels, (std::vector<String>{u"Preparer", u"Creer", u"Completer 2"}));
  EXPECT_EQ(base->Groupes()->GetNombreArticles(), 3u);
}

TEST_F(BaseXiTest, AManagersFailureComesBackInTheResultAndTheBaseStaysUsable) {
  Ref<TGestionnaireTest> gestionnaire(Creer<TGestionnaireTest>(base->Groupes(), true));
  base->DeclarerGestionnaireArticlesInitiaux(TXiGroupesTest::StaticClass(), gestionnaire.get());
  Ref<IErreur> erreur = base->CreerArticlesInitiaux(nullptr, false);
  ASSERT_TRUE(erreur);
  ASSERT_EQ(erreur->NbResultats(), 1);
  // The exception does not leave the call. Its text comes back as a result, preceded by the class
  // name of the table concerned.
  EXPECT_EQ(erreur->GetResultats()[0]->GetMessage(), u"TXiGroupesTest : superviseur impossible");
  // No completing step follows a failed creation.
  EXPECT_EQ(gestionnaire->Appels, (std::vector<String>{u"Preparer", u"Creer"}));
  TypeGroupeTest g{0, 1, u"g"};
  // The first number is still free, so the failed run has used none up.
  EXPECT_EQ(base->Groupes()->Creer(g), 1u);
}

TEST_F(BaseXiTest, PurgeDeletesUnreferencedArticlesAndKeepsReferencedOnes) {
  TypeGroupeTest g{0, 1, u"g1"};
  const Cardinal g1 = base->Groupes()->CreerArticle(&g);
  g.Code = 2;
  const Cardinal g2 = base->Groupes()->CreerArticle(&g);
  // The member refers to the second group only. The purge may therefore delete g1 and must keep
  // g2.
  TypeMembreTest m{0, 1, g2, 0, {}};
  base->Membres()->CreerArticle(&m);
  EXPECT_FALSE(base->Purger());
  EXPECT_FALSE(base->Groupes()->Existe(g1));
  EXPECT_TRUE(base->Groupes()->Existe(g2));
}

TEST_F(BaseXiTest, AWholeBaseTransactionCancelsBothTablesAndTheSingletons) {
  TypeGroupeTest g{0, 1, u"g1"};
  const Cardinal g1 = base->Groupes()->Creer(g);
  TypeTransactionBaseXi transaction;
  transaction.Demarrer(base.get());
  // One started transaction covers both tables of the model, without naming either.
  ASSERT_EQ(transaction.Tables.size(), 2u);
  g.Nom = u"changé";
  // One table gets a change to an existing article and the other a new article, so cancelling has
  // to restore a value as well as remove a record.
  base->Groupes()->Modifier(g1, g);
  TypeMembreTest m{0, 1, g1, 0, {}};
  base->Membres()->Creer(m);
  transaction.Annuler();
  EXPECT_TRUE(transaction.Tables.empty());
  EXPECT_EQ(transaction.Singletons, nullptr);
  EXPECT_EQ(base->Groupes()->Article(g1).Nom, u"g1");
  EXPECT_EQ(base->Membres()->GetNombreArticles(), 0u);
  EXPECT_EQ(base->Groupes()->NiveauxTransaction(), 0);

  // The same object is started again after a cancel, which works because cancelling has emptied
  // its list of tables.
  transaction.Demarrer(base.get());
  base->Membres()->Creer(m);
  transaction.Valider();
  EXPECT_EQ(base->Membres()->GetNombreArticles(), 1u);
  EXPECT_EQ(base->Membres()->NiveauxTransaction(), 0);
}

TEST_F(BaseXiTest, TheInvokerManagerComesFromTheFactoryAndIsEmptiedWithTheModel) {
  ASSERT_TRUE(base->GestionnaireInvocateursMultiples());
  // These counters cover the whole process and other tests move them too, so only the differences
  // are compared.
  const int vivants = essai::TGestionnaireInvocateursMultiplesCSTest::NbVivants();
  const int vidages = essai::TGestionnaireInvocateursMultiplesCSTest::NbVidagesTotal();
  // Destroying the model must both empty its manager and release the last hold on it; a reference
  // kept elsewhere would leave the live count unchanged.
  base.reset();
  EXPECT_EQ(essai::TGestionnaireInvocateursMultiplesCSTest::NbVivants(), vivants - 1);
  EXPECT_EQ(essai::TGestionnaireInvocateursMultiplesCSTest::NbVidagesTotal(), vidages + 1);
}

TEST(BaseXiWithoutLayer, WithoutAFactoryTheModelHasNoManagerNorProvider) {
  // The fixture is not used, so no factory is installed when this model is created. Asking for a
  // manager or a transaction then gives an empty reference and no exception.
  std::unique_ptr<TBaseTest, DetruireBase> base{Creer<TBaseTest>(0u)};
  EXPECT_FALSE(base->GestionnaireInvocateursMultiples());
  EXPECT_FALSE(base->CreerTransaction(false));
  EXPECT_FALSE(base->EstEnSimulation());
}

// A transaction provider that is only ever in simulation.
class TFournisseurSimulation : public TObjetInterfacable, public IBaseTrans {
  DECLARE_CLASS(TFournisseurSimulation, TObjetInterfacable)
  INTERFACES(TFournisseurSimulation, TObjetInterfacable, IBaseTrans)

 public:
  // The test needs only the answer of EstEnSimulation, so the other methods return nothing.
  Ref<ITransactionBase> CreerTransaction(bool ASimulation) override { return nullptr; }
  Ref<ITransactionBase> GetTransactionCourante() override { return nullptr; }
  bool SetTransactionCourante(const Ref<ITransactionBase>&) override { return false; }
  bool EstEnSimulation() override { return Simulation; }
  Ref<IGestionnaireInvocateursMultiplesCS> GetGestionnaireInvocateursMultiples() override { return nullptr; }
  bool Simulation = true;
};

struct AbonneChemins {
  std::vector<TypeCheminEvenement> Recus;
  // Keeps each path as received, so the tests can check both the number of notifications and their
  // segments.
  void Recevoir(TPublisher*, const TypeCheminEvenement& ASegments, void*) { Recus.push_back(ASegments); }
};

TEST_F(BaseXiTest, PublisherDeliversTableChangesOnlyWhenSwitchedOnAndNotInSimulation) {
  TPublisherBaseXi& publisher = base->Publisher();
  AbonneChemins tout;
  const TypeCallbackNotification rappel = TypeCallbackNotification::De<&AbonneChemins::Recevoir>(&tout);
  publisher.NotifierModification(base->Groupes(), cNotifAvantCreation, nullptr, 12);  // nobody subscribed
  // A null table subscribes to every table. The paths received then begin with the table's name.
  publisher.AbonnerTable(nullptr, rappel);

  publisher.InhiberEvenementsBase();
  // A notification sent while events are inhibited is lost, not held back: after they are allowed
  // again, only the two sent later arrive.
  publisher.NotifierModification(base->Groupes(), cNotifAvantCreation, nullptr, 12);
  EXPECT_TRUE(tout.Recus.empty());
  publisher.DesinhiberEvenementsBase();
  publisher.NotifierModification(base->Groupes(), cNotifAvantCreation, nullptr, 12);
  // The generic notification gives a path with the table's name alone, without an action or an
  // article number.
  publisher.NotifierModification(base->Groupes(), cNotifGenerique, nullptr, 0);
  EXPECT_EQ(tout.Recus, (std::vector<TypeCheminEvenement>{{u"TXiGroupesTest", u"AvantCreation", u"12"}, {u"TXiGroupesTest"}}));

  TFournisseurSimulation fournisseur;
  base->SetFournisseurTransactions(&fournisseur);
  EXPECT_TRUE(base->EstEnSimulation());
  publisher.NotifierModification(base->Groupes(), cNotifApresSuppression, nullptr, 3);
  // Still the two earlier notifications: the deletion sent during the simulation was not
  // delivered.
  EXPECT_EQ(tout.Recus.size(), 2u);
  fournisseur.Simulation = false;
  publisher.NotifierModification(base->Groupes(), cNotifApresSuppression, nullptr, 3);
  EXPECT_EQ(tout.Recus.back(), (TypeCheminEvenement{u"TXiGroupesTest", u"ApresSuppression", u"3"}));
  // The provider is a local variable, while the model belongs to the fixture and outlives the test
  // body. It must be detached before it goes out of scope.
  base->SetFournisseurTransactions(nullptr);
}

TEST_F(BaseXiTest, ASubscriptionToOneTableHearsOnlyThatTable) {
  AbonneChemins membres;
  const TypeCallbackNotification rappel = TypeCallbackNotification::De<&AbonneChemins::Recevoir>(&membres);
  base->Publisher().AbonnerTable(base->Membres(), rappel);
  base->Publisher().NotifierModification(base->Groupes(), cNotifApresCreation, nullptr, 1);
  base->Publisher().NotifierModification(base->Membres(), cNotifApresCreation, nullptr, 2);
  // A subscriber to one table gets the path without the table's name, unlike one that subscribed
  // to all of them. The change to the groups does not reach it.
  EXPECT_EQ(membres.Recus, (std::vector<TypeCheminEvenement>{{u"ApresCreation", u"2"}}));
  base->Publisher().DesabonnerTable(base->Membres(), rappel);
  base->Publisher().NotifierModification(base->Membres(), cNotifApresCreation, nullptr, 3);
  EXPECT_EQ(membres.Recus.size(), 1u);
  // Removing the last subscriber also removes its branch, so unused paths do not pile up under the
  // root.
  EXPECT_TRUE(base->Publisher().Racine()->Suffixes().empty());
}

}  // namespace
