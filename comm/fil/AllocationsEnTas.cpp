#include "comm/fil/AllocationsEnTas.h"

#include <malloc.h>

namespace {
constexpr int kGrandBloc = 32 << 20;
constexpr int kGardeEnHaut = 1 << 30;
// glibc's own thresholds (both 128 KiB); set explicitly, they no longer move with the blocks freed.
constexpr int kSeuilParDefaut = 128 << 10;
}  // namespace

TAllocationsEnTas::TAllocationsEnTas() {
  mallopt(M_MMAP_THRESHOLD, kGrandBloc);
  mallopt(M_TRIM_THRESHOLD, kGardeEnHaut);
}

TAllocationsEnTas::~TAllocationsEnTas() {
  mallopt(M_MMAP_THRESHOLD, kSeuilParDefaut);
  mallopt(M_TRIM_THRESHOLD, kSeuilParDefaut);
}
