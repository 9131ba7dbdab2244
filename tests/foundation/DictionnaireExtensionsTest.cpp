/*
 * Publishes components under interface GUIDs and checks how they are found, removed and refused
 * when a GUID is already taken. A lookup finds the stored interface by its GUID and then needs the
 * object to answer that GUID. Removal goes by the stored pointer, so one call can clear several
 * GUIDs. The last tests use the dictionary shared by the process, which is served on the main
 * thread alone.
 */
#include <gtest/gtest.h>

#include <thread>

#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/Exception.h"
#include "foundation/objets/ObjetInterfacable.h"

namespace {

struct IServiceA : IInterface {
  DECLARE_IID(IServiceA, "{6A1F3E2B-0C4D-4E5F-8A9B-1C2D3E4F5A01}")
  virtual int A() = 0;
};
struct IServiceB : IInterface {
  DECLARE_IID(IServiceB, "{6A1F3E2B-0C4D-4E5F-8A9B-1C2D3E4F5A02}")
  virtual int B() = 0;
};
// TComposant does not implement this interface, so it serves as the GUID that is unpublished or
// that the object cannot answer.
struct IServiceC : IInterface {
  DECLARE_IID(IServiceC, "{6A1F3E2B-0C4D-4E5F-8A9B-1C2D3E4F5A03}")
};

// The functions ObtenirIServiceA and EssayerObtenirIServiceA used further down come from this
// macro: the first returns the service or raises, the second returns false when there is none.
DECLARE_OBTENIR(IServiceA)
DECLARE_OBTENIR(IServiceC)

class TComposant : public TObjetInterfacable, public IServiceA, public IServiceB {
  DECLARE_CLASS(TComposant, TObjetInterfacable)
  INTERFACES(TComposant, TObjetInterfacable, IServiceA, IServiceB)
 public:
  TComposant() : TObjetInterfacable(true) {}
  int A() override { return 1; }
  int B() override { return 2; }
};

TEST(DictionnaireExtensions, ComponentUnderTwoGuidsIsGoneFromBothAfterOneRemoval) {
  TDictionnaireExtensions d;
  Ref<IServiceA> c(Creer<TComposant>());
  // Both GUIDs are stored with the same pointer, so removing IServiceB below takes the IServiceA
  // entry with it and the count falls to 0.
  d.AjouterExtensions({IServiceA::iid, IServiceB::iid}, c.get());
  Ref<IServiceB> b;
  ASSERT_TRUE(d.TryGetParTypeInfo(b));
  EXPECT_EQ(b->B(), 2);
  d.SupprimerExtension(IServiceB::iid);
  Ref<IServiceA> a;
  EXPECT_FALSE(d.TryGetParTypeInfo(a));
  EXPECT_FALSE(d.TryGetParTypeInfo(b));
  EXPECT_EQ(d.Count(), 0u);
  d.SupprimerExtension(IServiceC::iid);  // never published: nothing happens
}

TEST(DictionnaireExtensions, DistinctInterfacePointersAreRemovedIndependently) {
  TDictionnaireExtensions d;
  auto* composant = Creer<TComposant>();
  // Each Ref holds the address of a different base of the same object. The two entries therefore
  // store different pointers, and removing one leaves the other.
  Ref<IServiceA> a(composant);
  Ref<IServiceB> b(composant);
  d.AjouterExtension(IServiceA::iid, a.get());
  d.AjouterExtension(IServiceB::iid, b.get());
  d.SupprimerExtension(IServiceA::iid);
  Ref<IServiceB> trouve;
  EXPECT_TRUE(d.TryGetParTypeInfo(trouve));
  EXPECT_EQ(d.Count(), 1u);
}

TEST(DictionnaireExtensions, StoredInterfaceThatDoesNotAnswerItsGuidIsAbsent) {
  TDictionnaireExtensions d;
  Ref<IServiceA> c(Creer<TComposant>());
  // Publication does not check that the object implements the GUID. The mismatch shows at lookup,
  // which then treats the entry as absent.
  d.AjouterExtension(IServiceC::iid, c.get());
  Ref<IServiceC> r;
  EXPECT_FALSE(d.TryGetParTypeInfo(r));
  try {
    d.GetParTypeInfo<IServiceC>();
    FAIL() << "expected an exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Extension non recensée {6A1F3E2B-0C4D-4E5F-8A9B-1C2D3E4F5A03}");
  }
}

TEST(DictionnaireExtensions, DuplicatePublicationRaisesAndKeepsTheFirst) {
  TDictionnaireExtensions d;
  auto* premier = Creer<TComposant>();
  Ref<IServiceA> p(premier);
  Ref<IServiceA> second(Creer<TComposant>());
  d.AjouterExtension(IServiceA::iid, p.get());
  try {
    // The GUIDs are taken in order: IServiceB is added, IServiceA raises and IServiceC is not
    // reached. With the first IServiceA that makes two entries.
    d.AjouterExtensions({IServiceB::iid, IServiceA::iid, IServiceC::iid}, second.get());
    FAIL() << "expected an exception";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Doublons non autorisés");
  }
  EXPECT_EQ(d.GetParTypeInfo<IServiceA>().get(), static_cast<IServiceA*>(premier));
  // The GUIDs before the duplicate stay published, those after it are not.
  EXPECT_EQ(d.Count(), 2u);
}

TEST(SingletonDictionnaireExtensions, GettersAndMainThreadOnly) {
  Ref<IServiceA> c(Creer<TComposant>());
  // This dictionary outlives the test, so the entry has to be removed before the end or a later
  // publication under the same GUID would raise.
  TSingletonDictionnaireExtensions::AjouterExtension(IServiceA::iid, c.get());
  EXPECT_EQ(ObtenirIServiceA()->A(), 1);
  Ref<IServiceC> absent;
  EXPECT_FALSE(EssayerObtenirIServiceC(absent));
  EXPECT_FALSE(absent);
  EXPECT_THROW(ObtenirIServiceC(), Exception);

  // Starts at true so that the false expected below can come from nothing but the lookup in the
  // thread.
  bool trouveAilleurs = true;
  std::thread([&] {
    Ref<IServiceA> r;
    trouveAilleurs = EssayerObtenirIServiceA(r);
  }).join();
  EXPECT_FALSE(trouveAilleurs) << "the locator serves no dictionary off the main thread";
  TSingletonDictionnaireExtensions::SupprimerExtension(IServiceA::iid);
  Ref<IServiceA> r;
  EXPECT_FALSE(EssayerObtenirIServiceA(r));
}

// A dictionary reached from another thread by a pointer taken on the main one: debug builds stop.
TEST(DictionnaireExtensions, UsedOffTheMainThreadStopsDebugBuilds) {
#ifdef NDEBUG
  GTEST_SKIP() << "checked in debug builds only";
#else
  // This style runs the test program again for the child process instead of going on from a plain
  // fork, which suits a statement that starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pointer must be taken here, on the main thread, because the locator gives none elsewhere.
  TDictionnaireExtensions* d = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  ASSERT_NE(d, nullptr);
  // The join belongs to the statement, so the child waits for the thread and the stop happens
  // before the statement ends.
  EXPECT_DEATH(std::thread([d] {
                 Ref<IInterface> r;
                 d->TryGetNonType(IServiceA::iid, r);
               }).join(),
               "hors du thread principal");
#endif
}

}  // namespace
