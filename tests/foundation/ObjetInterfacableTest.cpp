#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/objets/ObjetInterfacable.h"

namespace {

struct ITemoin : IInterface {
  DECLARE_IID(ITemoin, "{0D7E1E0C-2F4B-4C51-9E0A-5E2A8A1B3C01}")
  virtual int Valeur() = 0;
};

struct IAutre : IInterface {
  DECLARE_IID(IAutre, "{0D7E1E0C-2F4B-4C51-9E0A-5E2A8A1B3C02}")
  virtual int Autre() = 0;
};

// Records destructions in order, so tests can see who died first.
std::vector<const char*>* gMorts = nullptr;

class TTemoin : public TObjetInterfacable, public ITemoin {
  DECLARE_CLASS(TTemoin, TObjetInterfacable)
  INTERFACES(TTemoin, TObjetInterfacable, ITemoin)
 public:
  explicit TTemoin(bool ADetruireAZero, const char* ANom = "temoin") : TObjetInterfacable(ADetruireAZero), FNom(ANom) {}
  ~TTemoin() override {
    if (gMorts) gMorts->push_back(FNom);
  }
  int Valeur() override { return 7; }
  const char* FNom;
};

class TAutre : public TObjetInterfacable, public IAutre {
  DECLARE_CLASS(TAutre, TObjetInterfacable)
  INTERFACES(TAutre, TObjetInterfacable, IAutre)
 public:
  explicit TAutre(bool ADetruireAZero) : TObjetInterfacable(ADetruireAZero) {}
  ~TAutre() override {
    if (gMorts) gMorts->push_back("autre");
  }
  int Autre() override { return 42; }
};

class TExtensibleTemoin : public TObjetInterfacableExtensible, public ITemoin {
  DECLARE_CLASS(TExtensibleTemoin, TObjetInterfacableExtensible)
  INTERFACES(TExtensibleTemoin, TObjetInterfacableExtensible, ITemoin)
 public:
  TExtensibleTemoin() : TObjetInterfacableExtensible(true) {}
  ~TExtensibleTemoin() override {
    if (gMorts) gMorts->push_back("conteneur");
  }
  int Valeur() override { return 1; }
};

class ObjetInterfacableTest : public ::testing::Test {
 protected:
  void SetUp() override { gMorts = &morts; }
  void TearDown() override { gMorts = nullptr; }
  std::vector<const char*> morts;
};

TEST_F(ObjetInterfacableTest, DestroyAtZeroOnlyWhenAsked) {
  TTemoin* garde = Creer<TTemoin>(false);
  {
    Ref<ITemoin> r(garde);
    EXPECT_EQ(garde->RefCount(), 1);
  }
  EXPECT_TRUE(morts.empty()) << "an object created without destroy-at-zero survives its last release";
  EXPECT_EQ(garde->RefCount(), 0);
  garde->Free();
  EXPECT_EQ(morts.size(), 1u);

  {
    Ref<ITemoin> r(Creer<TTemoin>(true));
    Ref<ITemoin> r2 = r;
    r = nullptr;
    EXPECT_EQ(morts.size(), 1u);
  }
  EXPECT_EQ(morts.size(), 2u);
}

TEST_F(ObjetInterfacableTest, ReleasesBeforeConstructionCompletesNeverDestroy) {
  auto* o = new TTemoin(true);  // not yet constructed
  o->_AddRef();
  EXPECT_EQ(o->_Release(), 0);
  EXPECT_TRUE(morts.empty());
  o->AfterConstruction();
  Ref<ITemoin> r(o);
  r = nullptr;
  EXPECT_EQ(morts.size(), 1u);
}

TEST_F(ObjetInterfacableTest, QueryInterfaceAnswersItsTableAndClearsOnFailure) {
  Ref<ITemoin> r(Creer<TTemoin>(true));
  void* p = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(r->QueryInterface(IAutre::iid, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  EXPECT_TRUE(Supports<IAvecConteneur>(r));
  EXPECT_TRUE(Supports<IInterface>(r));
  EXPECT_EQ(Supports<ITemoin>(r)->Valeur(), 7);
  EXPECT_THROW(InterfaceCast<IAutre>(r), EIntfCastError);
}

TEST_F(ObjetInterfacableTest, AttachingMovesOwnReferencesToTheContainer) {
  TAutre* conteneur = Creer<TAutre>(true);
  Ref<IAutre> refConteneur(conteneur);
  TTemoin* agrege = Creer<TTemoin>(true, "agrege");
  Ref<ITemoin> a(agrege);
  Ref<ITemoin> b(agrege);
  EXPECT_EQ(agrege->RefCount(), 2);
  EXPECT_EQ(conteneur->RefCount(), 1);

  ASSERT_TRUE(agrege->AffecterConteneur(conteneur->AsIInterface(), false));
  EXPECT_EQ(agrege->RefCount(), 0);
  EXPECT_EQ(conteneur->RefCount(), 3);
  // The next release through the aggregated object returns the container's remaining count.
  EXPECT_EQ(a.Detach()->_Release(), 2);

  // A second attachment is refused and the first container stays.
  TAutre* autre = Creer<TAutre>(true);
  Ref<IAutre> refAutre(autre);
  EXPECT_FALSE(agrege->AffecterConteneur(autre->AsIInterface(), true));
  EXPECT_EQ(agrege->GetConteneur(), conteneur->AsIInterface());
  // Without delegation, queries stay the object's own.
  EXPECT_FALSE(Supports<IAutre>(b));
  // The last reference goes through the aggregated object: both die.
  refConteneur = nullptr;
  b = nullptr;
  EXPECT_EQ(morts.size(), 2u);
}

TEST_F(ObjetInterfacableTest, AggregatedObjectDiesBeforeItsContainer) {
  TAutre* conteneur = Creer<TAutre>(true);
  TTemoin* agrege = Creer<TTemoin>(true, "agrege");
  Ref<ITemoin> a(agrege);
  {
    Ref<IAutre> c(conteneur);
    ASSERT_TRUE(agrege->AffecterConteneur(conteneur->AsIInterface(), true));
    // Delegated queries reach the container.
    EXPECT_EQ(Supports<IAutre>(a)->Autre(), 42);
  }
  ASSERT_TRUE(morts.empty());
  a = nullptr;  // the last reference goes through the aggregated object
  ASSERT_EQ(morts.size(), 2u);
  EXPECT_STREQ(morts[0], "agrege");
  EXPECT_STREQ(morts[1], "autre");
}

TEST_F(ObjetInterfacableTest, LibererQuandPossible) {
  TTemoin* libre = Creer<TTemoin>(false, "libre");
  libre->LibererQuandPossible();
  ASSERT_EQ(morts.size(), 1u);

  TTemoin* tenu = Creer<TTemoin>(false, "tenu");
  Ref<ITemoin> r(tenu);
  tenu->LibererQuandPossible();
  EXPECT_EQ(morts.size(), 1u);
  r = nullptr;
  EXPECT_EQ(morts.size(), 2u);
}

TEST_F(ObjetInterfacableTest, ExtensionsAnswerForTheirContainer) {
  auto* conteneur = Creer<TExtensibleTemoin>();
  Ref<IInterfaceExtensible> refConteneur(conteneur);
  Ref<IAutre> extension(Creer<TAutre>(true));
  // The extension's own IAvecConteneur: once attached, queries on it answer the container's.
  Ref<IAvecConteneur> propre = InterfaceCast<IAvecConteneur>(extension);

  // Refused: a GUID the extension does not implement.
  EXPECT_FALSE(conteneur->AjouterExtension(ITemoin::iid, propre.get()));
  ASSERT_TRUE(conteneur->AjouterExtension(IAutre::iid, propre.get()));
  // Queries on the container reach the extension; queries on the extension reach the container.
  EXPECT_EQ(Supports<IAutre>(refConteneur)->Autre(), 42);
  EXPECT_EQ(Supports<ITemoin>(extension)->Valeur(), 1);
  // Refused: a GUID already registered, and an extension attached elsewhere.
  Ref<IAutre> deuxieme(Creer<TAutre>(true));
  EXPECT_FALSE(conteneur->AjouterExtension(IAutre::iid, InterfaceCast<IAvecConteneur>(deuxieme).get()));
  auto* autreConteneur = Creer<TExtensibleTemoin>();
  Ref<IInterfaceExtensible> refAutre(autreConteneur);
  EXPECT_FALSE(autreConteneur->AjouterExtension(IAutre::iid, propre.get()));

  // The extension shares the container's count: both die together.
  extension = nullptr;
  propre = nullptr;
  deuxieme = nullptr;
  morts.clear();
  refConteneur = nullptr;
  ASSERT_EQ(morts.size(), 2u);
  EXPECT_STREQ(morts[0], "conteneur");
  EXPECT_STREQ(morts[1], "autre");
}

// An interface cannot be deleted (nor held by value): its destructor is protected, whether it is
// declared here or by the foundation.
template <class... I>
constexpr bool AucunDestructible = (!std::is_destructible_v<I> && ...);
static_assert(AucunDestructible<IInterface, IAvecConteneur, IInterfaceExtensible, ITemoin, IAutre>);
static_assert(std::has_virtual_destructor_v<TObjetInterfacable>);

// The last reference goes through an extension: the extension dies first (as an aggregated
// object does), and the container's destruction must not reach it again.
TEST_F(ObjetInterfacableTest, LastReferenceReleasedThroughAnExtension) {
  auto* conteneur = Creer<TExtensibleTemoin>();
  Ref<IAutre> extension(Creer<TAutre>(true));
  {
    Ref<IInterfaceExtensible> refConteneur(conteneur);
    ASSERT_TRUE(conteneur->AjouterExtension(IAutre::iid, InterfaceCast<IAvecConteneur>(extension).get()));
  }
  ASSERT_TRUE(morts.empty());
  extension = nullptr;
  ASSERT_EQ(morts.size(), 2u);
  EXPECT_STREQ(morts[0], "autre");
  EXPECT_STREQ(morts[1], "conteneur");
}

// An extension freed on its own leaves its container's table.
TEST_F(ObjetInterfacableTest, ExtensionFreedBeforeItsContainerLeavesItsTable) {
  auto* conteneur = Creer<TExtensibleTemoin>();
  Ref<IInterfaceExtensible> refConteneur(conteneur);
  TAutre* extension = Creer<TAutre>(false);
  ASSERT_TRUE(conteneur->AjouterExtension(IAutre::iid, InterfaceCast<IAvecConteneur>(extension->AsIInterface()).get()));
  extension->Free();
  EXPECT_FALSE(Supports<IAutre>(refConteneur));
  refConteneur = nullptr;
  ASSERT_EQ(morts.size(), 2u);
  EXPECT_STREQ(morts[1], "conteneur");
}

// Freeing an object that references still reach defers its destruction to the last release:
// those references keep working on a live object, and nothing is leaked.
TEST_F(ObjetInterfacableTest, FreeWithReferencesHeldDestroysAtTheLastRelease) {
  TTemoin* objet = Creer<TTemoin>(false, "tenu");
  Ref<ITemoin> r(objet);
  objet->Free();
  EXPECT_TRUE(morts.empty());
  EXPECT_FALSE(objet->EnDestruction());
  EXPECT_EQ(r->Valeur(), 7);
  // Another object dying meanwhile changes nothing for the first one.
  Creer<TTemoin>(false, "autre")->Free();
  ASSERT_EQ(morts.size(), 1u);
  r = nullptr;
  ASSERT_EQ(morts.size(), 2u);
  EXPECT_STREQ(morts[1], "tenu");
}

}  // namespace

namespace {

int gDetruits = 0;

// An object whose construction fails after its constructor has run.
class TEchecConstruction : public TObjetInterfacable {
  DECLARE_CLASS(TEchecConstruction, TObjetInterfacable)
 public:
  TEchecConstruction() : TObjetInterfacable(true) {}
  ~TEchecConstruction() override { ++gDetruits; }
  void AfterConstruction() override {
    TObjetInterfacable::AfterConstruction();
    throw EInvalidOperation(u"construction incomplète");
  }
};

TEST(ObjetInterfacable, ObjectWhoseConstructionFailsIsDestroyed) {
  gDetruits = 0;
  EXPECT_THROW(Creer<TEchecConstruction>(), EInvalidOperation);
  EXPECT_EQ(gDetruits, 1);
}

}  // namespace
