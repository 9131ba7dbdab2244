/*
 * Counts the heap bytes the process holds while a measure is active and keeps the highest total.
 * Allocations reach Allouee and releases reach Liberee, either from hooks of the address sanitizer
 * or from the replaced global operators new and delete. The atomic counters are shared by the
 * whole process, so measures must follow one another: starting a second one resets the first.
 */
#include "CompteurAllocations.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer by a predefined macro and Clang through __has_feature, so both are
// tested.
#define SOLVARA_ESSAI_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLVARA_ESSAI_ASAN 1
#endif
#endif

#ifdef SOLVARA_ESSAI_ASAN
// The allocator interface of the sanitizer runtime (not every compiler ships its header).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t), void (*)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void*);
}
#endif

namespace {

std::atomic<bool> gActif{false};
// Signed, because a block allocated before the measure and freed during it is subtracted without
// ever having been added.
std::atomic<long long> gCourant{0};
std::atomic<long long> gPic{0};

void Allouee(std::size_t ATaille) {
  if (!gActif.load(std::memory_order_relaxed)) return;
  // fetch_add returns the value before the addition, so the size is added again to get the total
  // this allocation produced.
  const long long courant = gCourant.fetch_add(static_cast<long long>(ATaille)) + static_cast<long long>(ATaille);
  long long pic = gPic.load();
  // A failed exchange reloads pic, so the loop ends once this total is stored or another thread
  // has recorded one at least as high.
  while (courant > pic && !gPic.compare_exchange_weak(pic, courant)) {
  }
}

void Liberee(std::size_t ATaille) {
  if (gActif.load(std::memory_order_relaxed)) gCourant.fetch_sub(static_cast<long long>(ATaille));
}

#ifdef SOLVARA_ESSAI_ASAN
// Under the address sanitizer, its own allocator tells of every allocation and release.
void CrochetAllocation(const volatile void*, std::size_t ATaille) { Allouee(ATaille); }
void CrochetLiberation(const volatile void* AAdresse) {
  // The release hook is given just the address, so the size is asked of the sanitizer.
  Liberee(__sanitizer_get_allocated_size(AAdresse));
}
#endif

}  // namespace

#ifndef SOLVARA_ESSAI_ASAN
// Elsewhere, the global allocation operators of the test program count what they hand out.
namespace {
void* Allouer(std::size_t ATaille) {
  // malloc may return null for a size of 0, which would look like a lack of memory.
  void* p = std::malloc(ATaille == 0 ? 1 : ATaille);
  if (p == nullptr) throw std::bad_alloc();
  // The usable size can exceed the request. Counting it here matches Liberer, which can learn no
  // other size from the pointer.
  Allouee(malloc_usable_size(p));
  return p;
}
void* AllouerAligne(std::size_t ATaille, std::align_val_t AAlignement) {
  const auto alignement = static_cast<std::size_t>(AAlignement);
  // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 20 bytes
  // aligned on 16 become 32.
  void* p = std::aligned_alloc(alignement, (ATaille + alignement - 1) / alignement * alignement);
  if (p == nullptr) throw std::bad_alloc();
  Allouee(malloc_usable_size(p));
  return p;
}
void Liberer(void* p) {
  if (p == nullptr) return;
  // The size has to be read before free, after which the pointer may no longer be used.
  Liberee(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(std::size_t ATaille) { return Allouer(ATaille); }
void* operator new[](std::size_t ATaille) { return Allouer(ATaille); }
void* operator new(std::size_t ATaille, const std::nothrow_t&) noexcept {
  try {
    return Allouer(ATaille);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t ATaille, const std::nothrow_t& ANothrow) noexcept { return operator new(ATaille, ANothrow); }
void* operator new(std::size_t ATaille, std::align_val_t AAlignement) { return AllouerAligne(ATaille, AAlignement); }
void* operator new[](std::size_t ATaille, std::align_val_t AAlignement) { return AllouerAligne(ATaille, AAlignement); }
// Every form of delete ends in Liberer, since free accepts blocks from both malloc and
// aligned_alloc.
void operator delete(void* p) noexcept { Liberer(p); }
void operator delete[](void* p) noexcept { Liberer(p); }
void operator delete(void* p, std::size_t) noexcept { Liberer(p); }
void operator delete[](void* p, std::size_t) noexcept { Liberer(p); }
void operator delete(void* p, std::align_val_t) noexcept { Liberer(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Liberer(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Liberer(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Liberer(p); }
#endif

namespace essai {

TMesureAllocations::TMesureAllocations() {
#ifdef SOLVARA_ESSAI_ASAN
  // The static makes the installation happen once for the process. The hooks then stay in place,
  // and gActif decides whether they count.
  static const bool installe = (__sanitizer_install_malloc_and_free_hooks(CrochetAllocation, CrochetLiberation), true);
  (void)installe;
#endif
  gCourant = 0;
  gPic = 0;
  // Counting is switched on last, after both counters are back to zero.
  gActif = true;
}

TMesureAllocations::~TMesureAllocations() { gActif = false; }

std::size_t TMesureAllocations::Pic() const { return static_cast<std::size_t>(gPic.load()); }

std::size_t TMesureAllocations::Courant() const {
  const long long courant = gCourant.load();
  // A negative total converted to size_t would become a huge number.
  return courant > 0 ? static_cast<std::size_t>(courant) : 0;
}

}  // namespace essai
