/*
 * Checks the process-wide registry that describes interfaces by GUID and classes by their class
 * object, and finds both by name. Entries are created on first request and stay from one test to
 * the next, so names and GUIDs declared here must not clash with others, save for the pair meant
 * to. Extensions such as a factory hang on an entry and are reached through it. Wiping the
 * registry is tried only in a child process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "foundation/objets/MetaInfo.h"

namespace {

struct IFSEssai : IInterface {
  DECLARE_IID(IFSEssai, "{3B0A8C51-8E0F-4F7A-9C61-77A0D51E2B01}")
};
struct IDouble : IInterface {
  DECLARE_IID(IDouble, "{3B0A8C51-8E0F-4F7A-9C61-77A0D51E2B02}")
};

class TMetaEssai : public TObjetInterfacable {
  DECLARE_CLASS(TMetaEssai, TObjetInterfacable)
 public:
  TMetaEssai() : TObjetInterfacable(true) {}
};
// Adds nothing to its parent; it gives the parent chain one more level to walk.
class TMetaEssaiFille : public TMetaEssai {
  DECLARE_CLASS(TMetaEssaiFille, TMetaEssai)
};
// Same upper-case name as an interface declared below.
class TDoublon : public TObject {
  DECLARE_CLASS(TDoublon, TObject)
};

class TInstanciateurEssai : public TCustomInstanciateur {
 public:
  TInstanciateurEssai() : TCustomInstanciateur(TMetaEssai::StaticClass()) {}
  // Creates from the class handed to the base constructor, so that class is named in one place
  // only.
  TObject* CreerObjet() override { return GetClasse()->CreerInstance(true); }
};

TEST(MetaInfo, InterfaceLookupIsCaseInsensitiveAndAlternativeNamesShareTheEntry) {
  // The entry keeps the spelling given here, although lookup by name ignores case.
  Ref<IMetaInfo> mi = TSingletonMetaInfo::GetMetaInfo(IFSEssai::iid, u"IFSEssai", {u"IFSEssaiBis"});
  EXPECT_EQ(mi->GetNom(), u"IFSEssai");
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"ifsessai"), mi);
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"IFSESSAIBIS"), mi);
  // A second declaration of the GUID returns the first entry whatever its names.
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfo(IFSEssai::iid, u"AutreNom"), mi);
  // The name given with the second declaration is dropped, not added as one more alias.
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"AutreNom"));
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"JamaisDeclare"));
  Ref<ICacheGuid> cache = Supports<ICacheGuid>(mi);
  ASSERT_TRUE(cache);
  EXPECT_EQ(cache->GetGuid(), IFSEssai::iid);
  EXPECT_TRUE(cache->GetGuidConnu());
}

TEST(MetaInfo, ClassEntryIsCreatedOnceWithItsParentChain) {
  Ref<IMetaInfoClasse> mic = TSingletonMetaInfo::GetMetaInfoClasse(TMetaEssaiFille::StaticClass());
  ASSERT_TRUE(mic);
  EXPECT_EQ(mic->GetNom(), u"TMETAESSAIFILLE");
  EXPECT_EQ(mic->GetClasse(), TMetaEssaiFille::StaticClass());
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoClasse(TMetaEssaiFille::StaticClass()), mic);
  std::vector<String> chaine;
  // The walk ends at TObject, whose entry has no parent. Class names are held in upper case.
  for (Ref<IMetaInfoClasse> c = mic; c; c = c->GetMetaInfoClasseParente()) chaine.push_back(c->GetNom());
  EXPECT_EQ(chaine, (std::vector<String>{u"TMETAESSAIFILLE", u"TMETAESSAI", u"TOBJETINTERFACABLE", u"TOBJECT"}));
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoClasse(nullptr));
  Ref<ICacheGuid> cache = Supports<ICacheGuid>(mic);
  // A class has no GUID: it is reported as empty and not known, where the interface entry above
  // reports a known one.
  EXPECT_TRUE(cache->GetGuid().IsEmpty());
  EXPECT_FALSE(cache->GetGuidConnu());
  // A meta-information object describes its own class too.
  EXPECT_EQ(Supports<IAvecMetaInfoClasse>(mic)->GetMetaInfoClasse()->GetNom(), u"TMETAINFOCLASSE");
}

TEST(MetaInfo, ClassAndInterfaceOfTheSameNameAreAmbiguousByName) {
  TSingletonMetaInfo::GetMetaInfo(IDouble::iid, u"TDoublon");
  Ref<IMetaInfoClasse> mic = TSingletonMetaInfo::GetMetaInfoClasse(TDoublon::StaticClass());
  ASSERT_TRUE(mic);
  // Both entries answer to this name, so the lookup returns nothing rather than choosing one.
  // Asking by class object still works, as the next check shows.
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"tdoublon"));
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoClasse(TDoublon::StaticClass()), mic);
}

TEST(MetaInfo, FactoryRegisteredAsExtensionCreatesByName) {
  Ref<IMetaInfoClasse> mic = TSingletonMetaInfo::GetMetaInfoClasse(TMetaEssai::StaticClass());
  Ref<IInstanciateur> inst(Creer<TInstanciateurEssai>());
  // The factory is filed under the interface's identifier on the class entry, which is why asking
  // the entry found by name for that interface returns it.
  ASSERT_TRUE(mic->AjouterExtension(IInstanciateur::iid, InterfaceCast<IAvecConteneur>(inst).get()));
  // Held until the test ends, including when an ASSERT below returns early.
  TVerrouMetaInfo verrou;
  Ref<IInstanciateur> trouve = Supports<IInstanciateur>(TSingletonMetaInfo::GetMetaInfoParNom(u"TMetaEssai"));
  ASSERT_TRUE(trouve);
  Ref<IInterface> objet = trouve->CreerInterface();
  ASSERT_TRUE(objet);
}

TEST(MetaInfo, LockIsReentrantAndUsableAfterFinalisation) {
  // The same thread enters twice, which would block on a lock that is not reentrant; each entry is
  // paired with an exit.
  TSingletonMetaInfo::EntrerSectionCritique();
  TSingletonMetaInfo::EntrerSectionCritique();
  TSingletonMetaInfo::SortirSectionCritique();
  TSingletonMetaInfo::SortirSectionCritique();
  // Finalising wipes the process-wide registry: done in a child process, so the registrations the
  // other tests rely on stay.
  EXPECT_EXIT(
      {
        TSingletonMetaInfo::Finaliser();
        bool autreThread = false;
        std::thread([&] {
          // Taken on another thread because reentrancy would let the current one through even if
          // the lock were still held. The join ensures that the flag is set before it is read.
          TVerrouMetaInfo v;
          autreThread = true;
        }).join();
        // The registry comes back on next use.
        const bool revenu = static_cast<bool>(TSingletonMetaInfo::GetMetaInfoClasse(TMetaEssai::StaticClass()));
        std::exit(autreThread && revenu ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
