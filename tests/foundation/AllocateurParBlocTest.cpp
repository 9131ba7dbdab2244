#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "foundation/types/AllocateurParBloc.h"

namespace {

TEST(AllocateurParBloc, BlocksGrowByHalfPlusOneAndFreedElementsComeBackFirst) {
  TAllocateurParBloc alloc(16, 4);
  void* elements[5];
  for (void*& e : elements) e = alloc.Allouer();
  EXPECT_EQ(alloc.NbElemsBlocs(), (std::vector<Integer>{4, 7}));
  EXPECT_EQ(alloc.NbElemsAlloues(), 5);
  std::set<void*> distincts(std::begin(elements), std::end(elements));
  EXPECT_EQ(distincts.size(), 5u);

  alloc.Liberer(elements[1]);
  EXPECT_EQ(alloc.Allouer(), elements[1]);

  alloc.Clear();
  EXPECT_EQ(alloc.NbElemsAlloues(), 0);
  alloc.Allouer();
  EXPECT_EQ(alloc.NbElemsBlocs(), (std::vector<Integer>{4})) << "after Clear the first count applies again";
  for (int i = 0; i < 4 + 7; ++i) alloc.Allouer();
  EXPECT_EQ(alloc.NbElemsBlocs(), (std::vector<Integer>{4, 7, 11}));
}

// The pages of [AZone, AZone + ATaille) resident now.
std::size_t PagesResidentes(void* AZone, std::size_t ATaille) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> etats(ATaille / page);
  if (mincore(AZone, ATaille, etats.data()) != 0) return SIZE_MAX;
  std::size_t n = 0;
  for (const unsigned char e : etats) n += e & 1;
  return n;
}

TEST(AllocateurParBloc, AZoneFilledLittleByLittleHoldsOnlyTheMemoryItUsesUntilFull) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  auto* zone = static_cast<Byte*>(AllouerGrandesPages(KTailleGrandePage, true));
  for (std::size_t i = 0; i < 16 * page; ++i) zone[i] = Byte(i * 7);
  // Not a whole huge page for sixteen small ones touched, even where the system gives huge pages
  // to every mapping.
  EXPECT_LE(PagesResidentes(zone, KTailleGrandePage), 16u);
  for (std::size_t i = 16 * page; i < KTailleGrandePage; ++i) zone[i] = Byte(i * 7);
  PasserEnGrandesPages(zone, KTailleGrandePage);
  std::size_t differents = 0;
  for (std::size_t i = 0; i < KTailleGrandePage; ++i) differents += zone[i] != Byte(i * 7);
  EXPECT_EQ(differents, 0u) << "the gathering into a huge page keeps every byte";
  LibererGrandesPages(zone, KTailleGrandePage);
}

TEST(AllocateurParBloc, ReservedBytesFollowTheElement) {
  TAllocateurParBloc alloc(12, 2);
  EXPECT_EQ(alloc.ReserverOctets(4), 16) << "elements are rounded to 8 bytes";
  EXPECT_EQ(alloc.TailleElement(), 24);
  auto* a = static_cast<Byte*>(alloc.Allouer());
  auto* b = static_cast<Byte*>(alloc.Allouer());
  EXPECT_EQ(b - a, 24);
}

int gDetruits = 0;
struct Objet {
  std::u16string Nom = u"valeur initiale assez longue pour le tas";
  int Valeur = 7;
  ~Objet() { ++gDetruits; }
};

TEST(AllocateurRawObjects, InstancesAreFreshReusedAndAllFinalisedOnceByClear) {
  gDetruits = 0;
  TAllocateurRawObjects alloc(ClasseRawDe<Objet>(), 2);
  auto* o = static_cast<Objet*>(alloc.AllouerObjet());
  EXPECT_EQ(o->Valeur, 7);
  EXPECT_EQ(o->Nom, u"valeur initiale assez longue pour le tas");
  alloc.DetruireObjet(o);
  EXPECT_EQ(gDetruits, 1);
  EXPECT_EQ(alloc.AllouerObjet(), o) << "a destroyed instance's memory is reused";

  for (int i = 0; i < 6; ++i) static_cast<Objet*>(alloc.AllouerObjet())->Nom += u" modifiée";
  auto* libre = alloc.AllouerObjet();
  alloc.DetruireObjet(libre);  // a freed instance in the middle of a block is not finalised again
  gDetruits = 0;
  alloc.Clear();
  EXPECT_EQ(gDetruits, 7);
  EXPECT_EQ(alloc.NbElemsAlloues(), 0);
}

// Enough instances for blocks of several megabytes (taken in huge pages): each keeps its own
// value, freed ones come back first, and Clear finalises every live one, then starts over.
TEST(AllocateurRawObjects, BlocksOfSeveralMegabytesHoldInstancesLikeSmallOnes) {
  TAllocateurRawObjects alloc(ClasseRawDe<Objet>(), 16);
  for (int tour = 0; tour < 2; ++tour) {
    std::vector<Objet*> objets;
    for (int i = 0; i < 300000; ++i) {
      auto* o = static_cast<Objet*>(alloc.AllouerObjet());
      o->Valeur = i;
      objets.push_back(o);
    }
    ASSERT_GE(alloc.NbElemsBlocs().back() * alloc.TailleElement(), 4 << 20);
    for (int i = 0; i < 300000; i += 7919) {
      EXPECT_EQ(objets[std::size_t(i)]->Valeur, i);
      EXPECT_EQ(objets[std::size_t(i)]->Nom, u"valeur initiale assez longue pour le tas");
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(objets[std::size_t(i)]) % alignof(Objet), 0u);
    }
    Objet* dernier = objets.back();
    alloc.DetruireObjet(dernier);
    EXPECT_EQ(alloc.AllouerObjet(), dernier);
    gDetruits = 0;
    alloc.Clear();
    EXPECT_EQ(gDetruits, 300000);
    EXPECT_EQ(alloc.NbElemsAlloues(), 0);
  }
}

// A block in huge pages has its memory faulted in a little ahead of the elements handed out, by
// another thread, and no further: the end of the block not reached yet holds no memory.
TEST(AllocateurParBloc, ALargeBlockIsFaultedInAheadOfItsFillingOnly) {
  constexpr std::size_t kMo = std::size_t(1) << 20;
  TAllocateurParBloc alloc(4096, 16384);  // a first block of 64 MB
  auto* premier = static_cast<Byte*>(alloc.Allouer());
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto residente = [page](Byte* AOctet) {
    return PagesResidentes(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(AOctet) / page * page), page) == 1;
  };
  const auto attendre = [&](Byte* APage) {
    for (int i = 0; i < 2000 && !residente(APage); ++i) usleep(5000);
    return residente(APage);
  };
  EXPECT_TRUE(attendre(premier + 3 * kMo)) << "faulted in ahead of the first element";
  EXPECT_FALSE(residente(premier + 12 * kMo)) << "nothing beyond what is near";
  Byte* dernier = premier;
  while (dernier < premier + 20 * kMo) dernier = static_cast<Byte*>(alloc.Allouer());
  EXPECT_TRUE(attendre(dernier + 3 * kMo)) << "the faults keep ahead of the elements handed out";
  EXPECT_FALSE(residente(dernier + 12 * kMo));
  // Given back at once, with the thread perhaps still at work on it.
  alloc.Clear();
  EXPECT_NE(alloc.Allouer(), nullptr);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define ESSAI_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ESSAI_LSAN 1
#endif
#endif

#if ESSAI_LSAN
#include <sanitizer/lsan_interface.h>

// Memory taken in huge pages is scanned by the leak checker: heap memory reached only from there
// is no leak.
// Heap blocks whose only trace is in the zone (none left in a register or a live stack slot).
[[gnu::noinline]] void Deposer(char** AZone, int ANombre) {
  for (int i = 0; i < ANombre; ++i) AZone[1000 + i] = new char[64];
}

TEST(AllocateurParBloc, TheLeakCheckerSeesWhatHugePagesPointTo) {
  constexpr std::size_t taille = 4u << 20;
  constexpr int nombre = 100;
  auto** zone = static_cast<char**>(AllouerGrandesPages(taille));
  Deposer(zone, nombre);
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
  for (int i = 0; i < nombre; ++i) delete[] zone[1000 + i];
  LibererGrandesPages(zone, taille);
}
#endif
