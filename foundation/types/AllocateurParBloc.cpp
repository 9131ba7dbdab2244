#include "foundation/types/AllocateurParBloc.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOLVARA_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLVARA_LSAN 1
#endif
#endif
#if SOLVARA_LSAN
#include <sanitizer/lsan_interface.h>
#endif

#include <sys/mman.h>

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25  // the kernel's value since Linux 6.1; the C library's headers may predate it
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>

namespace {

constexpr std::size_t kAlignement = 16;
// The block header, padded so that elements start aligned.
constexpr std::size_t kTailleEntete = (sizeof(TypeBlocMemoire) + kAlignement - 1) / kAlignement * kAlignement;

Integer Arrondi8(Integer N) { return (N + 7) / 8 * 8; }

// Blocks from this size on are taken in huge pages (the last huge page of a block is then at
// least half used).
constexpr std::size_t kTailleMinGrandesPages = 2 * KTailleGrandePage;
// How far ahead of the next free element of such a block its memory is faulted in.
constexpr std::size_t kAvancePreremplissage = 2 * KTailleGrandePage;

}  // namespace

void* AllouerGrandesPages(std::size_t ATaille, bool AAuFurEtAMesure) {
  // One huge page more than asked, then what lies outside the aligned range goes back.
  const std::size_t brute = ATaille + KTailleGrandePage;
  void* memoire = mmap(nullptr, brute, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memoire == MAP_FAILED) throw std::bad_alloc();
  const auto debut = reinterpret_cast<std::uintptr_t>(memoire);
  const std::uintptr_t aligne = (debut + KTailleGrandePage - 1) & ~std::uintptr_t(KTailleGrandePage - 1);
  if (aligne > debut) munmap(memoire, aligne - debut);
  if (const std::uintptr_t fin = debut + brute; fin > aligne + ATaille)
    munmap(reinterpret_cast<void*>(aligne + ATaille), fin - aligne - ATaille);
  // A hint: without it, plain pages (unless the system gives huge pages to every mapping, which
  // the memory filled little by little declines until it is full).
  madvise(reinterpret_cast<void*>(aligne), ATaille, AAuFurEtAMesure ? MADV_NOHUGEPAGE : MADV_HUGEPAGE);
#if SOLVARA_LSAN
  // The leak checker scans only the heap and the stacks: records kept here point to heap texts.
  __lsan_register_root_region(reinterpret_cast<void*>(aligne), ATaille);
#endif
  return reinterpret_cast<void*>(aligne);
}

void PasserEnGrandesPages(void* AMemoire, std::size_t ATaille) noexcept {
  madvise(AMemoire, ATaille, MADV_HUGEPAGE);
  // Kernels before 6.1 refuse it: the hint above then lets the background work gather them.
  madvise(AMemoire, ATaille, MADV_COLLAPSE);
}

void LibererGrandesPages(void* AMemoire, std::size_t ATaille) {
#if SOLVARA_LSAN
  __lsan_unregister_root_region(AMemoire, ATaille);
#endif
  munmap(AMemoire, ATaille);
}

TAllocateurParBloc::TAllocateurParBloc(Integer ATailleElement, Integer ANbElementsPremiereAlloc)
    : FTailleBloc(Arrondi8(ATailleElement < 8 ? 8 : ATailleElement)),
      FNbElementsPremiereAlloc(ANbElementsPremiereAlloc < 1 ? 1 : ANbElementsPremiereAlloc),
      FNbElementsProchaineAlloc(FNbElementsPremiereAlloc) {}

TAllocateurParBloc::~TAllocateurParBloc() { TAllocateurParBloc::Clear(); }

Integer TAllocateurParBloc::ReserverOctets(Integer N) {
  const Integer ancienne = FTailleBloc;
  FTailleBloc += Arrondi8(N);
  return ancienne;
}

void* TAllocateurParBloc::Allouer() {
  void* element;
  if (FAddrRecyclage != nullptr) {
    element = FAddrRecyclage;
    FAddrRecyclage = *static_cast<void**>(element);
  } else {
    if (FNbElemsAvantNouvelleAlloc == 0) {
      const std::size_t taille = kTailleEntete + std::size_t(FTailleBloc) * std::size_t(FNbElementsProchaineAlloc);
      const std::size_t grandesPages =
          taille >= kTailleMinGrandesPages ? (taille + KTailleGrandePage - 1) / KTailleGrandePage * KTailleGrandePage : 0;
      Byte* memoire = static_cast<Byte*>(grandesPages != 0 ? AllouerGrandesPages(grandesPages)
                                                           : ::operator new(taille, std::align_val_t(kAlignement)));
      auto* bloc = reinterpret_cast<TypeBlocMemoire*>(memoire);
      bloc->TailleGrandesPages = grandesPages;
      bloc->Adresse = memoire + kTailleEntete;
      bloc->NbElems = FNbElementsProchaineAlloc;
      bloc->BlocPrecedent = FDernierBloc;
      FDernierBloc = bloc;
      FAddrElementLibre = bloc->Adresse;
      FNbElemsAvantNouvelleAlloc = bloc->NbElems;
      FNbElementsProchaineAlloc = FNbElementsProchaineAlloc + FNbElementsProchaineAlloc / 2 + 1;
      FSeuilPreremplissage = UINTPTR_MAX;
      if (grandesPages != 0) {
        FZoneDemandee = memoire;
        FFinBloc = memoire + grandesPages;
        PreremplirDevant();
      }
    }
    element = FAddrElementLibre;
    FAddrElementLibre += FTailleBloc;
    --FNbElemsAvantNouvelleAlloc;
    if (reinterpret_cast<std::uintptr_t>(FAddrElementLibre) >= FSeuilPreremplissage) PreremplirDevant();
  }
  ++FNbElemsAlloues;
  return element;
}

void TAllocateurParBloc::PreremplirDevant() noexcept {
  if (!FPreremplissage) {
    try {
      FPreremplissage = std::make_unique<TPreremplissageMemoire>();
    } catch (const std::bad_alloc&) {
      FSeuilPreremplissage = UINTPTR_MAX;  // the faults taken here, as without it
      return;
    }
  }
  // Whole huge pages (the block starts on one), one at a time, so that the filling thread finds
  // the first ones ready soon.
  const auto debutBloc = reinterpret_cast<std::uintptr_t>(FDernierBloc);
  const std::size_t horizon =
      (reinterpret_cast<std::uintptr_t>(FAddrElementLibre) - debutBloc + kAvancePreremplissage + KTailleGrandePage - 1) /
      KTailleGrandePage * KTailleGrandePage;
  Byte* fin = std::min(FFinBloc, reinterpret_cast<Byte*>(FDernierBloc) + horizon);
  for (; FZoneDemandee < fin; FZoneDemandee += KTailleGrandePage) FPreremplissage->Demander(FZoneDemandee, KTailleGrandePage);
  FSeuilPreremplissage = FZoneDemandee == FFinBloc
                             ? UINTPTR_MAX
                             : reinterpret_cast<std::uintptr_t>(FZoneDemandee) - kAvancePreremplissage + KTailleGrandePage;
}

void TAllocateurParBloc::Liberer(void* AElement) {
  if (AElement == nullptr) return;
  *static_cast<void**>(AElement) = FAddrRecyclage;
  FAddrRecyclage = AElement;
  --FNbElemsAlloues;
}

void TAllocateurParBloc::Clear() {
  // Nothing may be faulted in any more in the blocks that go.
  if (FPreremplissage) FPreremplissage->Arreter();
  FSeuilPreremplissage = UINTPTR_MAX;
  FZoneDemandee = FFinBloc = nullptr;
  while (FDernierBloc != nullptr) {
    TypeBlocMemoire* precedent = FDernierBloc->BlocPrecedent;
    if (FDernierBloc->TailleGrandesPages != 0) LibererGrandesPages(FDernierBloc, FDernierBloc->TailleGrandesPages);
    else ::operator delete(static_cast<void*>(FDernierBloc), std::align_val_t(kAlignement));
    FDernierBloc = precedent;
  }
  FNbElemsAlloues = 0;
  FNbElementsProchaineAlloc = FNbElementsPremiereAlloc;
  FNbElemsAvantNouvelleAlloc = 0;
  FAddrRecyclage = nullptr;
  FAddrElementLibre = nullptr;
}

std::vector<Integer> TAllocateurParBloc::NbElemsBlocs() const {
  std::vector<Integer> nombres;
  for (const TypeBlocMemoire* b = FDernierBloc; b != nullptr; b = b->BlocPrecedent) nombres.insert(nombres.begin(), b->NbElems);
  return nombres;
}

TAllocateurRawObjects::TAllocateurRawObjects(const TClasseRaw& AClasse, Integer ANbElementsPremiereAlloc)
    : TAllocateurParBloc(AClasse.Taille, ANbElementsPremiereAlloc),
      FClasse(AClasse),
      FCleanupNecessaire(AClasse.Finaliser != nullptr) {}

TAllocateurRawObjects::~TAllocateurRawObjects() { TAllocateurRawObjects::Clear(); }

void TAllocateurRawObjects::Clear() {
  if (FCleanupNecessaire && FNbElemsAlloues > 0) DetruireTousLesObjets();
  TAllocateurParBloc::Clear();
}

void* TAllocateurRawObjects::AllouerObjet() {
  void* objet = Allouer();
  std::memset(objet, 0, std::size_t(FClasse.Taille));
  if (FClasse.Initialiser != nullptr) FClasse.Initialiser(objet, FClasse.Contexte);
  return objet;
}

void TAllocateurRawObjects::DetruireObjet(void* AObjet) {
  if (AObjet == nullptr) return;
  if (FCleanupNecessaire) FClasse.Finaliser(AObjet, FClasse.Contexte);
  Liberer(AObjet);
}

void TAllocateurRawObjects::DetruireTousLesObjets() {
  if (!FCleanupNecessaire) return;
  // The elements given back are those of the recycling chain, sorted to be looked up; the chain
  // grows as the instances are given back below, after this copy.
  std::vector<const void*> rendus;
  try {
    for (void* e = FAddrRecyclage; e != nullptr; e = *static_cast<void**>(e)) rendus.push_back(e);
  } catch (const std::bad_alloc&) {
    return;  // memory short: the instances stay unfinalised rather than risk finalising one twice
  }
  std::sort(rendus.begin(), rendus.end(), std::less<>());
  for (TypeBlocMemoire* b = FDernierBloc; b != nullptr; b = b->BlocPrecedent) {
    // Only the elements already carved from the newest block may hold instances.
    const Integer nombre = b == FDernierBloc ? b->NbElems - FNbElemsAvantNouvelleAlloc : b->NbElems;
    for (Integer i = 0; i < nombre; ++i) {
      void* element = b->Adresse + std::size_t(i) * std::size_t(FTailleBloc);
      if (std::binary_search(rendus.begin(), rendus.end(), static_cast<const void*>(element), std::less<>())) continue;
      FClasse.Finaliser(element, FClasse.Contexte);
      Liberer(element);
    }
  }
}
