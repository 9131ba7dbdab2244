/*
 * Replaces the plain and array forms of the global operator new and delete, and records the
 * largest size requested while a TSurveillanceAllocations lives. Without the replacement,
 * PlusGrande answers 0.
 */
#include "tests/platform/skinpack/SurveillanceAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

#ifndef SOLVARA_SANS_SURVEILLANCE
namespace {
std::atomic<bool> gActive{false};
std::atomic<size_t> gPlusGrande{0};

void* Allouer(size_t ATaille) {
  if (gActive.load(std::memory_order_relaxed)) {
    size_t actuelle = gPlusGrande.load();
    // A failed exchange reloads actuelle, so a larger size stored by another thread is not
    // overwritten.
    while (ATaille > actuelle && !gPlusGrande.compare_exchange_weak(actuelle, ATaille)) {
    }
  }
  // malloc(0) may return null, which would pass for a failure.
  if (void* p = std::malloc(ATaille == 0 ? 1 : ATaille)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t ATaille) { return Allouer(ATaille); }
void* operator new[](size_t ATaille) { return Allouer(ATaille); }
void operator delete(void* P) noexcept { std::free(P); }
void operator delete[](void* P) noexcept { std::free(P); }
void operator delete(void* P, size_t) noexcept { std::free(P); }
void operator delete[](void* P, size_t) noexcept { std::free(P); }

TSurveillanceAllocations::TSurveillanceAllocations() {
  // Cleared before recording starts, so an earlier watch leaves nothing behind.
  gPlusGrande = 0;
  gActive = true;
}
TSurveillanceAllocations::~TSurveillanceAllocations() { gActive = false; }
size_t TSurveillanceAllocations::PlusGrande() { return gPlusGrande; }
#else
TSurveillanceAllocations::TSurveillanceAllocations() = default;
TSurveillanceAllocations::~TSurveillanceAllocations() = default;
size_t TSurveillanceAllocations::PlusGrande() { return 0; }
#endif
