#pragma once
// Block allocators: fixed-size elements carved from chained blocks that grow by half plus one,
// freed elements recycled first; blocks of several megabytes are taken in huge pages. TAllocateurRawObjects also creates and destroys instances of one
// type in those elements and can destroy every live one at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "foundation/support/Types.h"
#include "foundation/types/PreremplissageMemoire.h"

// Memory that the kernel may back with huge pages: ATaille bytes (a multiple of
// KTailleGrandePage) aligned on KTailleGrandePage. Large memory read in random order (index
// blocks) then rarely waits for the translation of its addresses, and large memory filled once
// takes one page fault per huge page. Raises std::bad_alloc when memory is short.
// AAuFurEtAMesure: memory filled little by little, whose end may stay unused (the last zone of an
// array): it keeps small pages, so that only what is touched is resident, until
// PasserEnGrandesPages says it is full.
constexpr std::size_t KTailleGrandePage = std::size_t(2) << 20;
void* AllouerGrandesPages(std::size_t ATaille, bool AAuFurEtAMesure = false);
// Memory taken AAuFurEtAMesure and now filled: its small pages gathered into huge pages, at once
// where the kernel can, else by the kernel's background work. Never fails.
void PasserEnGrandesPages(void* AMemoire, std::size_t ATaille) noexcept;
void LibererGrandesPages(void* AMemoire, std::size_t ATaille);

// The head of each block; its elements follow it in the same allocation.
struct TypeBlocMemoire {
  Byte* Adresse;                   // first element
  Integer NbElems;                 // elements of the block
  TypeBlocMemoire* BlocPrecedent;  // the older block, none for the first
  std::size_t TailleGrandesPages;  // of a block in huge pages, 0 for one from operator new
};

class TAllocateurParBloc {
 public:
  // Elements are rounded up to a multiple of 8 bytes (at least 8); nothing is allocated yet.
  TAllocateurParBloc(Integer ATailleElement, Integer ANbElementsPremiereAlloc);
  TAllocateurParBloc(const TAllocateurParBloc&) = delete;
  TAllocateurParBloc& operator=(const TAllocateurParBloc&) = delete;
  virtual ~TAllocateurParBloc();

  // Enlarges every element by N bytes (rounded up to 8) and returns the offset of those bytes.
  // Only before the first allocation.
  Integer ReserverOctets(Integer N);
  // One element: a recycled one first, else the next one of the newest block (a new block when
  // it is used up). Its content is whatever it held.
  void* Allouer();
  void Liberer(void* AElement);
  // Frees every block; the next block has the first count again.
  virtual void Clear();

  Integer TailleElement() const { return FTailleBloc; }
  Integer NbElemsAlloues() const { return FNbElemsAlloues; }
  // Element count of each block, oldest first.
  std::vector<Integer> NbElemsBlocs() const;

 protected:
  TypeBlocMemoire* FDernierBloc = nullptr;
  Integer FNbElemsAlloues = 0;
  Integer FTailleBloc;
  Integer FNbElementsPremiereAlloc;
  Integer FNbElementsProchaineAlloc;
  Integer FNbElemsAvantNouvelleAlloc = 0;
  void* FAddrRecyclage = nullptr;     // freed elements, each holding the next one
  Byte* FAddrElementLibre = nullptr;  // next element of the newest block never handed out

 private:
  // A block in huge pages is faulted in a few huge pages ahead of its next free element, on
  // another thread (FPreremplissage): asked up to FZoneDemandee, of a block that ends at FFinBloc;
  // more is asked once the next free element passes FSeuilPreremplissage.
  void PreremplirDevant() noexcept;
  std::unique_ptr<TPreremplissageMemoire> FPreremplissage;
  Byte* FZoneDemandee = nullptr;
  Byte* FFinBloc = nullptr;
  std::uintptr_t FSeuilPreremplissage = UINTPTR_MAX;
};

// What a raw-object allocator must know of its instances.
struct TClasseRaw {
  Integer Taille = 0;
  // Makes a fresh instance in zeroed memory; none leaves the zeroes.
  void (*Initialiser)(void* AInstance, void* AContexte) = nullptr;
  // Releases what an instance holds; none when it holds nothing to release.
  void (*Finaliser)(void* AInstance, void* AContexte) = nullptr;
  void* Contexte = nullptr;
};

template <class T>
TClasseRaw ClasseRawDe() {
  TClasseRaw c;
  c.Taille = static_cast<Integer>(sizeof(T));
  c.Initialiser = [](void* p, void*) { new (p) T(); };
  if constexpr (!std::is_trivially_destructible_v<T>) c.Finaliser = [](void* p, void*) { static_cast<T*>(p)->~T(); };
  return c;
}

class TAllocateurRawObjects : public TAllocateurParBloc {
 public:
  // Clear finds the live instances as the elements carved and not in the recycling chain (a
  // finaliser must not give back other instances of the same allocator).
  TAllocateurRawObjects(const TClasseRaw& AClasse, Integer ANbElementsPremiereAlloc);
  ~TAllocateurRawObjects() override;

  // Destroys the live instances first when they need finalisation.
  void Clear() override;
  // Finalises the instance when needed, then gives its element back.
  virtual void DetruireObjet(void* AObjet);
  // An element, zeroed and initialised as a fresh instance.
  virtual void* AllouerObjet();
  // Finalises and gives back every live instance of every block.
  void DetruireTousLesObjets();

  const TClasseRaw& Classe() const { return FClasse; }

 private:
  TClasseRaw FClasse;
  bool FCleanupNecessaire;
};
